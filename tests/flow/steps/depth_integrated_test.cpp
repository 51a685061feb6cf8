// The depth-integrated momentum equations in their hydrostatic form (cell by cell) on a small
// channel: the baroclinic force of the density differences and the stop on a central
// coefficient that cannot be inverted.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/depth_integrated.h"
#include "flow/step_fixture.h"

namespace vemto {
namespace {

using test::StepCase;

// A channel at rest with water-quality component 0 (the temperature) set by temperature(cell),
// density currents on or off and no solver sweeps, so that the V system of the call is what
// the assembly made of it. Cells of every second plan row are given other heights, so that the
// cells of neighbouring columns differ in height.
std::unique_ptr<StepCase> assembled(bool density, const std::function<double(const Grid&, int)>& temperature) {
    auto k = std::make_unique<StepCase>(0.0, [density](Parameters& p) {
        p.NoComponents = 1;
        p.DensityFlowOn = density ? 1 : 0;
        p.DensityMultiplier = 1.0;
        for (int eq = 1; eq <= 2; ++eq) p.EqIterations[static_cast<std::size_t>(eq)] = 0;
    });
    Model& m = k->m;
    Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c) {
        m.wq.Ccomponent(0, c) = temperature(g, c);
        if (std::lround(g.Cycenter[c] - 0.5) % 2 == 1) g.Ckdist[c] *= 1.5;
    }
    m.eq.iEquation = 1;
    ComputeEddyViscosity(m, 1, g.NoCells);
    ComputeCoefficients(m, 1, g.NoSurfaces);
    EXPECT_TRUE(SolveDepthIntegrated(m, 3));
    return k;
}

// Water of one temperature exerts no baroclinic force, also where the cells of neighbouring
// columns differ in height; a temperature that falls across the channel (denser water at large
// y) pushes V towards small y, more the deeper the cell.
TEST(DepthIntegrated, BaroclinicForceComesFromDensityDifferencesOnly) {
    auto uniform = [](const Grid&, int) { return 20.0; };
    auto falling = [](const Grid& g, int c) { return 25.0 - 2.0 * g.Cycenter[c]; };
    const auto still = assembled(false, uniform), even = assembled(true, uniform);
    const auto calm = assembled(false, falling), layered = assembled(true, falling);
    const Grid& g = still->m.grid;
    double largest = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double F = layered->m.eq.Csource[c] - calm->m.eq.Csource[c];
        largest = std::max(largest, std::fabs(F));
        if (g.Ccelln[c] <= 0 || g.Ccells[c] <= 0) continue;  // one-sided differences at the banks
        EXPECT_LT(F, 0.0) << c;
        if (g.Ccellb[c] > 0) { EXPECT_LT(layered->m.eq.Csource[g.Ccellb[c]] - calm->m.eq.Csource[g.Ccellb[c]], F) << c; }
    }
    ASSERT_GT(largest, 1e-3);
    for (int c = 1; c <= g.NoCells; ++c)
        EXPECT_NEAR(even->m.eq.Csource[c], still->m.eq.Csource[c], 1e-9 * largest) << c;
}

// A central coefficient of U below 1e-30 (here by a relaxation factor of 1e40) stops the
// equations at the first such cell: the report in "boogie", the status text, the run marked as
// diverged, U not solved and V not assembled.
TEST(DepthIntegrated, UninvertibleCentralCoefficientStopsTheEquations) {
    StepCase k(0.5);
    Model& m = k.m;
    m.flow.RelaxVel = 1e40;
    m.flow.InvRelaxVel = 1e-40;
    m.eq.MaxResidual[2] = 7.0;
    m.eq.iEquation = 1;
    ComputeEddyViscosity(m, 1, m.grid.NoCells);
    ComputeCoefficients(m, 1, m.grid.NoSurfaces);
    const auto before = k.fields();
    EXPECT_FALSE(SolveDepthIntegrated(m, 3));
    EXPECT_EQ(m.it.FlowDiverged, 1);
    EXPECT_EQ(k.fields(), before);
    EXPECT_EQ(m.eq.MaxResidual[2], 7.0);
    EXPECT_EQ(m.eq.iEquation, 1);
    const std::string log = k.dir.read("boogie");
    const std::string head = format("Error 4, Cap(1) = %e\nVelocities: %e %e %e\nVolume = %e\n", m.eq.Cap[1], 0.5, 0.0,
                                    0.0, m.grid.Cvolume[1]);
    EXPECT_EQ(log.rfind(head, 0), 0u) << log;
    EXPECT_NE(log.find("Neighbour indexes: "), std::string::npos);
    EXPECT_NE(log.find("Water level: "), std::string::npos);
    EXPECT_EQ(m.run.StatusText.get(), format("Error, Cap(1) = %e\n", m.eq.Cap[1]));
}

}  // namespace
}  // namespace vemto
