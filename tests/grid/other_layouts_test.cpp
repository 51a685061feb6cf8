#include "grid/other_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/grid_checks.h"

namespace vemto {
namespace {

// One block of ci x cj columns on a plan grid of spacing dx, with every model array made for the
// layout's parameters, built by the grid build and measured by the geometry.
struct LayoutCase {
    test::ScratchDir dir;
    Model m;

    LayoutCase(const std::function<void(Parameters&)>& select, int ci, int cj, int nk, double dx = 1.0) {
        select(m.par);
        test::prepareModel(m, dir, test::GridSize{ci + 2, cj + 2, nk, 400, 800, 800});
        test::makeBlock(m, ci, cj, dx, dx);
        m.par.MinDepths = {0.05, 0.2};
        m.par.FixedMaxDepth = 10.0;
        m.par.CellCountExponent = 1.0;
    }
    // Water level 0 and the given depth at every grid point of line i.
    void depthAlongI(const std::function<double(int)>& depth) {
        const BlockRecord& b = m.grid.Blocks[1];
        for (int i = 0; i <= b.BlockILast; ++i)
            for (int j = 0; j <= b.BlockJLast; ++j) test::setDepth(m, i, j, depth(i));
    }
    void levels(long i, double bed, double water) {
        const BlockRecord& b = m.grid.Blocks[1];
        for (int j = 0; j <= b.BlockJLast; ++j) {
            m.grid.GridZ(i, j, 1) = bed;
            m.grid.GridZ(i, j, m.par.NoGridLinesK) = water;
        }
    }
    // Builds the grid and its geometry; false when either ended the run.
    bool build() {
        if (Unstructure(m) != 1) return false;
        return test::endCodeOf(m, [](Model& x) { metric(x); }) == std::nullopt;
    }
    double volume() const {
        double v = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) v += m.grid.Cvolume[c];
        return v;
    }
    // The lines that the grid checks append to "boogie" when they find a defect; empty when none.
    std::string checkReport() {
        const std::string before = dir.read("boogie");
        CheckGrid(m);
        const std::string after = dir.read("boogie").substr(before.size());
        return after;
    }
    // The check's lines other than those about a side that has no surface (a side collapsed to a
    // line): conditions 7-12 and 13-36 name the side whose surface they read.
    std::string checkReportBesidesMissingSides() {
        static constexpr int kSideOfCondition[37] = {
            0, 0, 0, 0, 0, 0, 0, SideEast, SideNorth, SideTop, SideWest, SideSouth, SideBottom,
            SideEast, SideEast, SideEast, SideEast, SideSouth, SideSouth, SideSouth, SideSouth,
            SideWest, SideWest, SideWest, SideWest, SideNorth, SideNorth, SideNorth, SideNorth,
            SideBottom, SideBottom, SideBottom, SideBottom, SideTop, SideTop, SideTop, SideTop};
        std::string rest;
        std::istringstream lines(checkReport());
        for (std::string line; std::getline(lines, line);) {
            int condition = 0, cell = 0;
            if (std::sscanf(line.c_str(), "Error %d in grid for cell %d", &condition, &cell) == 2 &&
                condition >= 7 && condition <= 36 && surfaceMap(m.grid, kSideOfCondition[condition])[cell] == 0)
                continue;
            rest += line + "\n";
        }
        return rest;
    }
    // The cells of column (i, j) from the bottom up.
    std::vector<int> column(int i, int j) const {
        std::vector<int> cs;
        for (int c = static_cast<int>(m.grid.GridZ(i, j, 0)); c > 0 && cs.size() <= 64; c = m.grid.Ccellt[c])
            cs.push_back(c);
        return cs;
    }
    double z(int p) const { return m.grid.Pz[p]; }
};

TEST(SplitFaceLayout, ShortColumnFacesTheUpperCellsOfItsTallNeighbour) {
    // nk 6 and exponent 1: L = int(4 d / 4) + 2, so depth 2 gives 4 levels and depth 4 six.
    // Column 1 (corners at depth 2) has 3 cells, column 2 (corners at depth 2 and 4) 5.
    LayoutCase t([](Parameters& p) { p.SplitFaceFlag = 1; }, 2, 1, 6);
    t.depthAlongI([](int i) { return i == 2 ? 4.0 : 2.0; });
    ASSERT_TRUE(t.build());
    const Grid& g = t.m.grid;
    // Cells 1-3 at levels 2-4 of column 1, cells 4-8 at levels 2-6 of column 2. Surfaces: 16 for
    // column 1; column 2 shares the west surfaces of its two lowest cells and makes 24. Points: 16
    // for column 1; column 2 takes four from its west side in each of its two lowest cells.
    EXPECT_EQ(g.NoCells, 8);
    EXPECT_EQ(g.NoSurfaces, 40);
    EXPECT_EQ(g.NoPoints, 34);
    EXPECT_EQ(t.column(1, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.column(2, 1), (std::vector<int>{4, 5, 6, 7, 8}));
    // Water volume: 1 m2 x 2 m plus 1 m2 x 3 m (depth 2 to 4).
    EXPECT_NEAR(t.volume(), 5.0, 1e-12);

    // The shared corner (1, *) divides the top third of its depth among the three upper cells
    // of column 2: faces at 0, 1/3, 2/3, 7/9, 8/9 and 1 of the depth above the bed.
    const std::vector<double> tall = {-2.0, -4.0 / 3, -2.0 / 3, -4.0 / 9, -2.0 / 9, 0.0};
    std::vector<int> cs = t.column(2, 1);
    EXPECT_NEAR(t.z(g.Cpoint1[cs[0]]), tall[0], 1e-12);
    for (std::size_t q = 0; q < cs.size(); ++q) EXPECT_NEAR(t.z(g.Cpoint5[cs[q]]), tall[q + 1], 1e-9) << q;
    // Its east corners have equally spaced faces (f = m / 5).
    for (std::size_t q = 0; q < cs.size(); ++q) EXPECT_NEAR(t.z(g.Cpoint6[cs[q]]), -4.0 + 0.8 * (q + 1), 1e-9);

    // The top cell of the short column lists cells 6, 7 and 8 across its east side; their west
    // surfaces name it, and its own east surface is joined to the middle one.
    EXPECT_EQ(g.CsplitCountE[3], 3);
    EXPECT_EQ(g.CsplitFirstE(3, 0), 6);
    EXPECT_EQ(g.CsplitFirstE(3, 1), 7);
    EXPECT_EQ(g.CsplitFirstE(3, 2), 8);
    for (int c : {6, 7, 8}) EXPECT_EQ(g.Fcell1[g.Csurfw[c]], 3) << c;
    EXPECT_EQ(g.Fcell2[g.Csurfe[3]], 7);
    EXPECT_EQ(g.Fjoined[g.Csurfe[3]], 1);
    // No other cell has a list; the lower cells share their surfaces.
    for (int c = 1; c <= g.NoCells; ++c) {
        const int lists = g.CsplitCountE[c] + g.CsplitCountW[c] + g.CsplitCountS[c] + g.CsplitCountN[c];
        EXPECT_EQ(lists, c == 3 ? 3 : 0) << c;
    }
    EXPECT_EQ(g.Csurfw[4], g.Csurfe[1]);
    EXPECT_EQ(g.Csurfw[5], g.Csurfe[2]);
    // The upper facing cells 7 and 8 have the top cell as west neighbour, whose east neighbour is
    // the cell at its own level (6): the neighbour check reports exactly these two links.
    EXPECT_EQ(t.checkReport(), "Error 3 in grid for cell 7\nError 3 in grid for cell 8\n");
}

TEST(SplitFaceLayout, EqualColumnsAndDryCorners) {
    // Equal columns: no lists, faces equally spaced. A grid with a dry line (depth below the
    // first F 94 depth, one level): its faces all lie on the water level.
    LayoutCase t([](Parameters& p) { p.SplitFaceFlag = 1; }, 3, 2, 6);
    t.depthAlongI([](int i) { return i == 0 ? 0.01 : 4.0; });
    ASSERT_TRUE(t.build());
    const Grid& g = t.m.grid;
    EXPECT_EQ(g.NoCells, 3 * 2 * 5);
    for (int c = 1; c <= g.NoCells; ++c)
        EXPECT_EQ(g.CsplitCountE[c] + g.CsplitCountW[c] + g.CsplitCountS[c] + g.CsplitCountN[c], 0) << c;
    for (int c : t.column(1, 1)) {
        EXPECT_NEAR(t.z(g.Cpoint1[c]), 0.0, 1e-12);
        EXPECT_NEAR(t.z(g.Cpoint5[c]), 0.0, 1e-12);
    }
    const std::vector<int> cs = t.column(2, 2);
    for (std::size_t q = 0; q < cs.size(); ++q) EXPECT_NEAR(t.z(g.Cpoint7[cs[q]]), -4.0 + 0.8 * (q + 1), 1e-9);
    // Water: 2 columns of 4 m and one of 2 m (depth 0 to 4) per row, two rows.
    EXPECT_NEAR(t.volume(), 2 * (4.0 + 4.0 + 2.0), 1e-9);
    EXPECT_EQ(t.checkReport(), "");
}

// G 3: level k at k - 1 (0 .. 10 for nk = 11).
void tenLevels(Parameters& p, int algorithm) {
    p.GridAlgorithm = algorithm;
    for (int k = 1; k <= 11; ++k) p.zdistrib[static_cast<std::size_t>(k)] = k - 1;
}

TEST(FixedLevelLayout, BedMovedOntoALevelGivesFlatLayers) {
    for (int algorithm : {0, 30}) {
        SCOPED_TRACE(algorithm);
        LayoutCase t([&](Parameters& p) { tenLevels(p, algorithm); }, 2, 1, 11);
        t.levels(0, 3.5, 10.0);
        t.levels(1, 1.5, 10.0);
        t.levels(2, 1.5, 10.0);
        ASSERT_TRUE(t.build());
        const Grid& g = t.m.grid;
        // Bed 3.5: the levels 10 .. 4 and the bed moved down onto 3, eight levels. Bed 1.5: the
        // levels 10 .. 2 and the bed on 1, ten levels, so both columns have 9 cells; the shallow
        // corners take the lowest level of their columns: every column has flat layers from 1 to
        // 10, shared points (3 x 2 x 10) and surfaces (27 + 36 + 20).
        EXPECT_EQ(g.GridNoLevels(0, 0), 8);
        EXPECT_DOUBLE_EQ(g.GridZ(0, 1, 1), 3.0);
        EXPECT_EQ(g.GridNoLevels(1, 0), 10);
        EXPECT_EQ(g.NoCells, 18);
        EXPECT_EQ(g.NoPoints, 60);
        EXPECT_EQ(g.NoSurfaces, 83);
        const std::vector<int> cs = t.column(1, 1);
        ASSERT_EQ(cs.size(), 9u);
        for (std::size_t q = 0; q < cs.size(); ++q)
            for (int c = 1; c <= 4; ++c) {
                EXPECT_DOUBLE_EQ(t.z(cornerMap(t.m.grid, c)[cs[q]]), 1.0 + q);
                EXPECT_DOUBLE_EQ(t.z(cornerMap(t.m.grid, c + 4)[cs[q]]), 2.0 + q);
            }
        EXPECT_NEAR(t.volume(), 18.0, 1e-9);
        EXPECT_EQ(t.checkReport(), "");
    }
}

TEST(FixedLevelLayout, BedKeptCutsTheLowestLevelAtTheBed) {
    for (int algorithm : {1, 31}) {
        SCOPED_TRACE(algorithm);
        LayoutCase t([&](Parameters& p) { tenLevels(p, algorithm); }, 2, 1, 11);
        t.levels(0, 3.5, 10.0);
        t.levels(1, 2.5, 10.0);
        t.levels(2, 2.5, 10.0);
        ASSERT_TRUE(t.build());
        const Grid& g = t.m.grid;
        // Bed 3.5: levels 10 .. 4 stay, the cut level 3 moves up to the bed, L = 8. Bed 2.5:
        // levels 10 .. 3 and the bed, L = 9; 8 cells per column (the steep cut takes none: the
        // depths 6.5 and 7.5 differ by less than the 1 m column). Every point and surface of the
        // 2 x 1 x 8 columns is shared.
        EXPECT_EQ(g.GridNoLevels(0, 0), 8);
        EXPECT_DOUBLE_EQ(g.GridZ(0, 1, 4), 3.5);
        EXPECT_DOUBLE_EQ(g.GridZ(0, 1, 5), 4.0);
        EXPECT_DOUBLE_EQ(g.GridZ(0, 1, 1), 3.5);
        EXPECT_EQ(g.GridNoLevels(1, 0), 9);
        EXPECT_EQ(g.NoCells, 16);
        EXPECT_EQ(g.NoPoints, 54);
        EXPECT_EQ(g.NoSurfaces, 74);
        // The lowest cell of column 1 is a wedge: no height at the 3.5 m bed, 0.5 m at the other.
        const int low = t.column(1, 1).front();
        EXPECT_DOUBLE_EQ(t.z(g.Cpoint1[low]), 3.5);
        EXPECT_DOUBLE_EQ(t.z(g.Cpoint5[low]), 3.5);
        EXPECT_DOUBLE_EQ(t.z(g.Cpoint2[low]), 2.5);
        EXPECT_DOUBLE_EQ(t.z(g.Cpoint6[low]), 3.0);
        EXPECT_NEAR(g.Cvolume[low], 0.25, 1e-12);
        // Water: mean depths 7 and 7.5 m over 1 m2 each.
        EXPECT_NEAR(t.volume(), 14.5, 1e-9);
        EXPECT_EQ(t.checkReport(), "");
    }
}

TEST(FixedLevelLayout, BoxBlockIsDividedEvenly) {
    for (int algorithm : {0, 1}) {
        SCOPED_TRACE(algorithm);
        LayoutCase t([&](Parameters& p) { tenLevels(p, algorithm); }, 2, 1, 11);
        BlockRecord& b = t.m.grid.Blocks[1];
        b.BlockKFirst = 2;
        b.BlockKLast = 4;
        b.BlockBoxTop = 10.0;
        b.BlockBoxDepth = 8.0;
        ASSERT_TRUE(t.build());
        const Grid& g = t.m.grid;
        for (int i = 0; i <= 2; ++i) {
            EXPECT_EQ(g.GridNoLevels(i, 1), 5);
            for (int k = 7; k <= 11; ++k) EXPECT_DOUBLE_EQ(g.GridZ(i, 1, k), 2.0 * (k - 6)) << i << " " << k;
        }
        EXPECT_EQ(g.NoCells, 8);
        EXPECT_EQ(g.GridNoCells(1, 1), 4);
        EXPECT_NEAR(t.volume(), 16.0, 1e-9);
        EXPECT_EQ(t.checkReport(), "");
    }
}

TEST(OwnPointLayout, ShallowCornerCollapsesTheLowestCells) {
    // nk 5, exponent 1: L = int(4 d / 4) + 1, so depth 2 gives 3 points and depth 4 five. The
    // 3 m wide column is wider than its depths differ, so the steep cut removes nothing.
    LayoutCase t([](Parameters& p) { p.GridAlgorithm = 14; }, 1, 1, 5, 3.0);
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j) test::setDepth(t.m, i, j, i == 0 && j == 0 ? 2.0 : 4.0);
    ASSERT_TRUE(t.build());
    const Grid& g = t.m.grid;
    EXPECT_EQ(g.NoPoints, 3 + 3 * 5);
    EXPECT_EQ(g.NoCells, 4);
    // Surfaces: the two lowest cells have no south and west side (bottom, east, north each), the
    // third all but the top, the top cell six.
    EXPECT_EQ(g.NoSurfaces, 3 + 3 + 5 + 6);
    const std::vector<int> cs = t.column(1, 1);
    ASSERT_EQ(cs.size(), 4u);
    for (int q : {0, 1}) {
        EXPECT_EQ(g.Cpoint1[cs[q]], g.Cpoint5[cs[q]]) << q;
        EXPECT_EQ(g.Csurfs[cs[q]], 0) << q;
        EXPECT_EQ(g.Csurfw[cs[q]], 0) << q;
    }
    for (int q : {2, 3}) {
        EXPECT_GT(g.Csurfs[cs[q]], 0) << q;
        EXPECT_GT(g.Csurfw[cs[q]], 0) << q;
    }
    EXPECT_DOUBLE_EQ(t.z(g.Cpoint1[cs[2]]), -2.0);
    EXPECT_DOUBLE_EQ(t.z(g.Cpoint5[cs[2]]), -1.0);
    EXPECT_DOUBLE_EQ(g.GridZ(1, 1, 0), cs[0]);
    // Water: 9 m2 times the mean corner depth 3.5 m.
    EXPECT_NEAR(t.volume(), 31.5, 1e-9);
    EXPECT_NE(t.checkReport(), "");
    EXPECT_EQ(t.checkReportBesidesMissingSides(), "");
}

TEST(OwnPointLayout, Layout15JoinsTheLowestCellsOfUnequalColumns) {
    // Depths 1, 2 and 4 m along i (2, 3 and 5 points): column 1 has 2 cells, column 2 four.
    LayoutCase t([](Parameters& p) { p.GridAlgorithm = 15; }, 2, 1, 5, 3.0);
    t.depthAlongI([](int i) { return i == 0 ? 1.0 : i == 1 ? 2.0 : 4.0; });
    ASSERT_TRUE(t.build());
    const Grid& g = t.m.grid;
    EXPECT_EQ(g.NoPoints, 2 * (2 + 3 + 5));
    EXPECT_EQ(g.NoCells, 6);
    EXPECT_EQ(g.NoSurfaces, 4 + 2 + 5 + 2 + 2 + 6);
    const std::vector<int> a = t.column(1, 1), b = t.column(2, 1);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(g.GridSteep(1, 1), 0);
    EXPECT_EQ(g.GridSteep(2, 1), 0);
    // The inner faces are lifted off the collapsed bed corners: column 2's faces at its west
    // corners lie at -2, -1, -1, -1, 0.
    std::vector<double> west{t.z(g.Cpoint1[b[0]])};
    for (int c : b) west.push_back(t.z(g.Cpoint5[c]));
    EXPECT_EQ(west, (std::vector<double>{-2.0, -1.0, -1.0, -1.0, 0.0}));
    // The lowest cells are neighbours across the face from -2 to -1 m.
    EXPECT_EQ(g.Ccelle[a[0]], b[0]);
    EXPECT_EQ(g.Ccellw[b[0]], a[0]);
    EXPECT_EQ(g.Csurfe[a[0]], g.Csurfw[b[0]]);
    EXPECT_EQ(g.Fcell1[g.Csurfw[b[0]]], a[0]);
    EXPECT_EQ(g.Fcell2[g.Csurfw[b[0]]], b[0]);
    EXPECT_EQ(g.Ccellw[b[2]], 0);
    // Water: 9 m2 x (1.5 + 3) m.
    EXPECT_NEAR(t.volume(), 40.5, 1e-9);
    EXPECT_EQ(t.checkReportBesidesMissingSides(), "");
}

TEST(OwnPointLayout, PointPassStopsAtThePointCapacity) {
    // 4 x 4 grid points of 5 points each need 80 points; the capacity 30 stops the point pass
    // at 29 points with the capacity report, before any cell.
    LayoutCase t([](Parameters& p) { p.GridAlgorithm = 14; }, 3, 3, 5);
    t.m.par.MaxPoints = 30;
    t.depthAlongI([](int) { return 4.0; });
    EXPECT_EQ(Unstructure(t.m), -29);
    EXPECT_EQ(t.m.grid.NoPoints, 29);
    EXPECT_EQ(t.m.grid.NoCells, 0);
    EXPECT_NE(t.dir.read("boogie").find("Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"
                                        "NoPoints=29, MaxPoints=30\n"),
              std::string::npos);
    // A single-level point (depth below the first F 94 depth) lies on its water level.
    LayoutCase s([](Parameters& p) { p.GridAlgorithm = 15; }, 1, 1, 5);
    s.depthAlongI([](int i) { return i == 0 ? 0.01 : 4.0; });
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.m.grid.GridNoLevels(0, 0), 1);
    EXPECT_DOUBLE_EQ(s.z(s.m.grid.GridPointIndex(0, 0, 5)), 0.0);
    EXPECT_EQ(s.m.grid.GridPointIndex(0, 0, 1), s.m.grid.GridPointIndex(0, 0, 5));
}

