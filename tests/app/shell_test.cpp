#include "app/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "model/model.h"
#include "runcontrol/text_file.h"
#include "support/case_run.h"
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

// The names in a folder.
std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// The program started while another run holds the case folder (its lock, as vemto-batch holds it)
// writes nothing there, not even a missing "control": the start-up and every command that needs
// the case give the box that says why, and the other run's log stays as it is. Once the folder is
// free, the next such command carries out the start-up ("control" read, the grid read by the
// letter U, the result writers wired) and then itself: Compute > Waterflow runs the channel's few
// iterations and writes "result".
TEST(Shell, AStartUpThatAnotherRunKeptOutRunsWithTheNextCommandOnceTheFolderIsFree) {
    const auto boxed = [](const test::ScratchDir& d, const std::vector<std::string>& warnings) {
        const std::string box = "Error: another run is using the case folder '" + d.path().string() + "'";
        return std::all_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.rfind(box, 0) == 0; });
    };
    {
        // A folder without "control".
        test::ScratchDir empty;
        Model m;
        m.run.dir = empty.path();
        ViewState v;
        test::ScriptedUi ui;
        test::RecordedWorkers w;
        Shell shell(m, v, ui, w.services());
        const CaseFolderLock other(empty.path());
        ASSERT_TRUE(other.held());
        shell.start();
        w.runAll();
        EXPECT_TRUE(shell.startupRefused());
        EXPECT_EQ(ui.warnings.size(), 1u);
        EXPECT_TRUE(boxed(empty, ui.warnings));
        EXPECT_TRUE(namesIn(empty.path()).empty());
    }

    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U"));
        d.write("boogie", "the other run's log\n");
    };
    setup.extra = "K 1 5 50000\n";
    test::makeCase(dir, setup);
    const std::vector<std::string> before = namesIn(dir.path());
    Model m;
    m.run.dir = dir.path();
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    {
        const CaseFolderLock other(dir.path());
        ASSERT_TRUE(other.held());
        shell.start();
        w.runAll();
        ASSERT_TRUE(shell.startupDone());
        EXPECT_TRUE(shell.startupRefused());
        // Compute > Waterflow, Sediments, File > Read unstruc file, Write unstruc file, Generate >
        // Bed levels, 3D Grid: a box each.
        for (const int id : {32785, 32786, 32774, 32775, 32944, 32792}) {
            SCOPED_TRACE(id);
            const std::size_t shown = ui.warnings.size();
            shell.execute(id);
            w.runAll();
            EXPECT_EQ(ui.warnings.size(), shown + 1);
        }
        EXPECT_TRUE(boxed(dir, ui.warnings));
        EXPECT_EQ(dir.read("boogie"), "the other run's log\n");
        EXPECT_EQ(namesIn(dir.path()), before);
        EXPECT_EQ(m.run.StartupStarted.load(), 0);
        EXPECT_EQ(m.grid.NoCells, 0);
        EXPECT_TRUE(w.exits.empty());
    }

    // The other run has ended.
    ui.warnings.clear();
    shell.execute(32785);
    w.runAll();  // the start-up, then Compute > Waterflow starts its worker
    EXPECT_FALSE(shell.startupRefused());
    EXPECT_TRUE(shell.startupDone());
    EXPECT_EQ(m.par.Roughness, 0.05);  // F 16 of "control"
    EXPECT_GT(m.grid.NoCells, 0);
    ASSERT_EQ(w.bodies.size(), 1u);
    w.runAll();  // the computation
    EXPECT_TRUE(w.exits.empty());
    EXPECT_TRUE(w.writeFailures.empty()) << w.writeFailures[0];
    EXPECT_TRUE(ui.warnings.empty()) << ui.warnings[0];
    EXPECT_EQ(m.run.ComputeBusy.load(), 0);
    const std::string log = dir.read("boogie");
    EXPECT_EQ(log.find("the other run's log"), std::string::npos);
    EXPECT_EQ(log.find("not available in this version"), std::string::npos) << log;
    ASSERT_TRUE(dir.exists("result"));
    EXPECT_GT(dir.read("result").size(), 1000u);
}

}  // namespace
}  // namespace vemto
