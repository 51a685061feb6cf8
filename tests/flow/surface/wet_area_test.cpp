#include "flow/surface/wet_area.h"

#include <gtest/gtest.h>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_fixture.h"

namespace vemto::test {
namespace {

double& wet(SurfaceCase& s, long i, long j) { return s.m.flow.Bwetlevel[s.m.grid.pointbed(i, j)]; }

void setSpeed(SurfaceCase& s, const std::function<double(long, long)>& u) {
    Grid& g = s.m.grid;
    for (long i = 1; i <= g.Blocks[1].BlockILast; ++i)
        for (long j = 1; j <= g.Blocks[1].BlockJLast; ++j)
            for (int c = s.bottom(i, j); c > 0; c = g.Ccellt[c]) s.m.flow.Cu[c] = u(i, j);
}

// The offset by option, with the default F 94 depths h1 = -0.001 and h2 = 0.01.
TEST(WetArea, OffsetTable) {
    const std::pair<int, double> rows[] = {{1, -0.0015}, {62, -0.0015}, {2, -0.001}, {14, -0.0005}, {25, -0.003},
                                           {26, -0.002}, {58, 0.02},    {16, 0.03},  {37, 0.01},    {63, 0.1},
                                           {60, 0.0},    {7, 0.05},     {10, 0.05},  {48, 0.05}};
    for (auto [option, l] : rows) {
        Model m;
        m.par.WetAreaOption = option;
        EXPECT_DOUBLE_EQ(WetAreaOffset(m), l) << option;
    }
}

// Family 1: every column of a line gets the third lowest bed of its flowing columns and the mark
// from the second lowest and its water level; a line with fewer than three flowing columns gets
// l - 10 for both.
TEST(WetArea, CrossSectionRule) {
    SurfaceCase s(2, 5, 1, [](Parameters& p) { p.WetAreaOption = 2; });  // l = h1 = -0.001
    const double beds[6] = {0, -1.0, -1.4, -1.2, -1.6, -3.0};           // zb(i, j) for j = 1..5
    for (long j = 1; j <= 5; ++j) {
        s.bed(1, j) = beds[j];
        s.z(1, j) = 0.01 * static_cast<double>(j);
    }
    setSpeed(s, [](long i, long j) { return i == 1 && j >= 2 ? 0.5 : 0.0; });
    FindWetArea(s.m);
    // Line 1 scans j = 1..4; j = 1 is still and compares with 0, so j = 2, 3, 4 count:
    // -1.6 < -1.4 < -1.2, the second lowest at the water level 0.02.
    for (long j = 1; j <= 5; ++j) {
        EXPECT_DOUBLE_EQ(wet(s, 1, j), -0.001 - 1.2);
        EXPECT_DOUBLE_EQ(s.m.flow.Bwetmark[s.m.grid.pointbed(1, j)], -0.001 - 1.4 - 0.02);
        EXPECT_DOUBLE_EQ(wet(s, 2, j), -0.001 - 10.0);
        EXPECT_DOUBLE_EQ(s.m.flow.Bwetmark[s.m.grid.pointbed(2, j)], -0.001 - 10.0);
    }
}

// Family 2 and the walk of family 5 write no column outside block 1, even where a neighbouring
// block's columns follow at the block's last line.
TEST(WetArea, RulesStayInsideBlock1) {
    for (int option : {12, 50}) {
        SCOPED_TRACE(option);
        SurfaceCase s(4, 3, 1, [&](Parameters& p) { p.WetAreaOption = option; });
        Grid& g = s.m.grid;
        g.NoBlocks = 2;
        g.Blocks[2] = g.Blocks[1];
        g.Blocks[2].BlockIFirst = 3;
        g.Blocks[1].BlockILast = 2;
        setSpeed(s, [](long, long j) { return j == 2 ? 1.0 : 0.2; });
        for (long i = 3; i <= 4; ++i)
            for (long j = 1; j <= 3; ++j) wet(s, i, j) = 7.0;
        FindWetArea(s.m);
        for (long i = 3; i <= 4; ++i)
            for (long j = 1; j <= 3; ++j) EXPECT_EQ(wet(s, i, j), 7.0) << i << " " << j;
        EXPECT_GT(wet(s, 1, 2), -100.0);  // the thalweg column of the first line is wet
    }
}

// Family 2: the band around the thalweg column, tapered sideways, from the lowest corner bed.
TEST(WetArea, ThalwegBand) {
    SurfaceCase s(1, 7, 1, [](Parameters& p) {
        p.WetAreaOption = 17;  // l = 2 h2
        p.MinDepths = {-0.001, 0.5};
    });
    setSpeed(s, [](long, long j) { return j == 4 ? 2.0 : 0.1; });
    s.bed(1, 3) = -1.5;  // a corner of column (1, 4)
    FindWetArea(s.m);
    // jlo = jhi = 4: f = l for j = 4, l min(0.2 (j - 4 + 5), 1) below, l min(0.2 (4 - j + 5), 1) above.
    const double expected[8] = {0, -1.5 + 0.4, -1.5 + 0.6, -1.5 + 0.8, -1.5 + 1.0, -1.5 + 0.8, -1.5 + 0.6, -1.5 + 0.4};
    for (long j = 1; j <= 7; ++j) EXPECT_NEAR(wet(s, 1, j), expected[j], 1e-12) << j;
}

// Family 4: a tenth of the velocity head over the lowest corner, limited to l; the last columns
// within the margin stay dry.
TEST(WetArea, CellVelocityHead) {
    SurfaceCase s(2, 3, 1, [](Parameters& p) { p.WetAreaOption = 40; });  // l = 0.05
    setSpeed(s, [](long i, long) { return i == 1 ? 1.0 : 3.0; });
    FindWetArea(s.m);
    EXPECT_NEAR(wet(s, 1, 1), -1.0 + 0.1 / 9.81, 1e-12);
    EXPECT_NEAR(wet(s, 2, 2), -1.0 + 0.05, 1e-12);
    EXPECT_EQ(wet(s, 1, 3), -1000.0);
}

// Family 5: from the fastest column of the first line the walk follows the flow east and stops
// before the last line.
TEST(WetArea, WalkAlongTheFlow) {
    SurfaceCase s(5, 3, 1, [](Parameters& p) { p.WetAreaOption = 60; });  // l = 0
    setSpeed(s, [](long, long j) { return j == 2 ? 1.0 : 0.5; });
    FindWetArea(s.m);
    for (long i = 1; i <= 5; ++i)
        for (long j = 1; j <= 3; ++j) EXPECT_EQ(wet(s, i, j), j == 2 && i < 5 ? -1.0 : -1000.0) << i << " " << j;
}

// Family 5 ends at once when the seed has no neighbour column to go to.
TEST(WetArea, WalkEndsAtALoneSeed) {
    SurfaceCase s(3, 1, 1, [](Parameters& p) { p.WetAreaOption = 60; }, [](int i, int) { return i == 2 ? 0 : 1; });
    setSpeed(s, [](long, long) { return 1.0; });
    FindWetArea(s.m);
    EXPECT_EQ(wet(s, 1, 1), -1.0);
    EXPECT_EQ(wet(s, 3, 1), -1000.0);
}

// The points rise to the highest wet level around them and never fall; dry columns are ignored.
TEST(WetArea, PointLevelsFromCells) {
    SurfaceCase s(2, 1, 1, [](Parameters& p) { p.WetAreaOption = 1; });
    wet(s, 1, 1) = 0.2;
    wet(s, 2, 1) = -1000.0;
    s.z(2, 1) = 0.5;
    s.z(1, 0) = 0.5;
    PointLevelsFromCells(s.m);
    EXPECT_EQ(s.z(1, 0), 0.5);
    EXPECT_EQ(s.z(0, 0), 0.2);
    EXPECT_EQ(s.z(1, 1), 0.2);
    EXPECT_EQ(s.z(2, 1), 0.5);
    EXPECT_EQ(s.z(2, 0), 0.0);  // only the dry column (2, 1) around it
}

}  // namespace
}  // namespace vemto::test
