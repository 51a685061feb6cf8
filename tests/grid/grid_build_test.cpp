#include "grid/grid_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/build_fixture.h"
#include "grid/depth_thresholds.h"
#include "grid/structured_grid.h"
#include "support/grid_maps.h"

namespace vemto {
namespace {

using test::BuildCase;
using test::GridSize;

const std::string kGenerating = "Generating grid with F 64 11 algorithm\n";

// A straight channel of 10 x 3 columns, 1 m deep, with every parameter at its default: the depth
// thresholds come from the plan cells (1 m2: 0.005 and 0.1 m) and the largest depth is 1.
struct Channel : BuildCase {
    explicit Channel(GridSize size = GridSize{12, 6, 7, 4000, 8000, 8000}) : BuildCase(10, 3, 7, size) {
        m.par.MinDepths = {-0.001, 0.01};
        m.par.FixedMaxDepth = -1.0;
        m.par.SlideGapOption = 1;
        m.par.DryColumnOption = 1;
    }
};

TEST(Unstructure, StraightChannel) {
    // nk 7: 5 x (1 / (1 + 1e-10))^0.6 lies just below 5, so every grid point gets 6 levels and
    // every column 5 cells: 10 x 3 x 5 = 150 cells; 11 x 3 x 5 + 10 x 4 x 5 + 10 x 3 x 6 = 545
    // surfaces; 11 x 4 x 6 = 264 points; both cell builders share every point.
    for (int algorithm : {11, 2}) {
        Channel b;
        ASSERT_EQ(b.build(algorithm), 1);
        const Grid& g = b.m.grid;
        EXPECT_EQ(g.NoCells, 150) << algorithm;
        EXPECT_EQ(g.NoSurfaces, 545) << algorithm;
        EXPECT_EQ(g.NoPoints, 264) << algorithm;
        EXPECT_DOUBLE_EQ(b.m.par.MinDepths[0], 0.005);
        EXPECT_DOUBLE_EQ(b.m.par.MinDepths[1], 0.1);
        EXPECT_DOUBLE_EQ(g.MaxDepth, 1.0);
        EXPECT_EQ(g.GridRegenerated, 1);
        const BlockRecord& r = g.Blocks[1];
        EXPECT_EQ(r.BlockFirstCell, 1);
        EXPECT_EQ(r.BlockLastCell, 150);
        EXPECT_EQ(r.BlockFirstSurface, 1);
        EXPECT_EQ(r.BlockLastSurface, 545);
        EXPECT_EQ(r.BlockFirstPoint, 1);
        EXPECT_EQ(r.BlockLastPoint, 264);
        EXPECT_EQ(g.CellRangeFirst, 1);
        EXPECT_EQ(g.CellRangeLast, 150);
        EXPECT_EQ(g.SurfRangeLast, 545);
        EXPECT_EQ(g.FileNoCells, 150);
        EXPECT_EQ(g.FileNoSurfaces, 545);
        EXPECT_EQ(g.FileNoBlocks, 1);
        for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(g.CdampFlag[c], 0);
        EXPECT_EQ(b.dir.read("boogie"), "Generating grid with F 64 " + std::to_string(algorithm) + " algorithm\n");
        EXPECT_EQ(b.gridCheckReport(), "") << algorithm;
        // The levels of every column: equally spaced from the bed to the water surface.
        std::vector<double> want;
        for (int m = 5; m >= 0; --m) want.push_back(-m / 5.0);
        const std::vector<double> got = b.cornerHeights(7, 2, 3);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t n = 0; n < want.size(); ++n) EXPECT_NEAR(got[n], want[n], 1e-9);
    }
}

TEST(Unstructure, FullArraysStopTheBuildWithTheirReport) {
    // The channel built column by column (5 cells each): the first column makes 26 surfaces and
    // 24 points; each cell of the second 4 surfaces and 2 points, its lowest 5 and 4.
    struct Case {
        int maxCells, maxSurfaces, maxPoints;
        int cells, surfaces, points;
    };
    const Case cases[] = {
        {10, 1000, 1000, 9, 43, 34},  // stops after the cell that brings NoCells to 9
        {1000, 30, 1000, 6, 31, 28},
        {1000, 1000, 30, 7, 35, 30},
    };
    for (const Case& c : cases) {
        Channel b(GridSize{12, 6, 7, c.maxCells, c.maxSurfaces, c.maxPoints});
        const int largest = std::max({c.cells, c.surfaces, c.points});
        EXPECT_EQ(b.build(11), -largest);
        const Grid& g = b.m.grid;
        EXPECT_EQ(g.NoCells, c.cells);
        EXPECT_EQ(g.NoSurfaces, c.surfaces);
        EXPECT_EQ(g.NoPoints, c.points);
        EXPECT_EQ(b.dir.read("boogie"),
                  kGenerating + "Error: Unstructured arrays are too small. Increase with the F 65 data set.\n" +
                      format("NoPoints=%d, MaxPoints=%d\n", c.points, c.maxPoints) +
                      format("NoSurface=%d, MaxFlater=%d\n", c.surfaces, c.maxSurfaces) +
                      format("NoCells=%d, MaxCeller=%d\n", c.cells, c.maxCells) +
                      "The coordinates are written to the koosurf file. This can be imported in \n"
                      "the Grid Editor (Add block from koosurf)\n"
                      "The NoMovePoints are written to the control.new file on the W 6 data sets.\n"
                      "You may copy the W 6 data sets from control.new file into your control file.\n"
                      "The control.new file does not contain all data sets, so don't use it to replace \n"
                      "the control file.\n\n");
        // The grid points of the block: 11 x 4 of them.
        const std::string one = b.dir.read("koosurf.1");
        EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 44);
        EXPECT_EQ(one.substr(0, one.find('\n') + 1), "0 0 0.000000 0.000000 -1.000000 0.000000\n");
        for (const char* f : {"koosurf.2", "koosurf.cor", "koosurf.fin", "control.new"}) EXPECT_TRUE(b.dir.exists(f)) << f;
    }
}

