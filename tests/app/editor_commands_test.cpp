#include "app/editor_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/editor_state.h"
#include "app/menu_state.h"
#include "app/shell.h"
#include "model/model.h"
#include "support/scripted_ui.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// The mode and list commands: NoMove mode toggles from 0 only (mode 20 goes to 0), the triangle
// steps through its corners, the geodata insertion and information modes, the deletions stop at empty lists, Connect points mode toggles and
// selects all blocks.
TEST(EditorCommands, ModesAndDeletions) {
    Model m;
    ViewState v;
    struct Step {
        int before, id, after;
    } steps[] = {{0, 32776, 1}, {1, 32776, 0}, {20, 32776, 0}, {0, 33112, 40}, {40, 33112, 41},
                 {41, 33112, 42}, {42, 33112, 40}, {303, 33112, 40}, {0, 33007, 22}, {1, 33008, 24}};
    for (const Step& s : steps) {
        v.editor.EditorMode = s.before;
        editorCommand(m, v, s.id);
        EXPECT_EQ(v.editor.EditorMode, s.after) << s.id << " from " << s.before;
    }
    ASSERT_TRUE(appendNoMovePoint(m, 2, 3));
    ASSERT_TRUE(appendConnection(m, 1, 2, 3, 4));
    for (int k = 0; k < 2; ++k) editorCommand(m, v, 32908), editorCommand(m, v, 32799);
    EXPECT_EQ(m.par.NoNoMovePoints, 0);
    EXPECT_EQ(m.grid.NoConnections, 0);
    EXPECT_TRUE(m.grid.Connections.empty());
    v.display.CurrentBlock = 3;
    editorCommand(m, v, 32798);
    EXPECT_EQ(v.editor.ConnectPointsMode, 1);
    EXPECT_EQ(v.display.CurrentBlock, 0);
    MenuBarState bar = initialMenuBar();
    rewriteMenuBar(bar, m, v);
    EXPECT_TRUE(bar.items[32798].checked);
    editorCommand(m, v, 32798);
    EXPECT_EQ(v.editor.ConnectPointsMode, 0);
}

// The generator commands work on the views' current block (0 becomes 1); NoMovePLine warns once
// when the NoMove list cannot take its points.
TEST(EditorCommands, GeneratorsUseTheViewsBlockAndWarnOnAFullList) {
    Model m;
    ViewState v;
    auto& g = m.grid;
    g.GridX.allocate(0, 5, 0, 5);
    g.GridY.allocate(0, 5, 0, 5);
    for (int i = 0; i <= 5; ++i)
        for (int j = 0; j <= 5; ++j) g.GridX(i, j) = i, g.GridY(i, j) = j;
    g.NoBlocks = 1;
    g.Blocks[1].BlockIFirst = g.Blocks[1].BlockJFirst = 1;
    g.Blocks[1].BlockILast = g.Blocks[1].BlockJLast = 4;
    g.GridY(2, 0) = 0.5;
    v.display.CurrentBlock = 0;
    EXPECT_TRUE(editorCommand(m, v, 32788).redraw);
    EXPECT_EQ(v.display.CurrentBlock, 1);
    EXPECT_EQ(g.GridY(2, 0), 0.0);
    EXPECT_TRUE(editorCommandEditsGrid(32788));
    EXPECT_FALSE(editorCommandEditsGrid(32776));

    m.par.NoNoMovePoints = ParamsKWP::kNoMoveRoom;
    m.par.NoMoveI[m.par.NoNoMovePoints - 1] = 0, m.par.NoMoveJ[m.par.NoNoMovePoints - 1] = 1;
    m.par.NoMoveI[m.par.NoNoMovePoints] = 4, m.par.NoMoveJ[m.par.NoNoMovePoints] = 1;
    const MouseOutcome out = editorCommand(m, v, 33105);
    EXPECT_EQ(out.warning, "The list of NoMove points is full (20000 entries)");
}

