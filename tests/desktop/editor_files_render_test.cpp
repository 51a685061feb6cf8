// The file, grid and editor commands of the menus through `vemto --render` on the channel: the
// files they write, the process ends they cause and the editor state they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "runcontrol/text_file.h"
#include "support/test_support.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;

// The channel read at start-up without the flow run of its task letters.
test::CaseSetup channelWithoutRun(const std::string& extra = {}) {
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U")); };
    setup.extra = extra;
    return setup;
}

double stateValue(const std::string& state, const std::string& name) {
    const std::size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? NAN : std::atof(state.c_str() + at + name.size() + 2);
}

// The File menu's writers leave their files; "&3D Grid" rebuilds the grid and the program goes on;
// "Geodata points" reads "geodata" and "Write geodata file" writes it back as "geodata.new".
TEST(EditorFilesRender, FileGridAndGeodataCommandsOnTheChannel) {
    test::ScratchDir dir;
    test::makeCase(dir, channelWithoutRun());
    dir.write("geodata", "E 0 0 -1\nE 100 10 -0.5\nZ\n");
    fs::remove(dir.path() / "unstruc.bak");
    const auto r = test::runRender(dir.path(), {"command 32824", "command 32792", "command 32775", "command 33064",
                                                "command 32856", "command 32832", "command 32944", "state s.txt",
                                                "model m.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");  // no warning
    EXPECT_TRUE(dir.exists("control.new"));
    EXPECT_TRUE(dir.exists("koordina.t"));
    EXPECT_TRUE(dir.exists("bedrough.t"));
    EXPECT_EQ(dir.read("geodata.new"), "E 0.000000 0.000000 -1.000000\nE 100.000000 10.000000 -0.500000\nZ 0.0 0.0 0.0 \n");
    const std::string s = dir.read("s.txt");
    EXPECT_EQ(stateValue(s, "ShowGeodata"), 1.0);
    EXPECT_NE(s.find("\nStatusText \"Finished bed interpolation\"\n"), std::string::npos);  // "Bed levels"
    EXPECT_TRUE(dir.exists("boogie.bed"));
    EXPECT_NE(dir.read("m.txt").find("\ngeodata 1 100 10 -0.5 0\n"), std::string::npos);
    EXPECT_NE(dir.read("boogie").find("Generating grid with F 64"), std::string::npos);
}

// "Add block from koosurf": without the file its log line comes in a warning and nothing changes;
// the points written by "Write koosurf.1/2 files", read back, become block 2 beside block 1 in J.
TEST(EditorFilesRender, BlockImportFromKoosurf) {
    test::ScratchDir dir;
    test::CaseSetup setup = channelWithoutRun();
    const auto edit = setup.prepare;
    setup.prepare = [edit](const test::ScratchDir& d) {
        edit(d);
        d.write("control", test::replaceAll(d.read("control"), "G 1 23 13 11 1", "G 1 23 25 11 1"));
    };
    test::makeCase(dir, setup);
    auto r = test::runRender(dir.path(), {"command 33020", "command 33106", "model m1.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "warning \"Error, can not open koosurf file\"\n");
    EXPECT_EQ(dir.read("m1.txt").find("\nblock 2 "), std::string::npos);
    dir.write("koosurf", dir.read("koosurf.1"));
    r = test::runRender(dir.path(), {"command 33020", "model m2.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(dir.read("m2.txt").find("\nblock 2 2 21 13 22 0 1\n"), std::string::npos);
}

// "Write result file" with the result file's switch of F 329 off writes "result" only when F 48 is
// given.
TEST(EditorFilesRender, WriteResultFileFollowsF329AndF48) {
    for (const bool f48 : {false, true}) {
        test::ScratchDir dir;
        test::makeCase(dir, channelWithoutRun(f48 ? "F 329 0\nF 48 1\n" : "F 329 0\n"));
        const auto r = test::runRender(dir.path(), {"command 32826"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(dir.exists("result"), f48);
    }
}

// A grid file with more cells than "F 65" gives room for does not read (the grid build's line in
// "boogie"), and "&3D Grid" is then refused instead of building on what that read left: the
// message names the file and the program goes on to the next step.
TEST(EditorFilesRender, ThreeDGridAfterAGridFileBeyondTheF65RoomIsRefused) {
    test::ScratchDir dir;
    test::makeCase(dir, channelWithoutRun("F 65 1801 20000 5000 10 10\n"));
    const auto r = test::runRender(dir.path(), {"command 32792", "state s.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Error: 3D Grid needs a whole grid, but the grid file 'unstruc' did not read in full"),
              std::string::npos);
    EXPECT_EQ(log.find("Error: too many elements "), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path() / "s.txt"));
}

// "Read unstruc file" with a "koomin" that does not fit the grid: the log line in "boogie" and in a
// warning; the program goes on.
TEST(EditorFilesRender, ReadUnstrucLogLineShownAsWarning) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", test::replaceAll(d.read("control"), "F 2 UW\n", "")); };
    test::makeCase(dir, setup);
    dir.write("koomin", "1 1 9999 9999 -5\n");
    const auto r = test::runRender(dir.path(), {"command 32774", "state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "warning \"Error in koomin file\"\n");
    EXPECT_TRUE(dir.read("boogie").ends_with("\n Error in koomin file\n"));
    EXPECT_TRUE(dir.exists("s.txt"));
}

// Ctrl+Shift+X and command 1 end the process at once with 0: no question, no later step. "Exit"
// and command 33095 ask first: "Yes" ends with 0, Cancel goes on.
TEST(EditorFilesRender, ExitCommandsEndTheProcessWithZero) {
    test::ScratchDir dir;
    test::makeCase(dir, channelWithoutRun());
    const struct {
        std::vector<std::string> steps;
        const char* out;
    } cases[] = {{{"key Ctrl+Shift+X"}, ""},
                 {{"command 1"}, ""},
                 {{"dialog button 1", "command 33118"}, "dialog 142 shown\n"},
                 {{"dialog button 1", "command 33095"}, "dialog 142 shown\n"}};
    for (const auto& c : cases) {
        std::vector<std::string> steps = c.steps;
        steps.push_back("state never.txt");
        const auto r = test::runRender(dir.path(), steps);
        EXPECT_EQ(r.exitCode, 0) << steps[0] << r.err;
        EXPECT_EQ(r.out, c.out) << steps[0];
        EXPECT_FALSE(fs::exists(dir.path() / "never.txt")) << steps[0];
    }
    const auto r = test::runRender(dir.path(), {"dialog cancel", "command 33118", "state kept.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(dir.exists("kept.txt"));
}

// In the grid editor a picked point takes "Attract to cross-section I" (record with the dialog's
// numbers and kind 2); Roughness "Set" arms the brush; "Black lines" steps the line colours;
// "Add block" without partitions waits for four corner clicks; "Contour line values" interpolates.
TEST(EditorFilesRender, EditorCommandsWithTheirDialogs) {
    test::ScratchDir dir;
    test::makeCase(dir, channelWithoutRun());
    auto r = test::runRender(dir.path(), {"command 32773", "state s.txt", "model before.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string state = dir.read("s.txt"), before = dir.read("before.txt");
    const double scale = stateValue(state, "DrawScale"), height = stateValue(state, "DrawHeight");
    const double minX = stateValue(state, "DrawMinX"), minY = stateValue(state, "DrawMinY");
    const std::string key = "\npoint 5 4 ";
    const std::size_t at = before.find(key);
    ASSERT_NE(at, std::string::npos);
    double x = 0, y = 0;
    std::istringstream(before.substr(at + key.size())) >> x >> y;
    const int px = static_cast<int>(std::trunc((x - minX) * scale));
    const int py = static_cast<int>(std::trunc(height)) - static_cast<int>(std::trunc((y - minY) * scale));
    const std::string click = std::to_string(px) + " " + std::to_string(py);

    r = test::runRender(dir.path(), {"command 32773", "press " + click, "release " + click,
                                     "dialog accept 1008=7 1011=0.5 1012=0.25", "command 32885",
                                     "dialog accept 1046=7", "command 32949", "command 32934", "command 32934",
                                     "dialog accept 32966=1 1010=0 1011=6", "command 32951", "state after.txt",
                                     "command 32793", "state block.txt", "model m.txt", "command 57664", "command 32929"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The attraction, roughness and contour dialogs, then the About box and the sediment data.
    EXPECT_EQ(r.out, "dialog 102 shown\ndialog 139 shown\ndialog 140 shown\ndialog 100 shown\ndialog 105 shown\n");
    EXPECT_NE(dir.read("m.txt").find("\nattraction 1 7 4 2 0.5 0.25\n"), std::string::npos);
    const std::string after = dir.read("after.txt");
    EXPECT_EQ(stateValue(after, "EditorMode"), 303.0);
    EXPECT_DOUBLE_EQ(stateValue(after, "RoughnessBrushValue"), 0.07);
    EXPECT_EQ(stateValue(after, "LineColourMode"), 2.0);
    EXPECT_EQ(stateValue(after, "NoContourValues"), 7.0);
    EXPECT_NEAR(stateValue(after, "ContourValues[1]"), 1.00000000002, 1e-15);  // the factor 0.16666666667
    EXPECT_EQ(stateValue(dir.read("block.txt"), "EditorMode"), 10.0);
}

// While a computation runs (the menu's water-flow run held at pause point 3) the grid editor's
// clicks, generators and "&3D Grid" are refused with one warning each and change nothing; once the
// run has ended the same NoMove click on the channel's corner point (1, 1) is taken.
TEST(EditorFilesRender, GridEditsRefusedWhileAComputationRuns) {
    test::ScratchDir dir;
    test::makeCase(dir, channelWithoutRun());
    const auto r = test::runRender(dir.path(), {"size 800x600", "command 32851", "command 32970", "command 32785",
                                                "wait-status \"PauseFlag = 3\" 60", "command 32773", "command 32776",
                                                "press 1 599", "release 1 599", "command 32788", "command 32792",
                                                "state held.txt", "command 32973", "wait-idle 120", "model run.txt",
                                                "press 1 599", "release 1 599", "model after.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string refused = "warning \"A computation is running: the grid cannot be changed until it has finished\"\n";
    EXPECT_EQ(r.out, refused + refused + refused);
    EXPECT_EQ(dir.read("held.txt").substr(0, 14), "ComputeBusy 1\n");
    EXPECT_EQ(dir.read("run.txt").find("\nnomove "), std::string::npos);
    EXPECT_NE(dir.read("after.txt").find("\nnomove 1 1 1\n"), std::string::npos);
}

// The program started in a case folder that another run uses (here its lock, as vemto-batch holds
// it) carries out no task letter there: a box says why and the other run's log stays. Compute >
// Waterflow and File > Read unstruc file then give the same box and write nothing either. A state
// dump into another folder removes none of the user's files there, whatever their names.
TEST(EditorFilesRender, AFolderThatAnotherRunUsesIsLeftAloneAndNoUsersFileIsRemoved) {
    test::ScratchDir dir, notes;
    test::makeCase(dir, {});
    dir.write("boogie", "the other run's log\n");
    const std::string users[] = {".thesis.tex.part-2023-12", ".backup.part-99999-old", ".notes.part-123456-draft.txt"};
    for (const auto& n : users) {
        dir.write(n, "the user's\n");
        notes.write(n, "the user's\n");
    }
    {
        const CaseFolderLock other(dir.path());
        ASSERT_TRUE(other.held());
        const auto r = test::runRender(dir.path(), {"wait-idle 60", "command 32785", "wait-idle 60", "command 32774",
                                                    "wait-idle 60", "state " + (notes.path() / "s.txt").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string box = "warning \"Error: another run is using the case folder '" + dir.path().string() + "'";
        std::size_t boxes = 0;
        for (std::size_t at = r.out.find(box); at != std::string::npos; at = r.out.find(box, at + 1)) ++boxes;
        EXPECT_EQ(boxes, 3u) << r.out;
    }
    EXPECT_EQ(dir.read("boogie"), "the other run's log\n");
    EXPECT_FALSE(dir.exists("result"));
    EXPECT_TRUE(notes.exists("s.txt"));
    for (const auto& n : users) {
        EXPECT_EQ(dir.read(n), "the user's\n") << n;
        EXPECT_EQ(notes.read(n), "the user's\n") << n;
    }
}

}  // namespace
}  // namespace vemto
