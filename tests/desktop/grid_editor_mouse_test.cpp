// The grid editor's mouse on the real picture widget (QTest press and release through the render
// command), checked in the model dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

double stateValue(const std::string& state, const std::string& name) {
    const std::size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? NAN : std::atof(state.c_str() + at + name.size() + 2);
}

// X and Y of grid point (i, j) from a model dump.
bool pointXY(const std::string& dump, int i, int j, double& x, double& y) {
    const std::string key = "point " + std::to_string(i) + " " + std::to_string(j) + " ";
    const std::size_t at = dump.find(key);
    if (at == std::string::npos || (at > 0 && dump[at - 1] != '\n')) return false;
    std::istringstream in(dump.substr(at + key.size()));
    return static_cast<bool>(in >> x >> y);
}

// In the grid editor (display mode 4) of the channel, a drag of grid point (5, 4) by 30 px to the
// right moves it by 30 / DrawScale metres and nothing else; in NoMove mode a click appends the point.
TEST(GridEditorMouse, DragAndNoMoveClickOnTheWidget) {
    test::ScratchDir dir;
    test::makeCase(dir, {});
    auto r = test::runRender(dir.path(), {"command 32773", "state s.txt", "model before.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string state = dir.read("s.txt"), before = dir.read("before.txt");
    const double scale = stateValue(state, "DrawScale"), height = stateValue(state, "DrawHeight");
    const double minX = stateValue(state, "DrawMinX"), minY = stateValue(state, "DrawMinY");
    double x = 0, y = 0;
    ASSERT_TRUE(pointXY(before, 5, 4, x, y));
    ASSERT_GT(scale, 0.0);
    const int px = static_cast<int>(std::trunc((x - minX) * scale));
    const int py = static_cast<int>(std::trunc(height)) - static_cast<int>(std::trunc((y - minY) * scale));
    const std::string at = std::to_string(px) + " " + std::to_string(py);

    r = test::runRender(dir.path(), {"command 32773", "press " + at, "release " + std::to_string(px + 30) + " " +
                                     std::to_string(py), "model after.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string after = dir.read("after.txt");
    double ax = 0, ay = 0;
    ASSERT_TRUE(pointXY(after, 5, 4, ax, ay));
    EXPECT_NEAR(ax, x + 30.0 / scale, 1e-9);
    EXPECT_EQ(ay, y);
    double ox = 0, oy = 0, bx = 0, by = 0;
    ASSERT_TRUE(pointXY(after, 5, 5, ox, oy));
    ASSERT_TRUE(pointXY(before, 5, 5, bx, by));
    EXPECT_EQ(ox, bx);

    r = test::runRender(dir.path(), {"command 32773", "command 32776", "press " + at, "release " + at, "model nomove.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(dir.read("nomove.txt").find("\nnomove 1 5 4\n"), std::string::npos);
}

}  // namespace
}  // namespace vemto
