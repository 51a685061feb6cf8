#include "grid/nested_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/grid_fixture.h"
#include "grid/level_fixture.h"
#include "grid/nested_levels.h"
#include "grid/water_columns.h"
#include "hooks/finegrid_hook.h"
#include "support/grid_maps.h"
#include "support/test_support.h"

namespace vemto {
namespace {

struct CellAt {
    double x, y, z;
    double size = 0.5;  // Cidist and Cjdist; Ckdist is half of it
};

// A model with given cell centres and sizes, the cell, surface and point maps and a block table:
// enough for the coupling geometry without building a grid.
struct CouplingCase {
    Model m;

    explicit CouplingCase(const std::vector<CellAt>& cells) {
        Parameters& p = m.par;
        p.MaxCeller = p.MaxFlater = p.MaxPoints = 64;
        p.MaxNestItems = 8;
        p.NoGridLinesI = p.NoGridLinesJ = 4;
        p.NoGridLinesK = 3;
        if (!allocateUnstructuredMaps(m.grid, p)) throw std::runtime_error("maps");
        Grid& g = m.grid;
        for (Array1<double>* a : {&g.Cxcenter, &g.Cycenter, &g.Czcenter, &g.Cidist, &g.Cjdist, &g.Ckdist, &g.FbedVecX,
                                  &g.FbedVecY})
            a->allocate(0, 63);
        g.CnestPartner.allocate(0, 63);
        g.CnestLink.allocate(0, 63);
        g.NestEntryCell.allocate(0, 7, 0, 3);
        g.NestEntryXyz.allocate(0, 7, 0, 3, 0, 2);
        g.NoCells = static_cast<int>(cells.size());
        for (int c = 1; c <= g.NoCells; ++c) {
            const CellAt& k = cells[static_cast<std::size_t>(c - 1)];
            g.Cxcenter[c] = k.x, g.Cycenter[c] = k.y, g.Czcenter[c] = k.z;
            g.Cidist[c] = g.Cjdist[c] = k.size;
            g.Ckdist[c] = 0.5 * k.size;
        }
    }
    void block(int b, int first, int last, int nestLevel) {
        BlockRecord& r = m.grid.Blocks[static_cast<std::size_t>(b)];
        r.BlockFirstCell = first, r.BlockLastCell = last, r.BlockNestLevel = nestLevel;
        m.grid.NoBlocks = std::max(m.grid.NoBlocks, b);
    }
    // Surface s: a vertical face at x = x0 across y -0.5..0.5, z from -1 to zTop, normal +x.
    void surface(int s, double x0, double zTop, int fcell1) {
        Grid& g = m.grid;
        const int p = 4 * (s - 1);
        const std::array<std::array<double, 3>, 4> corner{{{x0, -0.5, -1.0}, {x0, 0.5, -1.0}, {x0, 0.5, zTop}, {x0, -0.5, zTop}}};
        for (int k = 0; k < 4; ++k) {
            g.Px[p + k + 1] = corner[k][0], g.Py[p + k + 1] = corner[k][1], g.Pz[p + k + 1] = corner[k][2];
            surfacePointMap(g, k + 1)[s] = p + k + 1;
        }
        g.FbedVecX[s] = 1.0;
        g.FbedVecY[s] = 0.0;
        g.Fcell1[s] = fcell1;
        g.NoSurfaces = std::max(g.NoSurfaces, s);
        g.NoPoints = std::max(g.NoPoints, p + 4);
    }
};

TEST(NestedItemEntries, NearestTopCellsOnTheOuterSideAtTheLevelOfTheSurface) {
    // Block 1: a column of two cells at x = 1 (cells 1 below 2) and single cells: 3 at x = 2,
    // 4 on the inner side, 5 at (1, 2), 6 at x = 3. Cell 7 is the nested cell.
    CouplingCase t({{1, 0, -0.75}, {1, 0, -0.25}, {2, 0, -0.5}, {-1, 0, -0.5}, {1, 2, -0.5}, {3, 0, -0.5}, {0, 0, -0.5}});
    Grid& g = t.m.grid;
    g.Ccellt[1] = 2, g.Ccellb[2] = 1;
    t.block(1, 1, 6, 0);
    t.block(2, 7, 7, 1);
    t.surface(1, 0.0, -0.2, 7);   // centre (0, 0, -0.6)
    t.surface(2, 10.0, 0.0, 7);   // nothing of block 1 lies beyond x = 10
    g.NoNestItems = 2;
    g.NestItemSurface[1] = 1, g.NestItemSurface[2] = 2;
    g.NestEntryCell(2, 0) = 3;  // from the grid file

    NestedGridCoupling(t.m);
    // Plan order 2, 3, 5, 6; the first entry moves down its column to the cell nearest in level.
    EXPECT_EQ(g.NestEntryCell(1, 0), 1);
    EXPECT_EQ(g.NestEntryCell(1, 1), 3);
    EXPECT_EQ(g.NestEntryCell(1, 2), 5);
    EXPECT_EQ(g.NestEntryCell(1, 3), 6);
    const double n = std::sqrt(1.0 + 0.15 * 0.15);
    EXPECT_NEAR(g.NestEntryXyz(1, 0, 0), 1.0 / n, 1e-9);
    EXPECT_NEAR(g.NestEntryXyz(1, 0, 2), -0.15 / n, 1e-9);
    EXPECT_NEAR(g.NestEntryXyz(1, 2, 1), 2.0 / std::sqrt(1.0 + 4.0 + 0.01), 1e-9);
    // No cell beyond the second surface: the entries keep what they held and get directions.
    EXPECT_EQ(g.NestEntryCell(2, 0), 3);
    EXPECT_EQ(g.NestEntryCell(2, 1), 0);
    EXPECT_NEAR(g.NestEntryXyz(2, 0, 0), -1.0, 1e-9);
    EXPECT_EQ(g.NestEntryXyz(2, 1, 0), 0.0);

    // With one item nothing is recomputed.
    g.NoNestItems = 1;
    g.NestEntryCell(1, 0) = 0;
    NestedGridCoupling(t.m);
    EXPECT_EQ(g.NestEntryCell(1, 0), 0);
}

TEST(NestedItemEntries, TheLibraryGetsTheCellRangesOfEveryBlock) {
    std::vector<CellAt> cells(40, CellAt{0, 0, 0});
    CouplingCase t(cells);
    Grid& g = t.m.grid;
    for (int b = 1; b <= 35; ++b) t.block(b, b, b, b % 2);
    t.surface(1, 0.0, 0.0, 1);
    g.NoNestItems = 2;
    g.NestItemSurface[1] = g.NestItemSurface[2] = 1;
    t.m.par.NestOption = 1;

    static std::vector<int> seen;
    fineGridHooks().computeMetricNestedgrid = [](int option, int items, int, int blocks, int*, int* entryCell, int*,
                                                 int*, int*, int*, int*, int*, double*, double*, double*, int*, int*,
                                                 int*, int*, double*, double*, double*, int*, int*, int*, int*,
                                                 double*, double*, double*, int* source, int* first, int* last) {
        seen = {option, items, blocks, first[1], first[35], last[35], source[1], source[2], source[35]};
        entryCell[4 * 1 + 0] = 9;  // item 1, entry 0
        return 0;
    };
    NestedGridCoupling(t.m);
    fineGridHooks().computeMetricNestedgrid = nullptr;
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 35, 1, 35, 35, 1, 0, 1}));
    EXPECT_EQ(g.NestEntryCell(1, 0), 9);
}

