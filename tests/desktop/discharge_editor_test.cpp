// The discharge editor and the circle arc on the real picture widget (menu commands, dialogs and
// QTest clicks through the render command), checked in the model dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

double stateValue(const std::string& state, const std::string& name) {
    const std::size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? NAN : std::atof(state.c_str() + at + name.size() + 2);
}

// The client pixel "X Y" of world point (x, y) in the picture whose state dump is given.
std::string pixel(const std::string& state, const char* frame, double x, double y) {
    const double scale = stateValue(state, "DrawScale"), width = stateValue(state, "DrawWidth");
    const double height = stateValue(state, "DrawHeight");
    const double ox = stateValue(state, std::string(frame) + "OffsetX"), oy = stateValue(state, std::string(frame) + "OffsetY");
    const long px = std::lround((x - stateValue(state, "DrawMinX")) * scale + width * ox);
    const long py = static_cast<long>(std::trunc(height)) - std::lround((y - stateValue(state, "DrawMinY")) * scale + height * oy);
    return std::to_string(px) + " " + std::to_string(py);
}

// The lines of a dump that begin with `prefix`.
std::vector<std::string> lines(const std::string& dump, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// The channel (100 m x 10 m, 5 m x 1 m columns of 10 cells, NoGridLinesK 11): group 3 gets its
// values in "Discharge specification"; "Add area series 10" and a click on the north side of the
// column at x = 12.5 m add that side and the two west of it, each with the faces of levels 5 to 11;
// F2 takes back one face and one area point. "Surface source specification" and a click add a top
// cell to surface-source group 0. The circle arc between two NoMove points clicked on the north
// edge bows the points between them and appends them as fixed points.
TEST(DischargeEditorWidget, GroupAreasSurfaceSourceAndCircleArc) {
    test::ScratchDir dir;
    test::makeCase(dir, {});
    auto r = test::runRender(dir.path(), {"command 32773", "state g.txt", "command 32834", "state d.txt", "menu menu.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string grid = dir.read("g.txt"), discharge = dir.read("d.txt");
    ASSERT_GT(stateValue(discharge, "DrawScale"), 1.0);
    EXPECT_NE(dir.read("menu.txt").find("item 32988 \"Circle arc by radius\" 1"), std::string::npos);

    const std::string side = pixel(discharge, "DischargeEditor", 12.5, 10.0);
    r = test::runRender(dir.path(), {"command 32834", "dialog accept 1011=2 1008=3 1009=5 1010=11 1006=0 1007=1",
                                     "command 32842", "command 32980", "press " + side, "release " + side, "key F2",
                                     "dialog accept 1013=1 1012=0.5", "command 32848", "press " + side,
                                     "release " + side, "model m.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("dialog 135 shown"), std::string::npos);
    EXPECT_NE(r.out.find("dialog 136 shown"), std::string::npos);
    const std::string m = dir.read("m.txt");
    EXPECT_EQ(lines(m, "group 3 "), std::vector<std::string>{"group 3 0 1 5 11 2000 20 2"});
    EXPECT_EQ(lines(m, "area 3 "), (std::vector<std::string>{"area 3 1 12.5 10", "area 3 2 7.5 10"}));
    const std::vector<std::string> faces = lines(m, "face 3 ");
    ASSERT_EQ(faces.size(), 20u);
    EXPECT_EQ(faces.front().rfind("face 3 1 ", 0), 0u);
    EXPECT_EQ(faces.back().rfind("face 3 20 ", 0), 0u);
    EXPECT_EQ(lines(m, "source 0 "), std::vector<std::string>{"source 0 1 0.5 1"});
    ASSERT_EQ(lines(m, "sourcecell 0 ").size(), 1u);
    EXPECT_GT(std::atoi(lines(m, "sourcecell 0 ")[0].c_str() + 15), 0);
    // The other groups keep what the unstruc file gave them.
    EXPECT_EQ(lines(m, "group 4 "), std::vector<std::string>{"group 4 1 0 1 151 0 0 0"});

    // Grid points (3, 11) and (7, 11) lie at (10, 10) and (30, 10): radius -20 bows (5, 11) to the
    // left of the direction +x, up by 20 - sqrt(300) m.
    const std::string a = pixel(grid, "GridEditor", 10.0, 10.0), b = pixel(grid, "GridEditor", 30.0, 10.0);
    r = test::runRender(dir.path(), {"command 32773", "command 32776", "press " + a, "release " + a, "press " + b,
                                     "release " + b, "dialog accept 1050=-20 1049=1", "command 32988", "model arc.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("dialog 141 shown"), std::string::npos);
    const std::string arc = dir.read("arc.txt");
    EXPECT_EQ(lines(arc, "nomove "), (std::vector<std::string>{"nomove 1 3 11", "nomove 2 7 11", "nomove 3 4 11",
                                                                "nomove 4 5 11", "nomove 5 6 11"}));
    const std::vector<std::string> mid = lines(arc, "point 5 11 ");
    ASSERT_EQ(mid.size(), 1u);
    std::istringstream in(mid[0].substr(11));
    double x = 0, y = 0;
    ASSERT_TRUE(static_cast<bool>(in >> x >> y));
    EXPECT_NEAR(x, 20.0, 1e-6);
    EXPECT_NEAR(y, 10.0 + 20.0 - std::sqrt(300.0), 1e-6);
}

}  // namespace
}  // namespace vemto
