// The stage-discharge sections of G 28, the move of the grid points towards the reference level,
// and the pressure-limited level difference of two columns.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/surface/stage_sections.h"
#include "flow/surface/surface_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

TEST(StageDischargeLevels, FixesTheSectionColumnsAtTheRatingCurveLevel) {
    // A channel of 3 x 2 columns of 2 cells, 1 m deep, on a plan grid of 1 m; every cell moves
    // with (u, v). A section along i (j1 = j2, also a single column) takes each cell's east and
    // west faces, 1 m wide and 0.5 m high: Q = u per column. A section along j (i1 = i2) takes the
    // south and north faces: Q = v per column. Level = (Q / a)^(1/b) + c at the bottom cell.
    struct Case {
        StageSection s;
        double u, v;
        int columns;   // of the section, 0 for a record that is ignored
        double level;  // expected
    };
    const Case cases[] = {
        {{2, 2, 1, 1, 10.0, 1.5, 2.0}, 2.0, 0.0, 1, std::sqrt(2.0 / 1.5) + 10.0},    // single column
        {{1, 3, 2, 2, 1.0, 2.0, 3.0}, 0.5, 0.0, 3, std::cbrt(1.5 / 2.0) + 1.0},      // along i
        {{2, 2, 1, 2, 0.0, 1.0, 1.0}, 0.0, 0.25, 2, 0.5},                            // along j
        {{1, 3, 1, 1, 4.0, 1.0, 2.0}, 0.0, 0.0, 3, 4.0},                             // no flow: c
        {{1, 3, 1, 1, 4.0, 1.0, 2.0}, -1.0, 0.0, 3, 4.0},  // flow against the section counts as none
        {{1, 2, 1, 2, 4.0, 1.0, 2.0}, 1.0, 1.0, 0, 0.0},   // neither a row along i nor along j
    };
    for (const Case& k : cases) {
        FlowCase fc(3, 2, 2);
        Model& m = fc.m;
        Grid& g = m.grid;
        test::prepareColumns(m);
        fc.fill(m.flow.Cu, [&](int) { return k.u; });
        fc.fill(m.flow.Cv, [&](int) { return k.v; });
        fc.fill(m.eq.Cap, [](int) { return 1.0; });
        fc.fill(m.eq.Csource, [](int) { return 2.0; });
        m.par.NoStageSections = 1;
        m.par.StageSections[1] = k.s;
        StageDischargeLevels(m);
        int fixed = 0;
        for (int c = 1; c <= g.NoCells; ++c) {
            if (m.eq.Cap[c] == 1.0) {
                EXPECT_EQ(m.eq.Csource[c], 2.0);
                continue;
            }
            ++fixed;
            EXPECT_EQ(g.Ccellb[c], 0) << "only bottom cells are fixed";
            EXPECT_EQ(m.eq.Cap[c], 1.0 + 1e30);
            EXPECT_NEAR(m.eq.Csource[c] / 1e30, k.level, 1e-12) << k.s.First << " " << k.s.JFirst;
        }
        EXPECT_EQ(fixed, k.columns);
    }
}

TEST(SurfaceReferenceLevel, MovesEveryPointATenthOfTheWayToTheReferenceLevel) {
    // Every corner pressure equals the reference pressure: each point moves by SurfRelax (0.1)
    // times its distance to ZRef; the work slot takes the new level.
    FlowCase fc(3, 2, 2);
    Model& m = fc.m;
    test::prepareColumns(m);
    fc.fill(m.flow.Cpres, [](int) { return 5000.0; });
    m.flow.ZRef = 0.5;
    m.flow.RefPressure = 5000.0;
    m.par.iPres = 1;
    m.par.jPres = 1;
    const int K = m.par.NoGridLinesK;
    m.grid.GridZ(2, 1, K) = 1.5;
    SurfaceReferenceLevel(m);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j) {
            const double want = (i == 2 && j == 1) ? 1.5 - 0.1 : 0.05;
            EXPECT_NEAR(m.grid.GridZ(i, j, K), want, 1e-12) << i << " " << j;
            EXPECT_EQ(m.grid.GridZ(i, j, K + 1), m.grid.GridZ(i, j, K));
        }
}

TEST(SurfaceReferenceLevel, SlopeBoundsThatExcludeEachOtherHoldThePoint) {
    // F 148 = 0.1 on 1 m spacing: point (1, 1) between neighbours at 0 and 1 m has no level
    // within 0.1 m of both, so it stays where it is.
    FlowCase fc(3, 2, 2);
    Model& m = fc.m;
    test::prepareColumns(m);
    m.flow.ZRef = 0.5;
    m.par.SurfSlopeLimit = 0.1;
    const int K = m.par.NoGridLinesK;
    for (int j = 0; j <= 2; ++j) m.grid.GridZ(2, j, K) = 1.0;
    m.grid.GridZ(1, 1, K) = 0.3;
    SurfaceReferenceLevel(m);
    EXPECT_EQ(m.grid.GridZ(1, 1, K), 0.3);
}

TEST(LevelFromPressure, PressurePartIsLimitedToTheSlope) {
    // Top cells a and b 2 m apart; surface levels of the fixture 0 for both. The pressure head
    // (p_b - p_a) / 9810 counts up to SurfLevelLimit (0.1) times the distance.
    FlowCase fc(2, 1, 1);
    Model& m = fc.m;
    test::prepareColumns(m);
    const int a = test::topCell(m, 1, 1), b = test::topCell(m, 2, 1);
    m.grid.Czcenter[a] += 0.3;  // zs(a) - zs(b) = 0.3
    struct Case {
        double dp, want;
    };
    for (const Case k : {Case{0.0, 0.3}, Case{981.0, 0.3 + 0.1}, Case{9810.0, 0.3 + 0.2}, Case{-9810.0, 0.3 - 0.2}}) {
        m.flow.Cpres[a] = 1000.0;
        m.flow.Cpres[b] = 1000.0 + k.dp;
        EXPECT_NEAR(LevelFromPressure(m, a, b, 2.0), k.want, 1e-9) << k.dp;
    }
}

}  // namespace
}  // namespace vemto
