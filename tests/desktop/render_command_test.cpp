/*
 * Runs the desktop program in its render mode on a script of steps, then checks the files and
 * results those steps leave: PNG and SVG pictures, a record of drawing calls, state and menu
 * dumps, the exit code and the output streams. Each test builds a case in a scratch folder,
 * sometimes editing its control file or adding data sets, runs the script there through
 * test::runRender, and reads the files back by name. Step order matters: wait steps hold the
 * script until a status text shows or the worker is idle, so the record and state steps after them
 * see that moment. Lines on r.out log dialogs, refusals and timeouts, so empty output means no
 * wait ran out.
 */
#include "platform/render_command.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;

TEST(RenderCommand, ChannelPictureAsPngSvgAndRecord) {
    test::ScratchDir dir;
    test::makeCase(dir, {});
    // The size step fixes the picture at 400x200; the PNG size, the recorded origin (0, -200) and
    // DrawHeight 200 all follow from it.
    const auto r = test::runRender(dir.path(), {"size 400x200", "command 32771", "png map.png", "svg map.svg",
                                                "record map.rec", "state state.txt", "menu menu.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString((dir.path() / "map.png").string())));
    EXPECT_EQ(png.size(), QSize(400, 200));
    EXPECT_EQ(dir.read("map.svg").substr(0, 5), "<?xml");
    const std::string rec = dir.read("map.rec");
    EXPECT_EQ(rec.substr(0, 14), "origin 0 -200\n");
    EXPECT_NE(rec.find("\npolygon 0 0 0 1 solid 4 "), std::string::npos);
    const std::string state = dir.read("state.txt");
    EXPECT_NE(state.find("\nDisplayMode 1\n"), std::string::npos);
    EXPECT_NE(state.find("\nDrawHeight 200\n"), std::string::npos);
    EXPECT_NE(state.find("\nStatusText \" Initial run finished       \"\n"), std::string::npos);
    const std::string menu = dir.read("menu.txt");
    // Menu lines are compared verbatim, so quoting, ampersands and escaped tabs must match
    // exactly.
    EXPECT_EQ(menu.substr(0, menu.find('\n')), "caption \"VEMTO 2 for Windows\"");
    EXPECT_NE(menu.find("\ntop 5 \"Level\" 1\n"), std::string::npos);
    EXPECT_NE(menu.find("\ntop 9 \"\" 0\n"), std::string::npos);
    EXPECT_NE(menu.find("\nitem 32851 \"&Text \\tCTRL+T\" 1 0 \"Ctrl+T\"\n"), std::string::npos);
    EXPECT_NE(menu.find("\nitem 57607 \"&Print...\\tCtrl+P\" 1 0 \"Ctrl+P\"\n"), std::string::npos);
    // Ctrl+P prints: the geodata item has a handler but no key.
    EXPECT_NE(menu.find("\nitem 32856 \"Geodata points \\tCTRL+P\" 1 0\n"), std::string::npos);
    EXPECT_NE(menu.find("\nitem 32939 \"VerifyProfile\" 0 0\n"), std::string::npos);
}

// The menu's water-flow run on the channel: held at pause point 3, the text page shows it while the
// worker waits, "Go" lets it run to its end.
TEST(RenderCommand, MenuWaterflowRunHeldAndReleased) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    // The control file's "F 2 UW" becomes "F 2 U" before the case is made.
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U")); };
    test::makeCase(dir, setup);
    const auto r = test::runRender(dir.path(), {"command 32851", "command 32970", "command 32785",
                                                "wait-status \"PauseFlag = 3\" 60", "record held.rec", "state held.txt",
                                                "command 32973", "wait-idle 120", "state done.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");  // no timeout
    EXPECT_NE(dir.read("held.rec").find("text 10 200 0 255 0 \"PauseFlag = 3\"\n"), std::string::npos);
    // The state dump starts with ComputeBusy: 1 while the worker is held, 0 once it is idle.
    EXPECT_EQ(dir.read("held.txt").substr(0, 14), "ComputeBusy 1\n");
    const std::string done = dir.read("done.txt");
    EXPECT_EQ(done.substr(0, 14), "ComputeBusy 0\n");
    EXPECT_NE(done.find("\nPauseFlag 0\n"), std::string::npos);
    EXPECT_NE(dir.read("boogie").find("Solution converged"), std::string::npos);
}

TEST(RenderCommand, EmptyFolderGetsAControlFileAndScriptErrorsEnd64) {
    test::ScratchDir dir;
    // There is no makeCase here, so the program starts in an empty folder.
    auto r = test::runRender(dir.path(), {"command 32851", "menu menu.txt", "press 30 40", "release 50 60", "state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The press picks in editor mode 0: it keeps its client point, and the click point with y counted
    // upward from the bottom of the client area (whose height it also leaves in DrawHeight).
    const std::string s = dir.read("s.txt");
    const std::size_t at = s.find("\nDrawHeight ");
    ASSERT_NE(at, std::string::npos);
    // Adding 12 skips "\nDrawHeight " (1 + 10 + 1 characters) to reach the number.
    const int height = std::atoi(s.c_str() + at + 12);
    EXPECT_GT(height, 40);
    // For example, a height of 300 with a press at y 40 gives ClickY 260.
    EXPECT_NE(s.find("\nMouseDownX 30\nMouseDownY 40\nClickX 30\nClickY " + std::to_string(height - 40) + "\n"),
              std::string::npos);
    EXPECT_EQ(dir.read("control"), "no values given\n");
    EXPECT_NE(dir.read("menu.txt").find("caption \"VEMTO 2 for Windows\"\nclosebox 1\n"), std::string::npos);
    // Each bad step, run alone, ends the run with kScriptError and a message on stderr.
    for (const char* bad : {"bogus", "size 0x5", "png", "dialog maybe", "key NoSuchKey"}) {
        r = test::runRender(dir.path(), {bad});
        EXPECT_EQ(r.exitCode, kScriptError) << bad;
        EXPECT_FALSE(r.err.empty()) << bad;
    }
}

// On the channel's grid (without one the command is refused first).
TEST(RenderCommand, WaterflowWithF37EndsTheProcessWithMinus7) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U")); };
    // The F 37 data set is appended to the control file.
    setup.extra = "F 37 1\n";
    test::makeCase(dir, setup);
    const auto r = test::runRender(dir.path(), {"command 32785", "wait-idle 20", "state never.txt"});
    // The refusal ends the whole process with -7, and the same message goes to stderr and to the
    // boogie file.
    EXPECT_EQ(r.exitCode, -7) << r.err;
    EXPECT_NE(r.err.find("vemto: Error in control file: Remove the F 37 data set when computing the water flow only "
                         "(the program ends with exit code -7)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(dir.read("boogie").find("Error in control file: Remove the F 37 data set when computing the water flow only\n"),
              std::string::npos);
    // The process ends before the state step, so never.txt is never written.
    EXPECT_FALSE(fs::exists(dir.path() / "never.txt"));
}

TEST(RenderCommand, ScriptFileWithCommentsAndQuotedTexts) {
    test::ScratchDir dir;
    // The script file has a '#' comment line, a blank line and a quoted text with spaces in it.
    dir.write("steps", "# the text page\nkey Ctrl+T\n\nwait-status \"Initial run\" 5\nrecord page.rec\n");
    // The offscreen platform lets the program run without a display; stdout and stderr both go to
    // out.txt.
    const std::string cmd = "cd '" + dir.path().string() + "' && QT_QPA_PLATFORM=offscreen '" VEMTO_DESKTOP_EXE
                            "' --render --script steps >out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << dir.read("out.txt");
    EXPECT_EQ(dir.read("out.txt"), "");
    EXPECT_NE(dir.read("page.rec").find("text 10 200 0 255 0 \" Initial run finished       \"\n"), std::string::npos);
}

TEST(RenderCommand, ScriptAnswersDialogsAndLogsRefusals) {
    test::ScratchDir dir;
    const auto r = test::runRender(dir.path(), {"dialog accept 1016=5", "dialog cancel", "command 32928",
                                                "dialog accept 1048=1", "command 32951", "command 32939",
                                                "state state.txt", "wait-status \"never so\" 0.2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A wait that runs out logs "timeout" on the output but leaves the exit code at 0.
    EXPECT_EQ(r.out, "dialog 137 shown\nrefused 137 1016\ndialog 140 shown\ntimeout\n");
    EXPECT_NE(dir.read("state.txt").find("\nNoContourValues -1\n"), std::string::npos);
}

}  // namespace
}  // namespace vemto