TEST(Unstructure, NumberingPassAndBuiltCellCountAreApart) {
    // 2 x 2 columns of 2 cells: all 8 cells are numbered before the first is built. The capacity
    // test counts the cells built, so with room for 5 cells (F 65 6) the build stops after 5.
    {
        BuildCase b(2, 2, 7, GridSize{8, 8, 7, 6, 1000, 1000});
        b.depthEverywhere(2.0);
        EXPECT_LT(b.build(11), 0);
        EXPECT_EQ(b.m.grid.NoCells, 5);
        EXPECT_EQ(b.m.grid.GridCellIndex(2, 2, 7), 8);  // numbered, never built
        EXPECT_NE(b.dir.read("boogie").find("NoCells=5, MaxCeller=6\n"), std::string::npos);
    }
    // With the rows numbered from the last j line down (F 165), the first cell built is number 5:
    // it fits; the next, 6, does not fit the cell arrays, and the build stops with its report
    // after one cell.
    {
        BuildCase b(2, 2, 7, GridSize{8, 8, 7, 6, 1000, 1000});
        b.depthEverywhere(2.0);
        b.m.par.OptionF165 = 1;
        EXPECT_EQ(b.build(11), -8);  // 1 cell, 6 surfaces, 8 points
        EXPECT_EQ(b.m.grid.NoCells, 1);
        EXPECT_EQ(b.m.grid.Cpoint1[5], 1);
        EXPECT_NE(b.dir.read("boogie").find("NoCells=1, MaxCeller=6\n"), std::string::npos);
    }
}

