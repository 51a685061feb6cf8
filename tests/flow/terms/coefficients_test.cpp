#include "flow/terms/coefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/terms/face_fluxes.h"
#include "flow/flow_fixture.h"
#include "solvers/gauss_seidel.h"

namespace vemto {
namespace {

using test::FlowCase;

// A row of n cells along x: velocity U, constant diffusivity Gamma (model 4), the two end cells
// held at phi0 and phiN. Upwind convection with diffusion gives, with r = (F + D) / D, the
// discrete solution phi_i = phi0 + (phiN - phi0) (r^(i-1) - 1) / (r^(n-1) - 1).
TEST(ComputeCoefficients, ConvectionDiffusionChainGivesTheDiscreteUpwindSolution) {
    const int n = 10;
    const double gamma = 1.0, U = 0.001, phi0 = 1.0, phiN = 3.0;  // F = 1 kg/s, D = 1 kg/s
    FlowCase f(n, 1, 1, [&](Parameters& p) {
        p.TurbulenceModel = 4;
        p.MinGamma = gamma;
    });
    Model& m = f.m;
    Grid& g = m.grid;
    f.fill(m.flow.Cu, [&](int) { return U; });
    ComputeFaceFluxes(m, 1, g.NoSurfaces);
    ComputeEddyViscosity(m, 1, g.NoCells);
    SelectEquation(m, 1);
    ClearNeighbourCoefficients(m, 1, g.NoCells);
    ClearCentralAndSource(m, 1, g.NoCells);
    ComputeCoefficients(m, 1, g.NoSurfaces);
    SumNeighboursIntoCap(m, 1, g.NoCells);

    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return g.Cxcenter[a] < g.Cxcenter[b]; });
    for (auto [c, value] : {std::pair{order.front(), phi0}, std::pair{order.back(), phiN}}) {
        m.eq.Cap[c] += 1e30;
        m.eq.Csource[c] += 1e30 * value;
    }
    f.fill(m.flow.Cu, [](int) { return 0.0; });
    GaussSeidel(m, 1, g.NoCells, 2000);

    const double F = 1000.0 * U, D = gamma, r = (F + D) / D;
    for (int i = 1; i <= n; ++i) {
        const double want = phi0 + (phiN - phi0) * (std::pow(r, i - 1) - 1.0) / (std::pow(r, n - 1) - 1.0);
        EXPECT_NEAR(m.eq.Cf[order[static_cast<std::size_t>(i - 1)]], want, 1e-10) << "cell " << i;
    }
}

