#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "sediment/groundwater_sums.h"

namespace vemto {
namespace {

using test::FlowCase;

// One column of 1 m x 1 m, 2 m deep, failure level 1.5 m below the surface, in zone 7 of slot 3.
struct SlideColumn : FlowCase {
    explicit SlideColumn(int groundwaterMode = 0)
        : FlowCase(1, 1, 2,
                   [groundwaterMode](Parameters& p) {
                       p.SlideSwitch = 1;
                       p.GroundwaterMode = groundwaterMode;
                   },
                   2.0) {
        Grid& g = m.grid;
        g.pointbed(1, 1) = 1;
        m.bed.BslideLabel[1] = 7;
        m.bed.SlideIndexList[3] = 7;
        m.eq.Cf = m.flow.Ckinen;
        m.flow.Ckinen[1] = -1.5;
    }
    void tiltTop(double nx, double nz) {
        const int s = m.grid.Csurft[2];
        m.grid.FbedVecX[s] = nx;
        m.grid.FbedVecY[s] = 0.0;
        m.grid.FdistZ[s] = nz;
    }
};

// A horizontal ground surface without groundwater drives nothing: the ratio is the resisting sum
// over 1e-20, the friction of a load 1.36 x the 1.5 m above the failure level.
TEST(GroundwaterBlockSums, HorizontalSurfaceIsStable) {
    SlideColumn f;
    const double ratio = GroundwaterBlockSums(f.m, 3);
    EXPECT_NEAR(ratio * 1e-20, 0.8 * 9810.0 * 1.36 * 1.5, 1e-6);
    EXPECT_EQ(f.m.bed.GroundwaterMean[3], ratio);
}

// On a slope of angle b without groundwater the ratio is the infinite-slope safety factor
// tan(phi) / tan(b) (friction 0.8 against tan b = 0.75), with cohesion added to the resisting side.
TEST(GroundwaterBlockSums, InfiniteSlopeSafetyFactor) {
    SlideColumn f;
    f.tiltTop(0.6, 0.8);
    EXPECT_NEAR(GroundwaterBlockSums(f.m, 3), 0.8 / 0.75, 1e-12);
    f.m.par.SlideCohesion = 1000.0;
    const double drive = 9810.0 * 0.75 * 1.36 * 1.5;
    EXPECT_NEAR(GroundwaterBlockSums(f.m, 3), 0.8 / 0.75 + 1000.0 / drive, 1e-12);
    // A zone without columns: 0.
    f.m.bed.SlideIndexList[4] = 9;
    EXPECT_EQ(GroundwaterBlockSums(f.m, 4), 0.0);
}

// A groundwater table 1 m above the failure level: the submerged height weighs 0.825, the rest
// 1.36; a column on the block's edge has no groundwater slope, so no seepage force.
TEST(GroundwaterBlockSums, SubmergedLoad) {
    SlideColumn f(1);
    ASSERT_TRUE(f.m.bed.Bgroundwater.allocated());
    f.m.bed.Bgroundwater[1] = -0.5;
    f.m.par.SlideCohesion = 1000.0;
    f.tiltTop(0.6, 0.8);
    const double load = 0.825 * 1.0 + 1.36 * 0.5;
    EXPECT_NEAR(GroundwaterBlockSums(f.m, 3), (1000.0 + 0.8 * 9810.0 * load) / (9810.0 * 0.75 * load), 1e-12);
}

}  // namespace
}  // namespace vemto
