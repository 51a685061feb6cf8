#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/terms/face_fluxes.h"
#include "flow/flow_fixture.h"
#include "flow/terms/turbulence_sources.h"
#include "hooks/eddy_hook.h"

namespace vemto {
namespace {

using test::FlowCase;

// Model 0, k = 0.01, epsilon = 0.001: Cgamma = min(1000, 0.001 + 90 k^2 / epsilon) = 9.001, and
// 0.7692 times that in the epsilon equation; model 4 gives the constant; model 1 its own constant.
TEST(ComputeEddyViscosity, KEpsilonAndConstantForms) {
    struct Case {
        int model, eq;
        double want;
    };
    const double ke = 0.001 + 90.0 * 0.01 * 0.01 / (0.001 + 1e-20);
    for (const Case& k : {Case{0, 1, ke}, Case{0, 6, 0.7692 * ke}, Case{4, 1, 0.001}, Case{4, 6, 0.001},
                          Case{1, 1, 0.001 + 84.5 * 0.01 * 0.01 / (0.001 + 1e-20)}, Case{15, 1, 0.01 / (0.001 + 1e-20)}}) {
        FlowCase f(3, 2, 3, [&](Parameters& p) { p.TurbulenceModel = k.model; });
        Model& m = f.m;
        f.fill(m.flow.Ckinen, [](int) { return 0.01; });
        f.fill(m.flow.Cepsilon, [](int) { return 0.001; });
        m.eq.iEquation = k.eq;
        ComputeEddyViscosity(m, 1, m.grid.NoCells);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            ASSERT_EQ(m.flow.Cgamma[c], k.want) << "model " << k.model << ", equation " << k.eq;
            ASSERT_EQ(m.flow.CvertGamma[c], k.want);
        }
    }
    EXPECT_NEAR(0.001 + 90.0 * 0.01 * 0.01 / 0.001, 9.001, 1e-12);
}

// A stable temperature stratification lowers Cgamma, never below MinGamma + ArtEddyVisc; an
// unstable one leaves it; without water-quality components the damping reads F 75 and changes
// nothing.
TEST(ComputeEddyViscosity, StratificationDampsStableColumnsOnly) {
    for (int stable : {1, 0, -1}) {
        FlowCase f(2, 2, 4, [&](Parameters& p) {
            p.TurbDensFlag = 1;
            p.DensityMultiplier = 1.0;
            p.NoComponents = stable >= 0 ? 1 : 0;
        });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Ckinen, [](int) { return 0.01; });
        f.fill(m.flow.Cepsilon, [](int) { return 0.001; });
        f.fill(m.flow.Cu, [&](int c) { return 0.1 * g.Czcenter[c] + 0.2; });
        if (stable >= 0)
            for (int c = 1; c <= g.NoCells; ++c) m.wq.Ccomponent(0, c) = 15.0 + (stable ? 10.0 : -10.0) * g.Czcenter[c];
        ComputeEddyViscosity(m, 1, g.NoCells);
        const double undamped = 0.001 + 90.0 * 0.01 * 0.01 / (0.001 + 1e-20);
        for (int c = 1; c <= g.NoCells; ++c) {
            ASSERT_TRUE(std::isfinite(m.flow.Cgamma[c]));
            if (stable == 1) {
                EXPECT_LT(m.flow.Cgamma[c], undamped) << c;
                EXPECT_GE(m.flow.Cgamma[c], 0.001) << c;
            } else {
                EXPECT_EQ(m.flow.Cgamma[c], undamped) << c;
            }
        }
    }
}

