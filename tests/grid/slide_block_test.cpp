// The slide block under block 1: counts, levels and volumes worked out by hand, the numbering
// orders, removed columns, and the capacity test before any of its cells is written.
#include "grid/slide_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/build_fixture.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// Block 1 of 3 x 2 columns (i 2..4, j 1..2) of 1 m by 1 m, depth 1 m (bed at -1), G 1 with seven
// levels, the lowest bed level (field 3) at -4 m, F 94 0.05 0.2 and the largest depth fixed at
// 10 m. The slide block is the copy of record 2: columns i 2..4, j 5..6 (copy offset 4). The block
// keeps off grid point (0, 0), whose levels the grid build clears for the water columns.
struct SlideCase {
    test::ScratchDir dir;
    Model m;

    explicit SlideCase(const std::function<void(Parameters&)>& configure, int maxCells = 2000) {
        configure(m.par);
        test::prepareModel(m, dir, test::GridSize{8, 10, 7, maxCells, 4 * maxCells, 4 * maxCells});
        test::makeBlock(m, 4, 2);
        m.grid.Blocks[1].BlockIFirst = 2;
        m.par.MinDepths = {0.05, 0.2};
        m.par.FixedMaxDepth = 10.0;
        m.par.SlideGapOption = 0;
        m.par.DryColumnOption = 0;
        m.par.GridAlgorithm = 11;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 2; ++j) m.grid.GridPointFields(3, i, j) = -4.0;
    }
    std::optional<int> build() {
        return test::endCodeOf(m, [](Model& x) {
            if (Unstructure(x) != 1) endProcess(x, -2);
        });
    }
    std::optional<int> buildWithGeometry() {
        return test::endCodeOf(m, [](Model& x) {
            if (Unstructure(x) != 1) endProcess(x, -2);
            metric(x);
        });
    }
    const BlockRecord& copy() const { return m.grid.Blocks[2]; }
    int copyCells() const { return copy().BlockLastCell - copy().BlockFirstCell + 1; }
    int copySurfaces() const { return copy().BlockLastSurface - copy().BlockFirstSurface + 1; }
    int copyPoints() const { return copy().BlockLastPoint - copy().BlockFirstPoint + 1; }
    double volume(int first, int last) const {
        double v = 0.0;
        for (int c = first; c <= last; ++c) v += m.grid.Cvolume[c];
        return v;
    }
    std::string gridCheckReport() { return test::gridCheckReport(m, dir); }
    // Gives the copy's columns water columns whose slide computation put the slide surface at
    // `level` in the labelled region.
    void slideLevels(double level) {
        int b = 0;
        for (int i = 2; i <= 4; ++i)
            for (int j = 5; j <= 6; ++j) {
                m.grid.pointbed(i, j) = ++b;
                m.grid.Bcellb[b] = 1;
                m.bed.BslideLabel[b] = 1;
                m.bed.BslideLevel[b] = level;
            }
    }
};

void slideRun(Parameters& p) { p.SlideSwitch = 2; }

// For grids where a cell without height at a corner, or a removed column, leaves two points at one
// place: the links pass the grid check, and every surface of a copy cell has its points at the
// cell's corner positions (the point numbers may differ, conditions 13 to 36 of the check).
void expectLinksAndCoincidentCorners(SlideCase& s) {
    const std::string report = s.gridCheckReport();
    EXPECT_EQ(report.find("Grid error"), std::string::npos) << report;
    constexpr int kSlotCorner[7][5] = {{}, {0, 2, 1, 5, 6}, {0, 6, 2, 3, 7}, {0, 3, 4, 8, 7},
                                       {0, 5, 1, 4, 8}, {0, 4, 1, 2, 3}, {0, 8, 5, 6, 7}};
    Grid& g = s.m.grid;
    for (int c = s.copy().BlockFirstCell; c <= s.copy().BlockLastCell; ++c)
        for (int side = 1; side <= 6; ++side)
            for (int slot = 1; slot <= 4; ++slot) {
                const int a = surfacePointMap(g, slot)[surfaceMap(g, side)[c]];
                const int b = cornerMap(g, kSlotCorner[side][slot])[c];
                EXPECT_NEAR(std::hypot(g.Px[a] - g.Px[b], g.Py[a] - g.Py[b], g.Pz[a] - g.Pz[b]), 0.0, 1e-9)
                    << "cell " << c << " side " << side << " slot " << slot;
            }
}

