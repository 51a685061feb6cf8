// The critical-slope slide (edge mode with one size, plane turning of modes 200 and 201) and the
// bank failure, on small plan grids whose grid-point bed levels are set by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "sediment/sediment_fixture.h"
#include "sediment/critical_slope.h"

namespace vemto {
namespace {

using test::FlowCase;

// Block 1 of ci x cj columns of spacing 1 with an active bed, the non-erodible level far below.
struct BedGrid : FlowCase {
    BedGrid(int ci, int cj, int mode, const std::function<int(int, int)>& cellsOf = [](int, int) { return 1; })
        : FlowCase(ci, cj, cellsOf, [mode](Parameters& p) {
              p.CriticalSlopeMode = mode;
              p.CriticalSlope = 1.0;
              p.NoSizes = 1;
          }) {
        Grid& g = m.grid;
        g.Blocks[1].BlockBedActive = 1;
        for (int i = 0; i <= ci; ++i)
            for (int j = 0; j <= cj; ++j) {
                g.GridPointFields(3, i, j) = -100.0;
                g.GridPointFields(1, i, j) = 0.0;
            }
    }
    double& z(int i, int j) { return m.grid.GridZ(i, j, 1); }
    // Bed levels by grid line i, the same along j.
    void levels(const std::vector<double>& byI) {
        for (int i = 0; i < static_cast<int>(byI.size()); ++i)
            for (int j = 0; j <= 1; ++j) z(i, j) = byI[static_cast<std::size_t>(i)];
    }
};

// One pass of the edge mode, one size, d = 0.5 (points 1 m apart), critical slope 1: the excess
// of an edge is split in the inverse ratio of the point areas; the two points end exactly at the
// critical slope.
TEST(CriticalSlope, EdgeModeOneSize) {
    struct Case {
        const char* name;
        int columns;
        std::vector<double> levels;
        double moveWest, moveEast;  // of the points of grid lines 0 and 1
    };
    const Case cases[] = {
        // Equal areas: both points move 0.25 m.
        {"equal areas", 1, {0.0, 1.5}, 0.25, -0.25},
        // The east point stands for two grid cells, the west one for one: it moves half as much.
        {"unequal areas", 2, {0.0, 1.5, 1.5}, 1.0 / 3.0, -1.0 / 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BedGrid f(c.columns, 1, 1);
        f.levels(c.levels);
        CriticalSlopeSlide(f.m);
        for (int j = 0; j <= 1; ++j) {
            EXPECT_NEAR(f.z(0, j), c.levels[0] + c.moveWest, 1e-12);
            EXPECT_NEAR(f.z(1, j), c.levels[1] + c.moveEast, 1e-12);
            EXPECT_NEAR(f.m.grid.GridPointFields(1, 1, j), c.moveEast, 1e-12);
        }
        EXPECT_NEAR(f.z(1, 0) - f.z(0, 0), 1.0, 1e-12);
    }
}

// A 2:1 bank over ten columns, repeated passes: every edge ends within 1 mm of the critical slope
// and the sum of point area times level is kept.
TEST(CriticalSlope, BankOfTenColumnsReachesTheCriticalSlope) {
    BedGrid f(10, 1, 150);  // 150 passes per call
    std::vector<double> bank;
    for (int i = 0; i <= 10; ++i) bank.push_back(2.0 * std::min(i, 5));
    f.levels(bank);
    const Grid& g = f.m.grid;
    const auto area = [&](int i, int j) {
        return g.GridCellArea(i, j) + g.GridCellArea(i + 1, j) + g.GridCellArea(i, j + 1) + g.GridCellArea(i + 1, j + 1);
    };
    const auto volume = [&] {
        double v = 0.0;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 1; ++j) v += area(i, j) * f.z(i, j);
        return v;
    };
    const double before = volume();
    for (int k = 0; k < 5; ++k) CriticalSlopeSlide(f.m);
    for (int i = 1; i <= 10; ++i) EXPECT_LE(std::fabs(f.z(i, 0) - f.z(i - 1, 0)), 1.0 + 1e-3) << i;
    EXPECT_NEAR(volume(), before, 1e-10);
    EXPECT_EQ(f.z(10, 0), f.z(10, 1));
}

// Several sizes: the material of the columns around the high point (column 1 of size 1, column 2
// of size 2) arrives on the columns around the low point (column 1 only, the edge being the west
// line of the block): column 1 gains size 2, column 2 receives nothing.
TEST(CriticalSlope, EdgeModeSeveralSizesMovesTheComposition) {
    test::SedimentCase f(2, 1, 1, test::sizes({0.001, 0.002}), 1.0, {1.0, 0.0});
    f.m.par.CriticalSlopeMode = 1;
    f.m.par.CriticalSlope = 1.0;
    Grid& g = f.m.grid;
    g.Blocks[1].BlockBedActive = 1;
    f.m.bed.TopLayerCapacity = 1.0;
    const int b2 = f.column(2, 1), b1 = f.column(1, 1);
    for (int l = 0; l <= 1; ++l) {
        f.m.bed.BSedDistrib(l, 1, b2) = 0.0;
        f.m.bed.BSedDistrib(l, 2, b2) = 1.0;
    }
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 1; ++j) {
            g.GridZ(i, j, 1) = i == 0 ? 0.0 : 1.5;
            g.GridPointFields(3, i, j) = -100.0;
        }
    CriticalSlopeSlide(f.m);
    EXPECT_NEAR(g.GridZ(1, 1, 1), 1.25, 1e-12);
    EXPECT_GT(g.GridZ(0, 1, 1), 0.0);
    EXPECT_GT(f.m.bed.BSedDistrib(1, 2, b1), 0.0);
    EXPECT_EQ(f.m.bed.BSedDistrib(1, 1, b2), 0.0);
}

// Mode 200 turns a plane cell of slope 2 to the critical slope 1 about its mean level; corners
// less than 2h above the non-erodible level leave it unchanged. Mode 201 takes the reverse slope
// when the flow runs against the bed vector.
TEST(CriticalSlope, PlaneTurning) {
    const auto slopeAfter = [](int mode, double reverse, double fieldGap) {
        BedGrid f(1, 1, mode);
        f.m.par.CriticalSlope2 = reverse;
        Grid& g = f.m.grid;
        for (int i = 0; i <= 1; ++i)
            for (int j = 0; j <= 1; ++j) {
                f.z(i, j) = 2.0 * g.GridX(i, j) + 0.5 * g.GridY(i, j);
                if (fieldGap > 0.0) g.GridPointFields(3, i, j) = f.z(i, j) - fieldGap;
            }
        const int c = static_cast<int>(g.GridZ(1, 1, 0));
        g.FbedVecX[g.Csurfb[c]] = 1.0;
        g.FbedVecY[g.Csurfb[c]] = 0.0;
        f.m.flow.Cu[c] = -1.0;
        f.m.flow.Cv[c] = 0.0;
        const double mean = 0.25 * (f.z(0, 0) + f.z(1, 0) + f.z(0, 1) + f.z(1, 1));
        CriticalSlopeSlide(f.m);
        EXPECT_NEAR(0.25 * (f.z(0, 0) + f.z(1, 0) + f.z(0, 1) + f.z(1, 1)), mean, 1e-12);
        // The plane stays a plane; its inclination from the two diagonals.
        const double sx = f.z(1, 0) - f.z(0, 0), sy = f.z(0, 1) - f.z(0, 0);
        EXPECT_NEAR(f.z(1, 1) - f.z(0, 1), sx, 1e-12);
        return std::hypot(sx, sy);
    };
    EXPECT_NEAR(slopeAfter(200, 0.0, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(slopeAfter(200, 0.0, 0.1), std::hypot(2.0, 0.5), 1e-12);
    EXPECT_NEAR(slopeAfter(201, 0.5, 0.0), 0.5, 1e-12);
}

// With F 274 above 1, mode 200 takes each column's own slope and leaves F 56 as it was.
TEST(CriticalSlope, PlaneTurningWithTheColumnsOwnSlope) {
    BedGrid f(1, 1, 200);
    f.m.par.BedParamPerCell = 2;
    Grid& g = f.m.grid;
    if (!f.m.bed.BsandslideSlope.allocated()) f.m.bed.BsandslideSlope.allocate(0, g.NoBedCells + 1);
    f.m.bed.BsandslideSlope[1] = 0.7;
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j) f.z(i, j) = 2.0 * g.GridX(i, j);
    for (int call = 0; call < 2; ++call) CriticalSlopeSlide(f.m);
    EXPECT_NEAR(f.z(1, 0) - f.z(0, 0), 0.7, 1e-12);
    EXPECT_EQ(f.m.par.CriticalSlope, 1.0);
}

// A bank beside a dry column fails with cohesion 0: its corners move toward their mean by
// 0.008 sqrt(gx^2 + gy^2) in total. Columns with all four side columns wet never fail.
TEST(BankFailure, BankColumnsMoveTheirCornersTowardTheirMean) {
    BedGrid f(2, 1, 0, [](int i, int) { return i == 1 ? 1 : 0; });
    f.m.par.BankFailureMode = 1;
    Grid& g = f.m.grid;
    const int c = static_cast<int>(g.GridZ(1, 1, 0));
    g.Pz[g.Cpoint1[c]] = 0.0;  // SW
    g.Pz[g.Cpoint2[c]] = 0.5;  // SE
    g.Pz[g.Cpoint3[c]] = 0.5;  // NE
    g.Pz[g.Cpoint4[c]] = 0.0;  // NW
    g.FdistZ[g.Csurfb[c]] = 0.6;
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j) f.z(i, j) = 0.0;
    BankFailure(f.m);
    const double each = 0.008 * 0.5 / 4.0;
    EXPECT_NEAR(f.z(0, 0), each, 1e-15);
    EXPECT_NEAR(f.z(1, 0), -each, 1e-15);
    EXPECT_NEAR(f.z(1, 1), -each, 1e-15);
    EXPECT_NEAR(f.z(0, 1), each, 1e-15);
    EXPECT_NEAR(g.GridPointFields(1, 1, 1), -each, 1e-15);

    // The middle column of 3 x 3 is steep, the banks around it flat: nothing fails.
    BedGrid inner(3, 3, 0);
    inner.m.par.BankFailureMode = 1;
    Grid& h = inner.m.grid;
    const int m = static_cast<int>(h.GridZ(2, 2, 0));
    h.Pz[h.Cpoint2[m]] = h.Pz[h.Cpoint3[m]] = 5.0;
    h.FdistZ[h.Csurfb[m]] = 0.1;
    BankFailure(inner.m);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j) EXPECT_EQ(inner.m.grid.GridPointFields(1, i, j), 0.0);
}

}  // namespace
}  // namespace vemto
