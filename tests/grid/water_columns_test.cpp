/*
 * Checks RebuildColumnsAndInterpolate, which runs after metric. It numbers the water columns of
 * each block with i outer, and fills per column the bed cell, cell count, depth and area. It also
 * keeps the previous index and geometry when GridRegenerated is set, and transfers fields onto a
 * regenerated grid. Besides that, it holds at pause points, fills the discharge groups' bed-cell
 * lists, and gives appended-level cells their bed cells. endCodeOf yields std::nullopt when a call
 * runs through without ending the run.
 */
#include "grid/water_columns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::cellOf;
using test::GridSize;

class WaterColumns : public ::testing::Test {
protected:
    void SetUp() override { test::prepareModel(m, dir, GridSize{}); }
    // Block 1 of 3 x 2 columns, 2 m by 1 m, 1.5 m deep, three cells each, column (2, 1) dry.
    void buildAndMeasure() {
        // Every column has 3 cells except (2, 1), which has 0 and is dry but still numbered.
        ASSERT_TRUE(test::buildChannel(m, 3, 2, [](int i, int j) { return i == 2 && j == 1 ? 0 : 3; },
                                       [](int, int) { return 1.5; }, 2.0, 1.0));
        ASSERT_EQ(test::endCodeOf(m, [](Model& x) { metric(x); }), std::nullopt);
    }
    std::optional<int> rebuild() { return test::endCodeOf(m, [](Model& x) { RebuildColumnsAndInterpolate(x); }); }

    test::ScratchDir dir;
    Model m;
};

TEST_F(WaterColumns, FirstCallNumbersTheColumnsIOuterAndFillsThem) {
    buildAndMeasure();
    Grid& g = m.grid;
    g.NoBlocks = 2;
    // A block marked BlockExtra gets an empty column range: it starts at 7 and ends at 6, after
    // the 6 columns of block 1.
    g.Blocks[2].BlockExtra = 1;  // an appended copy record has no columns
    g.GridRegenerated = 1;
    ASSERT_EQ(rebuild(), std::nullopt);

    EXPECT_EQ(g.NoBedCells, 6);
    EXPECT_EQ(g.Blocks[1].BlockFirstBedCell, 1);
    EXPECT_EQ(g.Blocks[1].BlockLastBedCell, 6);
    EXPECT_EQ(g.Blocks[2].BlockFirstBedCell, 7);
    EXPECT_EQ(g.Blocks[2].BlockLastBedCell, 6);
    // Column n runs in order (1,1), (1,2), (2,1) and so on, with i outer and j inner. Row 0 is
    // unused padding.
    const int columns[7][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const int i = columns[n][0], j = columns[n][1];
        EXPECT_EQ(g.Bi[n], i);
        EXPECT_EQ(g.Bj[n], j);
        EXPECT_EQ(g.pointbed(i, j), n);
        // Each column's area is its 2 m by 1 m plan cell.
        EXPECT_DOUBLE_EQ(g.Barea[n], 2.0);
        const bool dry = i == 2 && j == 1;
        EXPECT_EQ(g.Bcellb[n], cellOf(m, i, j));
        EXPECT_EQ(g.Bnocells[n], dry ? 0 : 3);
        EXPECT_DOUBLE_EQ(g.Bdepth[n], dry ? 0.0 : 1.5);
        for (int q = 1; q <= 3 && !dry; ++q) EXPECT_EQ(g.Cbedcell[cellOf(m, i, j, q)], n);
    }
    EXPECT_EQ(g.Cbedcell[0], 0);
    EXPECT_EQ(g.GridRegenerated, 0);

    // Half heights 0.5, 0.25 and 0.25: a column 2 m deep.
    g.Ckdist[1] = 0.5;
    g.Ckdist[2] = g.Ckdist[3] = 0.25;
    ASSERT_EQ(rebuild(), std::nullopt);
    EXPECT_EQ(g.Bnocells[1], 3);
    EXPECT_DOUBLE_EQ(g.Bdepth[1], 2.0);
}