TEST(SteppedLayout, FlatBedIsTheDefaultColumn) {
    LayoutCase t([](Parameters& p) { p.GridAlgorithm = 9; }, 2, 2, 6);
    t.depthAlongI([](int) { return 2.0; });
    ASSERT_TRUE(t.build());
    const Grid& g = t.m.grid;
    // Depth = the largest depth: L = nk, 5 cells per column, all points and surfaces shared.
    EXPECT_EQ(g.NoCells, 20);
    EXPECT_EQ(g.NoPoints, 9 * 6);
    EXPECT_EQ(g.NoSurfaces, 3 * 2 * 5 * 2 + 4 * 6);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) EXPECT_EQ(g.GridSteep(i, j), 0);
    EXPECT_NEAR(t.volume(), 8.0, 1e-9);
    EXPECT_EQ(t.checkReport(), "");
}

TEST(SteppedLayout, DeepColumnStepsDownBelowAShallowBed) {
    // Grid points at i = 0 and 1 are 0.1 m deep (two levels), at i = 2 4 m (six levels): column 1
    // has 1 cell, column 2 five. The bed falls towards column 2, so the face between them is a
    // step of 4 cells; its grid points lie on the block's edge (count 2, smallest step 4).
    LayoutCase t([](Parameters& p) { p.GridAlgorithm = 9; }, 2, 1, 6);
    t.depthAlongI([](int i) { return i == 2 ? 4.0 : 0.1; });
    ASSERT_TRUE(t.build());
    const Grid& g = t.m.grid;
    EXPECT_EQ(g.GridArm9A(1, 1), 4);
    EXPECT_EQ(g.GridSteep(1, 0), 2);
    EXPECT_EQ(g.GridSteep(1, 1), 2);
    EXPECT_EQ(g.GridArm9C(1, 0), 4);
    EXPECT_EQ(g.NoCells, 6);
    // Column 2's west corners step down below the 0.1 m bed in intervals of 0.1 m.
    const std::vector<int> b = t.column(2, 1);
    ASSERT_EQ(b.size(), 5u);
    std::vector<double> west{t.z(g.Cpoint1[b[0]])};
    for (int c : b) west.push_back(t.z(g.Cpoint5[c]));
    const std::vector<double> want{-0.5, -0.4, -0.3, -0.2, -0.1, 0.0};
    for (std::size_t q = 0; q < want.size(); ++q) EXPECT_NEAR(west[q], want[q], 1e-12) << q;
    // Across the step only the cells at the same level are neighbours.
    const int a = t.column(1, 1).front();
    EXPECT_EQ(g.Ccelle[a], b[4]);
    EXPECT_EQ(g.Ccellw[b[4]], a);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(g.Ccellw[b[static_cast<std::size_t>(q)]], 0);
    EXPECT_EQ(t.checkReport(), "");
}

}  // namespace
}  // namespace vemto

