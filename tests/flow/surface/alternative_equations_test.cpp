#include "flow/surface/alternative_equations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/surface/level_fixture.h"
#include "flow/surface/surface_coefficients.h"

namespace vemto::test {
namespace {

// Four columns in a row with the flow along i, subcritical in the first two and supercritical in
// the last two. The coupling of column 2 to its supercritical neighbour downstream is cut by F 352
// second value 1 or 3, that of column 3 to its subcritical neighbour upstream by 2 or 3; the other
// couplings keep the weight of the neighbour's direction and the column's own Froude number.
TEST(AlternativeEquations, LimitLevelsCutsCouplingsAcrossTheCriticalFlow) {
    struct Case {
        int cut;
        bool downstreamCut, upstreamCut;
    };
    for (const Case& k : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        SurfaceCase s(4, 1, 1, [&](Parameters& p) {
            p.FreeSurfaceOption = 7;
            p.OptionF352b = k.cut;
        });
        Model& m = s.m;
        for (int c = 1; c <= m.grid.NoCells; ++c) m.flow.Cu[c] = 1.0;
        for (long i = 1; i <= 4; ++i) m.flow.Bfroude[m.grid.Cbedcell[s.bottom(i, 1)]] = i <= 2 ? 0.5 : 1.5;
        SurfaceLimitLevels(m);
        const int c2 = s.bottom(2, 1), c3 = s.bottom(3, 1);
        const double down = ComputeCoeffSurf(m, 1.0, 0.5), up = ComputeCoeffSurf(m, -1.0, 1.5);
        ASSERT_GT(down, 0.0);
        ASSERT_GT(up, 0.0);
        EXPECT_NEAR(m.eq.Cae[c2], k.downstreamCut ? 0.0 : down, 1e-12) << k.cut;
        EXPECT_NEAR(m.eq.Caw[c3], k.upstreamCut ? 0.0 : up, 1e-12) << k.cut;
        // The couplings between columns on the same side of the critical flow stay.
        EXPECT_NEAR(m.eq.Caw[c2], ComputeCoeffSurf(m, -1.0, 0.5), 1e-12) << k.cut;
        EXPECT_NEAR(m.eq.Cae[c3], ComputeCoeffSurf(m, 1.0, 1.5), 1e-12) << k.cut;
        for (int c : {c2, c3})
            EXPECT_NEAR(m.eq.Cap[c], 1e-20 + m.eq.Caw[c] + m.eq.Cae[c], 1e-12) << k.cut << " " << c;
    }
}

// Still water on 4 x 3 columns of 1 m x 1 m, 1 m deep under a surface rising by 0.01 m per column
// in i: the conveyance of every side is the linearised Strickler conveyance at the least velocity
// 1e-4 m/s, M^2 A hw^(4/3) / (d 1e-4) over the centre distance d = 1 m, with hw the mean depth at
// the side's two corner points;
// both columns of a side carry it (per plan area), so what leaves one enters the other. The start
// value of each column is the mean of its corner levels; F 322 = 1 adds the time term.
TEST(AlternativeEquations, ConveyancesAreSharedByBothColumnsOfASide) {
    SurfaceCase s(4, 3, 2, [](Parameters& p) {
        p.FreeSurfaceOption = 9;
        p.OptionF322a = 1;
        p.TimeStep = 2.0;
    });
    Model& m = s.m;
    const Grid& g = m.grid;
    s.setLevels([](long i, long) { return 0.01 * static_cast<double>(i); });
    SurfaceEquationCoefficients(m);
    const double M = m.par.W1Values[2];
    for (long i = 1; i <= 4; ++i)
        for (long j = 1; j <= 3; ++j) {
            const int a = s.bottom(i, j);
            EXPECT_NEAR(m.eq.Cf[a], 0.01 * (static_cast<double>(i) - 0.5), 1e-12) << i << " " << j;
            double sum = 0.0;
            if (i > 1) {
                const int w = s.bottom(i - 1, j);
                const double hw = 1.0 + 0.01 * static_cast<double>(i - 1);
                const double k = M * M * 1.0 * std::pow(hw, 1.33333) / 1e-4;
                EXPECT_NEAR(m.eq.Caw[a] * g.GridCellArea(i, j), k, 1e-6 * k) << i << " " << j;
                EXPECT_NEAR(m.eq.Cae[w] * g.GridCellArea(i - 1, j), k, 1e-6 * k) << i << " " << j;
            } else {
                EXPECT_EQ(m.eq.Caw[a], 0.0);
            }
            if (j > 1) {
                const int sn = s.bottom(i, j - 1);
                EXPECT_NEAR(m.eq.Cas[a] * g.GridCellArea(i, j), m.eq.Can[sn] * g.GridCellArea(i, j - 1),
                            1e-9 * m.eq.Cas[a])
                    << i << " " << j;
            }
            sum = m.eq.Caw[a] + m.eq.Cae[a] + m.eq.Cas[a] + m.eq.Can[a];
            EXPECT_NEAR(m.eq.Cap[a], sum + 0.5, 1e-9 * sum) << i << " " << j;
            EXPECT_NEAR(m.eq.Csource[a], 0.5 * m.eq.Cf[a], 1e-12) << i << " " << j;
        }
}

// The depth-integrated velocity differences of F 322 second value on 4 x 2 columns of 3 cells: a
// uniform velocity gives no source; a velocity growing along i gives sources, and what one column
// gains its neighbour loses, so the water volume is kept.
TEST(AlternativeEquations, ColumnSumsKeepTheVolume) {
    SurfaceCase s(4, 2, 3, [](Parameters& p) { p.FreeSurfaceOption = 9; });
    Model& m = s.m;
    const Grid& g = m.grid;
    for (bool uniform : {true, false}) {
        for (int c = 1; c <= g.NoCells; ++c) {
            m.flow.Cu[c] = uniform ? 1.0 : 0.1 * g.Cxcenter[c] * g.Cxcenter[c];
            m.flow.Cv[c] = uniform ? 0.5 : 0.0;
            m.eq.Csource[c] = 0.0;
        }
        SurfaceColumnSums(m);
        double volume = 0.0, largest = 0.0;
        for (long i = 1; i <= 4; ++i)
            for (long j = 1; j <= 2; ++j) {
                const int c = s.bottom(i, j);
                volume += m.eq.Csource[c] * g.FareaZ[g.Csurfb[c]];
                largest = std::max(largest, std::fabs(m.eq.Csource[c]));
            }
        if (uniform) {
            EXPECT_EQ(largest, 0.0);
        } else {
            EXPECT_GT(largest, 1e-3);
        }
        EXPECT_NEAR(volume, 0.0, 1e-12 * (1.0 + largest)) << uniform;
    }
}

}  // namespace
}  // namespace vemto::test
