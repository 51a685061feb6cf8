#include "flow/steps/coupling_variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/step_fixture.h"

namespace vemto {
namespace {

using test::StepCase;

// The pressure pass in a closed channel of uniform flow u: in a cell away from every wall the
// relaxed momentum equation without its pressure force is solved by the velocity itself, so the
// pseudo-velocity is (u, 0, 0) there. The pass leaves the velocities, the Rhie-Chow factor, the
// equation's variable and the continuity residual as it found them. Water at rest (u = 0) under
// a uniform pressure has no pseudo-velocity and keeps its pressure.
TEST(PressurePass, PseudoVelocitiesOfAUniformFlowAndStillWater) {
    for (double u : {0.5, 0.0}) {
        StepCase k(u, [](Parameters& p) { p.MomentumPath = 2; });
        Model& m = k.m;
        k.fill(m.flow.Cpres, [](int) { return 7.0; });
        m.eq.MaxResidual[4] = -1.0;
        const CellField cf = m.eq.Cf;
        const std::vector<double> velocities = k.fields();
        CouplingPressurePass(m, 1);

        EXPECT_EQ(k.fields(), velocities);
        EXPECT_EQ(m.par.RhieChowRelax, 1.0);
        EXPECT_TRUE(m.eq.Cf == cf);
        EXPECT_EQ(m.eq.MaxResidual[4], -1.0);
        int interior = 0;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            ASSERT_TRUE(std::isfinite(m.flow.CuFlux[c]) && std::isfinite(m.flow.Cpres[c])) << c;
            if (u == 0.0) {
                EXPECT_EQ(m.flow.CuFlux[c], 0.0) << c;
                EXPECT_EQ(m.flow.CwFlux[c], 0.0) << c;
                EXPECT_NEAR(m.flow.Cpres[c], 7.0, 1e-12) << c;
            }
            if (!k.interior(c)) continue;
            ++interior;
            EXPECT_NEAR(m.flow.CuFlux[c], u, 1e-12) << c;
            EXPECT_NEAR(m.flow.CvFlux[c], 0.0, 1e-12) << c;
            EXPECT_NEAR(m.flow.CwFlux[c], 0.0, 1e-12) << c;
        }
        EXPECT_GT(interior, 0);
    }
}

// The explicit update: the pseudo-velocities plus the force of the pressure times 1/ap. Under a
// pressure falling by 1000 Pa per metre along the channel a cell away from the walls gains
// 1000 V / ap in U only. With W taken from continuity (F 69) the pass formed no pseudo-velocity
// for W, so W is left as it is. The continuity residual of the new face fluxes is set.
TEST(ExplicitVelocities, PseudoVelocityPlusPressureForce) {
    for (int vertical : {0, 1}) {
        StepCase k(0.5, [&](Parameters& p) {
            p.MomentumPath = 5;
            p.VerticalFromContinuity = vertical;
        });
        Model& m = k.m;
        const Grid& g = m.grid;
        k.fill(m.flow.Cpres, [&](int c) { return -1000.0 * g.Cxcenter[c]; });
        k.fill(m.flow.CuFlux, [](int) { return 0.3; });
        k.fill(m.flow.CvFlux, [](int) { return 0.1; });
        k.fill(m.flow.CwFlux, [](int) { return 0.05; });
        k.fill(m.flow.Cw, [](int c) { return 1e-3 * c; });
        k.fill(m.eq.CinvAp, [](int c) { return 1e-4 * (1 + c % 3); });
        m.eq.MaxResidual[4] = -1.0;
        CouplingExplicitVelocities(m, 1);
        int interior = 0;
        for (int c = 1; c <= g.NoCells; ++c) {
            if (vertical) {
                EXPECT_EQ(m.flow.Cw[c], 1e-3 * c) << c;
            }
            if (!k.interior(c)) continue;
            if (!vertical) {
                EXPECT_NEAR(m.flow.Cw[c], 0.05, 1e-9) << c;
            }
            ++interior;
            EXPECT_NEAR(m.flow.Cu[c], 0.3 + 1000.0 * g.Cvolume[c] * m.eq.CinvAp[c], 1e-9) << c;
            EXPECT_NEAR(m.flow.Cv[c], 0.1, 1e-9) << c;
        }
        EXPECT_GT(interior, 0);
        EXPECT_TRUE(std::isfinite(m.eq.MaxResidual[4]));
        EXPECT_GT(m.eq.MaxResidual[4], 0.0);
    }
}

}  // namespace
}  // namespace vemto