// First build: the slide surface is the source bed everywhere, so every copy column has only its
// bottom cell, from min(field 3, bed - 0.1) = -4 up to the bed at -1.
// The same in a groundwater run without slides (F 262 alone), whose plan fields have no slide
// surface: the builder keeps it in a map of its own.
TEST(SlideBlock, FirstBuildPutsOneBottomCellUnderEveryColumn) {
    for (bool slides : {true, false}) {
        SCOPED_TRACE(slides);
        SlideCase s([slides](Parameters& p) {
            if (slides)
                p.SlideSwitch = 2;
            else
                p.GroundwaterMode = 1;
        });
        ASSERT_EQ(s.buildWithGeometry(), std::nullopt) << s.dir.read("boogie");
        const Grid& g = s.m.grid;
        EXPECT_EQ(g.NoBlocks, 2);
        EXPECT_EQ(g.NoBedCells, 0);
        EXPECT_EQ(g.SlideSurfaceReady, 1);
        const BlockRecord& r = s.copy();
        EXPECT_EQ(r.BlockSpecial, 1);
        EXPECT_EQ(std::vector<int>({r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast}), std::vector<int>({2, 4, 5, 6}));
        EXPECT_EQ(r.BlockFirstCell, g.Blocks[1].BlockLastCell + 1);
        EXPECT_EQ(r.BlockLastCell, g.NoCells);
        // Six one-cell columns on a 4 x 3 point plan: 24 points; 8 + 9 side surfaces, 6 bottoms, 6 tops.
        EXPECT_EQ(s.copyCells(), 6);
        EXPECT_EQ(s.copyPoints(), 24);
        EXPECT_EQ(s.copySurfaces(), 29);
        auto slideSurface = [&](int i, int j) {
            return slides ? g.GridPointFields(5, i, j) : g.SlideSurfaceWork(i, j);
        };
        for (int i = 1; i <= 4; ++i)
            for (int j = 4; j <= 6; ++j) {
                EXPECT_DOUBLE_EQ(g.GridZ(i, j, 7), -1.0) << i << "," << j;
                EXPECT_DOUBLE_EQ(g.GridZ(i, j, 1), -4.0);
                EXPECT_DOUBLE_EQ(slideSurface(i, j), -1.0);
                EXPECT_DOUBLE_EQ(slideSurface(i, j - 4), -1.0);  // mirrored to the source
            }
        for (int c = r.BlockFirstCell; c <= r.BlockLastCell; ++c) EXPECT_NEAR(g.Cvolume[c], 3.0, 1e-12) << c;
        // The water of block 1: 3 x 2 m2, 1 m deep.
        EXPECT_NEAR(s.volume(1, g.Blocks[1].BlockLastCell), 6.0, 1e-12);
        EXPECT_EQ(s.gridCheckReport(), "");
    }
}

// A copy that reaches past the structured arrays (block 1 of five rows needs J lines up to 12,
// G 1 gives 11) ends the run: neither builder writes outside the maps.
TEST(SlideBlock, CopyBeyondTheStructuredArraysEndsTheRun) {
    for (bool simpler : {false, true}) {
        SlideCase s([simpler](Parameters& p) {
            p.SlideSwitch = 2;
            p.SlideGridOption = simpler ? 1 : 0;
        });
        s.m.grid.Blocks[1].BlockJLast = 5;
        EXPECT_EQ(s.build(), -1) << simpler;
        EXPECT_NE(s.dir.read("boogie").find("Error: the slide block of block 1 does not fit the grid arrays."), std::string::npos);
    }
}

