#include "flow/terms/face_fluxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "flow/flow_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

struct Variant {
    std::string name;
    std::function<void(Parameters&)> set;
};

// Every face-loop variant, as the data sets select it.
std::vector<Variant> variants() {
    std::vector<Variant> v = {{"standard", [](Parameters&) {}},
                              {"piezometric", [](Parameters& p) { p.FreeSurfaceOption = 11; }},
                              {"degenerate", [](Parameters& p) { p.OptionF235 = 13; }},
                              {"baroclinic", [](Parameters& p) { p.FaceFluxSwitch = 1; }}};
    for (int n = 1; n <= 8; ++n)
        v.push_back({"F 113 = " + std::to_string(n), [n](Parameters& p) { p.FluxInterpOption = n; }});
    return v;
}

constexpr double kU = 0.3, kV = -0.2, kW = 0.05;

// A channel with uniform velocity and a pressure field; CinvAp is non-zero so that every
// correction that is formed shows.
std::unique_ptr<FlowCase> uniformFlow(const Variant& v, const std::function<double(const Grid&, int)>& pressure) {
    auto f = std::make_unique<FlowCase>(6, 5, 4, [&](Parameters& p) { v.set(p); });
    Model& m = f->m;
    f->fill(m.flow.Cu, [](int) { return kU; });
    f->fill(m.flow.Cv, [](int) { return kV; });
    f->fill(m.flow.Cw, [](int) { return kW; });
    f->fill(m.flow.Cpres, [&](int c) { return pressure(m.grid, c); });
    f->fill(m.eq.CinvAp, [](int) { return 0.01; });
    ComputeFaceFluxes(m, 1, m.grid.NoSurfaces);
    return f;
}

double velocityFlux(const Grid& g, int s) { return 1000.0 * (kU * g.FareaX[s] + kV * g.FareaY[s] + kW * g.FareaZ[s]); }

// Uniform or linear pressure: the correction vanishes and every interior face carries
// 1000 u.A; a boundary face carries nothing.
TEST(FaceFluxes, UniformVelocityWithUniformOrLinearPressureCarriesTheVelocityFlux) {
    const std::pair<const char*, std::function<double(const Grid&, int)>> pressures[] = {
        {"uniform", [](const Grid&, int) { return 2500.0; }},
        {"linear", [](const Grid& g, int c) {
             return 100.0 + 30.0 * g.Cxcenter[c] - 70.0 * g.Cycenter[c] - 9810.0 * g.Czcenter[c];
         }}};
    for (const Variant& v : variants())
        for (const auto& [pname, pressure] : pressures) {
            const auto f = uniformFlow(v, pressure);
            const Grid& g = f->m.grid;
            int interior = 0;
            for (int s = 1; s <= g.NoSurfaces; ++s) {
                const bool inner = g.Fcell1[s] > 0 && g.Fcell2[s] > 0;
                interior += inner;
                const double want = inner ? velocityFlux(g, s) : 0.0;
                ASSERT_NEAR(f->m.flow.Fflux[s], want, 1e-9) << v.name << ", " << pname << " pressure, surface " << s;
            }
            EXPECT_GT(interior, 100);
        }
}

// The standard form of a steady run takes a direct loop; F 113 = 1 computes the same form in the
// general loop. The two give the same flux bits on a field with varied velocities, pressures and
// 1 / Cap, with and without the vertical switch of F 69.
TEST(FaceFluxes, DirectStandardLoopEqualsTheGeneralOne) {
    for (const int densitySwitch : {0, 10}) {
        std::vector<std::vector<double>> fluxes;
        for (const int option : {0, 1}) {
            FlowCase f(6, 5, 4, [&](Parameters& p) {
                p.FluxInterpOption = option;
                p.DensitySwitch = densitySwitch;
                p.RhieChowRelax = -0.8;
            });
            Model& m = f.m;
            f.fill(m.flow.Cu, [](int c) { return 0.3 + 0.1 * std::sin(0.7 * c); });
            f.fill(m.flow.Cv, [](int c) { return -0.2 + 0.05 * std::cos(1.3 * c); });
            f.fill(m.flow.Cw, [](int c) { return 0.01 * std::sin(2.1 * c); });
            f.fill(m.flow.Cpres, [](int c) { return 100.0 * std::sin(0.31 * c) + 3.0 * c; });
            f.fill(m.eq.CinvAp, [](int c) { return 0.01 + 0.002 * std::cos(0.5 * c); });
            ComputeFaceFluxes(m, 1, m.grid.NoSurfaces);
            std::vector<double> all;
            for (int s = 1; s <= m.grid.NoSurfaces; ++s) all.push_back(m.flow.Fflux[s]);
            fluxes.push_back(all);
        }
        EXPECT_EQ(fluxes[0], fluxes[1]) << "F 69 second value " << densitySwitch;
    }
}