namespace vemto {
namespace {

TEST(OtherLayouts, FullCellArraysStopEveryLayoutWithTheCapacityReport) {
    // 3 x 3 columns of 5 or 6 cells need more than the 8 cells of MaxCeller 9: each layout stops
    // after the cell that brings NoCells to 8 and returns minus the largest count.
    const std::function<void(Parameters&)> layouts[] = {
        [](Parameters& p) { p.SplitFaceFlag = 1; },
        [](Parameters& p) { tenLevels(p, 0); },
        [](Parameters& p) { tenLevels(p, 1); },
        [](Parameters& p) { p.GridAlgorithm = 9; },
        [](Parameters& p) { p.GridAlgorithm = 14; },
        [](Parameters& p) { p.GridAlgorithm = 15; },
    };
    for (const auto& select : layouts) {
        LayoutCase t(select, 3, 3, 11);
        t.m.par.MaxCeller = 9;
        t.depthAlongI([](int) { return 4.0; });
        const BlockRecord& b = t.m.grid.Blocks[1];
        for (int i = 0; i <= b.BlockILast; ++i) t.levels(i, 5.0, 10.0);
        const int result = Unstructure(t.m);
        const Grid& g = t.m.grid;
        SCOPED_TRACE(g.NoPoints);
        EXPECT_EQ(g.NoCells, 8);
        EXPECT_EQ(result, -std::max({g.NoCells, g.NoSurfaces, g.NoPoints}));
        EXPECT_NE(t.dir.read("boogie").find("NoCells=8, MaxCeller=9\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace vemto
