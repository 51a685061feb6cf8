#include "grid/surface_flags.h"

#include <gtest/gtest.h>

#include <string>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::GridSize;

class SurfaceFlags : public ::testing::Test {
protected:
    void SetUp() override { test::prepareModel(m, dir, GridSize{}); }
    void runMetric() { ASSERT_EQ(test::endCodeOf(m, [](Model& x) { metric(x); }), std::nullopt) << dir.read("boogie"); }

    test::ScratchDir dir;
    Model m;
};

TEST_F(SurfaceFlags, FlagsOfEachKindOfSurfaceByTheWallOption) {
    struct Case {
        int walls;  // F 70
        int interior, bed, top, side;
    };
    const Case cases[] = {
        {0, 1, -1, 0, -1}, {1, 1, -1, 0, 0}, {2, 1, -1, 0, 0}, {3, 1, -1, 0, -1},
        {4, 1, -1, -1, -1}, {5, 1, 0, -1, 0}, {6, 1, -1, 0, 0},
    };
    ASSERT_TRUE(test::buildChannel(m, 1, 1, 2, 1.0));
    const Grid& g = m.grid;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.walls);
        m.par.WallLawSides = k.walls;
        runMetric();
        EXPECT_EQ(g.Fflagflow[g.Csurft[1]], k.interior);
        EXPECT_EQ(g.Fflagflow[g.Csurfb[1]], k.bed);
        EXPECT_EQ(g.Fflagflow[g.Csurft[2]], k.top);
        for (int s : {g.Csurfe[1], g.Csurfw[1], g.Csurfn[2], g.Csurfs[2]}) EXPECT_EQ(g.Fflagflow[s], k.side);
    }
    // +1 where the cell lies on side 2 (interior, west, south, bed), -1 where it lies on side 1.
    for (int s : {g.Csurft[1], g.Csurfw[1], g.Csurfs[1], g.Csurfb[1]}) EXPECT_EQ(g.Fsign[s], 1);
    for (int s : {g.Csurfe[1], g.Csurfn[1], g.Csurft[2]}) EXPECT_EQ(g.Fsign[s], -1);
}

// The per-cell wall mark agrees with the flags of the six surfaces under every wall option (with
// F 70 5 the lower cell of the column has no wall at all), and a flag changed afterwards is seen
// once the mark is made again.
TEST_F(SurfaceFlags, WallMarkOfEachCellFollowsTheFlagsOfItsSurfaces) {
    ASSERT_TRUE(test::buildChannel(m, 1, 1, 2, 1.0));
    Grid& g = m.grid;
    auto search = [&g](int c) {
        bool wall = false;
        for (const Array1<int>* side : {&g.Csurfe, &g.Csurfw, &g.Csurfs, &g.Csurfn, &g.Csurft, &g.Csurfb})
            wall = wall || g.Fflagflow[(*side)[c]] == -1;
        return wall;
    };
    for (int walls = 0; walls <= 6; ++walls) {
        SCOPED_TRACE(walls);
        m.par.WallLawSides = walls;
        runMetric();
        ASSERT_EQ(g.CwallCell.size(), static_cast<std::size_t>(g.NoCells) + 1);
        for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(cellHasWall(g, c), search(c)) << c;
        if (walls == 5) {
            EXPECT_FALSE(cellHasWall(g, 1));
        }
    }
    g.Fflagflow[g.Csurfe[1]] = -1;
    MarkWallCells(g);
    EXPECT_TRUE(cellHasWall(g, 1));
}

TEST_F(SurfaceFlags, BoundarySideBelowTheSmallestFaceAreaIsNoWall) {
    // A cell 1 m long and dy wide: its west face has the area dy.
    for (auto [dy, flag] : {std::pair{0.5e-8, 0}, std::pair{2e-8, -1}}) {
        SCOPED_TRACE(dy);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        ASSERT_TRUE(test::buildChannel(mm, 1, 1, 1, 1.0, 1.0, dy));
        ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
        EXPECT_EQ(mm.grid.Fflagflow[mm.grid.Csurfw[1]], flag);
        EXPECT_EQ(mm.grid.Fflagflow[mm.grid.Csurfs[1]], -1);  // 1 m wide
    }
}

