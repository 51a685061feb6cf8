#include "flow/terms/convection_schemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "flow/terms/coefficients.h"
#include "flow/steps/equation_assembly.h"
#include "flow/flow_fixture.h"
#include "flow/terms/transient_term.h"
#include "solvers/gauss_seidel.h"

namespace vemto {
namespace {

using test::FlowCase;

// A row of n cells along x with the flux F on every interior east face and none on the boundary
// faces; diffusion D on each interior face (model 6 with a constant diffusivity).
struct Row {
    FlowCase f;
    explicit Row(int n, double F, const std::function<void(Parameters&)>& configure = {})
        : f(n, 1, 1, [&](Parameters& p) {
              p.TurbulenceModel = 6;
              p.ConstDiffHoriz = 1.0;
              p.MinGamma = 0.0;
              if (configure) configure(p);
          }) {
        Grid& g = f.m.grid;
        for (int s = 1; s <= g.NoSurfaces; ++s)
            f.m.flow.Fflux[s] = g.Fcell1[s] > 0 && g.Fcell2[s] > 0 && g.Ftype1[s] == SideEast ? F : 0.0;
    }
    // Cells from west to east.
    std::vector<int> order() const {
        const Grid& g = f.m.grid;
        std::vector<int> o(static_cast<std::size_t>(g.NoCells));
        std::iota(o.begin(), o.end(), 1);
        std::sort(o.begin(), o.end(), [&](int a, int b) { return g.Cxcenter[a] < g.Cxcenter[b]; });
        return o;
    }
};

// Uniform flow F toward east: the cell c with two cells upstream gets Caw = 2F + D (1.5 F of its
// own face value and 0.5 F carried from its outflow face), Caww = -0.5 F, Cae = D, Caee = 0; the
// first cell after the west boundary has no cell beyond: Caw = F + D + 0.5 F. Folding east-west
// (F 362 = 1) keeps each cell's coefficient sum and empties the far coefficients.
TEST(ComputeCoefficientsSOU, UniformFlowRowAndFolding) {
    const double F = 2.0;
    for (int fold : {0, 1}) {
        Row row(6, F, [&](Parameters& p) {
            p.SouFoldDirection = fold;
            p.EqScheme[1] = 1;
        });
        Model& m = row.f.m;
        Grid& g = m.grid;
        m.eq.iEquation = 1;
        ComputeCoefficientsSOU(m, 1, g.NoSurfaces);
        const std::vector<int> o = row.order();
        const double D = g.Farea[g.Csurfe[o[2]]] / (g.Fweight1[g.Csurfe[o[2]]] + g.Fweight2[g.Csurfe[o[2]]]);
        const EquationSystem& e = m.eq;
        for (std::size_t i = 1; i + 1 < o.size(); ++i) {
            const int c = o[i];
            const double far = i >= 2 ? -0.5 * F : 0.0;
            const double near = (i >= 2 ? 1.5 * F : F) + D + 0.5 * F;
            const double sum = e.Caw[c] + e.Caww[c] + e.Cae[c] + e.Caee[c];
            EXPECT_NEAR(sum, near + far + D, 1e-12) << "cell " << i << " fold " << fold;
            if (fold == 0) {
                EXPECT_NEAR(e.Caw[c], near, 1e-12) << i;
                EXPECT_NEAR(e.Caww[c], far, 1e-12) << i;
                EXPECT_NEAR(e.Cae[c], D, 1e-12) << i;
                EXPECT_EQ(e.Caee[c], 0.0) << i;
            } else {
                EXPECT_EQ(e.Caww[c], 0.0);
                EXPECT_EQ(e.Caee[c], 0.0);
            }
        }
    }
}

TEST(ComputeCoefficientsSOU, ReversedSurfaceEndsTheRun) {
    Row row(3, 1.0, [](Parameters& p) { p.EqScheme[1] = 1; });
    Model& m = row.f.m;
    Grid& g = m.grid;
    m.eq.iEquation = 1;
    int s = 1;
    while (g.Fcell1[s] == 0 || g.Fcell2[s] == 0 || g.Ftype1[s] != SideEast) ++s;
    g.Ftype1[s] = SideWest;
    EXPECT_EQ(test::endCodeOf(m, [&](Model& mm) { ComputeCoefficientsSOU(mm, s, s); }), -77);
    g.Ftype1[s] = SideEast;
    g.Ftype2[s] = SideEast;
    EXPECT_EQ(test::endCodeOf(m, [&](Model& mm) { ComputeCoefficientsSOU(mm, s, s); }), -78);
}

// The limiter functions at smooth ratios, at an extremum (r < 0) and the ones that are fixed.
TEST(LimiterSource, LimiterTable) {
    struct Case {
        int scheme;
        double atHalf, atTwo, atMinusHalf;
    };
    const Case cases[] = {
        {10, 0.625, 1.75, -0.125},
        {11, 0.5 * (1.3333 * 0.5 + 0.666667), 0.5 * (1.3333 * 2 + 0.666667), 0.5 * (1.3333 * -0.5 + 0.666667)},
        {12, 0.625, 1.75, 0.0},
        {13, 2.0 * 1.0 / 3.5, 2.0 * 4.0 / 5.0, 0.0},
        {14, 1.0 / 1.5, 4.0 / 3.0, 0.0},
        {15, 1.0, 2.0, 0.0},
        {16, 0.5, 1.0, 0.0},
        {17, 1.0, 1.0, 1.0},
        {18, 0.0, 0.0, 0.0},
        {19, 0.75, 1.5, 0.0},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(LimiterValue(k.scheme, 0.5), k.atHalf, 1e-12) << k.scheme;
        EXPECT_NEAR(LimiterValue(k.scheme, 2.0), k.atTwo, 1e-12) << k.scheme;
        EXPECT_NEAR(LimiterValue(k.scheme, -0.5), k.atMinusHalf, 1e-12) << k.scheme;
    }
    EXPECT_TRUE(std::isnan(LimiterValue(9, 1.0)));
    EXPECT_TRUE(std::isnan(LimiterValue(14, -1.0)));  // 0 / 0: the source takes psi = 0
}

// The deferred correction on a linear profile: scheme 17 (psi = 1) gives the linear upwind face
// value 1.5 f_U - 0.5 f_UU, scheme 18 and equation 4 change nothing, and scheme 16 at an extremum
// gives no correction.
TEST(LimiterSource, CorrectionOnLinearAndPeakedProfiles) {
    const double F = 3.0;
    auto run = [&](int scheme, int eq, const std::function<double(int)>& profile) {
        auto row = std::make_unique<Row>(6, F, [&](Parameters& p) { p.EqScheme[static_cast<std::size_t>(eq)] = scheme; });
        Model& m = row->f.m;
        const std::vector<int> o = row->order();
        for (std::size_t i = 0; i < o.size(); ++i) m.flow.Cu[o[i]] = profile(static_cast<int>(i));
        m.eq.iEquation = eq;
        for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Csource[c] = 0.0;
        LimiterSource(m, 1, m.grid.NoSurfaces);
        std::vector<double> src;
        for (int c : o) src.push_back(m.eq.Csource[c]);
        return src;
    };
    const auto linear = [](int i) { return 1.0 + 2.0 * i; };
    // Face between cells i and i+1 (i >= 1): correction F (f_U + 0.5 (f_U - f_UU) - f_U) = F.
    const std::vector<double> s17 = run(17, 1, linear);
    for (std::size_t i = 0; i < s17.size(); ++i) {
        const double in = i >= 2 ? F : 0.0, out = i >= 1 && i + 1 < s17.size() ? F : 0.0;
        EXPECT_NEAR(s17[i], in - out, 1e-12) << i;
    }
    for (double v : run(18, 1, linear)) EXPECT_EQ(v, 0.0);
    for (double v : run(17, 4, linear)) EXPECT_EQ(v, 0.0);
    const auto peak = [](int i) { return i == 2 ? 5.0 : 1.0; };
    const std::vector<double> s16 = run(16, 1, peak);
    // Only the face downstream of the peak sees r < 0 ... and the face before it sees f_U = f_UU.
    for (double v : s16) EXPECT_EQ(v, 0.0);
}

// A step advected along a row: the limited scheme (minmod) keeps the values within [0, 1] while
// sharpening the front compared with first-order upwind.
TEST(LimiterSource, LimitedStepStaysBoundedAndSharperThanUpwind) {
    const int n = 60, steps = 30;
    const double U = 1.0, dt = 0.5;  // Courant number 0.5 on cells of 1 m3
    auto advect = [&](int scheme) {
        auto row = std::make_unique<Row>(n, 1000.0 * U, [&](Parameters& p) {
            p.TimeStep = dt;
            p.EqScheme[1] = scheme;
            p.ConstDiffHoriz = 0.0;
        });
        Model& m = row->f.m;
        Grid& g = m.grid;
        const std::vector<int> o = row->order();
        for (std::size_t i = 0; i < o.size(); ++i) m.flow.Cu[o[i]] = i < 10 ? 1.0 : 0.0;
        for (int s = 0; s < steps; ++s) {
            std::copy(&m.flow.Cu[0], &m.flow.Cu[0] + n + 1, &m.flow.CuOld[0]);
            for (int inner = 0; inner < 30; ++inner) {
                SelectEquation(m, 1);
                ClearNeighbourCoefficients(m, 1, g.NoCells);
                ClearCentralAndSource(m, 1, g.NoCells);
                ComputeCoefficients(m, 1, g.NoSurfaces);
                if (scheme >= 10) LimiterSource(m, 1, g.NoSurfaces);
                TransientTerm(m, 1, g.NoCells);
                SumNeighboursIntoCap(m, 1, g.NoCells);
                // The inflow cell is held at 1.
                m.eq.Cap[o[0]] = 1e30;
                m.eq.Csource[o[0]] = 1e30;
                GaussSeidel(m, 1, g.NoCells, 200);
            }
        }
        double lo = 1e9, hi = -1e9;
        int smeared = 0;
        for (int c : o) {
            lo = std::min(lo, m.flow.Cu[c]);
            hi = std::max(hi, m.flow.Cu[c]);
            if (m.flow.Cu[c] > 0.05 && m.flow.Cu[c] < 0.95) ++smeared;
        }
        return std::tuple{lo, hi, smeared};
    };
    const auto [lo, hi, limitedWidth] = advect(16);
    const auto [ulo, uhi, upwindWidth] = advect(0);
    EXPECT_GE(lo, -1e-9);
    EXPECT_LE(hi, 1.0 + 1e-9);
    EXPECT_GE(ulo, -1e-9);
    EXPECT_LE(uhi, 1.0 + 1e-9);
    EXPECT_LT(limitedWidth, upwindWidth);
}

// coefficient1: no diffusion across a vertical surface once |F| >= 10 D; horizontal diffusion
// independent of F; a surface outside the normal orientation is named in the log and its other
// side still set.
TEST(coefficient1, PowerLawVerticalAndOrientationMessage) {
    FlowCase f(2, 1, 2, [](Parameters& p) {
        p.TurbulenceModel = 4;
        p.MinGamma = 0.5;
    });
    Model& m = f.m;
    Grid& g = m.grid;
    m.eq.iEquation = 5;
    for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 100.0;
    coefficient1(m, 1, g.NoSurfaces);
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (c1 == 0 || c2 == 0) continue;
        const double D = 0.5 * g.Farea[s] / (1e-20 + g.Fweight1[s] + g.Fweight2[s]);
        if (g.Ftype1[s] == SideTop) {
            EXPECT_EQ(m.eq.Cat[c1], 0.0);
            EXPECT_EQ(m.eq.Cab[c2], 100.0);
        } else if (g.Ftype1[s] == SideEast) {
            EXPECT_NEAR(m.eq.Cae[c1], D, 1e-12);
            EXPECT_NEAR(m.eq.Caw[c2], 100.0 + D, 1e-12);
        }
    }
    int s = 1;
    while (g.Fcell1[s] == 0 || g.Fcell2[s] == 0 || g.Ftype1[s] != SideEast) ++s;
    g.Ftype1[s] = SideWest;
    m.eq.Caw[g.Fcell2[s]] = -1.0;
    const auto before = f.dir.read("boogie");
    coefficient1(m, s, s);
    const std::string log = f.dir.read("boogie").substr(before.size());
    EXPECT_EQ(log, "Error in coefficient1 computation, surface " + std::to_string(s) + ", cell " +
                       std::to_string(g.Fcell1[s]) + ", type 4\n");
    EXPECT_GT(m.eq.Caw[g.Fcell2[s]], 0.0);
}

}  // namespace
}  // namespace vemto
