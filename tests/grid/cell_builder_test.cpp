#include "grid/cell_builder.h"

#include <gtest/gtest.h>

#include <array>

#include "grid/grid_checks.h"
#include "grid/grid_fixture.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::allocateGrid;
using test::GridSize;

// A unit cube at (x0, 0, 0) in the cell buffer.
void cubeAt(Model& m, double x0, double z0 = 0.0) {
    clearCellBuffer(m);
    Grid& g = m.grid;
    const double x[5] = {0, x0, x0 + 1, x0 + 1, x0};
    const double y[5] = {0, 0, 0, 1, 1};
    for (int c = 1; c <= 4; ++c) {
        g.NewCellX[c] = g.NewCellX[c + 4] = x[c];
        g.NewCellY[c] = g.NewCellY[c + 4] = y[c];
        g.NewCellZ[c] = z0;
        g.NewCellZ[c + 4] = z0 + 1;
    }
}

std::array<int, 9> cornersOf(const Grid& g, int cell) {
    Grid& gg = const_cast<Grid&>(g);
    std::array<int, 9> p{};
    for (int c = 1; c <= 8; ++c) p[c] = cornerMap(gg, c)[cell];
    return p;
}

class CellBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        m.run.dir = dir.path();
        allocateGrid(m, GridSize{});
    }
    test::ScratchDir dir;
    Model m;
};

TEST_F(CellBuilder, OneCellGetsSixSurfacesAndEightPointsInCreationOrder) {
    struct Case {
        bool share;
        std::array<int, 9> points;  // point number of corners 1..8
    };
    // AddCell makes corners 1, 2, 5, 6 (south), 3, 7 (east), 4, 8 (north);
    // ShareNeighbourPoints 1, 5, 6, 2 (south), 3, 7 (east), 4, 8 (north).
    const Case cases[] = {
        {false, {0, 1, 2, 5, 7, 3, 4, 6, 8}},
        {true, {0, 1, 4, 5, 7, 2, 3, 6, 8}},
    };
    for (const Case& c : cases) {
        Model mm;
        allocateGrid(mm, GridSize{});
        cubeAt(mm, 0.0);
        mm.grid.NoCells = 1;
        if (c.share)
            ShareNeighbourPoints(mm, 1, 1, 1, 3);
        else
            AddCell(mm, 1);
        const Grid& g = mm.grid;
        EXPECT_EQ(g.NoSurfaces, 6);
        EXPECT_EQ(g.NoPoints, 8);
        EXPECT_EQ(cornersOf(g, 1), c.points) << "share " << c.share;
        // Surfaces in the order south, east, north, west, bottom, top; the cell is Fcell1 of its
        // east, north and top surfaces and Fcell2 of the others.
        const int surf[7] = {0, g.Csurfs[1], g.Csurfe[1], g.Csurfn[1], g.Csurfw[1], g.Csurfb[1], g.Csurft[1]};
        for (int side = 1; side <= 6; ++side) {
            EXPECT_EQ(surf[side], side);
            const bool first = side == SideEast || side == SideNorth || side == SideTop;
            EXPECT_EQ(g.Fcell1[side], first ? 1 : 0) << side;
            EXPECT_EQ(g.Fcell2[side], first ? 0 : 1) << side;
        }
        // Every point sits at the buffer's corner.
        for (int k = 1; k <= 8; ++k) {
            const int p = c.points[k];
            EXPECT_EQ(g.Px[p], mm.grid.NewCellX[k]);
            EXPECT_EQ(g.Py[p], mm.grid.NewCellY[k]);
            EXPECT_EQ(g.Pz[p], mm.grid.NewCellZ[k]);
        }
    }
}