// A later build with the slide computations' surface at -3 m in a labelled region: the two inner
// grid points (2, 5) and (3, 5) take it, the edge points keep the bed (-1). At the inner points
// d = 2 m gives int(min((2 * 7 / 10)^0.6 * 4, 4)) + 2 = 6 levels, elsewhere 1; every column
// touches an inner point, so each has a bottom cell and five upper cells, the upper cells cutting
// the 2 m at an inner corner into five parts of 0.4 m and collapsing at the others.
TEST(SlideBlock, LaterBuildCutsTheLayerAboveTheSlideSurfaceByHand) {
    SlideCase s(slideRun);
    ASSERT_EQ(s.build(), std::nullopt);
    s.slideLevels(-3.0);
    ASSERT_EQ(s.buildWithGeometry(), std::nullopt) << s.dir.read("boogie");
    const Grid& g = s.m.grid;
    EXPECT_EQ(g.NoBlocks, 2);
    EXPECT_DOUBLE_EQ(g.GridPointFields(5, 2, 5), -3.0);
    EXPECT_DOUBLE_EQ(g.GridPointFields(5, 3, 1), -3.0);
    EXPECT_DOUBLE_EQ(g.GridPointFields(5, 1, 5), -1.0);
    EXPECT_EQ(g.GridNoLevels(2, 5), 6);
    EXPECT_EQ(g.GridNoLevels(4, 6), 1);
    // Cells: 6 x (1 + 5). Points: 12 grid points x 2 levels under the slide surface and x 6 above
    // it. Surfaces: 29 for the bottom layer; 40 + 45 side and 36 horizontal for the upper cells.
    EXPECT_EQ(s.copyCells(), 36);
    EXPECT_EQ(s.copyPoints(), 96);
    EXPECT_EQ(s.copySurfaces(), 150);

    // Bottom cells: from -4 to the slide surface, heights 3 at edge corners and 1 at inner ones.
    const double bottomVolume[5] = {0, 0, 2.5, 2.0, 2.5};  // by i
    for (int i = 2; i <= 4; ++i)
        for (int j = 5; j <= 6; ++j) {
            const int bottom = static_cast<int>(g.GridZ(i, j, 0));
            ASSERT_EQ(bottom, g.GridCellIndex(i, j, 2));
            EXPECT_NEAR(g.Cvolume[bottom], bottomVolume[i], 1e-12) << i << "," << j;
            // The bottom cell names the lowest upper cell above it, which names no cell below.
            const int lowest = g.GridCellIndex(i, j, 3);
            EXPECT_EQ(g.Ccellt[bottom], lowest);
            EXPECT_EQ(g.Ccellb[lowest], 0);
            EXPECT_NE(g.Csurft[bottom], g.Csurfb[lowest]);
            const double inner = i == 3 ? 2.0 : 1.0;  // inner corners of the column
            for (int k = 3; k <= 7; ++k)
                EXPECT_NEAR(g.Cvolume[g.GridCellIndex(i, j, k)], 0.4 * inner / 4.0, 1e-9) << i << "," << j << "," << k;
        }
    // Every copy column holds 3 m of ground: 18 m3; the water of block 1 stays 6 m3.
    EXPECT_NEAR(s.volume(s.copy().BlockFirstCell, s.copy().BlockLastCell), 18.0, 1e-9);
    EXPECT_NEAR(s.volume(1, g.Blocks[1].BlockLastCell), 6.0, 1e-12);
    EXPECT_EQ(s.gridCheckReport(), "");
}