// The coefficients of single surfaces: assigned, upwind convection plus diffusion, no diffusion
// at a boundary, the power law on vertical surfaces, the Schmidt factor by model and equation.
TEST(ComputeCoefficients, SurfaceCoefficientsByCase) {
    struct Case {
        const char* name;
        int model, eq;
        double flux;            // on every surface
        double diffusionScale;  // expected D / (A Ge / (w1 + w2)) on side surfaces
    };
    for (const Case& k : {Case{"momentum", 0, 1, 0.5, 1.0}, Case{"model 15, k", 15, 5, 0.5, 0.5},
                          Case{"model 1, epsilon", 1, 6, -0.5, 1.3900472616068946}, Case{"model 14, k", 14, 5, 0.0, 1.5},
                          Case{"model 14, epsilon", 14, 6, 0.0, 1.0}}) {
        FlowCase f(3, 3, 3, [&](Parameters& p) {
            p.TurbulenceModel = k.model;
            p.MinGamma = 0.001;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        f.fill(m.flow.Cgamma, [](int) { return 2.0; });
        f.fill(m.flow.CvertGamma, [](int) { return 0.01; });
        for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = k.flux;
        m.eq.iEquation = k.eq;
        f.fill(m.eq.Cae, [](int) { return 99.0; });  // assigned, not added
        ComputeCoefficients(m, 1, g.NoSurfaces);
        const double F = k.flux;
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
            const double inv = 1.0 / (1e-20 + g.Fweight1[s] + g.Fweight2[s]);
            if (g.Ftype1[s] == SideEast) {
                const double D = c2 > 0 ? k.diffusionScale * g.Farea[s] * inv * 2.0 : 0.0;
                EXPECT_NEAR(m.eq.Cae[c1], std::max(-F, 0.0) + D, 1e-12) << k.name << ", surface " << s;
                if (c2 > 0) {
                    EXPECT_NEAR(m.eq.Caw[c2], std::max(F, 0.0) + D, 1e-12) << k.name;
                }
            }
            if (g.Ftype1[s] == SideTop && c2 > 0 && k.model == 0) {
                // Pe = |F| / D0 is far above 10 on these surfaces: pure upwind.
                EXPECT_EQ(m.eq.Cat[c1], 0.0);
                EXPECT_EQ(m.eq.Cab[c2], F);
            }
        }
    }
}

// The face loop's direct form (no wall diffusion, no damping, eddy-viscosity diffusion) gives bit
// for bit the coefficients of its general form, here forced by a wall diffusion of zero, for
// random eddy viscosities and fluxes of both signs, in the momentum and the k-epsilon equations.
TEST(ComputeCoefficients, DirectFaceLoopEqualsTheGeneralOne) {
    for (const int eq : {1, 5, 6}) {
        std::vector<std::vector<double>> results;
        for (const bool general : {false, true}) {
            FlowCase f(5, 4, 3, [&](Parameters& p) {
                p.TurbulenceModel = 1;
                p.MinGamma = 0.001;
                p.DiffFactorVert = 0.7;
                p.DiffFactorHoriz = 1.3;
                if (general) {
                    p.WallDiffOption = 1;
                    p.WallDiffCoeff = 0.0;
                }
            });
            Model& m = f.m;
            Grid& g = m.grid;
            f.fill(m.flow.Cgamma, [](int c) { return 0.0005 + 0.01 * std::fabs(std::sin(1.7 * c)); });
            f.fill(m.flow.CvertGamma, [](int c) { return 0.0002 + 0.003 * std::fabs(std::cos(0.9 * c)); });
            // Fluxes of both signs from small to large against the diffusion, so that the Peclet
            // numbers of the vertical faces fall below 10, between 10 and 20 and above 20.
            for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 0.02 * std::sin(0.37 * s) * (1 + 40 * (s % 4));
            m.eq.iEquation = eq;
            ComputeCoefficients(m, 1, g.NoSurfaces);
            std::vector<double> all;
            for (const Array1<double>* a : {&m.eq.Cae, &m.eq.Caw, &m.eq.Can, &m.eq.Cas, &m.eq.Cat, &m.eq.Cab})
                for (int c = 1; c <= g.NoCells; ++c) all.push_back((*a)[c]);
            results.push_back(all);
        }
        EXPECT_EQ(results[0], results[1]) << "equation " << eq;
        EXPECT_GT(std::count_if(results[0].begin(), results[0].end(), [](double v) { return v > 0.0; }), 100);
    }
}

// Second-order upwind on a uniform grid, flow toward east: J = 1.5, the downstream cell gets
// 1.5 |F| toward the upstream cell and -0.5 |F| toward the one beyond it, the upstream cell
// +0.5 |F| toward its own upstream neighbour.
TEST(ComputeCoefficients, SecondOrderUpwindOnAUniformGrid) {
    FlowCase f(5, 1, 1, [](Parameters& p) {
        p.EqScheme[1] = 1;
        p.MinGamma = 0.0;
        p.TurbulenceModel = 4;
    });
    Model& m = f.m;
    Grid& g = m.grid;
    const double F = 2.0;
    for (int s = 1; s <= g.NoSurfaces; ++s)
        m.flow.Fflux[s] = g.Fcell1[s] > 0 && g.Fcell2[s] > 0 && g.Ftype1[s] == SideEast ? F : 0.0;
    m.eq.iEquation = 1;
    ComputeCoefficients(m, 1, g.NoSurfaces);
    for (int c = 1; c <= g.NoCells; ++c) {
        const int w = g.Ccellw[c];
        if (w == 0) continue;
        const bool far = g.Ccellw[w] > 0;
        EXPECT_DOUBLE_EQ(m.eq.Caw[c], (far ? 1.5 : 1.0) * F + (g.Ccelle[c] > 0 ? 0.5 * F : 0.0)) << c;
        EXPECT_DOUBLE_EQ(m.eq.Caww[c], far ? -0.5 * F : 0.0) << c;
    }
}

// F 61 = 0.5 in a transient run halves every neighbour coefficient once, however many
// partitions the surface range has.
TEST(ComputeCoefficients, TimeWeightingScalesOncePerAssembly) {
    auto assemble = [](int threads, double weighting) {
        auto f = std::make_unique<FlowCase>(4, 3, 3, [&](Parameters& p) {
            p.NoThreads = threads;
            p.TimeStep = 1.0;
            p.TimeWeighting = weighting;
        });
        Model& m = f->m;
        f->fill(m.flow.Cgamma, [](int c) { return 1.0 + 0.1 * c; });
        f->fill(m.flow.CvertGamma, [](int c) { return 0.1 + 0.01 * c; });
        for (int s = 1; s <= m.grid.NoSurfaces; ++s) m.flow.Fflux[s] = std::sin(s);
        ComputeCoefficients(m, 1, m.grid.NoSurfaces);
        return FlowCase::copy(m.eq.Cae, m.grid.NoCells);
    };
    const std::vector<double> full = assemble(1, 0.0);
    for (int threads : {1, 3}) {
        const std::vector<double> half = assemble(threads, 0.5);
        for (std::size_t c = 0; c < full.size(); ++c) EXPECT_EQ(half[c], 0.5 * full[c]) << threads << " threads";
    }
}

// F 176: the extra diffusion 1000 A c |mean (u, v)| on side surfaces (options 1 and 2), nothing
// on vertical surfaces; option 2 only next to a cell without a bottom coefficient.
TEST(WallDiffusionTerm, ExtraDiffusionOfSideSurfaces) {
    FlowCase f(2, 1, 2, [](Parameters& p) {
        p.WallDiffOption = 1;
        p.WallDiffCoeff = 0.02;
    });
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Cu, [](int c) { return 0.1 * c; });
    f.fill(m.flow.Cv, [](int) { return 0.3; });
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (c1 == 0 || c2 == 0) continue;
        const double um = 0.05 * (c1 + c2);
        const double want = g.Ftype1[s] >= 5 ? 0.0 : 1000.0 * g.Farea[s] * 0.02 * std::sqrt(um * um + 0.09);
        m.par.WallDiffOption = 1;
        EXPECT_DOUBLE_EQ(WallDiffusionTerm(m, s, c1, c2), want) << s;
        m.par.WallDiffOption = 2;
        m.eq.Cab[c1] = m.eq.Cab[c2] = 1.0;
        EXPECT_EQ(WallDiffusionTerm(m, s, c1, c2), 0.0);
        m.eq.Cab[c2] = 0.0;
        EXPECT_DOUBLE_EQ(WallDiffusionTerm(m, s, c1, c2), want);
    }
}

