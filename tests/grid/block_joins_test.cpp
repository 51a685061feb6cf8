// Joins across block sides: open top-cell sides joined down two columns (with and without the
// bottom fit), the F 348 join of block sides whose grid lines do not match, and the flux that
// both joined sides carry.
#include "grid/block_joins.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/terms/face_fluxes.h"
#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/build_fixture.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// Block 1: columns i 1..2, j 1..2 of 1 m by 1 m from x = 0 to 2. Block 2: columns i 4..5 from
// x = 2 to 4, with `rowsB` rows of `dyB` m. Block 2's west grid line (i = 3) lies on block 1's
// east grid line (i = 2). Water level 0, depth depthA and depthB; the G 1 levels between bed and
// water level are equally spaced at every grid point.
struct TwoBlocks {
    test::ScratchDir dir;
    Model m;

    TwoBlocks(int nk, int rowsB, double dyB, double depthA, double depthB,
              const std::function<void(Parameters&)>& configure = {}) {
        if (configure) configure(m.par);
        test::prepareModel(m, dir, test::GridSize{8, 102, nk, 4000, 16000, 16000});
        Grid& g = m.grid;
        g.NoBlocks = 2;
        g.Blocks[1] = BlockRecord{};
        g.Blocks[1].BlockIFirst = 1, g.Blocks[1].BlockILast = 2, g.Blocks[1].BlockJFirst = 1, g.Blocks[1].BlockJLast = 2;
        g.Blocks[2] = g.Blocks[1];
        g.Blocks[2].BlockIFirst = 4, g.Blocks[2].BlockILast = 5, g.Blocks[2].BlockJLast = rowsB;
        for (int b : {1, 2}) g.Blocks[static_cast<std::size_t>(b)].BlockKFirst = 1, g.Blocks[static_cast<std::size_t>(b)].BlockKLast = nk;
        auto point = [&](int i, int j, double x, double y, double d) {
            g.GridX(i, j) = x;
            g.GridY(i, j) = y;
            for (int k = 1; k <= nk; ++k) g.GridZ(i, j, k) = -d + (k - 1) * d / (nk - 1);
        };
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j) point(i, j, i, j, depthA);
        for (int i = 3; i <= 5; ++i)
            for (int j = 0; j <= rowsB; ++j) point(i, j, i - 1, j * dyB, depthB);
        m.par.MinDepths = {0.05, 0.2};
        m.par.SlideGapOption = 0;
        m.par.DryColumnOption = 0;
        m.par.GridAlgorithm = 11;
    }
    std::optional<int> build(bool geometry = false) {
        return test::endCodeOf(m, [geometry](Model& x) {
            if (Unstructure(x) != 1) endProcess(x, -2);
            if (geometry) metric(x);
        });
    }
    // The cells of column (i, j) from the bottom up.
    std::vector<int> column(int i, int j) const {
        std::vector<int> cs;
        for (int c = static_cast<int>(m.grid.GridZ(i, j, 0)); c > 0; c = m.grid.Ccellt[c]) cs.push_back(c);
        return cs;
    }
    std::string gridCheckReport() { return test::gridCheckReport(m, dir); }
};