TEST_F(CellBuilder, EastNeighbourSharesASurfaceAndFourPoints) {
    Grid& g = m.grid;
    cubeAt(m, 0.0);
    g.NewCellNeighbour[SideEast] = 2;
    g.NoCells = 1;
    AddCell(m, 1);
    cubeAt(m, 1.0);
    g.NewCellNeighbour[SideWest] = 1;
    g.NewCellSurface[SideWest] = g.Csurfe[1];
    g.NoCells = 2;
    AddCell(m, 2);

    const auto a = cornersOf(g, 1), b = cornersOf(g, 2);
    EXPECT_EQ(b[1], a[2]);
    EXPECT_EQ(b[4], a[3]);
    EXPECT_EQ(b[5], a[6]);
    EXPECT_EQ(b[8], a[7]);
    // New points: corners 2 and 6 on the south surface, then 3 and 7 on the east surface.
    EXPECT_EQ(b[2], 9);
    EXPECT_EQ(b[6], 10);
    EXPECT_EQ(b[3], 11);
    EXPECT_EQ(b[7], 12);
    EXPECT_EQ(g.NoPoints, 12);
    EXPECT_EQ(g.NoSurfaces, 11);
    const int shared = g.Csurfe[1];
    EXPECT_EQ(g.Csurfw[2], shared);
    EXPECT_EQ(g.Fcell1[shared], 1);
    EXPECT_EQ(g.Fcell2[shared], 2);
    EXPECT_EQ(g.Ccelle[1], 2);
    EXPECT_EQ(g.Ccellw[2], 1);

    test::classifySurfaces(m);
    EXPECT_EQ(g.Ftype1[shared], 2);
    EXPECT_EQ(g.Ftype2[shared], 4);
    g.CellRangeFirst = g.SurfRangeFirst = 1;
    g.CellRangeLast = 2;
    g.SurfRangeLast = g.NoSurfaces;
    CheckGrid(m);
    EXPECT_EQ(dir.read("boogie"), "");
}

TEST_F(CellBuilder, ShortVerticalEdgesMergeOnlyWithCellPointOption) {
    struct Case {
        int option;
        double edge;      // height of the upper cell's edge at corner 1
        bool merged;      // corners 1 and 5 of the upper cell are one point
        int newPoints;    // points made by the upper cell
    };
    const Case cases[] = {
        {1, 5e-9, true, 3},  {0, 5e-9, false, 4}, {1, 2e-8, false, 4},
        {1, -0.5, true, 3},  // an upper corner below its lower one merges too
    };
    for (const Case& c : cases) {
        Model mm;
        allocateGrid(mm, GridSize{});
        mm.par.CellPointOption = c.option;
        Grid& g = mm.grid;
        cubeAt(mm, 0.0);
        g.NewCellNeighbour[SideTop] = 2;
        g.NoCells = 1;
        AddCell(mm, 1);
        cubeAt(mm, 0.0, 1.0);
        g.NewCellZ[5] = g.NewCellZ[1] + c.edge;
        g.NewCellNeighbour[SideBottom] = 1;
        g.NewCellSurface[SideBottom] = g.Csurft[1];
        g.NoCells = 2;
        AddCell(mm, 2);
        EXPECT_EQ(g.Cpoint5[2] == g.Cpoint1[2], c.merged) << c.option << " " << c.edge;
        EXPECT_EQ(g.NoPoints, 8 + c.newPoints);
        EXPECT_EQ(g.Fcell1[g.Csurfb[2]], 1);
        EXPECT_EQ(g.Fcell2[g.Csurfb[2]], 2);
    }
    // A lower corner that no surface gives is not merged: both corners get points of their own.
    Model mm;
    allocateGrid(mm, GridSize{});
    mm.par.CellPointOption = 1;
    cubeAt(mm, 0.0);
    mm.grid.NewCellZ[5] = mm.grid.NewCellZ[1];
    mm.grid.NoCells = 1;
    AddCell(mm, 1);
    EXPECT_EQ(mm.grid.NoPoints, 8);
    EXPECT_NE(mm.grid.Cpoint1[1], mm.grid.Cpoint5[1]);
}

TEST_F(CellBuilder, ShareNeighbourPointsTakesUpperCornersFromTheWestColumn) {
    // Column (1, 1) has one cell at the top level, column (2, 1) two: the lower cell of the east
    // column has no west neighbour, and its upper west corners are the lower corners of the west
    // column's cell one level up.
    Model mm;
    allocateGrid(mm, GridSize{});
    test::makeBlock(mm, 2, 1);
    ASSERT_TRUE(test::buildBlock(mm, [](int i, int) { return i == 1 ? 1 : 2; }, true));
    const Grid& g = mm.grid;
    const int w = test::cellOf(mm, 1, 1), low = test::cellOf(mm, 2, 1, 1);
    EXPECT_EQ(g.Ccellw[low], 0);
    EXPECT_EQ(g.Cpoint5[low], g.Cpoint2[w]);
    EXPECT_EQ(g.Cpoint8[low], g.Cpoint3[w]);
}