// Side-discharge group "2" without a discharge asks for it; OK with group number 3 stores the
// values in group 3 and makes it current; a cancelled dialog still switches to area picking; a group
// with a discharge only becomes current.
TEST(EditorCommands, SideDischargeGroups) {
    Model m;
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers workers;
    Shell shell(m, v, ui, workers.services());
    ui.answers.push_back({1, {{1011, "2.5"}, {1008, "3"}, {1009, "2"}, {1010, "7"}, {1006, "0"}, {1007, "1"}}});
    shell.execute(32841);
    EXPECT_EQ(ui.dialogsShown, std::vector<int>{135});
    const DischargeGroup& d = m.bc.DischargeGroups[3];
    EXPECT_EQ(d.GroupQ, 2500.0);
    EXPECT_EQ(d.DgLevelFrom, 2);
    EXPECT_EQ(d.DgLevelTo, 7);
    EXPECT_EQ(d.DgInflow, 0);
    EXPECT_EQ(d.DgZeroGradient, 1);
    EXPECT_EQ(v.editor.CurrentDischargeGroup, 3);
    EXPECT_EQ(v.editor.EditorMode, kEditorDischargeSide);

    v.editor.EditorMode = 0;
    shell.execute(32926);  // group 9, cancelled
    EXPECT_EQ(v.editor.CurrentDischargeGroup, 9);
    EXPECT_EQ(v.editor.EditorMode, kEditorDischargeSide);
    EXPECT_EQ(m.bc.DischargeGroups[9].GroupQ, 0.0);

    v.editor.EditorMode = 0;
    ui.dialogsShown.clear();
    shell.execute(32842);  // group 3 has a discharge
    EXPECT_TRUE(ui.dialogsShown.empty());
    EXPECT_EQ(v.editor.CurrentDischargeGroup, 3);
    EXPECT_EQ(v.editor.EditorMode, 0);
}

// Size block lays block 1 from the corners, block 2 beside it in J; Resize remakes the last block
// with TransfiniteI (straight I lines broken at NoMove points); sizing before accepted corners or
// beyond the arrays is refused with a warning.
TEST(EditorCommands, BlockSizing) {
    Model m;
    ViewState v;
    auto& g = m.grid;
    m.par.NoGridLinesK = 3;
    g.GridX.allocate(0, 12, 0, 12);
    g.GridY.allocate(0, 12, 0, 12);
    EXPECT_FALSE(sizeBlock(m, v, BlockSizing::Size, 6, 5).warning.empty());
    EXPECT_EQ(g.NoBlocks, 0);
    v.editor.BlockCorner = {{{0.0, 0.0}, {0.0, 4.0}, {10.0, 4.0}, {10.0, 0.0}}};
    v.editor.CornersAccepted = 1;
    v.editor.EditorMode = kEditorCornersDone;
    EXPECT_TRUE(sizeBlock(m, v, BlockSizing::Size, 6, 5).warning.empty());
    ASSERT_EQ(g.NoBlocks, 1);
    const BlockRecord& b1 = g.Blocks[1];
    EXPECT_EQ((std::array<int, 4>{b1.BlockIFirst, b1.BlockILast, b1.BlockJFirst, b1.BlockJLast}), (std::array<int, 4>{2, 6, 2, 5}));
    EXPECT_EQ(b1.BlockKLast, 3);
    EXPECT_EQ(b1.BlockShow, 1);
    EXPECT_EQ(v.editor.EditorMode, 0);
    EXPECT_EQ(v.display.CurrentBlock, 0);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 5; ++j) {
            EXPECT_NEAR(g.GridX(i, j), 2.0 * (i - 1), 1e-9) << i << " " << j;
            EXPECT_NEAR(g.GridY(i, j), j - 1.0, 1e-9) << i << " " << j;
        }

    v.editor.BlockCorner = {{{0.0, 10.0}, {0.0, 13.0}, {10.0, 13.0}, {10.0, 10.0}}};
    sizeBlock(m, v, BlockSizing::Size, 6, 4);
    ASSERT_EQ(g.NoBlocks, 2);
    EXPECT_EQ(g.Blocks[2].BlockJFirst, 7);
    EXPECT_EQ(g.Blocks[2].BlockJLast, 9);
    EXPECT_EQ(g.GridY(1, 6), 10.0);
    EXPECT_EQ(g.GridY(6, 9), 13.0);

    g.GridX(3, 7) = 4.6;
    ASSERT_TRUE(appendNoMovePoint(m, 3, 7));
    EXPECT_TRUE(sizeBlock(m, v, BlockSizing::Resize, 6, 4).warning.empty());
    EXPECT_EQ(g.NoBlocks, 2);
    EXPECT_EQ(g.GridX(3, 7), 4.6);
    EXPECT_NEAR(g.GridX(3, 8), 4.6 + (4.0 - 4.6) / 2.0, 1e-12);  // straight from (3, 7) to (3, 9)
    EXPECT_NEAR(g.GridX(4, 7), 6.0, 1e-12);                     // the next line is not disturbed

    EXPECT_FALSE(sizeBlock(m, v, BlockSizing::Size, 6, 8).warning.empty());  // lines 10..17 do not fit
    EXPECT_EQ(g.NoBlocks, 2);
}