// A pressure alternating from column to column: every face with both far cells gets the
// correction K (p1 - p2), which drives mass from the high to the low cell; the sign of F 21
// does not matter.
TEST(FaceFluxes, CheckerboardPressureDrivesMassFromHighToLow) {
    for (double relax : {1.0, -1.0}) {
        FlowCase f(6, 1, 1, [relax](Parameters& p) { p.RhieChowRelax = relax; });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cpres, [&](int c) { return (static_cast<int>(std::floor(g.Cxcenter[c])) % 2) ? 50.0 : -50.0; });
        f.fill(m.eq.CinvAp, [](int) { return 0.02; });
        ComputeFaceFluxes(m, 1, g.NoSurfaces);
        int corrected = 0;
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
            if (c1 == 0 || c2 == 0) continue;
            const double dp = m.flow.Cpres[c1] - m.flow.Cpres[c2];
            if (g.Fcell1far[s] > 0 && g.Fcell2far[s] > 0) {
                ++corrected;
                const double K = m.flow.InvRelaxVel * g.Farea[s] * g.Farea[s] * 0.02;
                EXPECT_NEAR(m.flow.Fflux[s], 1000.0 * K * dp, 1e-9) << s;
                EXPECT_GT(m.flow.Fflux[s] * dp, 0.0) << s;
            } else {
                EXPECT_EQ(m.flow.Fflux[s], 0.0) << "standard form: no correction next to a boundary, " << s;
            }
        }
        EXPECT_EQ(corrected, 3);
    }
}

// F 113 = 4 and 7 never let the correction exceed a fifth of the velocity flux.
TEST(FaceFluxes, LimitedVariantsKeepTheCorrectionWithinAFifthOfTheVelocityFlux) {
    for (int variant : {4, 7}) {
        FlowCase f(6, 1, 1, [variant](Parameters& p) { p.FluxInterpOption = variant; });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cu, [](int) { return 0.1; });
        // Cubic: the central and one-sided differences are exact up to quadratic pressure.
        f.fill(m.flow.Cpres, [&](int c) { return std::pow(g.Cxcenter[c], 3) * 1000.0; });
        f.fill(m.eq.CinvAp, [](int) { return 0.05; });
        ComputeFaceFluxes(m, 1, g.NoSurfaces);
        int atLimit = 0;
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            if (g.Fcell1[s] == 0 || g.Fcell2[s] == 0 || g.Ftype1[s] != SideEast) continue;
            const double V = 1000.0 * 0.1 * g.FareaX[s];
            const double P = m.flow.Fflux[s] - V;
            EXPECT_LE(std::fabs(P), 0.2 * std::fabs(V) + 1e-12) << s;
            atLimit += std::fabs(std::fabs(P) - 0.2 * std::fabs(V)) < 1e-12;
        }
        EXPECT_GE(atLimit, 3) << "F 113 = " << variant;
    }
}