// F 339 = 0 numbers each column bottom cell first; otherwise all bottom cells come first.
TEST(SlideBlock, NumberingOrderFollowsF339) {
    for (int option : {0, 1}) {
        SlideCase s(slideRun);
        s.m.par.InterpOption339 = option;
        ASSERT_EQ(s.build(), std::nullopt);
        s.slideLevels(-3.0);
        ASSERT_EQ(s.build(), std::nullopt);
        const Grid& g = s.m.grid;
        const int first = s.copy().BlockFirstCell;
        int column = 0;
        for (int j = 5; j <= 6; ++j)
            for (int i = 2; i <= 4; ++i, ++column) {
                const int bottom = first + (option == 0 ? 6 * column : column);
                const int lowestUpper = option == 0 ? bottom + 1 : first + 6 + 5 * column;
                EXPECT_EQ(g.GridZ(i, j, 0), bottom) << option;
                EXPECT_EQ(g.GridCellIndex(i, j, 3), lowestUpper) << option;
                EXPECT_EQ(g.GridCellIndex(i, j, 7), lowestUpper + 4) << option;
            }
    }
}

// Columns of five and three upper cells side by side. Slide levels -1.2, -2 and -4 in the columns
// i = 2, 3, 4 put the slide surface at -1.6 at inner point (2, 5) (d = 0.6: 4 levels) and at -3 at
// (3, 5) (6 levels): the columns i = 2 get three upper cells, the others five. The lowest upper
// cells are neighbours; the 2nd and 3rd cells of the deeper column have none on that side, its
// 4th and 5th face the other column's 2nd and 3rd.
TEST(SlideBlock, FiveAndThreeUpperCellsLinkTheirLowestCellsAndTheirTops) {
    SlideCase s(slideRun);
    ASSERT_EQ(s.build(), std::nullopt);
    s.slideLevels(0.0);
    const double levels[5] = {0.0, 0.0, -1.2, -2.0, -4.0};
    for (int i = 2; i <= 4; ++i)
        for (int j = 5; j <= 6; ++j) s.m.bed.BslideLevel[s.m.grid.pointbed(i, j)] = levels[i];
    ASSERT_EQ(s.buildWithGeometry(), std::nullopt) << s.dir.read("boogie");
    Grid& g = s.m.grid;
    EXPECT_NEAR(g.GridPointFields(5, 2, 5), -1.6, 1e-12);
    EXPECT_EQ(g.GridNoLevels(2, 5), 4);
    ASSERT_EQ(g.GridNoCells(2, 5), 3);
    ASSERT_EQ(g.GridNoCells(3, 5), 5);
    // Upper cell f of the shallow (i = 2) and of the deep column (i = 3).
    auto shallow = [&](int f) { return g.GridCellIndex(2, 5, 7 - 3 + f); };
    auto deep = [&](int f) { return g.GridCellIndex(3, 5, 7 - 5 + f); };
    EXPECT_EQ(g.Ccellw[deep(1)], shallow(1));
    EXPECT_EQ(g.Ccelle[shallow(1)], deep(1));
    EXPECT_EQ(g.Ccellw[deep(2)], 0);
    EXPECT_EQ(g.Ccellw[deep(3)], 0);
    EXPECT_EQ(g.Ccellw[deep(4)], shallow(2));
    EXPECT_EQ(g.Ccellw[deep(5)], shallow(3));
    EXPECT_EQ(g.Ccelle[shallow(3)], deep(5));
    // At the shared corner (2, 5) both columns cut 0.6 m into three parts: -1.6, -1.4, -1.2, -1.
    EXPECT_NEAR(g.Pz[g.Cpoint8[deep(1)]], -1.4, 1e-9);
    EXPECT_NEAR(g.Pz[g.Cpoint8[deep(3)]], -1.4, 1e-9);
    EXPECT_NEAR(g.Pz[g.Cpoint8[deep(4)]], -1.2, 1e-9);
    EXPECT_EQ(s.copyCells(), 2 * 4 + 4 * 6);
    EXPECT_NEAR(s.volume(s.copy().BlockFirstCell, s.copy().BlockLastCell), 18.0, 1e-9);
    // The deep column's cells without height at the shared edge make points of their own there,
    // so its 4th cell meets its west neighbour in other points than its bottom surface's.
    expectLinksAndCoincidentCorners(s);
}

