#include "app/editor_commands.h"

#include <gtest/gtest.h>

#include "app/editor_state.h"
#include "app/menu_state.h"
#include "model/model.h"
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

}  // namespace
}  // namespace vemto