TEST_F(WaterColumns, NumberingStaysAndTheOldIndexIsKeptOnlyForARegeneratedGrid) {
    buildAndMeasure();
    Grid& g = m.grid;
    ASSERT_EQ(rebuild(), std::nullopt);
    const int firstOfColumn1 = g.Bcellb[1];

    // The grid changes without a build: column (1, 1) becomes dry; only the index follows.
    g.GridZ(1, 1, 0) = 0;
    g.GridRegenerated = 0;
    ASSERT_EQ(rebuild(), std::nullopt);
    EXPECT_EQ(g.NoBedCells, 6);
    EXPECT_EQ(g.Bcellb[1], 0);
    EXPECT_EQ(g.Bnocells[1], 0);
    EXPECT_EQ(g.Bcellb_old[1], 0);
    EXPECT_EQ(g.Bnocells_old[1], 0);
    EXPECT_EQ(g.Cbedcell[firstOfColumn1], 0);

    // After a build the previous index is kept.
    g.GridZ(1, 1, 0) = firstOfColumn1;
    // With GridRegenerated set, the index from the previous call becomes the kept one: column 1
    // keeps its dry 0 while its current index returns. The rebuild then resets GridRegenerated to
    // 0.
    g.GridRegenerated = 1;
    ASSERT_EQ(rebuild(), std::nullopt);
    EXPECT_EQ(g.Bcellb_old[1], 0);
    EXPECT_EQ(g.Bcellb[1], firstOfColumn1);
    EXPECT_EQ(g.Bcellb_old[4], g.Bcellb[4]);
    EXPECT_EQ(g.Bnocells_old[4], 3);
    EXPECT_EQ(g.Bnocells_old[3], 0);  // the dry column (2, 1)
    EXPECT_DOUBLE_EQ(g.Bdepth_old[3], 0.0);
    EXPECT_DOUBLE_EQ(g.Bdepth_old[4], 1.5);
    EXPECT_EQ(g.GridRegenerated, 0);
}

TEST_F(WaterColumns, GeometryKeptForTheNextRegenerationByTheTransferMethod) {
    buildAndMeasure();
    Grid& g = m.grid;
    ASSERT_TRUE(g.Czcenter_old.allocate(0, m.par.MaxCeller - 1));
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        m.par.OldGridCopy = method;
        // The -7 fill shows which old array the copy method wrote. Method 0 copies the cell
        // centres, method 2 the half heights and method 1 neither.
        g.Czcenter_old.fill(-7.0);
        g.Ckdist_old.fill(-7.0);
        ASSERT_EQ(rebuild(), std::nullopt);
        for (int c = 1; c <= g.NoCells; ++c) {
            EXPECT_EQ(g.Czcenter_old[c], method == 0 ? g.Czcenter[c] : -7.0);
            EXPECT_EQ(g.Ckdist_old[c], method == 2 ? g.Ckdist[c] : -7.0);
        }
    }
}

TEST_F(WaterColumns, TransferOntoARegeneratedGridCarriesTheFields) {
    buildAndMeasure();
    // An allocated CuOld marks the run as transient, which turns on the field transfer.
    ASSERT_TRUE(m.flow.CuOld.allocate(0, m.par.MaxCeller - 1));  // a transient run
    m.grid.GridRegenerated = 0;
    ASSERT_EQ(rebuild(), std::nullopt);
    const int c = m.grid.Bcellb[1];
    m.flow.CuOld[c] = 0.75;
    m.grid.GridRegenerated = 1;
    EXPECT_EQ(rebuild(), std::nullopt) << dir.read("boogie");
    // The same grid again: the column keeps its value, which is also the previous one now.
    EXPECT_EQ(m.flow.Cu[c], 0.75);
    EXPECT_EQ(m.flow.CuOld[c], 0.75);
    EXPECT_EQ(m.grid.Bnocells_old[1], m.grid.Bnocells[1]);
}

TEST_F(WaterColumns, ColumnsOutsideTheGridStopTheRun) {
    buildAndMeasure();
    m.grid.Blocks[1].BlockILast = m.par.NoGridLinesI + 5;
    // The block is made to reach 5 lines past the last grid line, so the message shows i = 1..11.
    // The rebuild returns -1.
    EXPECT_EQ(rebuild(), -1);
    EXPECT_EQ(dir.read("boogie"), "Error: block 1 has columns i=1..11, j=1..2 outside the grid of G 1\n");
}

