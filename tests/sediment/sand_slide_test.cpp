// The sand slide on a block of 7 x 5 columns of three cells whose ground surface is tilted by
// hand: stability, labels, the accepted sliding-surface levels, and the solved-for field of the
// equation system left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/flow_fixture.h"
#include "sediment/sand_slide.h"

namespace vemto {
namespace {

using test::FlowCase;

struct SlideSlope : FlowCase {
    // Surface slope tan(angle) = `slope` at every column top.
    explicit SlideSlope(double slope)
        : FlowCase(7, 5, 3, [](Parameters& p) {
              p.SlideSwitch = 2;
              p.SlideModel = 4;
              p.SlideRegionMode = 0;
          }) {
        Grid& g = m.grid;
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= 5; ++j) {
                const int c = static_cast<int>(g.GridZ(i, j, 0));
                const int b = g.Cbedcell[c];
                g.Bi[b] = i;
                g.Bj[b] = j;
                g.pointbed(i, j) = b;
                int t = c;
                while (g.Ccellt[t] > 0) t = g.Ccellt[t];
                const double n = 1.0 / std::sqrt(1.0 + slope * slope);
                g.FbedVecX[g.Csurft[t]] = slope * n;
                g.FbedVecY[g.Csurft[t]] = 0.0;
                g.FdistZ[g.Csurft[t]] = n;
            }
        BlockRecord& r = g.Blocks[1];
        r.BlockSpecial = 1;
        r.BlockFirstBedCell = 1;
        r.BlockLastBedCell = g.NoBedCells;
        fill(m.flow.Cu, [](int) { return 7.0; });
        m.eq.Cf = m.flow.Cu;
    }
    int labelled() const {
        int n = 0;
        for (int b = 1; b <= m.grid.NoBedCells; ++b) n += m.bed.BslideLabel[b] > 0;
        return n;
    }
    // The level of the top of the water column of bed cell b.
    double top(int b) const {
        const Grid& g = m.grid;
        int t = g.Bcellb[b];
        while (g.Ccellt[t] > 0) t = g.Ccellt[t];
        return g.Czcenter[t] + g.Ckdist[t];
    }
};

TEST(SandSlide, GentleSlopeLabelsNothing) {
    SlideSlope f(0.5);
    ASSERT_FALSE(test::endCodeOf(f.m, SandSlide));
    EXPECT_EQ(f.labelled(), 0);
    EXPECT_EQ(f.m.bed.SlideIndexList[0], 0);
    // The first call sets the levels to the column tops; without a slide they stay there.
    for (int b = 1; b <= f.m.grid.NoBedCells; ++b) {
        EXPECT_NEAR(f.m.bed.BslideLevel[b], f.top(b), 1e-12);
        EXPECT_EQ(f.m.bed.Bslidework[b], f.m.bed.BslideLevel[b]);
    }
}

TEST(SandSlide, SteepSandySlopeSlidesAndKeepsTheFlowField) {
    SlideSlope f(1.5);
    const Grid& g = f.m.grid;
    ASSERT_FALSE(test::endCodeOf(f.m, SandSlide));
    EXPECT_GT(f.labelled(), 0);
    EXPECT_GT(f.m.bed.SlideIndexList[0], 0);
    std::vector<double> work;
    for (int b = 1; b <= g.NoBedCells; ++b) {
        const int c = g.Bcellb[b];
        EXPECT_GE(f.m.bed.BslideLevel[b], g.Czcenter[c] - g.Ckdist[c] + 0.01 - 1e-12);
        work.push_back(f.m.bed.Bslidework[b]);
    }
    // Some sliding surface went down below the column tops (all at one level).
    int t = g.Bcellb[1];
    while (g.Ccellt[t] > 0) t = g.Ccellt[t];
    EXPECT_LT(*std::min_element(work.begin(), work.end()), g.Czcenter[t] + g.Ckdist[t] - 0.01);
    // The flow field that the equation system pointed at is untouched, and it points there again.
    for (int c = 1; c <= g.NoCells; ++c) ASSERT_EQ(f.m.flow.Cu[c], 7.0) << c;
    EXPECT_TRUE(f.m.eq.Cf.refersTo(f.m.flow.Cu));
    // A second call: the lowest level reached never rises.
    ASSERT_FALSE(test::endCodeOf(f.m, SandSlide));
    for (int b = 1; b <= g.NoBedCells; ++b) EXPECT_LE(f.m.bed.Bslidework[b], work[static_cast<std::size_t>(b - 1)]);
}

// Without a slide block the call does nothing.
TEST(SandSlide, WithoutSlideBlockNothingHappens) {
    SlideSlope f(1.5);
    f.m.grid.Blocks[1].BlockSpecial = 0;
    ASSERT_FALSE(test::endCodeOf(f.m, SandSlide));
    EXPECT_EQ(f.m.morph.SandSlideReady, 0);
    EXPECT_EQ(f.labelled(), 0);
}

// F 1 'D' reports: an accepted result writes the data report with a line per listed slide. With
// an adjustment mode (F 325 > 0), a continuing call whose factor of safety exceeds F 334 stops
// the slide: "Stopped slide no. 0", its columns unlabelled with the sliding surface back at the
// column tops, the slot removed from the list. Without 'D' nothing is written.
TEST(SandSlide, ReportsAndStopping) {
    for (const char letter : {'D', 'N'}) {
        SCOPED_TRACE(letter);
        SlideSlope f(1.5);
        f.m.par.OptionLetterF1 = letter;
        f.m.par.SlideRegionMode = 2;
        ASSERT_FALSE(test::endCodeOf(f.m, SandSlide));
        ASSERT_GT(f.labelled(), 0);
        ASSERT_GT(f.m.bed.SlideIndexList[0], 0);
        const std::string first = f.dir.exists("boogie") ? f.dir.read("boogie") : "";
        if (letter == 'D') {
            EXPECT_NE(first.find("Sand slide "), std::string::npos) << first;
            EXPECT_NE(first.find("\n0, BNo = "), std::string::npos) << first;
        } else {
            EXPECT_EQ(first, "");
        }
        // A continuing call with a limit every factor of safety exceeds.
        f.m.par.SlideLimit = -1e30;
        ASSERT_FALSE(test::endCodeOf(f.m, SandSlide));
        EXPECT_EQ(f.labelled(), 0);
        EXPECT_EQ(f.m.bed.SlideIndexList[0], 0);
        for (int b = 1; b <= f.m.grid.NoBedCells; ++b) EXPECT_NEAR(f.m.bed.BslideLevel[b], f.top(b), 1e-12) << b;
        const std::string log = f.dir.exists("boogie") ? f.dir.read("boogie") : "";
        if (letter == 'D') EXPECT_NE(log.find("Stopped slide no. 0\n"), std::string::npos) << log;
        else EXPECT_EQ(log, "");
    }
}

}  // namespace
}  // namespace vemto