// The geodata modes: delete mode warns without a shown geodata file but goes on, and refuses with an
// interval other than 1 (below 1 counts as 1); add mode takes the level, and needs geodata arrays.
TEST(EditorCommands, GeodataModes) {
    Model m;
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers workers;
    Shell shell(m, v, ui, workers.services());
    v.display.GeodataInterval = 0;
    shell.execute(32906);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Have not read 'geodata' file"});
    EXPECT_EQ(v.editor.EditorMode, kEditorDeleteGeodata);
    v.editor.EditorMode = 0, v.display.ShowGeodata = 1, v.display.GeodataInterval = 3;
    ui.warnings.clear();
    shell.execute(32906);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"Warning: Point inteval is not 1"});
    EXPECT_EQ(v.editor.EditorMode, 0);

    ui.warnings.clear();
    ui.answers.push_back({1, {{1005, "12.5"}}});
    shell.execute(32907);
    EXPECT_EQ(v.display.NewPointLevel, 12.5);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"A geodata file has to be read before it is possible to add geoedata points"});
    EXPECT_EQ(v.editor.EditorMode, 0);
    m.input.GeodataX.resize(5002);
    ui.answers.push_back({1, {{1005, "3"}}});
    shell.execute(32907);
    EXPECT_EQ(v.editor.EditorMode, kEditorAddGeodata);
    EXPECT_EQ(v.display.NewPointLevel, 3.0);
}

// Surface points: Set Surfacepoint opens an entry with the dialog's level (none beyond 98, the
// mode then stays); Generate Surface needs three points.
TEST(EditorCommands, SurfacePoints) {
    Model m;
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers workers;
    Shell shell(m, v, ui, workers.services());
    ui.answers.push_back({1, {{1005, "4.25"}}});
    shell.execute(32981);
    EXPECT_EQ(v.display.NoSurfacePoints, 1);
    EXPECT_EQ(v.editor.SurfacePoint[1].level, 4.25);
    EXPECT_EQ(v.editor.EditorMode, kEditorSurfaceNew);
    EXPECT_EQ(editorCommand(m, v, 32983).warning, "At least 3 Surface points are required");
    editorCommand(m, v, 32982);
    EXPECT_EQ(v.display.NoSurfacePoints, 0);
    v.display.NoSurfacePoints = kSurfacePointRoom;
    v.editor.EditorMode = 0;
    openSurfacePoint(v, 1.0);
    EXPECT_EQ(v.display.NoSurfacePoints, kSurfacePointRoom);
    EXPECT_EQ(v.editor.EditorMode, 0);
}

}  // namespace
}  // namespace vemto
