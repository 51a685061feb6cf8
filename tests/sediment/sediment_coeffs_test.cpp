#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "sediment/sediment_coeffs.h"
#include "sediment/sediment_solver.h"

namespace vemto {
namespace {

using test::FlowCase;

// Two sizes on a 2 x 1 plan of columns of three cells, eddy viscosity 2 (vertical 1) everywhere,
// no flow unless a case sets one.
struct TwoSizes : FlowCase {
    explicit TwoSizes(const std::function<void(Parameters&)>& configure = {})
        : FlowCase(2, 1, 3, [&configure](Parameters& p) {
              p.NoSizes = 2;
              if (configure) configure(p);
          }) {
        fill(m.flow.Cgamma, [](int) { return 2.0; });
        fill(m.flow.CvertGamma, [](int) { return 1.0; });
    }
    // The first interior surface between cell c and the one above it.
    int faceAbove(int c) const { return m.grid.Csurft[c]; }
    // The first interior surface between cell c and its east neighbour.
    int faceEast(int c) const { return m.grid.Csurfe[c]; }
};

// The edge cases of the coefficients, one row each: the parameters, the face fluxes and fall
// velocities the row sets, and what must hold after ComputeSedimentCoeffs over all surfaces.
struct CoeffCase {
    std::string name;
    std::function<void(Parameters&)> configure;
    std::function<void(TwoSizes&)> prepare;
    std::function<void(TwoSizes&)> check;
};

// The base diffusion Farea r G / Schmidt of surface s with face viscosity G.
double baseDiffusion(const Model& m, int s, double G) {
    const Grid& g = m.grid;
    return g.Farea[s] / (1e-20 + g.Fweight1[s] + g.Fweight2[s]) * G / m.par.SchmidtNumber;
}

TEST(ComputeSedimentCoeffs, EdgeCases) {
    const std::vector<CoeffCase> cases = {
        {"zero fall velocity gives the same vertical coefficients for every size", {},
         [](TwoSizes& f) { f.fill(f.m.flow.Fflux, [](int s) { return 0.1 * s; }); },
         [](TwoSizes& f) {
             for (int c = 1; c <= f.m.grid.NoCells; ++c) {
                 EXPECT_EQ(f.m.eq.CatSize(1, c), f.m.eq.CatSize(2, c)) << c;
                 EXPECT_EQ(f.m.eq.CabSize(1, c), f.m.eq.CabSize(2, c)) << c;
             }
         }},
        {"a large fall velocity: the upper cell's bottom coefficient is pure diffusion, the lower "
         "cell's top one carries the whole settling flux",
         [](Parameters& p) { p.FallVelocity[2] = 0.5; }, {},
         [](TwoSizes& f) {
             const Grid& g = f.m.grid;
             const int lower = 1, upper = g.Ccellt[1], s = f.faceAbove(lower);
             const double settling = 1000.0 * 0.5 * g.FareaZ[s];
             const double D = f.m.eq.CabSize(2, upper);
             // The power law is 0 at Pe >= 10: what is left is the MinGamma floor.
             EXPECT_DOUBLE_EQ(D, baseDiffusion(f.m, s, f.m.par.MinGamma));
             EXPECT_DOUBLE_EQ(f.m.eq.CatSize(2, lower), settling + D);
         }},
        {"F 76 1 1 0: vertical diffusion is D0 times the power law, never below the MinGamma floor",
         [](Parameters& p) { p.FallVelocity[1] = 0.0004; }, {},
         [](TwoSizes& f) {
             const Grid& g = f.m.grid;
             const int s = f.faceAbove(1);
             const double D0 = baseDiffusion(f.m, s, 1.0);
             const double Pe = 1000.0 * 0.0004 * g.FareaZ[s] / D0;
             const double D = D0 * std::pow(1.0 - 0.1 * Pe, 5);
             EXPECT_NEAR(f.m.eq.CabSize(1, g.Ccellt[1]), D, 1e-12 * D);
             EXPECT_GE(f.m.eq.CabSize(1, g.Ccellt[1]), baseDiffusion(f.m, s, f.m.par.MinGamma));
         }},
        {"a boundary face contributes its convective part only", {},
         [](TwoSizes& f) { f.fill(f.m.flow.Fflux, [](int) { return -3.0; }); },
         [](TwoSizes& f) {
             const Grid& g = f.m.grid;
             for (int c = 1; c <= g.NoCells; ++c) {
                 const int s = g.Csurfw[c];
                 if (g.Ccellw[c] != 0) continue;
                 // c is Fcell2 of its west face (the flux leaves it westward) or Fcell1.
                 EXPECT_DOUBLE_EQ(f.m.eq.Caw[c], g.Fcell2[s] == c ? 0.0 : 3.0) << c;
             }
         }},
        {"F 61 0.5 in a transient run halves every neighbour coefficient",
         [](Parameters& p) {
             p.TimeWeighting = 0.5;
             p.TimeStep = 1.0;
         },
         {},
         [](TwoSizes& f) {
             TwoSizes plain;
             ComputeSedimentCoeffs(plain.m, 1, plain.m.grid.NoSurfaces);
             for (int c = 1; c <= f.m.grid.NoCells; ++c) {
                 // Each size rewrites the horizontal coefficients of every face, then weights them.
                 EXPECT_DOUBLE_EQ(f.m.eq.Cae[c], 0.5 * plain.m.eq.Cae[c]) << c;
                 EXPECT_DOUBLE_EQ(f.m.eq.CatSize(1, c), 0.5 * plain.m.eq.CatSize(1, c)) << c;
                 EXPECT_DOUBLE_EQ(f.m.eq.CabSize(2, c), 0.5 * plain.m.eq.CabSize(2, c)) << c;
             }
         }},
        {"zero eddy viscosity diffuses with the MinGamma floor instead of 0 / 0", {},
         [](TwoSizes& f) {
             f.fill(f.m.flow.Cgamma, [](int) { return 0.0; });
             f.fill(f.m.flow.CvertGamma, [](int) { return 0.0; });
         },
         [](TwoSizes& f) {
             const int s = f.faceEast(1);
             EXPECT_DOUBLE_EQ(f.m.eq.Cae[1], baseDiffusion(f.m, s, f.m.par.MinGamma));
             EXPECT_DOUBLE_EQ(f.m.eq.CatSize(1, 1), baseDiffusion(f.m, f.faceAbove(1), f.m.par.MinGamma));
         }},
        {"density damping without shear takes Ri = 0 (no damping)",
         [](Parameters& p) {
             p.TurbDensFlag = 1;
             p.DensityMultiplier = 1.0;
             p.DampingExponent = 1.0;
             p.WaterTemperature = 20.0;
         },
         [](TwoSizes& f) {
             // |U(c2)| = |U(c1)| + 1e-6 exactly: the shear of the damping is 0.
             f.fill(f.m.flow.Cu, [&f](int c) { return f.m.grid.Ccellb[c] == 0 ? 0.0 : 1e-6; });
         },
         [](TwoSizes& f) {
             const int c1 = 1, c2 = f.m.grid.Ccellt[1];
             EXPECT_EQ(sedimentDensityDamping(f.m, c1, c2), 1.0);
             EXPECT_TRUE(std::isfinite(f.m.eq.CatSize(1, c1)));
         }},
    };
    for (const CoeffCase& k : cases) {
        SCOPED_TRACE(k.name);
        TwoSizes f(k.configure);
        if (k.prepare) k.prepare(f);
        ComputeSedimentCoeffs(f.m, 1, f.m.grid.NoSurfaces);
        k.check(f);
    }
}

// Stable stratification with shear is damped by (1 + 10 F40 Ri)^(-1.5 F76c) with the
// Gebhart-Mollendorf density of the cell temperatures.
TEST(ComputeSedimentCoeffs, DensityDampingOfAStableColumn) {
    TwoSizes f([](Parameters& p) {
        p.DensityMultiplier = 2.0;
        p.DampingExponent = 1.0;
        p.TurbDensFlag = 1;
    });
    Model& m = f.m;
    const int c1 = 1, c2 = m.grid.Ccellt[1];
    m.par.NoComponents = 1;
    m.wq.Ccomponent.allocate(0, 0, 0, m.grid.NoCells);
    m.wq.Ccomponent(0, c1) = 10.0;
    m.wq.Ccomponent(0, c2) = 20.0;
    m.flow.Cu[c1] = 0.2;
    m.flow.Cu[c2] = 0.5;
    const auto P = [](double T) { return std::pow(std::fabs(T - 4.029325), 1.894816); };
    const double h = m.grid.Ckdist[c1] + m.grid.Ckdist[c2];
    const double grad = (P(10.0) - P(20.0)) * 9.297173e-6 * 0.9999726 / h;
    const double shear = (0.2 + 1e-6 - 0.5) / h;
    const double Ri = -9.81 * grad / (shear * shear);
    ASSERT_GT(Ri, 0.0);
    EXPECT_NEAR(sedimentDensityDamping(m, c1, c2), std::pow(1.0 + 20.0 * Ri, -1.5), 1e-12);
}

// ComputeScalarFaceCoeffs rewrites the horizontal coefficients only.
TEST(ComputeScalarFaceCoeffs, LeavesTheVerticalCoefficients) {
    TwoSizes f;
    Model& m = f.m;
    f.fill(m.flow.Fflux, [](int s) { return 0.01 * s; });
    f.fill(m.eq.Cat, [](int) { return 7.0; });
    ComputeScalarFaceCoeffs(m, 1, m.grid.NoSurfaces);
    const int s = f.faceEast(1);
    const double D = baseDiffusion(m, s, 2.0) * m.par.SchmidtNumber;
    EXPECT_DOUBLE_EQ(m.eq.Cae[1], std::max(-m.flow.Fflux[s], 0.0) + D);
    EXPECT_DOUBLE_EQ(m.eq.Caw[m.grid.Ccelle[1]], std::max(m.flow.Fflux[s], 0.0) + D);
    EXPECT_EQ(m.eq.Cat[1], 7.0);
}

// A settling column of constant diffusivity nu (F 24 = 6) over a bed cell fixed at 1, stepped
// to steady state with solver2: the concentration falls from cell to cell by the power-law ratio
// A / (Pe + A), Pe = w dz / nu, A = (1 - 0.1 Pe)^5, within 1 % of exp(-Pe) for Pe <= 1.
TEST(Solver2, SettlingColumnReachesThePowerLawProfile) {
    for (const double Pe : {0.1, 0.5, 1.0}) {
        for (const int solverNumber : {21, 31, 0}) {
            SCOPED_TRACE("Pe " + std::to_string(Pe) + ", F 164 " + std::to_string(solverNumber));
            const int n = 12;
            const double nu = 1e-3, dz = 1.0 / n, w = Pe * nu / dz;
            FlowCase f(1, 1, n, [&](Parameters& p) {
                p.NoSizes = 2;
                p.TurbulenceModel = 6;
                p.ConstDiffVert = 1000.0 * nu;
                p.ConstDiffHoriz = 1000.0 * nu;
                p.FallVelocity[1] = w;
                p.TimeStep = 100.0;
                p.SolverNumber = solverNumber;
                p.NoThreads = 2;
            });
            Model& m = f.m;
            EquationSystem& e = m.eq;
            ComputeSedimentCoeffs(m, 1, m.grid.NoSurfaces);
            m.eq.Cf = CellField(m.sed.Cconc, 1);
            const int bed = 1;
            for (int step = 0; step < 400; ++step) {
                for (int c = 1; c <= m.grid.NoCells; ++c) {
                    const double t = 1000.0 * m.grid.Cvolume[c] / m.par.TimeStep;
                    e.CapSize(1, c) = t + e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.CatSize(1, c) + e.CabSize(1, c);
                    e.Csources(1, c) = t * m.sed.Cconc(1, c);
                }
                e.CapSize(1, bed) = 1e20;
                e.Csources(1, bed) = 1e20;
                solver2(m, 1);
            }
            const double A = std::pow(1.0 - 0.1 * Pe, 5);
            for (int c = bed; m.grid.Ccellt[c] != 0; c = m.grid.Ccellt[c]) {
                const double ratio = m.sed.Cconc(1, m.grid.Ccellt[c]) / m.sed.Cconc(1, c);
                EXPECT_NEAR(ratio, A / (Pe + A), 1e-9) << c;
                EXPECT_NEAR(ratio, std::exp(-Pe), 0.01 * std::exp(-Pe)) << c;
            }
        }
    }
}

}  // namespace
}  // namespace vemto