// Wind-driven and near-bed forms on a wide shallow channel (plan cells of 100 m, depth 1 m):
// model 7 gives each column MinGamma + u* 220 (sum of Ckdist); model 11 with h / sqrt(A) below
// 0.05 gives CvertGamma = 220 u*_b h + 0.001 with u*_b = sqrt(0.3 k) of the bottom cell.
TEST(ComputeEddyViscosity, WindAndNearBedForms) {
    {
        FlowCase f(2, 2, 3, [](Parameters& p) {
            p.TurbulenceModel = 7;
            p.WindSpeed = 10.0;
        });
        Model& m = f.m;
        const double W = 10.0, c = W * W * (1.0 + 1.9 * (1.0 - 5.6 / W) * (1.0 - 5.6 / W));
        ASSERT_DOUBLE_EQ(windShearVelocity(m), std::sqrt(1.2e-6 * c));
        ComputeEddyViscosity(m, 1, m.grid.NoCells);
        const double want = 0.001 + std::sqrt(1.2e-6 * c) * 220.0 * 0.5;  // half the depth of 1 m
        for (int cell = 1; cell <= m.grid.NoCells; ++cell) EXPECT_NEAR(m.flow.Cgamma[cell], want, 1e-12);
    }
    FlowCase f(2, 2, 4, [](Parameters& p) { p.TurbulenceModel = 11; }, 1.0, 100.0, 100.0);
    Model& m = f.m;
    f.fill(m.flow.Ckinen, [](int) { return 0.01; });
    f.fill(m.flow.Cepsilon, [](int) { return 0.001; });
    ComputeEddyViscosity(m, 1, m.grid.NoCells);
    const double want = 220.0 * std::sqrt(0.3 * 0.01) * 0.5 + 0.001;
    for (int cell = 1; cell <= m.grid.NoCells; ++cell) {
        EXPECT_NEAR(m.flow.CvertGamma[cell], want, 1e-12) << cell;
        EXPECT_EQ(m.flow.Cgamma[cell], 0.001 + 90.0 * 0.01 * 0.01 / (0.001 + 1e-20));
    }
}

// The strain-dependent form at zero strain: Cmu = 0.09 and no NaN.
TEST(ComputeEddyViscosity, StrainFormWithoutStrainIsFinite) {
    FlowCase f(3, 3, 3, [](Parameters& p) { p.TurbulenceModel = 17; });
    Model& m = f.m;
    f.fill(m.flow.Cu, [](int) { return 0.5; });
    f.fill(m.flow.Ckinen, [](int) { return 0.01; });
    f.fill(m.flow.Cepsilon, [](int) { return 0.001; });
    ComputeEddyViscosity(m, 1, m.grid.NoCells);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_DOUBLE_EQ(m.flow.Cgamma[c], 1000.0 * 0.01 * 0.01 * 0.09 / 0.001);
}

