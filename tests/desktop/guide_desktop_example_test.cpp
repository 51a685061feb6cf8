// The worked examples of the user's guide's chapter on the desktop program, run as written: the
// script after the line "<!-- desktop-worked-example -->" (or "<!-- desktop-arc-example -->")
// saved under the name the chapter gives and the shell lines that follow it run on a copy of the
// example channel, with vemto on the PATH. What the chapter says each run leaves is checked: for
// the channel no output, code 0, the files, a converged run whose "result" is byte for byte that
// of vemto-batch, the three pictures and the display state; for the bend in the grid editor the
// dialog line, the NoMove points and the grid points it quotes.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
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

GuideExample readExample(const std::string& marker) {
    std::istringstream in(test::readFile(kRepository / "docs" / "guide.md"));
    GuideExample e;
    std::string l;
    while (std::getline(in, l) && l != "<!-- " + marker + " -->") {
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

struct Commands {
    int exitCode = -1;
    std::string out, err;
};

// Runs the shell lines in `from` with the program's folder first on the PATH, the guide's folder
// /tmp/channel-desk standing for `desk`.
Commands runCommands(const std::vector<std::string>& lines, const test::ScratchDir& desk, const fs::path& from) {
    std::string commands = "set -e\n";
    for (const std::string& c : lines) commands += test::replaceAll(c, "/tmp/channel-desk", desk.path().string()) + "\n";
    test::ScratchDir outside;
    outside.write("commands.sh", commands);
    const std::string run = "cd '" + from.string() + "' && PATH='" + fs::path(VEMTO_DESKTOP_EXE).parent_path().string() +
                            "':\"$PATH\" QT_QPA_PLATFORM=offscreen bash '" + (outside.path() / "commands.sh").string() + "' >'" +
                            (outside.path() / "out").string() + "' 2>'" + (outside.path() / "err").string() + "' </dev/null";
    const int status = std::system(run.c_str());
    Commands r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = outside.read("out");
    r.err = outside.read("err");
    return r;
}

// The lines of `text` that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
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

TEST(GuideDesktopExample, TheChannelRunsAsWrittenAndLeavesWhatTheChapterSays) {
    const GuideExample e = readExample("desktop-worked-example");
    ASSERT_NE(e.script.find("command 32785"), std::string::npos) << "no desktop worked example in the guide";
    ASSERT_EQ(e.shell.size(), 3u);
    ASSERT_NE(e.shell[2].find("vemto --render --script channel.vsc"), std::string::npos) << e.shell[2];

    // The commands run from the repository (they copy examples/channel).
    test::ScratchDir desk;
    desk.write("channel.vsc", e.script);
    const Commands run = runCommands(e.shell, desk, kRepository);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");  // "It prints nothing"
    EXPECT_EQ(run.err, "");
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


// The bend: in a copy of the channel with `F 2 U`, arc.vsc fixes grid points (5, 1) and (17, 1)
// by two clicks, bends the south bank between them into an arc of 40 m radius and re-spaces the
// cross-sections with TransfiniteI.
TEST(GuideDesktopExample, TheBendInTheGridEditorGivesThePointsTheChapterQuotes) {
    const GuideExample e = readExample("desktop-arc-example");
    ASSERT_NE(e.script.find("command 32988"), std::string::npos) << "no bend example in the guide";
    ASSERT_EQ(e.shell, std::vector<std::string>{"vemto --render --script arc.vsc"});

    test::ScratchDir desk;
    desk.write("unstruc", test::readFile(test::examplePath("channel") / "unstruc"));
    const std::string control = test::replaceAll(test::readFile(test::examplePath("channel") / "control"), "\nF 2 UW\n", "\nF 2 U\n");
    ASSERT_NE(control.find("\nF 2 U\n"), std::string::npos);
    desk.write("control", control);
    desk.write("arc.vsc", e.script);
    const Commands run = runCommands(e.shell, desk, desk.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "dialog 141 shown\n");

    // The transform the chapter reads the clicks from.
    const std::string state = desk.read("editor.state");
    EXPECT_EQ(stateLine(state, "DrawMinX"), "0");
    EXPECT_EQ(stateLine(state, "DrawMinY"), "0");
    EXPECT_NEAR(std::stod(stateLine(state, "DrawScale")), 9.4737, 5e-5);

    // The two points clicked, then the 11 that "Fixed points" placed between them.
    const std::string arc = desk.read("arc.model");
    const std::vector<std::string> nomove = linesStarting(arc, "nomove ");
    ASSERT_EQ(nomove.size(), 13u);
    EXPECT_EQ(nomove[0], "nomove 1 5 1");
    EXPECT_EQ(nomove[1], "nomove 2 17 1");
    EXPECT_EQ(nomove[2], "nomove 3 6 1");
    EXPECT_EQ(linesStarting(arc, "point 11 1 "), std::vector<std::string>{"point 11 1 50.000000016408272 -13.542486889354095 -1 0 0"});
    const std::string transfinite = desk.read("transfinite.model");
    EXPECT_EQ(linesStarting(transfinite, "point 11 6 "),
              std::vector<std::string>{"point 11 6 50.00000000820414 -1.7712434446770473 -1 0 802"});
    // The cross-section through the bank's middle, points 1..11: straight and evenly spaced up to
    // the north bank.
    std::vector<double> y;
    for (const std::string& l : linesStarting(transfinite, "point 11 ")) {
        std::istringstream w(l.substr(9));
        int j = 0;
        double px = 0, py = 0;
        w >> j >> px >> py;
        if (j < 1 || j > 11) continue;
        EXPECT_NEAR(px, 50.0, 1e-7) << j;
        y.push_back(py);
    }
    ASSERT_EQ(y.size(), 11u);
    EXPECT_NEAR(y.back(), 10.0, 1e-9);
    for (std::size_t k = 1; k < y.size(); ++k) EXPECT_NEAR(y[k] - y[k - 1], (y.back() - y.front()) / (y.size() - 1), 1e-9) << k;
}

}  // namespace
}  // namespace vemto
