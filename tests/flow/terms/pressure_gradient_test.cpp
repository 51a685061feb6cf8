#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/flow_fixture.h"
#include "solvers/partitions.h"
#include "flow/terms/pressure_gradient.h"

namespace vemto {
namespace {

using test::FlowCase;

bool gridCorner(const Grid& g, int c) {
    return (g.Ccelle[c] == 0 || g.Ccellw[c] == 0) && (g.Ccelln[c] == 0 || g.Ccells[c] == 0);
}

// A pressure rising linearly along x by a = 2 Pa/m on a box grid: every form gives each cell a
// U source of -a V (exactly but for the piezometric forms), no V source and no W source; the thin-face forms give grid corners
// nothing.
TEST(PressureGradientSource, LinearPressureGivesMinusAVInEveryForm) {
    const double a = 2.0;
    for (int form : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 57}) {
        FlowCase f(4, 3, 3, [&](Parameters& p) { p.PressureGradType = form; });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cpres, [&](int c) { return a * g.Cxcenter[c]; });
        for (int eq : {1, 2, 3}) {
            m.eq.iEquation = eq;
            f.fill(m.eq.Csource, [](int) { return 0.0; });
            PressureGradientSource(m, 1, g.NoCells);
            for (int c = 1; c <= g.NoCells; ++c) {
                double want = 0.0;
                if (eq == 1 && !(form >= 11 && gridCorner(g, c))) want = -a * g.Cvolume[c];
                // The piezometric forms add 9810 times differences of centre levels that are level
                // only to rounding.
                const double tol = form == 1 || form == 2 ? 1e-12 : 0.0;
                ASSERT_NEAR(m.eq.Csource[c], want, tol) << "form " << form << ", equation " << eq << ", cell " << c;
            }
        }
    }
}

// p = b x^2: the central difference is exact inside; at the west edge the first-order rule
// gives p_E - p_P, the second-order one (4 p_E - 3 p_P - p_EE) / 2 = 2 b x_P dx.
TEST(PressureGradientSource, QuadraticPressureTellsEdgeRules) {
    const double b = 0.5;
    for (int form : {0, 3}) {
        FlowCase f(5, 1, 2, [&](Parameters& p) { p.PressureGradType = form; });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cpres, [&](int c) { return b * g.Cxcenter[c] * g.Cxcenter[c]; });
        PressureGradientSource(m, 1, g.NoCells);
        for (int c = 1; c <= g.NoCells; ++c) {
            const double x = g.Cxcenter[c], A = g.Cvolume[c];  // unit spacing: area = V
            double di = 2.0 * b * x;
            const int E = g.Ccelle[c], W = g.Ccellw[c];
            if (form == 0 && W == 0) di = b * (g.Cxcenter[E] * g.Cxcenter[E] - x * x);
            if (form == 0 && E == 0) di = b * (x * x - g.Cxcenter[W] * g.Cxcenter[W]);
            EXPECT_NEAR(m.eq.Csource[c], -di * A, 1e-12) << "form " << form << ", cell " << c;
        }
    }
}

// A hydrostatic pressure in a flat pool: no horizontal force with the piezometric form 1 or the
// plain form 0; the W equation gets the weight of the water, 9810 V, from the vertical
// differences (one-sided at the bed and the surface).
TEST(PressureGradientSource, HydrostaticPool) {
    for (int form : {0, 1, 9}) {
        FlowCase f(3, 3, 4, [&](Parameters& p) { p.PressureGradType = form; });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cpres, [&](int c) { return -9810.0 * g.Czcenter[c]; });
        for (int eq : {1, 2, 3}) {
            m.eq.iEquation = eq;
            f.fill(m.eq.Csource, [](int) { return 0.0; });
            PressureGradientSource(m, 1, g.NoCells);
            for (int c = 1; c <= g.NoCells; ++c)
                EXPECT_NEAR(m.eq.Csource[c], eq == 3 ? 9810.0 * g.Cvolume[c] : 0.0, 1e-9)
                    << "form " << form << ", equation " << eq << ", cell " << c;
        }
    }
}

// The pressure of a neighbouring column at a cell's level: its own pressure at equal level, and
// the linear profile read back exactly between and beyond its centres.
TEST(ColumnLevelSearch, ReadsTheNeighbourColumnAtTheCellsLevel) {
    FlowCase f(2, 1, 4);
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Cpres, [&](int c) { return 3.0 + 2.0 * g.Czcenter[c]; });
    const int col1 = g.Bcellb[1], col2 = g.Bcellb[2];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int c = col1 + i, x = col2 + j;
            if (i == j) {
                EXPECT_EQ(ColumnLevelSearch(m, c, x), m.flow.Cpres[x]);
            }
            EXPECT_NEAR(ColumnLevelSearch(m, c, x), m.flow.Cpres[c], 1e-12) << c << " " << x;
        }
    // Below the lowest centre the two lowest cells extrapolate.
    m.grid.Czcenter[col1] -= 0.5;
    m.flow.Cpres[col1] -= 1.0;
    EXPECT_NEAR(ColumnLevelSearch(m, col1, col2 + 3), m.flow.Cpres[col1], 1e-12);
}