TEST(Unstructure, NestedGridItems) {
    // A nested block of 2 x 2 columns of 2 cells: items for the open outer sides of every cell,
    // columns i outer, j inner, sides east, south, west, north, top.
    struct Case {
        int sideMode;  // F 280
        int topItems;  // F 241
        int items;
    };
    const Case cases[] = {{0, 0, 16}, {3, 0, 4}, {0, 1, 20}};
    for (const Case& c : cases) {
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        b.m.grid.Blocks[1].BlockNestLevel = 1;
        b.m.par.NestSideMode = c.sideMode;
        b.m.par.GridOption241 = c.topItems;
        ASSERT_EQ(b.build(11), 1);
        const Grid& g = b.m.grid;
        EXPECT_EQ(g.MaxNestLevel, 1);
        EXPECT_EQ(g.NoNestItems, c.items);
        for (int cell = 1; cell <= g.NoCells; ++cell) EXPECT_EQ(g.Ckind[cell], 2);
        // The lowest cell of column (1, 1) first: its south side, then its west side.
        const int first = c.sideMode == 3 ? 0 : 1;
        if (first == 1) {
            EXPECT_EQ(g.NestItemSideCell[1], 1);
            EXPECT_EQ(g.NestItemSurface[1], g.Csurfs[1]);
            EXPECT_EQ(g.NestItemBlock[1], 1);
        }
        EXPECT_EQ(g.NestItemSideCell[first + 1], 1);
        EXPECT_EQ(g.NestItemSurface[first + 1], g.Csurfw[1]);
    }
    // A list with room for 9 items cannot take the 16.
    BuildCase b(2, 2);
    b.depthEverywhere(2.0);
    b.m.grid.Blocks[1].BlockNestLevel = 1;
    b.m.par.MaxNestItems = 10;
    EXPECT_EQ(b.build(11), -46);
}

TEST(Unstructure, DeadEndMarks) {
    // Two columns of one cell each (0.1 deep: 2 levels): each cell has one neighbour.
    struct Case {
        std::vector<int> group;  // Cgroup of cells 1 and 2
        std::vector<int> damped;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}},  // a single neighbour: damped; then the other has none left
        {{1, 1}, {0, 0}},  // cells of discharge groups count their neighbour twice
        {{1, 0}, {1, 1}},  // the second is damped first, then the first has none left
    };
    for (const Case& c : cases) {
        BuildCase b(2, 1);
        b.depthEverywhere(0.1);
        b.m.bc.Cgroup.allocate(0, 10);
        b.m.bc.Cgroup[1] = c.group[0];
        b.m.bc.Cgroup[2] = c.group[1];
        ASSERT_EQ(b.build(11), 1);
        ASSERT_EQ(b.m.grid.NoCells, 2);
        EXPECT_EQ(b.m.grid.CdampFlag[1], c.damped[0]);
        EXPECT_EQ(b.m.grid.CdampFlag[2], c.damped[1]);
    }
    // A row of 30 one-cell columns whose first cell is in a discharge group: the dead end at the
    // last cell moves one cell back per pass (each pass runs in cell order), so the 21 passes damp
    // cells 10 to 30; without the group the first pass damps the whole row.
    for (const bool grouped : {true, false}) {
        BuildCase b(30, 1, 7, GridSize{32, 8, 7, 4000, 8000, 8000});
        b.depthEverywhere(0.1);
        b.m.bc.Cgroup.allocate(0, 40);
        b.m.bc.Cgroup[1] = grouped ? 1 : 0;
        ASSERT_EQ(b.build(11), 1);
        ASSERT_EQ(b.m.grid.NoCells, 30);
        for (int c = 1; c <= 30; ++c) EXPECT_EQ(b.m.grid.CdampFlag[c], !grouped || c >= 10 ? 1 : 0) << grouped << " " << c;
    }
}

TEST(Unstructure, TimeSeriesCells) {
    // Columns (1, 1) cells 1, 2; (2, 1) 3, 4; (1, 2) 5, 6; (2, 2) 7, 8.
    BuildCase b(2, 2);
    b.depthEverywhere(2.0);
    BoundaryState& bc = b.m.bc;
    bc.NoTimeoRecords = 1;
    TimeoRecord& r = bc.TimeoRecords[1];
    struct Item {
        int i, j, level, cell;
    };
    const Item items[] = {
        {1, 1, 0, 1},   // the lowest cell
        {2, 1, 1, 4},   // one cell above it
        {1, 2, 5, 6},   // above the top: the top cell
        {2, 2, -1, 7},  // no level: the lowest cell
        {0, 2, 0, 77},  // no column: the item keeps its cell
    };
    r.TimeoNoItems = static_cast<int>(std::size(items));
    for (int k = 0; k < r.TimeoNoItems; ++k) {
        r.TimeoI[k] = items[k].i;
        r.TimeoJ[k] = items[k].j;
        r.TimeoLevel[k] = items[k].level;
        r.TimeoNumber[k] = 77;
    }
    ASSERT_EQ(b.build(11), 1);
    for (int k = 0; k < r.TimeoNoItems; ++k) EXPECT_EQ(r.TimeoNumber[k], items[k].cell) << k;
}

