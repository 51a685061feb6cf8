#include "app/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "model/model.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "views/editor_roughness_picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// The red crosses of the roughness picture: the columns whose roughness is the brush's.
long redCrossLines(Model& m, ViewState& v) {
    RecordingCanvas c(400, 300);
    DrawRoughnessEditor(c, m, v);
    const std::string red = " " + penText(Pen{PenStyle::Solid, 1, Rgb{255, 0, 0}});
    const auto& l = c.lines();
    return std::count_if(l.begin(), l.end(), [&](const std::string& s) {
        return s.rfind("line", 0) == 0 && s.size() >= red.size() && s.compare(s.size() - red.size(), red.size(), red) == 0;
    });
}

// Entering the roughness editor (Ctrl+R) numbers the water columns of a grid that has none, under
// the model lock and not while a computation runs (a warning then); the picture itself never
// numbers them. Without roughness data, with columns already numbered or without the arrays of the
// numbering the command only changes the mode.
TEST(Shell, RoughnessEditorNumbersTheColumnsOnEntryNotInPaint) {
    // Block of 3 x 2 wet columns, not yet numbered; every bed cell has the brush's roughness.
    test::ScratchDir dir;
    Model m;
    test::prepareModel(m, dir, test::GridSize{});
    ASSERT_TRUE(test::buildChannel(m, 3, 2, 3, 1.5));
    ASSERT_EQ(test::endCodeOf(m, [](Model& x) { metric(x); }), std::nullopt);
    m.bed.Broughness.allocate(0, 100);
    for (int b = 1; b <= 100; ++b) m.bed.Broughness[b] = 0.05;
    m.par.BedRoughnessMode = 1;  // F 90: the roughness editor has its data
    ViewState v;
    // The start-up neither reads "control" nor makes the arrays again: it keeps the channel.
    TaskEntryPoints tasks = systemTasks();
    tasks.kread = [](Model&) {};
    tasks.InitializeArrays = [](Model&) { return 0.0; };
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services(), tasks);
    shell.start();
    w.runAll();
    ASSERT_TRUE(shell.startupDone());
    ASSERT_TRUE(w.exits.empty());
    ASSERT_EQ(m.grid.NoBedCells, 0);
    v.editor.RoughnessBrushValue = 0.05;

    // Without an array of the water-column index: the mode only (the numbering would end the process).
    Array1<int> missing = std::move(m.grid.Bcellb);
    shell.execute(32948);
    EXPECT_EQ(v.display.DisplayMode, 9);
    EXPECT_EQ(ui.modelRuns, 0);
    m.grid.Bcellb = std::move(missing);
    v.display.DisplayMode = 4;

    // The picture paints without numbering: no column has a roughness yet.
    EXPECT_EQ(redCrossLines(m, v), 0);
    EXPECT_EQ(m.grid.NoBedCells, 0);

    // While a computation runs: the mode, a warning, no numbering.
    m.run.ComputeBusy = 1;
    shell.execute(32948);
    EXPECT_EQ(v.display.DisplayMode, 9);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"A computation is running: the grid cannot be changed until it has finished"});
    EXPECT_EQ(ui.modelRuns, 0);
    EXPECT_EQ(m.grid.NoBedCells, 0);
    m.run.ComputeBusy = 0;

    // Without roughness data: no numbering either (the picture shows its own warning).
    Array1<double> kept = std::move(m.bed.Broughness);
    m.bed.Broughness = Array1<double>{};
    shell.execute(32948);
    EXPECT_EQ(ui.modelRuns, 0);
    m.bed.Broughness = std::move(kept);

    // Idle: the numbering runs under the model lock (withModel), then the picture shows every column.
    ui.warnings.clear();
    const int redraws = ui.redraws;
    shell.execute(32948);
    EXPECT_TRUE(ui.warnings.empty());
    EXPECT_EQ(ui.modelRuns, 1);
    EXPECT_EQ(ui.redraws, redraws + 1);
    EXPECT_EQ(m.grid.NoBedCells, 6);
    EXPECT_EQ(redCrossLines(m, v), 2 * 6);

    // Numbered once: entering again leaves the model alone.
    shell.execute(32948);
    EXPECT_EQ(ui.modelRuns, 1);
    EXPECT_TRUE(w.exits.empty());
}

}  // namespace
}  // namespace vemto