// The vertical term of the U equation: a pressure rising with z and surfaces whose area vectors
// lean in x. Form 0 adds 0.5 dk (A_t^x + A_b^x), form 5 leaves it out, form 8 with type 7 and
// F = 0.5 takes half of it and with types 0 and 9 none.
TEST(PressureGradientSource, VerticalTermOfTheHorizontalEquations) {
    struct Case {
        int form, type;
        double share;
    };
    for (const Case& k : {Case{0, 0, 1.0}, Case{5, 0, 0.0}, Case{8, 7, 0.5}, Case{8, 0, 0.0}, Case{8, 9, 0.0}}) {
        FlowCase f(3, 3, 3, [&](Parameters& p) {
            p.PressureGradType = k.form;
            p.DiffWeightType = k.type;
            p.DiffWeightFactor = 0.5;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        f.fill(m.flow.Cpres, [&](int c) { return 1000.0 * g.Czcenter[c]; });
        for (int c = 1; c <= g.NoCells; ++c) g.FareaX[g.Csurft[c]] = 0.25;
        PressureGradientSource(m, 1, g.NoCells);
        for (int c = 1; c <= g.NoCells; ++c) {
            const int t = g.Ccellt[c], b = g.Ccellb[c];
            const double dk = t && b ? (m.flow.Cpres[t] - m.flow.Cpres[b]) / 2.0
                              : t     ? m.flow.Cpres[t] - m.flow.Cpres[c]
                                      : m.flow.Cpres[c] - m.flow.Cpres[b];
            const double full = 0.5 * dk * (g.FareaX[g.Csurft[c]] + g.FareaX[g.Csurfb[c]]);
            EXPECT_NEAR(m.eq.Csource[c], -k.share * full, 1e-9) << "form " << k.form << ", type " << k.type << ", cell " << c;
        }
    }
}

// Any number of partitions gives the same sources bit for bit, and the fast twin gives the U, V
// and W sources of form 0 (form 3 in i and j with the F 69 switch).
TEST(PressureGradientSource, PartitionsAndFastTwin) {
    for (int second : {0, 1}) {
        FlowCase f(4, 3, 3, [&](Parameters& p) {
            p.FastSolverFlag = 1;
            p.FastGradientSwitch = second;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        f.fill(m.flow.Cpres, [&](int c) { return std::sin(1.3 * c) * 100.0 + g.Czcenter[c]; });
        // Area vectors of no particular shape, so that every product of the forms counts.
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            g.FareaX[s] += 0.1 * std::sin(0.7 * s);
            g.FareaY[s] += 0.1 * std::cos(1.1 * s);
            g.FareaZ[s] += 0.1 * std::sin(1.9 * s);
        }
        std::vector<std::vector<double>> byEq;
        for (int eq : {1, 2, 3}) {
            m.eq.iEquation = eq;
            m.par.PressureGradType = second ? 3 : 0;
            std::vector<double> one;
            for (int parts : {1, 3, 7}) {
                f.fill(m.eq.Csource, [](int) { return 0.0; });
                forEachPartition(1, g.NoCells, parts, [&](int a, int b) { PressureGradientSource(m, a, b); });
                if (parts == 1) {
                    one = FlowCase::copy(m.eq.Csource, g.NoCells);
                } else {
                    ASSERT_EQ(FlowCase::copy(m.eq.Csource, g.NoCells), one) << parts;
                }
            }
            byEq.push_back(one);
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c <= g.NoCells; ++c) m.eq.Csources(r, c) = 0.0;
        PressureGradientSourceFast(m);
        for (int r = 0; r < 3; ++r)
            for (int c = 1; c <= g.NoCells; ++c)
                ASSERT_EQ(m.eq.Csources(r, c), byEq[r][c]) << r << " " << c;
        if (second) continue;
        // Form 5: form 0 without the vertical difference in the horizontal equations, bit for bit
        // the product of 0 with the top and bottom areas kept.
        m.par.PressureGradType = 5;
        const Array1<double>& p = m.flow.Cpres;
        auto diff = [&](int c, int lo, int up) {
            if (lo >= 1 && up >= 1) return (p[up] - p[lo]) / 2.0;
            if (lo == 0 && up >= 1) return p[up] - p[c];
            if (lo >= 1 && up == 0) return p[c] - p[lo];
            return 0.0;
        };
        for (int eq : {1, 2, 3}) {
            m.eq.iEquation = eq;
            f.fill(m.eq.Csource, [](int) { return 0.0; });
            PressureGradientSource(m, 1, g.NoCells);
            const Array1<double>& A = eq == 1 ? g.FareaX : g.FareaY;
            for (int c = 1; c <= g.NoCells; ++c) {
                const double dk = diff(c, g.Ccellb[c], g.Ccellt[c]);
                const double di = diff(c, g.Ccellw[c], g.Ccelle[c]), dj = diff(c, g.Ccells[c], g.Ccelln[c]);
                const double want =
                    eq == 3 ? -(dk * g.FareaZ[g.Csurft[c]])
                            : -(0.5 * (di * (A[g.Csurfe[c]] + A[g.Csurfw[c]]) + dj * (A[g.Csurfn[c]] + A[g.Csurfs[c]]) +
                                       0.0 * (A[g.Csurft[c]] + A[g.Csurfb[c]])));
                ASSERT_EQ(m.eq.Csource[c], want) << "form 5, equation " << eq << ", cell " << c;
            }
        }
    }
}

}  // namespace
}  // namespace vemto