TEST_F(CellBuilder, GridAlgorithmTwoMakesTheBottomSurfaceFirstAndMergesEdges) {
    Grid& g = m.grid;
    m.par.GridAlgorithm = 2;
    // A cell of column (1, 2) at level 3 whose south column (1, 1) has a cell at level 3 with
    // its corner 4 at the height of the new cell's corner 1.
    cubeAt(m, 0.0);
    g.NoCells = 1;
    g.GridCellIndex(1, 1, 3) = 1;
    AddCell(m, 1);
    g.GridCellIndex(1, 2, 3) = 2;
    cubeAt(m, 0.0);
    for (int c = 1; c <= 8; ++c) g.NewCellY[c] += 1.0;
    g.NewCellZ[1] = g.Pz[g.Cpoint4[1]];
    g.NewCellZ[2] = -0.5;  // the south cell's corner 3 lies 0.5 above corner 2: no sharing
    g.NewCellZ[3] = g.NewCellZ[7] = 0.25;  // a vertical edge of zero height
    g.NoCells = 2;
    ShareNeighbourPoints(m, 2, 1, 2, 3);

    EXPECT_EQ(g.Cpoint1[2], g.Cpoint4[1]);
    EXPECT_EQ(g.Cpoint5[2], g.Cpoint4[1]);
    EXPECT_EQ(g.Csurfb[2], 7);  // made before the lateral surfaces
    EXPECT_EQ(g.NewCellSurface[SideBottom], 7);
    EXPECT_EQ(g.Fcell2[7], 2);
    EXPECT_EQ(g.Fcell1[7], 0);
    EXPECT_EQ(g.Cpoint7[2], g.Cpoint3[2]);
    // New points: corners 2, 3, 4 for the bottom surface, then corners 6 and 8.
    EXPECT_EQ(g.Cpoint2[2], 9);
    EXPECT_EQ(g.Cpoint3[2], 10);
    EXPECT_EQ(g.Cpoint4[2], 11);
    EXPECT_EQ(g.NoPoints, 13);
    EXPECT_EQ(g.NoSurfaces, 12);
}

TEST(CellBuilderColumn, OneWetColumnOfNCells) {
    for (bool share : {false, true})
        for (int n = 1; n <= 4; ++n) {
            Model m;
            allocateGrid(m, GridSize{});
            test::makeBlock(m, 1, 1);
            ASSERT_TRUE(test::buildBlock(m, [n](int, int) { return n; }, share));
            const Grid& g = m.grid;
            EXPECT_EQ(g.NoCells, n);
            EXPECT_EQ(g.NoSurfaces, (n + 1) + 4 * n) << n << " share " << share;
            EXPECT_EQ(g.NoPoints, 4 * (n + 1)) << n << " share " << share;
            EXPECT_EQ(g.Ccellb[1], 0);
            EXPECT_EQ(g.Ccellt[n], 0);
            for (int c = 1; c <= n; ++c) {
                if (c > 1) {
                    EXPECT_EQ(g.Ccellb[c], c - 1);
                }
                for (int side = SideSouth; side <= SideWest; ++side) {
                    const int s = surfaceMap(m.grid, side)[c];
                    EXPECT_TRUE(g.Fcell1[s] == 0 || g.Fcell2[s] == 0) << "side surfaces are boundaries";
                }
            }
        }
}

TEST(MatchSegments, DirectionAndStrictTolerance) {
    Model m;  // tolerance 1e-5
    struct Case {
        double xa1, ya1, xa2, ya2, xb1, yb1, xb2, yb2;
        int result;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0, 1, 0, 1},             // itself
        {0, 0, 1, 0, 1, 0, 0, 0, 2},             // itself reversed
        {0, 0, 1, 0, 1e-5, 0, 1, 0, 0},          // distance equal to the tolerance in x
        {0, 0, 1, 0, 0, 0, 1, 1e-5, 0},          // ... in y
        {0, 0, 1, 0, 9e-6, -9e-6, 1, 9e-6, 1},   // within the tolerance
        {0, 0, 5e-6, 0, 5e-6, 0, 0, 0, 1},       // matches both ways: same direction wins
        {0, 0, 1, 0, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSegments(m, c.xa1, c.xa2, c.xb1, c.xb2, c.ya1, c.ya2, c.yb1, c.yb2), c.result)
            << c.xb1 << " " << c.yb1 << " " << c.xb2 << " " << c.yb2;
}