TEST(NestedPartners, NearestParentCellWithinTheScaledDiagonal) {
    // Block 1 (coarse): cells 1..3 at x = 0, 1, 2. Block 2 (nested once): cell 4 near cell 2,
    // cell 5 far from every coarse cell, cell 6 small, 0.6 below cell 1. Block 3 (coarse, the
    // last block): cell 7 next to cell 5, never searched.
    CouplingCase t({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {1.1, 0, 0, 0.25}, {10, 0, 0, 0.25},
                    {0, 0, -0.6, 0.18}, {10.1, 0, 0, 1}});
    Grid& g = t.m.grid;
    t.block(1, 1, 3, 0);
    t.block(2, 4, 6, 1);
    t.block(3, 7, 7, 0);
    struct Case {
        const char* name;
        double weight;
        int coupling, levelOption, threads, serial;
        std::array<int, 3> partners;  // of cells 4, 5, 6
    };
    const Case cases[] = {
        {"no coupling option", 0.0, 0, 0, 0, 1, {0, 0, 0}},
        {"F 261 10 alone", 0.0, 10, 0, 0, 1, {0, 0, 0}},
        {"F 66 weight, serial", 0.5, 0, 0, 0, 1, {2, 0, 1}},
        {"F 261 coupling, serial", 0.0, 18, 0, 0, 1, {2, 0, 1}},
        {"F 238 4, serial with threads", 0.0, 0, 4, 2, 1, {2, 0, 1}},
        // The parallel form's radius has a vertical term ten times smaller.
        {"parallel", 0.5, 0, 0, 2, 0, {2, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Parameters& p = t.m.par;
        p.NestWeight = k.weight, p.BlockCoupling = k.coupling, p.NestLevelOption = k.levelOption;
        p.NoThreads = k.threads, p.SerialNestSearch = k.serial;
        for (int c = 1; c <= 7; ++c) g.CnestPartner[c] = 99;
        NestedGridCoupling(t.m);
        EXPECT_EQ((std::array<int, 3>{g.CnestPartner[4], g.CnestPartner[5], g.CnestPartner[6]}), k.partners);
        EXPECT_EQ(g.CnestPartner[1] + g.CnestPartner[7], 0);
    }
}

// Block 1: 4 x 2 columns of 1 m; block 2, nested once: 4 x 2 columns of 0.5 m over the middle of
// block 1, grid point (i, j) at (1.2 + 0.5 i, 0.5 + 0.5 (j - 4)). Both 1 m deep.
struct NestedGridCase : test::LevelCase {
    NestedGridCase()
        : LevelCase(8, 8, 4, 2, [](Parameters& p) {
              p.BlockCoupling = 1;
              p.MaxNestItems = 200;
          }) {
        BlockRecord& r = m.grid.Blocks[2];
        r = m.grid.Blocks[1];
        r.BlockJFirst = 5, r.BlockJLast = 6, r.BlockNestLevel = 1;
        m.grid.NoBlocks = 2;
        for (int i = 0; i <= 4; ++i)
            for (int j = 4; j <= 6; ++j) {
                m.grid.GridX(i, j) = 1.2 + 0.5 * i;
                m.grid.GridY(i, j) = 0.5 + 0.5 * (j - 4);
                test::setDepth(m, i, j, 1.0);
            }
        if (!m.grid.GridParentIJ.allocate(0, 9, 0, 9, 0, 1)) throw std::runtime_error("GridParentIJ");
    }
    int bedCell(int i, int j) const { return m.grid.Cbedcell[static_cast<int>(m.grid.GridZ(i, j, 0))]; }
};

TEST(NestedLevels, ParentColumnsFinerPointsWaterLevelsAndColumnPartners) {
    NestedGridCase t;
    Grid& g = t.m.grid;
    ASSERT_EQ(Unstructure(t.m), 1);
    ASSERT_GT(g.NoNestItems, 1);
    ASSERT_TRUE(g.Bparent.allocated());
    ASSERT_EQ(test::endCodeOf(t.m, [](Model& m) { metric(m); }), std::nullopt);
    ASSERT_EQ(test::endCodeOf(t.m, [](Model& m) { RebuildColumnsAndInterpolate(m); }), std::nullopt);

    // Each nested column's corner point (i, j) takes the main column whose corner is nearest.
    EXPECT_EQ(g.Bparent[t.bedCell(1, 5)], t.bedCell(2, 1));  // (1.7, 1.0): main corner (2, 1)
    EXPECT_EQ(g.Bparent[t.bedCell(4, 6)], t.bedCell(3, 1));  // (3.2, 1.5): (3, 1) and (3, 2) tie
    EXPECT_EQ(g.Bparent[t.bedCell(3, 5)], t.bedCell(3, 1));  // (2.7, 1.0)
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 2; ++j) EXPECT_EQ(g.Bparent[t.bedCell(i, j)], 0);
    // The main grid points know the nearest nested grid point.
    EXPECT_EQ(g.GridParentIJ(2, 1, 0), 2);
    EXPECT_EQ(g.GridParentIJ(2, 1, 1), 5);
    EXPECT_EQ(g.GridParentIJ(1, 0, 0), 0);
    EXPECT_EQ(g.GridParentIJ(1, 0, 1), 4);
    EXPECT_EQ(g.GridParentIJ(0, 0, 0) + g.GridParentIJ(0, 0, 1), 0);  // 1.3 m away: past the tolerance
    EXPECT_EQ(g.GridParentIJ(3, 5, 0) + g.GridParentIJ(3, 5, 1), 0);

    // The partners of the nested cells: the cells of the nearest parent column at their level.
    ASSERT_EQ(test::endCodeOf(t.m, [](Model& m) { metric(m); }), std::nullopt);
    const int nested = static_cast<int>(g.GridZ(1, 5, 0));
    for (int c = nested; c > 0; c = g.Ccellt[c]) {
        const int q = g.CnestPartner[c];
        ASSERT_GT(q, 0);
        EXPECT_EQ(g.Cbedcell[q], t.bedCell(2, 1));
        EXPECT_NEAR(g.Czcenter[q], g.Czcenter[c], 1e-9);
    }
    for (int c = 1; c <= g.Blocks[1].BlockLastCell; ++c) EXPECT_EQ(g.CnestPartner[c], 0);

    // The nested water levels follow the parents' surface.
    const int nk = t.m.par.NoGridLinesK;
    for (int i = 0; i <= 4; ++i)
        for (int j = 4; j <= 6; ++j) g.GridZ(i, j, nk) = 0.3;
    t.m.par.NestLevelOption = 5;
    SetNestedWaterLevels(t.m);
    for (int i = 0; i <= 4; ++i)
        for (int j = 4; j <= 6; ++j) EXPECT_NEAR(g.GridZ(i, j, nk), 0.0, 1e-12) << i << "," << j;
    EXPECT_EQ(g.Bparent[t.bedCell(1, 5)], t.bedCell(2, 1));
}

TEST(NestedLevels, WithoutNestedBlocksNothingChanges) {
    NestedGridCase t;
    Grid& g = t.m.grid;
    g.NoBlocks = 1;
    ASSERT_EQ(Unstructure(t.m), 1);
    ASSERT_EQ(test::endCodeOf(t.m, [](Model& m) { metric(m); }), std::nullopt);
    ASSERT_EQ(test::endCodeOf(t.m, [](Model& m) { RebuildColumnsAndInterpolate(m); }), std::nullopt);
    g.Bparent[0] = 7;
    t.m.par.NestLevelOption = 5;
    const std::vector<double> before(&g.GridZ(0, 0, 0), &g.GridZ(0, 0, 0) + g.GridZ.hi1());
    SetNestedWaterLevels(t.m);
    EXPECT_EQ(g.Bparent[0], 0);
    for (int n = 1; n <= g.NoBedCells; ++n) EXPECT_EQ(g.Bparent[n], 0);
    EXPECT_EQ(std::vector<double>(&g.GridZ(0, 0, 0), &g.GridZ(0, 0, 0) + g.GridZ.hi1()), before);
}

}  // namespace
}  // namespace vemto