TEST_F(SurfaceFlags, TinyInteriorFacesAreCutWithGridOption5Or6) {
    for (auto [option, cut] : {std::pair{0, false}, std::pair{5, true}, std::pair{6, true}}) {
        SCOPED_TRACE(option);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        // Two columns 1e-9 m wide side by side in i: the face between them has 1e-9 m2.
        ASSERT_TRUE(test::buildChannel(mm, 2, 1, 1, 1.0, 1.0, 1e-9));
        mm.par.GridArmOption2 = option;
        ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
        const Grid& g = mm.grid;
        const int s = g.Csurfe[1];
        EXPECT_EQ(g.Fflagflow[s], cut ? 0 : 1);
        EXPECT_EQ(g.Fcell1[s], cut ? 0 : 1);
        EXPECT_EQ(g.Fcell2[s], cut ? 0 : 2);
        EXPECT_EQ(g.Ccelle[1], cut ? 0 : 2);
        EXPECT_EQ(g.Ccellw[2], cut ? 0 : 1);
        // Bed and water surface of the same size are never cut.
        EXPECT_EQ(g.Fcell2[g.Csurfb[1]], 1);
    }
}

TEST_F(SurfaceFlags, PartitionOpensTheFirstAndLastGridLinesOfBlock1) {
    for (int mpi : {0, 1}) {
        SCOPED_TRACE(mpi);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        ASSERT_TRUE(test::buildChannel(mm, 3, 2, 2, 1.0));
        mm.par.MpiNumber = mpi;
        ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
        const Grid& g = mm.grid;
        for (int j = 1; j <= 2; ++j)
            for (int q = 1; q <= 2; ++q) {
                EXPECT_EQ(g.Fflagflow[g.Csurfw[test::cellOf(mm, 1, j, q)]], mpi > 0 ? 0 : -1);
                EXPECT_EQ(g.Fflagflow[g.Csurfe[test::cellOf(mm, 3, j, q)]], mpi > 0 ? 0 : -1);
            }
        EXPECT_EQ(g.Fflagflow[g.Csurfs[test::cellOf(mm, 2, 1)]], -1);
    }
}

TEST_F(SurfaceFlags, NestedItemSurfacesAreOpenExceptTheBedOfABlockLaidOutFromTheDepth) {
    ASSERT_TRUE(test::buildChannel(m, 1, 1, 1, 1.0));
    Grid& g = m.grid;
    struct Case {
        int surface;
        int kFirst;  // of the item's block
        int flag;
    };
    for (const Case& k : {Case{g.Csurfn[1], 1, 0}, Case{g.Csurfb[1], 1, -1}, Case{g.Csurfb[1], 0, 0}}) {
        SCOPED_TRACE(k.surface);
        g.NoNestItems = 1;
        g.NestItemSurface[1] = k.surface;
        g.NestItemBlock[1] = 1;
        g.Blocks[1].BlockKFirst = k.kFirst;
        runMetric();
        EXPECT_EQ(g.Fflagflow[k.surface], k.flag);
    }
}

TEST_F(SurfaceFlags, GroupFacesAreOpenAndInflowFacesCountTheCellsBelow) {
    ASSERT_TRUE(test::buildChannel(m, 1, 1, 4, 1.0));
    Grid& g = m.grid;
    DischargeGroup& inflow = m.bc.DischargeGroups[2];
    inflow.DgFaces = {g.Csurfw[3], g.Csurfw[1], 99999};  // the third cell from the bottom, the bottom cell
    inflow.DgNoFaces = 3;                                 // and a surface that is not in the grid
    DischargeGroup& outflow = m.bc.DischargeGroups[3];
    outflow.DgInflow = 0;
    outflow.DgFaces = {g.Csurfe[2]};
    outflow.DgNoFaces = 1;

    runMetric();  // without F 174 or an "inflow" file no counts are made
    EXPECT_EQ(g.Fflagflow[g.Csurfw[3]], 0);
    EXPECT_EQ(g.Fflagflow[g.Csurfe[2]], 0);
    EXPECT_EQ(g.Fflagflow[g.Csurfw[2]], -1);
    EXPECT_TRUE(inflow.DgFaceLevel.empty());

    for (int route : {0, 1}) {
        m.par.MetricOption174 = route == 0 ? 1 : 0;
        m.bc.InflowMaxI = route == 1 ? 5 : 0;
        inflow.DgFaceLevel.clear();
        runMetric();
        ASSERT_EQ(inflow.DgFaceLevel.size(), 3u);
        EXPECT_EQ(inflow.DgFaceLevel[0], 3);
        EXPECT_EQ(inflow.DgFaceLevel[1], 1);
        EXPECT_EQ(inflow.DgFaceLevel[2], 0);
        EXPECT_TRUE(outflow.DgFaceLevel.empty());
    }
}

}  // namespace
}  // namespace vemto