// A copy column flagged out gets no cell, and no neighbour names one.
TEST(SlideBlock, ColumnsFlaggedOutGetNoCell) {
    SlideCase s(slideRun);
    s.m.grid.GridOutflag(3, 5) = 1;
    ASSERT_EQ(s.buildWithGeometry(), std::nullopt);
    const Grid& g = s.m.grid;
    EXPECT_EQ(s.copyCells(), 5);
    EXPECT_EQ(g.GridZ(3, 5, 0), 0.0);
    EXPECT_EQ(g.Ccelle[static_cast<int>(g.GridZ(2, 5, 0))], 0);
    EXPECT_EQ(g.Ccellw[static_cast<int>(g.GridZ(4, 5, 0))], 0);
    // The columns around the hole meet diagonally at its corners in points of their own.
    expectLinksAndCoincidentCorners(s);
}

// The simpler builder (F 289) in a groundwater run without slides, where the plan fields have no
// slide surface: no bottom cell, the 3 m between the copy bed (field 3) and the top cut by
// int(min((3 / 10)^0.6 * 5, 5)) + 2 = 4 levels into three 1 m cells per column.
TEST(SlideBlock, SimplerBuilderStacksCellsFromTheCopyBed) {
    SlideCase s([](Parameters& p) {
        p.GroundwaterMode = 1;
        p.SlideGridOption = 1;
    });
    ASSERT_FALSE(s.m.grid.GridPointFields.contains(5, 0, 0));
    ASSERT_EQ(s.buildWithGeometry(), std::nullopt) << s.dir.read("boogie");
    const Grid& g = s.m.grid;
    EXPECT_EQ(g.NoBlocks, 2);
    EXPECT_EQ(s.copy().BlockFirstCell, g.Blocks[1].BlockLastCell + 1);
    EXPECT_EQ(s.copyCells(), 18);
    EXPECT_EQ(s.copyPoints(), 48);
    EXPECT_EQ(s.copySurfaces(), 24 + 27 + 24);
    for (int c = s.copy().BlockFirstCell; c <= s.copy().BlockLastCell; ++c) EXPECT_NEAR(g.Cvolume[c], 1.0, 1e-9);
    EXPECT_EQ(g.Ccellb[static_cast<int>(g.GridZ(2, 5, 0))], 0);
    EXPECT_EQ(s.gridCheckReport(), "");
}

// The copy's cell numbers reach the F 65 capacity: the run ends with the capacity report before
// any copy cell is written, for both builders.
TEST(SlideBlock, FullCellArraysEndTheRunBeforeTheFirstCopyCell) {
    struct Case {
        const char* name;
        std::function<void(Parameters&)> configure;
        int copyCells;
    };
    const Case cases[] = {
        {"full builder", slideRun, 6},
        {"simpler builder", [](Parameters& p) { p.GroundwaterMode = 1, p.SlideGridOption = 1; }, 18},
    };
    for (const Case& c : cases) {
        SlideCase probe(c.configure);
        ASSERT_EQ(probe.build(), std::nullopt);
        const int mainCells = probe.m.grid.Blocks[1].BlockLastCell;

        SlideCase s(c.configure, mainCells + c.copyCells + 1);
        EXPECT_EQ(s.build(), -1) << c.name;
        const Grid& g = s.m.grid;
        for (int cell = mainCells + 1; cell <= g.NoCells; ++cell) EXPECT_EQ(g.Cpoint1[cell], 0) << c.name;
        const std::string log = s.dir.read("boogie");
        EXPECT_NE(log.find("Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"), std::string::npos);
        EXPECT_NE(log.find("NoCells=" + std::to_string(mainCells + c.copyCells) + ", MaxCeller=" +
                           std::to_string(mainCells + c.copyCells + 1) + "\n"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(s.dir.exists("control.new")) << c.name;
    }
}

}  // namespace
}  // namespace vemto
