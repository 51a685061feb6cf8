// The worked example of the user's guide's chapter on the desktop program, run as written: the
// script after the line "<!-- desktop-worked-example -->" saved as "channel.vsc" and the shell
// lines that follow it run on a copy of the example channel, with vemto on the PATH. What the
// chapter says the run leaves is checked: no output, code 0, the files, a converged run whose
// "result" is byte for byte that of vemto-batch, the three pictures and the display state.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;

const fs::path kRepository = fs::path(VEMTO_EXAMPLES).parent_path();

struct GuideExample {
    std::string script;               // the fenced block after the marker
    std::vector<std::string> shell;   // the indented command lines after the block
};

GuideExample readExample() {
    std::istringstream in(test::readFile(kRepository / "docs" / "guide.md"));
    GuideExample e;
    std::string l;
    while (std::getline(in, l) && l != "<!-- desktop-worked-example -->") {
    }
    if (!std::getline(in, l) || l != "```") return e;
    while (std::getline(in, l) && l != "```") e.script += l + "\n";
    // The prose after the block, then the first run of lines indented by four spaces.
    while (std::getline(in, l) && l.rfind("    ", 0) != 0) {
    }
    while (l.rfind("    ", 0) == 0) {
        e.shell.push_back(l.substr(4));
        if (!std::getline(in, l)) break;
    }
    return e;
}

// The share of the picture's pixels whose colour is dominated by the channels named.
double colourShare(const QImage& img, bool r, bool g, bool b) {
    long n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if ((c.red() > 150) == r && (c.green() > 150) == g && (c.blue() > 150) == b &&
                (r || c.red() < 100) && (g || c.green() < 100) && (b || c.blue() < 100))
                ++n;
        }
    return static_cast<double>(n) / (static_cast<double>(img.width()) * img.height());
}

// The value of NAME in a state dump, as written.
std::string stateLine(const std::string& dump, const std::string& name) {
    const std::string state = "\n" + dump;
    const std::size_t at = state.find("\n" + name + " ");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 2;
    return state.substr(from, state.find('\n', from) - from);
}

TEST(GuideDesktopExample, RunsAsWrittenAndLeavesWhatTheChapterSays) {
    const GuideExample e = readExample();
    ASSERT_NE(e.script.find("command 32785"), std::string::npos) << "no desktop worked example in the guide";
    ASSERT_EQ(e.shell.size(), 3u);
    ASSERT_NE(e.shell[2].find("vemto --render --script channel.vsc"), std::string::npos) << e.shell[2];

    // The guide's folder /tmp/channel-desk becomes a scratch folder; the commands run from the
    // repository (they copy examples/channel) with the program's folder first on the PATH.
    test::ScratchDir desk;
    desk.write("channel.vsc", e.script);
    std::string commands = "set -e\n";
    for (const std::string& c : e.shell) commands += test::replaceAll(c, "/tmp/channel-desk", desk.path().string()) + "\n";
    test::ScratchDir outside;
    outside.write("commands.sh", commands);
    const std::string run = "cd '" + kRepository.string() + "' && PATH='" + fs::path(VEMTO_DESKTOP_EXE).parent_path().string() +
                            "':\"$PATH\" QT_QPA_PLATFORM=offscreen bash '" + (outside.path() / "commands.sh").string() + "' >'" +
                            (outside.path() / "out").string() + "' 2>'" + (outside.path() / "err").string() + "' </dev/null";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << outside.read("err");
    EXPECT_EQ(outside.read("out"), "");  // "It prints nothing"
    EXPECT_EQ(outside.read("err"), "");
    EXPECT_NE(desk.read("control").find("\nF 2 U\n"), std::string::npos);  // the guide's sed edit took

    for (const char* f : {"result", "bedres.t", "boogie", "channel-text.png", "channel-arrows.png", "channel-profile.png",
                          "channel.state"})
        EXPECT_TRUE(desk.exists(f)) << f;
    EXPECT_NE(desk.read("boogie").find("Solution converged"), std::string::npos);

    // "result" byte for byte that of vemto-batch on the example as it stands (F 2 UW).
    test::ScratchDir batch;
    for (const char* f : {"control", "unstruc"}) batch.write(f, test::readFile(test::examplePath("channel") / f));
    const test::BatchResult b = test::runBatch(batch.path());
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    ASSERT_FALSE(batch.read("result").empty());
    EXPECT_TRUE(desk.read("result") == batch.read("result")) << "the desktop's result differs from vemto-batch's";

    // The display state after the last picture: the profile of u along the fifth row (ProfileCell
    // 721), the arrows' level 11 kept, the map zoomed twice by 1.3, the status of the finished run.
    const std::string state = desk.read("channel.state");
    EXPECT_EQ(stateLine(state, "DisplayMode"), "2");
    EXPECT_EQ(stateLine(state, "ProfileDirection"), "0");
    EXPECT_EQ(stateLine(state, "ProfileCell"), "721");
    EXPECT_EQ(stateLine(state, "PlotVariable"), "\"u\"");
    EXPECT_EQ(stateLine(state, "PlotLevel"), "11");
    EXPECT_NEAR(std::stod(stateLine(state, "MapZoom")), 1.69, 1e-12);
    EXPECT_EQ(stateLine(state, "StatusText"), "\"have written result file  \"");
    EXPECT_EQ(stateLine(state, "ComputeBusy"), "0");

    // The pictures: 900 x 450; the text page with its blue residual lines, the map with the
    // green bed arrows, the profile with its red bed and blue surface.
    struct Picture {
        const char* file;
        bool r, g, b;
    } pictures[] = {{"channel-text.png", false, false, true},
                    {"channel-arrows.png", false, true, false},
                    {"channel-profile.png", true, false, false},
                    {"channel-profile.png", false, false, true}};
    for (const Picture& p : pictures) {
        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString((desk.path() / p.file).string()))) << p.file;
        EXPECT_EQ(img.width(), 900) << p.file;
        EXPECT_EQ(img.height(), 450) << p.file;
        EXPECT_GT(colourShare(img, p.r, p.g, p.b), 1e-4) << p.file << " " << p.r << p.g << p.b;
    }
}

}  // namespace
}  // namespace vemto