TEST(Unstructure, WindowSums) {
    // F 358 over columns 1..2 x 1..2 from time -1 to 1; the bed 2 deep, grid-point field 0 at
    // -1.5 at (1, 1).
    struct Case {
        double time;
        int started;
        double sum1;  // at (1, 1); the sums start at 7
    };
    const Case cases[] = {{0.0, 0, 2.0}, {0.0, 1, 9.0}, {2.0, 0, 7.0}};
    for (const Case& c : cases) {
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        Parameters& p = b.m.par;
        p.WindowIFirst = 1, p.WindowILast = 2, p.WindowJFirst = 1, p.WindowJLast = 2;
        p.WindowParam1 = -1.0, p.WindowParam2 = 1.0;
        Grid& g = b.m.grid;
        for (Array2<double>* a : {&g.WindowSum1, &g.WindowSum2, &g.WindowSum3, &g.WindowSum4}) {
            a->allocate(0, 3, 0, 3);
            a->fill(7.0);
        }
        g.GridPointFields(0, 1, 1) = -1.5;
        // Flow fields: horizontal speed 5 in every cell, |Fflux / FareaZ| 5 on every surface, so
        // that each column of two or more cells adds 1 to the fourth sum.
        FlowState& f = b.m.flow;
        f.Cu.allocate(0, 1000);
        f.Cv.allocate(0, 1000);
        f.Fflux.allocate(0, 2000);
        g.FareaZ.allocate(0, 2000);
        f.Cu.fill(3.0);
        f.Cv.fill(-4.0);
        f.Fflux.fill(-10.0);
        g.FareaZ.fill(2.0);
        g.WindowStarted = c.started;
        b.m.run.SimTime = c.time;
        const auto code = test::endCodeOf(b.m, [](Model& m) { Unstructure(m); });
        EXPECT_DOUBLE_EQ(g.WindowSum1(1, 1), c.sum1) << c.time << " " << c.started;
        if (c.time > 1.0) {
            EXPECT_EQ(code, std::nullopt);
            continue;
        }
        const double base = c.started ? 7.0 : 0.0;
        EXPECT_DOUBLE_EQ(g.WindowSum2(1, 1), base - 2.0);
        EXPECT_DOUBLE_EQ(g.WindowSum3(1, 1), base + 0.5);
        EXPECT_DOUBLE_EQ(g.WindowSum1(2, 2), base + 2.0);
        ASSERT_GE(g.GridNoCells(1, 1), 2);
        EXPECT_DOUBLE_EQ(g.WindowSum4(1, 1), base + 1.0);
        EXPECT_DOUBLE_EQ(g.WindowSum4(2, 2), base + 1.0);
        EXPECT_EQ(code, std::nullopt);
    }
}

TEST(Unstructure, FourthWindowSumWithoutHorizontalSpeedAddsNothing) {
    BuildCase b(2, 2);
    b.depthEverywhere(2.0);
    Parameters& p = b.m.par;
    p.WindowIFirst = 1, p.WindowILast = 1, p.WindowJFirst = 1, p.WindowJLast = 1;
    p.WindowParam1 = -1.0, p.WindowParam2 = 1.0;
    Grid& g = b.m.grid;
    for (Array2<double>* a : {&g.WindowSum1, &g.WindowSum2, &g.WindowSum3, &g.WindowSum4}) a->allocate(0, 3, 0, 3);
    FlowState& f = b.m.flow;
    f.Cu.allocate(0, 1000);  // still water
    f.Cv.allocate(0, 1000);
    f.Fflux.allocate(0, 2000);
    g.FareaZ.allocate(0, 2000);
    f.Fflux.fill(1.0);
    g.FareaZ.fill(1.0);
    EXPECT_EQ(test::endCodeOf(b.m, [](Model& m) { Unstructure(m); }), std::nullopt);
    EXPECT_EQ(g.WindowSum4(1, 1), 0.0);
}