// The stratification damping: 1 for equal temperatures and unstable columns; a stable column
// is damped; no shear between the cells gives full damping instead of 0/0; without water-quality
// components the temperature of F 75 is read.
TEST(StratificationDamping, StableColumnsAreDampedWithoutNaN) {
    FlowCase f(1, 1, 2, [](Parameters& p) {
        p.NoComponents = 1;
        p.DensityMultiplier = 1.0;
        p.DampingExponent = 1.0;
    });
    Model& m = f.m;
    const int lower = 1, upper = 2;
    ASSERT_EQ(m.grid.Ccellt[lower], upper);
    m.flow.Cu[lower] = 0.1;
    m.flow.Cu[upper] = 0.3;
    auto damping = [&](double tLower, double tUpper) {
        m.wq.Ccomponent(0, lower) = tLower;
        m.wq.Ccomponent(0, upper) = tUpper;
        return StratificationDamping(m, lower, upper);
    };
    EXPECT_EQ(damping(10.0, 10.0), 1.0);
    EXPECT_EQ(damping(20.0, 10.0), 1.0);  // warm water below: unstable
    const double stable = damping(10.0, 20.0);
    EXPECT_GT(stable, 0.0);
    EXPECT_LT(stable, 1.0);
    m.flow.Cu[lower] = 0.0;
    m.flow.Cu[upper] = 1e-6;  // s1 - s2 + 1e-6 = 0
    EXPECT_EQ(damping(10.0, 20.0), 0.0);
    m.par.NoComponents = 0;
    m.wq.Ccomponent(0, upper) = 30.0;  // not read without components
    EXPECT_EQ(StratificationDamping(m, lower, upper), 1.0);
}

}  // namespace
}  // namespace vemto