// The slide block with a slide index list: bottom cells 1e7, second cells S from the mean
// friction of the block's columns, the cells above 10 S. Columns of one cell give no count to
// average over and leave S unused instead of 0/0.
TEST(ComputeEddyViscosity, SlideBlockViscosity) {
    for (int n : {1, 3}) {
        FlowCase f(2, 2, n, [](Parameters& p) {
            p.SlideSwitch = 2;
            p.SlideParam = 0.0;
            p.ParamF338 = 1234.0;
            p.SlideCohesion = 50.0;
            p.TimeStep = 2.0;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        g.NoBlocks = 1;
        g.Blocks[1].BlockSpecial = 1;
        g.Blocks[1].BlockFirstBedCell = 1;
        g.Blocks[1].BlockLastBedCell = g.NoBedCells;
        m.bed.SlideIndexList[0] = 1;
        f.fill(m.flow.Cu, [](int) { return -0.2; });
        ComputeEddyViscosity(m, 1, g.NoCells);
        // V = 0 (levels 0), V2 = 2 c3 = 4 kd; every column alike.
        const double kd = g.Ckdist[1], area = g.Barea[1], V2 = 4.0 * kd, cols = 4.0;
        const double L = cols * area * 9810.0 * 1.825 * V2;
        const double R = cols * (0.8 * 9810.0 * 0.825 * V2 + 50.0) * area;
        const double S = 1234.0 + kd * R / (0.2 + 1e-8 + 1.0 * 2.0 * R / L);
        for (int c = 1; c <= g.NoCells; ++c) {
            const int level = c - g.Bcellb[g.Cbedcell[c]];
            const double want = level == 0 ? 10000000.0 : level == 1 ? S : 10.0 * S;
            EXPECT_NEAR(m.flow.Cgamma[c], want, 1e-9 * want) << n << " cells, cell " << c;
            EXPECT_EQ(m.flow.CvertGamma[c], m.flow.Cgamma[c]);
        }
    }
}

double testGamma(int, int, int P, int, int, int, double, double, double, double, double, double, double, double,
                 double, double, double, double, double, double, double, double, double, double, double) {
    return 0.5 * P;
}
double testVertGamma(int option, int eq, int, int, int, int level, double, double, double, double, double, double,
                     double, double, double, double, double, double, double, double, double, double, double, double,
                     double) {
    return option + 10.0 * eq + 100.0 * level;
}
void testK(int, double* r, double volume, double production, double, double, double, double top, double, double) {
    r[0] = volume + top;
    r[1] = production;
}

// F 121: the library gives both values, with nothing of the own computation added; without a
// library the own computation runs.
TEST(ComputeEddyViscosity, HookModeReplacesTheOwnComputation) {
    FlowCase f(2, 1, 3, [](Parameters& p) {
        p.EddyHookOption = 2;
        p.AddedEddyViscosity = 5.0;
    });
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Ckinen, [](int) { return 0.01; });
    f.fill(m.flow.Cepsilon, [](int) { return 0.001; });
    m.eq.iEquation = 5;
    ComputeEddyViscosity(m, 1, g.NoCells);
    EXPECT_EQ(m.flow.Cgamma[1], 0.001 + 90.0 * 0.01 * 0.01 / (0.001 + 1e-20) + 5.0);  // no library

    EddyHooks& hooks = eddyHooks();
    hooks = EddyHooks{testGamma, testVertGamma, testK, nullptr};
    ComputeEddyViscosity(m, 1, g.NoCells);
    for (int c = 1; c <= g.NoCells; ++c) {
        int bottom = c;
        while (g.Ccellb[bottom] > 0) bottom = g.Ccellb[bottom];
        EXPECT_EQ(m.flow.Cgamma[c], 0.5 * c);
        EXPECT_EQ(m.flow.CvertGamma[c], 2.0 + 50.0 + 100.0 * (c - bottom + 2));
    }
    TurbulenceSources(m, 1, g.NoCells);
    for (int c = 1; c <= g.NoCells; ++c) {
        double top = 0.0;
        for (int d = c; d > 0; d = g.Ccellb[d]) top += 2.0 * g.Ckdist[d];
        EXPECT_DOUBLE_EQ(m.eq.Cap[c], g.Cvolume[c] + top);
        EXPECT_EQ(m.eq.Csource[c], TurbulenceProduction(m, c));
    }
    hooks = EddyHooks{};
}

// Linear shear u = a z: P = Cgamma a^2 V in cells with neighbours all round and no closed
// surface, 0 in cells with a closed surface; Kato-Launder gives the same in pure shear; uniform
// flow gives 0.
TEST(TurbulenceSources, ProductionOfLinearShear) {
    const double a = 0.3;
    for (int variant : {0, 1}) {
        FlowCase f(4, 4, 5, [&](Parameters& p) { p.ProductionVariant = variant; });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cu, [&](int c) { return a * g.Czcenter[c]; });
        f.fill(m.flow.Cgamma, [](int c) { return 1.0 + 0.01 * c; });
        m.eq.iEquation = 7;  // production only
        TurbulenceSources(m, 1, g.NoCells);
        int inner = 0, closed = 0;
        for (int c = 1; c <= g.NoCells; ++c) {
            bool wall = false;
            for (const Array1<int>* side : {&g.Csurfe, &g.Csurfs, &g.Csurfw, &g.Csurfn, &g.Csurfb, &g.Csurft})
                wall = wall || g.Fflagflow[(*side)[c]] == -1;
            if (wall) {
                ++closed;
                EXPECT_EQ(m.eq.Csource[c], 0.0) << c;
            } else if (f.interior(c)) {
                ++inner;
                EXPECT_NEAR(m.eq.Csource[c], m.flow.Cgamma[c] * a * a * g.Cvolume[c], 1e-12) << c;
            }
        }
        EXPECT_EQ(inner, 2 * 2 * 3);
        EXPECT_GT(closed, 0);
        f.fill(m.flow.Cu, [](int) { return 0.4; });
        TurbulenceSources(m, 1, g.NoCells);
        for (int c = 1; c <= g.NoCells; ++c) EXPECT_NEAR(m.eq.Csource[c], 0.0, 1e-25);
    }
}