// Columns of 3 cells (4.4 m deep) against columns of 5 (8.4 m) with F 87 = 1 and the largest
// depth 10 m (layout 7 scales by the deepest point instead: 3 and 6 cells). The pairs are linked
// level by level from the top; in layout 11 the shallow column's lowest cell is then linked to the
// deep column's lowest cell instead of the cell at its level, which is left open on that side.
TEST(ConnectUnmatchedSide, JoinsMatchingSidesDownBothColumnsWithTheBottomFitOfItsLayouts) {
    for (int layout : {11, 7}) {
        SCOPED_TRACE(layout);
        TwoBlocks t(7, 2, 1.0, 4.4, 8.4, [](Parameters& p) {
            p.CellCountExponent = 1.0;
            p.FixedMaxDepth = 10.0;
        });
        t.m.par.GridAlgorithm = layout;
        t.m.grid.NoConnections = 1;
        ASSERT_EQ(t.build(), std::nullopt) << t.dir.read("boogie");
        const Grid& g = t.m.grid;
        int entries = 0;
        for (int j = 1; j <= 2; ++j) {
            const std::vector<int> a = t.column(2, j), b = t.column(4, j);
            const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
            ASSERT_LT(na, nb);
            if (layout == 11) {
                EXPECT_EQ(std::vector<int>({na, nb}), std::vector<int>({3, 5}));
            }
            const bool fit = layout == 11;
            for (int t2 = 0; t2 < na; ++t2) {
                const int ca = a[static_cast<std::size_t>(na - 1 - t2)];
                const int cb = (fit && t2 == na - 1) ? b[0] : b[static_cast<std::size_t>(nb - 1 - t2)];
                EXPECT_EQ(g.Ccelle[ca], cb) << j << " " << t2;
                EXPECT_EQ(g.Ccellw[cb], ca) << j << " " << t2;
                EXPECT_EQ(g.Fcell2[g.Csurfe[ca]], cb);
                EXPECT_EQ(g.Fcell1[g.Csurfw[cb]], ca);
                ++entries;
                EXPECT_EQ(g.ConnectSurfaces(entries, 0), g.Csurfe[ca]);
                EXPECT_EQ(g.ConnectSurfaces(entries, 1), g.Csurfw[cb]);
            }
            const int below = b[static_cast<std::size_t>(nb - na)];  // the deep cell at the shallow bottom's level
            EXPECT_EQ(g.Ccellw[below], fit ? 0 : a[0]);
            EXPECT_EQ(g.Fcell1[g.Csurfw[below]], fit ? 0 : a[0]);
        }
        EXPECT_EQ(g.NoConnectSurfaces, entries);
        EXPECT_EQ(g.FileNoConnSurfaces, entries);
        EXPECT_EQ(t.gridCheckReport(), "");
    }
}

// A list of three entries holds two pairs: the third link is made, reported and the walk stops.
TEST(ConnectUnmatchedSide, FullListOfConnectingSurfacesIsReportedAndNotOverrun) {
    TwoBlocks t(7, 2, 1.0, 4.4, 8.4, [](Parameters& p) {
        p.CellCountExponent = 1.0;
        p.FixedMaxDepth = 10.0;
        p.MaxConnectSurfaces = 3;
    });
    t.m.grid.NoConnections = 1;
    ASSERT_EQ(t.build(), std::nullopt);
    const Grid& g = t.m.grid;
    EXPECT_EQ(g.NoConnectSurfaces, 2);
    EXPECT_NE(t.dir.read("boogie").find("Error, increase 5th integer on F 65 data set, now at: 3\n"), std::string::npos);
    const std::vector<int> a = t.column(2, 1), b = t.column(4, 1);
    EXPECT_EQ(g.Ccelle[a[0]], b[2]);  // the third pair stays linked
    EXPECT_EQ(g.Ccelle[t.column(2, 2)[2]], t.column(4, 2)[4]);
}

// Block 1's rows of 1 m face block 2's rows of 0.5 m (F 348 = 1). Arc positions 0.5 and 1.5
// against 0.25, 0.75, 1.25, 1.75: each of block 1's columns takes the first of its two nearest
// rows, 1 and 3. Four cells per column (depth 1 m, largest depth 0.9 m): the three cells below
// the top are linked level by level, the top cells take no part.
struct SideJoin : TwoBlocks {
    SideJoin() : TwoBlocks(5, 4, 0.5, 1.0, 1.0, [](Parameters& p) {
        p.FixedMaxDepth = 0.9;
        p.BlockJoinMode = 1;
    }) {}
    std::vector<int> eastSurfaces() const {
        std::vector<int> s;
        for (int j = 1; j <= 2; ++j)
            for (int c : column(2, j)) s.push_back(m.grid.Csurfe[c]);
        return s;
    }
    std::vector<int> westSurfaces() const {
        std::vector<int> s;
        for (int j = 1; j <= 4; ++j)
            for (int c : column(4, j)) s.push_back(m.grid.Csurfw[c]);
        return s;
    }
    double sum(const std::vector<int>& surfaces) const {
        double v = 0.0;
        for (int s : surfaces) v += m.flow.Fflux[s];
        return v;
    }
};