TEST(Unstructure, ProvisionalWaterColumns) {
    for (int iter : {0, 2}) {
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        b.m.run.Iter = iter;
        b.m.grid.Bi[0] = 5;
        ASSERT_EQ(b.build(11), 1);
        const Grid& g = b.m.grid;
        // Plan cells counted i outer, j inner; the lowest cell of each column names its count.
        const int want[4][3] = {{1, 1, 1}, {5, 1, 2}, {3, 2, 1}, {7, 2, 2}};
        for (int n = 1; n <= 4; ++n) {
            const auto& w = want[n - 1];
            EXPECT_EQ(g.Cbedcell[w[0]], iter < 2 ? n : 0);
            EXPECT_EQ(g.Bi[n], iter < 2 ? w[1] : 0);
            EXPECT_EQ(g.Bj[n], iter < 2 ? w[2] : 0);
        }
        EXPECT_EQ(g.Cbedcell[0], 0);
        EXPECT_EQ(g.Bi[0], 1);
        EXPECT_EQ(g.Bj[0], 1);
    }
}

TEST(Unstructure, ColumnTopLinks) {
    // Column A (1, 1) with cells 1..4 next to B (2, 1) with cells 5, 6 (see the layout tests):
    // A's cells 2 and 3 have no east neighbour; their column's lowest cell has cell 5.
    BuildCase b(2, 1);
    b.depthEverywhere(1.0);
    b.depth(0, 0, 5.0);
    b.depth(0, 1, 5.0);
    b.m.par.PressureGradType = 20;
    ASSERT_TRUE(allocateColumnTopLinks(b.m.grid, b.m.par));  // made with the model arrays for F 114 = 20
    ASSERT_EQ(b.build(11), 1);
    const Grid& g = b.m.grid;
    ASSERT_TRUE(g.CcelleBed.allocated());
    EXPECT_EQ((std::vector<int>{g.CcelleBed[1], g.CcelleBed[2], g.CcelleBed[3], g.CcelleBed[4]}),
              (std::vector<int>{0, 5, 5, 0}));
    EXPECT_EQ(g.CcellwBed[6], 0);
    EXPECT_EQ(g.CcellnBed[2], 0);
}

TEST(Unstructure, LogLinesAndLargestDepth) {
    {
        // F 1 Q: the end lines, with the level counts of block 1's grid points (9 x 3).
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        b.m.par.OptionLetterF1 = 'Q';
        ASSERT_EQ(b.build(11), 1);
        EXPECT_EQ(b.dir.read("boogie"), kGenerating +
                                            "End of Unstructure, Iter = 0, NoCells = 8\n"
                                            "Number of antlin points: 27, NoPoints: 27\n");
    }
    {
        // After the start the grid build is silent; a partitioned run without F 209 is told.
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        b.m.run.SimTime = 1.0;
        b.m.run.Iter = 3;
        b.m.par.MpiNumber = 2;
        b.m.par.FixedMaxDepth = -1.0;
        b.m.par.CellPointOption = 1;
        ASSERT_EQ(b.build(11), 1);
        EXPECT_EQ(b.dir.read("boogie"),
                  "Error: the F 209 data set has to be used when generating mpi grids\n"
                  "End of Unstructure, Iter = 3, NoCells = 20\n"
                  "Number of antlin points: 54, NoPoints: 54\n");
    }
    {
        // F 369: a grid point with an impossible level is reported and the run pauses at 40
        // (a batch run goes on at once).
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        b.m.grid.GridZ(1, 2, 1) = -2000.0;
        b.m.par.BugfindOption = 1;
        ASSERT_EQ(b.build(11), 1);
        EXPECT_EQ(b.dir.read("boogie"), kGenerating +
                                            "Bug found for z values in grid: (1,2), Iter = 0\n"
                                            "Z levels: -2000.000000 0.000000\n"
                                            "Iter = 0\n");
        EXPECT_EQ(b.m.run.PauseFlag.load(), 40);
    }
    {
        // The largest depth only grows from build to build, unless F 209 fixes it.
        BuildCase b(2, 2);
        b.m.par.FixedMaxDepth = -1.0;
        b.depthEverywhere(2.0);
        ASSERT_EQ(b.build(11), 1);
        EXPECT_DOUBLE_EQ(b.m.grid.MaxDepth, 2.0);
        b.depthEverywhere(1.0);
        ASSERT_EQ(b.build(11), 1);
        EXPECT_DOUBLE_EQ(b.m.grid.MaxDepth, 2.0);
        EXPECT_DOUBLE_EQ(b.m.grid.ScannedMaxDepth, 1.0);
        b.m.par.FixedMaxDepth = 0.5;
        ASSERT_EQ(b.build(11), 1);
        EXPECT_DOUBLE_EQ(b.m.grid.MaxDepth, 0.5);
    }
}