// The velocity part kept by the k equation's sources (Record) gives the epsilon equation's
// sources (Reuse) the production of the new eddy viscosity bit for bit, without reading the
// velocities again.
TEST(TurbulenceSources, KeptStrainGivesTheProductionOfTheNewEddyViscosity) {
    for (int variant : {0, 1}) {
        FlowCase f(4, 3, 5, [&](Parameters& p) { p.ProductionVariant = variant; });
        Model& m = f.m;
        Grid& g = m.grid;
        // Area vectors and cell sizes of no particular shape, so that every product counts.
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            g.FareaX[s] += 0.1 * std::sin(0.7 * s);
            g.FareaY[s] += 0.1 * std::cos(1.1 * s);
            g.FareaZ[s] += 0.1 * std::sin(1.9 * s);
        }
        for (int c = 1; c <= g.NoCells; ++c) {
            g.Cidist[c] *= 1.0 + 0.2 * std::sin(0.3 * c);
            g.Cjdist[c] *= 1.0 + 0.2 * std::cos(0.5 * c);
            g.Ckdist[c] *= 1.0 + 0.2 * std::sin(0.9 * c);
        }
        f.fill(m.flow.Cu, [&](int c) { return 0.3 * g.Czcenter[c] + 0.01 * c; });
        f.fill(m.flow.Cv, [&](int c) { return 0.1 * g.Cxcenter[c] * g.Czcenter[c]; });
        f.fill(m.flow.Cw, [&](int c) { return 0.02 * g.Cycenter[c] - 0.001 * c; });
        f.fill(m.flow.Cgamma, [](int c) { return 1.0 + 0.01 * c; });
        m.eq.iEquation = 7;  // production only
        m.flow.Strain.values.assign(static_cast<std::size_t>(g.NoCells) + 1, -1.0);
        m.flow.Strain.use = FlowState::StrainUse::Record;
        TurbulenceSources(m, 1, g.NoCells);
        int nonZero = 0;
        for (int c = 1; c <= g.NoCells; ++c) {
            EXPECT_EQ(m.eq.Csource[c], TurbulenceProduction(m, c)) << c;
            nonZero += m.eq.Csource[c] != 0.0;
        }
        EXPECT_GT(nonZero, 0);
        f.fill(m.flow.Cgamma, [](int c) { return 0.7 + 0.03 * c; });
        std::vector<double> expected(static_cast<std::size_t>(g.NoCells) + 1);
        for (int c = 1; c <= g.NoCells; ++c) expected[static_cast<std::size_t>(c)] = TurbulenceProduction(m, c);
        f.fill(m.flow.Cu, [](int) { return 0.4; });  // not read again
        m.flow.Strain.use = FlowState::StrainUse::Reuse;
        TurbulenceSources(m, 1, g.NoCells);
        for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(m.eq.Csource[c], expected[static_cast<std::size_t>(c)]) << c;
    }
}

// The sinks and the epsilon source by model.
TEST(TurbulenceSources, SinksAndSourcesByModel) {
    struct Case {
        int model, eq;
        double cap, source;  // per unit volume and production, k = 0.01, e = 0.001
    };
    const double k = 0.01, e = 0.001, r = e / (k + 1e-20);
    for (const Case& c : {Case{0, 5, 1000.0 * r, 1.0}, Case{0, 6, 1000.0 * 1.92 * r, 1.3 * 1.44 * r},
                          Case{16, 5, 90.0 * e, 1.0}, Case{15, 5, 1000.0 * r, 1.0}, Case{16, 6, 72.0 * e, 0.52 * r}}) {
        FlowCase f(2, 2, 2, [&](Parameters& p) {
            p.TurbulenceModel = c.model;
            p.ProductionVariant = 5;  // keep the production set below
        });
        Model& m = f.m;
        f.fill(m.flow.Ckinen, [&](int) { return k; });
        f.fill(m.flow.Cepsilon, [&](int) { return e; });
        f.fill(m.eq.Csource, [](int) { return 2.0; });
        m.eq.iEquation = c.eq;
        TurbulenceSources(m, 1, m.grid.NoCells);
        for (int cell = 1; cell <= m.grid.NoCells; ++cell) {
            EXPECT_DOUBLE_EQ(m.eq.Cap[cell], c.cap * m.grid.Cvolume[cell]) << c.model << "/" << c.eq;
            EXPECT_DOUBLE_EQ(m.eq.Csource[cell], c.source * 2.0) << c.model << "/" << c.eq;
        }
    }
    FlowCase f(2, 2, 2, [](Parameters& p) { p.TurbulenceModel = 4; });
    f.fill(f.m.eq.Cap, [](int) { return 7.0; });
    f.m.eq.iEquation = 5;
    TurbulenceSources(f.m, 1, f.m.grid.NoCells);
    EXPECT_EQ(f.m.eq.Cap[1], 7.0);
}