// A builder tests the capacities after each cell and stops at the first full count; the arrays
// keep room for that last cell, so nothing is written past them, and the built part of the grid
// is consistent.
TEST(GridCapacity, BuilderStopsAtTheFirstFullCountWithinTheArrays) {
    struct Case {
        int cells, surfaces, points;
        int stopCells;  // NoCells when the builder stops
    };
    const Case cases[] = {
        {10, 2000, 2000, 9},  // stops after the cell that brings NoCells to 9
        {1000, 6, 2000, 1},   // the smallest capacities of F 65: one cell fills them
        {1000, 2000, 6, 1},
        {1000, 17, 2000, 3},  // 6, 11, 16 surfaces after one, two, three cells
        {1000, 2000, 17, 3},  // 8, 12, 16, 20 points
        {1000, 2000, 18, 4},  // the fourth cell passes the capacity within the arrays' room
        {1000, 2000, 21, 4},
    };
    for (const Case& c : cases) {
        Model m;
        test::ScratchDir dir;
        m.run.dir = dir.path();
        allocateGrid(m, {20, 3, 3, c.cells, c.surfaces, c.points});
        test::makeBlock(m, 20, 1);
        EXPECT_FALSE(test::buildBlock(m, [](int, int) { return 1; }));
        const Grid& g = m.grid;
        EXPECT_EQ(g.NoCells, c.stopCells) << c.cells << " " << c.surfaces << " " << c.points;
        EXPECT_TRUE(GridArraysFull(m));
        EXPECT_LE(g.NoSurfaces, g.Fcell1.hi());
        EXPECT_LE(g.NoPoints, g.Px.hi());
        EXPECT_EQ(LargestGridCount(m), std::max({g.NoCells, g.NoSurfaces, g.NoPoints}));
        // The built cells are consistent among themselves (links to numbered cells that were
        // never built are dropped first).
        for (int k = 1; k <= g.NoCells; ++k)
            for (int side = 1; side <= 6; ++side)
                if (neighbourMap(m.grid, side)[k] > g.NoCells) neighbourMap(m.grid, side)[k] = 0;
        m.grid.CellRangeFirst = 1;
        m.grid.CellRangeLast = g.NoCells;
        CheckGrid(m);
        EXPECT_EQ(dir.read("boogie"), "");
    }
}

// Arrays without room for a whole further cell (or a cell number beyond them): the cell is not
// added, the log says so and the process ends with -1.
TEST(GridCapacity, AddCellRefusesACellThatWouldPassTheArrays) {
    struct Case {
        int cell;
        int noSurfaces, noPoints;  // counts before the call
    };
    // Surface arrays hold 0..MaxFlater + 4 (= 24), point arrays 0..MaxPoints + 6 (= 26).
    const Case cases[] = {{1, 19, 0}, {1, 0, 19}, {20, 0, 0}, {19, 18, 18}};
    for (const Case& c : cases) {
        Model m;
        test::ScratchDir dir;
        m.run.dir = dir.path();
        allocateGrid(m, {3, 3, 3, 20, 20, 20});
        Grid& g = m.grid;
        g.NoSurfaces = c.noSurfaces;
        g.NoPoints = c.noPoints;
        g.NoCells = c.cell;
        cubeAt(m, 0.0);
        const bool fits = c.cell < 20 && c.noSurfaces + 6 <= 24 && c.noPoints + 8 <= 26;
        const auto code = test::endCodeOf(m, [&](Model& mm) { AddCell(mm, c.cell); });
        if (fits) {
            EXPECT_EQ(code, std::nullopt);
            continue;
        }
        EXPECT_EQ(code, -1);
        EXPECT_EQ(g.NoSurfaces, c.noSurfaces);
        EXPECT_EQ(g.NoPoints, c.noPoints);
        EXPECT_EQ(dir.read("boogie"),
                  format("Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"
                               "NoPoints=%d, MaxPoints=20\nNoSurface=%d, MaxFlater=20\nNoCells=%d, MaxCeller=20\n\n",
                               c.noPoints, c.noSurfaces, c.cell));
        if (c.cell < 20) {
            EXPECT_EQ(g.Csurfs[c.cell], 0);
            EXPECT_EQ(g.Cpoint1[c.cell], 0);
        }
    }
}

}  // namespace
}  // namespace vemto