TEST(ConnectBlockSides, PairsColumnsByArcLengthAndCellsByHeight) {
    SideJoin t;
    ASSERT_EQ(t.build(), std::nullopt) << t.dir.read("boogie");
    const Grid& g = t.m.grid;
    const int partner[3] = {0, 1, 3};
    for (int e = 1; e <= 2; ++e) {
        const std::vector<int> a = t.column(2, e), b = t.column(4, partner[e]);
        ASSERT_EQ(a.size(), 4u);
        ASSERT_EQ(b.size(), 4u);
        for (std::size_t l = 0; l < 3; ++l) {
            EXPECT_EQ(g.Ccelle[a[l]], b[l]);
            EXPECT_EQ(g.Fcell2[g.Csurfe[a[l]]], b[l]);
            EXPECT_EQ(g.Ccellw[b[l]], a[l]);
            EXPECT_EQ(g.Fcell1[g.Csurfw[b[l]]], a[l]);
        }
        EXPECT_EQ(g.Ccelle[a[3]], 0);
        EXPECT_EQ(g.Ccellw[b[3]], 0);
    }
    for (int j : {2, 4})
        for (int c : t.column(4, j)) EXPECT_EQ(g.Ccellw[c], 0);
}

// Uniform flow of 0.5 m/s in x: block 1's linked faces carry 6 x 125 l/s, block 2's 6 x 62.5. The
// face fluxes make both sides carry their mean, 562.5 l/s.
TEST(SumBlockSideFlux, JoinedSidesOfATwoBlockChannelCarryTheSameFlux) {
    SideJoin t;
    ASSERT_EQ(t.build(true), std::nullopt) << t.dir.read("boogie");
    Model& m = t.m;
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        m.flow.Cu[c] = 0.5;
        m.flow.Cv[c] = m.flow.Cw[c] = m.flow.Cpres[c] = 0.0;
        m.eq.CinvAp[c] = 0.01;
    }
    FaceFluxLoop(m, 1, m.grid.NoSurfaces);
    EXPECT_NEAR(t.sum(t.eastSurfaces()), 750.0, 1e-7);
    EXPECT_NEAR(t.sum(t.westSurfaces()), 375.0, 1e-7);
    ComputeFaceFluxes(m, 1, m.grid.NoSurfaces);
    EXPECT_NEAR(t.sum(t.eastSurfaces()), 562.5, 1e-7);
    EXPECT_NEAR(t.sum(t.westSurfaces()), 562.5, 1e-7);
}

// A side whose fluxes sum to zero gives no scale: every flux stays as it was.
TEST(SumBlockSideFlux, ZeroSideSumLeavesTheFluxes) {
    SideJoin t;
    ASSERT_EQ(t.build(), std::nullopt);
    Model& m = t.m;
    ASSERT_TRUE(m.flow.Fflux.allocated());
    for (bool zeroEast : {true, false}) {
        const std::vector<int> east = t.eastSurfaces(), west = t.westSurfaces();
        const std::vector<int>& zero = zeroEast ? east : west;
        const std::vector<int>& other = zeroEast ? west : east;
        for (std::size_t n = 0; n < zero.size(); ++n) m.flow.Fflux[zero[n]] = n % 2 == 0 ? 3.0 : -3.0;
        for (int s : other) m.flow.Fflux[s] = 2.0;
        SumBlockSideFlux(m);
        for (std::size_t n = 0; n < zero.size(); ++n) EXPECT_EQ(m.flow.Fflux[zero[n]], n % 2 == 0 ? 3.0 : -3.0);
        for (int s : other) EXPECT_EQ(m.flow.Fflux[s], 2.0);
    }
}

// The side tables hold J lines up to 99: a block of 100 rows ends the run with the message.
TEST(ConnectBlockSides, SideBeyondItsTablesEndsTheRun) {
    TwoBlocks t(5, 100, 0.02, 1.0, 1.0, [](Parameters& p) {
        p.FixedMaxDepth = 0.9;
        p.BlockJoinMode = 1;
    });
    EXPECT_EQ(t.build(), -1);
    EXPECT_NE(t.dir.read("boogie").find("Error: the joined block sides (F 348) have more than 99 J lines"), std::string::npos);
}

}  // namespace
}  // namespace vemto