// F 113 = 2 closes the side surfaces lower than F 86, those across i and those across j alike,
// each measured along its own vertical edges (the cells are 0.25 m high); the surfaces between a
// cell and the one above it have no such height and keep their flux.
TEST(FaceFluxes, ThinSideSurfacesAreClosed) {
    const struct {
        double minDepth;
        bool sidesClosed;
    } cases[] = {{0.3, true}, {0.2, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.minDepth);
        FlowCase f(3, 3, 4, [&k](Parameters& p) {
            p.FluxInterpOption = 2;
            p.MinDepth = k.minDepth;
        });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cu, [](int) { return kU; });
        f.fill(m.flow.Cv, [](int) { return kV; });
        f.fill(m.flow.Cw, [](int) { return kW; });
        ComputeFaceFluxes(m, 1, g.NoSurfaces);
        std::map<int, int> inner;  // interior surfaces by the side code seen from Fcell1
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            if (g.Fcell1[s] == 0 || g.Fcell2[s] == 0) continue;
            ++inner[g.Ftype1[s]];
            const bool side = g.Ftype1[s] != SideTop;
            const double want = side && k.sidesClosed ? 0.0 : velocityFlux(g, s);
            ASSERT_NEAR(m.flow.Fflux[s], want, 1e-9) << "surface " << s << ", side code " << g.Ftype1[s];
        }
        EXPECT_EQ(inner[SideEast], 2 * 3 * 4);
        EXPECT_EQ(inner[SideNorth], 3 * 2 * 4);
        EXPECT_EQ(inner[SideTop], 3 * 3 * 3);
    }
}

// F 113 outside 1..8 without the baroclinic form runs no face loop: the fluxes keep what they held.
TEST(FaceFluxes, NoFaceLoopKeepsTheFluxes) {
    FlowCase f(3, 3, 4, [](Parameters& p) { p.FluxInterpOption = 9; });
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Cu, [](int) { return 0.3; });
    for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 7.0;
    ComputeFaceFluxes(m, 1, g.NoSurfaces);
    for (int s = 1; s <= g.NoSurfaces; ++s) EXPECT_EQ(m.flow.Fflux[s], 7.0) << s;
}

// F 203 = 4: the surfaces between thin cells stacked in a column are limited by their aspect
// ratio; the side surfaces of the same cells are not.
TEST(FaceFluxes, ThinCellLimitActsOnTheSurfacesBetweenStackedCells) {
    FlowCase f(3, 3, 2, [](Parameters& p) { p.SurfaceFluxLimit = 4; }, 1.0, 100.0, 100.0);
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Cu, [](int) { return 0.2; });
    f.fill(m.flow.Cw, [](int) { return 0.01; });
    ComputeFaceFluxes(m, 1, g.NoSurfaces);
    int limited = 0;
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (c1 == 0 || c2 == 0) continue;
        const double V = 1000.0 * (0.2 * g.FareaX[s] + 0.01 * g.FareaZ[s]);
        if (g.Ftype1[s] == SideTop) {
            const double r = (g.Ckdist[c1] + g.Ckdist[c2]) / (g.Cidist[c1] + g.Cjdist[c1] + g.Cidist[c2] + g.Cjdist[c2]);
            ASSERT_LT(r, 0.01);
            EXPECT_NEAR(m.flow.Fflux[s], std::min(V, 500.0 * g.Farea[s] * r * 0.4), 1e-9);
            limited += V > 500.0 * g.Farea[s] * r * 0.4;
        } else {
            EXPECT_NEAR(m.flow.Fflux[s], V, 1e-9);
        }
    }
    EXPECT_EQ(limited, 9);
}

// F 226 = 1: the top surface of a column carries its cell's own velocity.
TEST(FaceFluxes, TopSurfaceRuleUsesTheTopCellAlone) {
    FlowCase f(2, 2, 3, [](Parameters& p) { p.OptionF226 = 1; });
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Cw, [](int c) { return 0.001 * c; });
    ComputeFaceFluxes(m, 1, g.NoSurfaces);
    for (int c = 1; c <= g.NoCells; ++c) {
        if (g.Ccellt[c] != 0) continue;
        const int s = g.Csurft[c];
        ASSERT_EQ(g.Fcell1[s], c);
        EXPECT_DOUBLE_EQ(m.flow.Fflux[s], 1000.0 * 0.001 * c * g.FareaZ[s]);
    }
}

}  // namespace
}  // namespace vemto