TEST_F(WaterColumns, PausePointsHoldTheRebuildBeforeAndAfterTheTransfer) {
    buildAndMeasure();
    m.run.interactive = true;
    auto waitForStatus = [&](const std::string& text) {
        // The wait polls the status text every millisecond for up to about a minute, so a rebuild
        // that never pauses fails rather than hangs.
        for (int k = 0; k < 60000 && m.run.StatusText.get() != text; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m.run.StatusText.get() == text;
    };
    m.grid.Ckdist_old.fill(-7.0);
    m.run.PauseFlag = 5;
    std::optional<int> code;
    std::thread worker([&] { code = rebuild(); });
    ASSERT_TRUE(waitForStatus("PauseFlag = 5, before interpolation"));
    // At pause 5 the columns are not yet numbered.
    EXPECT_EQ(m.grid.NoBedCells, 0);
    m.run.PauseFlag = 6;
    ASSERT_TRUE(waitForStatus("PauseFlag = 6, after interpolation"));
    EXPECT_EQ(m.grid.NoBedCells, 6);
    // At pause 6 the columns are numbered, but the half heights are not yet kept.
    EXPECT_EQ(m.grid.Ckdist_old[1], -7.0);  // kept only after the second pause point
    m.run.PauseFlag = 0;
    worker.join();
    EXPECT_EQ(code, std::nullopt);
    EXPECT_EQ(m.grid.Ckdist_old[1], m.grid.Ckdist[1]);
}

TEST_F(WaterColumns, GroupBedCellListsHoldTheColumnsWhoseLowestCellHasAFace) {
    test::ScratchDir d;
    Model mm;
    // WetFillPasses is set before prepareModel is called.
    mm.par.WetFillPasses = 1;
    test::prepareModel(mm, d, GridSize{});
    // Three columns in i of four cells (levels 2 to 5 of G 1's five levels).
    ASSERT_TRUE(test::buildChannel(mm, 3, 1, 4, 2.0));
    ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
    auto& groups = mm.bc.DischargeGroups;
    auto group = [&](int g, std::vector<double> x, std::vector<double> y, int levelFrom) {
        DischargeGroup& d = groups[static_cast<std::size_t>(g)];
        d.GroupQ = 1000.0;
        d.DgPointX = std::move(x);
        d.DgPointY = std::move(y);
        d.DgNoPoints = static_cast<int>(d.DgPointX.size());
        d.DgLevelFrom = levelFrom;
    };
    group(1, {0.0}, {0.5}, 1);             // west face of column 1, all four cells
    group(2, {3.0}, {0.5}, 3);             // east face of column 3 without its lowest cell
    group(3, {0.0, 0.5}, {0.5, 0.0}, 1);   // west and south face of column 1
    ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { RebuildColumnsAndInterpolate(x); }), std::nullopt);
    // Each list starts with the number of the group's faces found on a column's lowest cell,
    // followed by that column's bed cell for each. Group 3 has two faces, both on column 1, so its
    // list is {2, 1, 1}. Group 2 starts at level 3, misses the lowest cell and gets {0}, and so
    // does group 4, which has no points.
    EXPECT_EQ(groups[1].GroupBedCells, (std::vector<int>{1, 1}));
    EXPECT_EQ(groups[2].GroupBedCells, (std::vector<int>{0}));
    EXPECT_EQ(groups[3].GroupBedCells, (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(groups[4].GroupBedCells, (std::vector<int>{0}));

    // Made only while group 1's list is empty.
    group(2, {3.0}, {0.5}, 1);
    ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { RebuildColumnsAndInterpolate(x); }), std::nullopt);
    EXPECT_EQ(groups[2].GroupBedCells, (std::vector<int>{0}));
}

TEST_F(WaterColumns, CellsOfTheAppendedTwoDimensionalLevelTakeTheBedCellsOfTheirColumns) {
    ASSERT_TRUE(test::buildChannel(m, 2, 1, [](int i, int) { return i; }, [](int, int) { return 1.0; }));
    ASSERT_EQ(test::endCodeOf(m, [](Model& x) { metric(x); }), std::nullopt);
    Grid& g = m.grid;
    // The level: one cell per wet column of block 1, recorded at level 1 of the cell index.
    ASSERT_EQ(g.NoCells, 3);
    // Cells 4 and 5 form the appended level, one per wet column, and are entered at level 1 of
    // GridCellIndex.
    g.NoCells = 5;
    g.NoBlocks = 2;
    BlockRecord& level = g.Blocks[2];
    level.BlockExtra = 1;
    level.BlockFirstCell = 4;
    level.BlockLastCell = 5;
    g.GridCellIndex(1, 1, 1) = 4;
    g.GridCellIndex(2, 1, 1) = 5;
    m.par.Hydrostatic = 1;
    ASSERT_EQ(rebuild(), std::nullopt);
    // With Hydrostatic 1, each appended cell takes the bed cell of its column, and the column
    // cells keep theirs.
    EXPECT_EQ(g.Cbedcell[4], 1);
    EXPECT_EQ(g.Cbedcell[5], 2);
    EXPECT_EQ(g.Cbedcell[1], 1);
    EXPECT_EQ(g.Cbedcell[2], 2);
    EXPECT_EQ(g.Cbedcell[3], 2);

    m.par.Hydrostatic = 2;  // no appended level with this driver
    ASSERT_EQ(rebuild(), std::nullopt);
    EXPECT_EQ(g.Cbedcell[4], 0);
}

}  // namespace
}  // namespace vemto