// Fluxes, coefficients, eddy viscosity and turbulence sources are bit-identical for 1, 2 and 7
// partitions, with the column rules and column terms that reach beyond a partition.
TEST(FlowAssembly, PartitionCountDoesNotChangeAnyArray) {
    struct Setup {
        const char* name;
        std::function<void(Parameters&)> set;
    };
    const Setup setups[] = {
        {"model 0, transient", [](Parameters& p) {
             p.TimeStep = 1.0;
             p.TimeWeighting = 0.3;
         }},
        {"model 11, rheology", [](Parameters& p) {
             p.TurbulenceModel = 11;
             p.BedSmoothMode = 7;
             p.SlideRheologyCoef = 0.1;
         }},
        {"model 9", [](Parameters& p) { p.TurbulenceModel = 9; }},
        {"model 1, F 113 = 5", [](Parameters& p) {
             p.TurbulenceModel = 1;
             p.FluxInterpOption = 5;
         }}};
    for (const Setup& setup : setups) {
        std::vector<std::vector<double>> reference;
        for (int threads : {1, 2, 7}) {
            FlowCase f(7, 3, 5, [&](Parameters& p) {
                setup.set(p);
                p.NoThreads = threads;
            });
            Model& m = f.m;
            const Grid& g = m.grid;
            f.fill(m.flow.Cu, [&](int c) { return 0.3 * std::sin(c) + 0.1 * g.Czcenter[c]; });
            f.fill(m.flow.Cv, [](int c) { return 0.2 * std::cos(3.0 * c); });
            f.fill(m.flow.Cw, [](int c) { return 0.01 * std::sin(7.0 * c); });
            f.fill(m.flow.Cpres, [](int c) { return 100.0 * std::cos(c); });
            f.fill(m.flow.Ckinen, [](int c) { return 0.01 + 0.001 * (c % 5); });
            f.fill(m.flow.Cepsilon, [](int c) { return 0.001 + 0.0001 * (c % 3); });
            f.fill(m.eq.CinvAp, [](int c) { return 0.01 + 0.001 * (c % 4); });
            std::vector<std::vector<double>> got;
            const int n = g.NoCells;
            ComputeFaceFluxes(m, 1, g.NoSurfaces);
            got.push_back(FlowCase::copy(m.flow.Fflux, g.NoSurfaces));
            for (int eq : {1, 5, 6}) {
                m.eq.iEquation = eq;
                ComputeEddyViscosity(m, 1, n);
                ComputeCoefficients(m, 1, g.NoSurfaces);
                TurbulenceSources(m, 1, n);
                for (const Array1<double>* a : {&m.flow.Cgamma, &m.flow.CvertGamma, &m.eq.Cae, &m.eq.Caw, &m.eq.Cas,
                                                &m.eq.Can, &m.eq.Cat, &m.eq.Cab, &m.eq.Cap, &m.eq.Csource})
                    got.push_back(FlowCase::copy(*a, n));
            }
            if (reference.empty())
                reference = got;
            else
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], reference[i]) << setup.name << ", " << threads << " threads, array " << i;
        }
    }
}

}  // namespace
}  // namespace vemto