TEST(Unstructure, MakesTheMapsItNeedsAndDropsTheCopyRecord) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    m.par.NoGridLinesI = m.par.NoGridLinesJ = 6;
    m.par.NoGridLinesK = 7;
    m.par.MaxCeller = m.par.MaxFlater = m.par.MaxPoints = 500;
    m.par.MinDepths = {0.05, 0.2};
    ASSERT_TRUE(allocateStructuredMaps(m.grid, m.par));
    test::makeBlock(m, 2, 2);
    m.grid.NoBlocks = 2;
    m.grid.Blocks[2].BlockExtra = 1;  // the copy record of an appended level
    ASSERT_FALSE(m.grid.Ccells.allocated());
    ASSERT_EQ(Unstructure(m), 1);
    EXPECT_TRUE(m.grid.Ccells.allocated());
    EXPECT_EQ(m.grid.NoCells, 4 * 5);  // 1 m deep and the largest depth: 6 levels
    EXPECT_EQ(m.grid.NoBlocks, 1);
    EXPECT_EQ(m.grid.FileNoBlocks, 2);
}

TEST(PlanAreasAndDepthThresholds, FromTheLargestPlanCell) {
    struct Case {
        double dx, dy;
        double first, second;
    };
    const Case cases[] = {{100.0, 100.0, 0.5, 10.0}, {2.0, 2.0, 0.01, 0.2}, {1.0, 0.0, 0.0, 0.0}};
    for (const Case& c : cases) {
        test::ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        test::allocateGrid(m, GridSize{});
        test::makeBlock(m, 2, 2, c.dx, c.dy);
        m.grid.GridCellArea(1, 1) = 99.0;
        ComputeGridCellAreas(m);
        EXPECT_DOUBLE_EQ(m.grid.GridCellArea(1, 1), c.dx * c.dy);
        EXPECT_DOUBLE_EQ(m.grid.GridCellArea(3, 3), 0.0);  // outside the block
        ComputeF94Parameters(m);
        EXPECT_DOUBLE_EQ(m.par.MinDepths[0], c.first);
        EXPECT_DOUBLE_EQ(m.par.MinDepths[1], c.second);
        EXPECT_EQ(dir.read("boogie"), "");
        m.par.OptionLetterF1 = 'D';
        ComputeF94Parameters(m);
        EXPECT_EQ(dir.read("boogie"), format("Computed F 94 parameters to %lf %lf\n", c.first, c.second));
    }
    {
        // Blocks of appended levels keep their areas and do not count.
        test::ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        test::allocateGrid(m, GridSize{});
        test::makeBlock(m, 2, 2, 10.0, 10.0);
        m.grid.Blocks[1].BlockLevel = 2;
        m.grid.GridCellArea(1, 1) = 5.0;
        ComputeGridCellAreas(m);
        EXPECT_DOUBLE_EQ(m.grid.GridCellArea(1, 1), 5.0);
        ComputeF94Parameters(m);
        EXPECT_DOUBLE_EQ(m.par.MinDepths[1], 0.0);
    }
    {
        // A first F 94 depth that is not negative is kept by the grid build.
        BuildCase b(2, 2);
        b.m.par.MinDepths = {0.05, 0.2};
        ASSERT_EQ(b.build(11), 1);
        EXPECT_DOUBLE_EQ(b.m.par.MinDepths[0], 0.05);
        EXPECT_DOUBLE_EQ(b.m.par.MinDepths[1], 0.2);
    }
}

}  // namespace
}  // namespace vemto
