#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/desktop_support.h"
#include "model/model.h"
#include "platform/main_window.h"
#include "support/case_run.h"
#include "support/plan_grid.h"
#include "support/test_support.h"
#include "views/editor_roughness_picture.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// The roughness editor without roughness data: an empty picture and the warning after each redraw,
// never inside the paint.
TEST(EditorPicturesWindow, RoughnessWarningAfterEachRedraw) {
    test::TestWindow t;
    test::makePlanGrid(*t.m, {{0, 0, 1}, {9, 9, 1}});
    t.v.display.DisplayMode = kModeRoughnessEditor;
    t.w->pictureWidget().repaint();
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(t.w->pictureWidget().picture().pixelColor(22, 190), QColor(Qt::white));
    QCoreApplication::processEvents();
    const std::string warning = std::string("warning \"") + kRoughnessDataMessage + "\"";
    ASSERT_EQ(t.log.size(), 1u);
    EXPECT_EQ(t.log[0], warning);
    t.w->pictureWidget().repaint();  // a cached picture: no second warning
    QCoreApplication::processEvents();
    EXPECT_EQ(t.log.size(), 1u);
    t.w->redrawAll();
    t.w->pictureWidget().repaint();
    QCoreApplication::processEvents();
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[1], warning);
}


double stateValue(const std::string& state, const std::string& name) {
    const std::size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? NAN : std::atof(state.c_str() + at + name.size() + 2);
}

// The channel in the grid editor through the render command: a NoMove click on the widget puts a
// blue square of half-size 2 on the grid point and the red mode line in the lower left corner; the
// picture shows it where the record says.
TEST(EditorPicturesWindow, NoMoveClickShowsItsSquareAndModeLine) {
    test::ScratchDir dir;
    test::makeCase(dir, {});
    // Zoomed in (Enlarge six times, Right five times, Up six times), the grid points lie 11 px
    // apart in J and 60 px in I.
    std::vector<std::string> steps{"size 800x400", "command 32773"};
    steps.insert(steps.end(), 6, "command 32777");
    steps.insert(steps.end(), 5, "command 32784");
    steps.insert(steps.end(), 6, "command 32781");
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = steps;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    auto r = test::runRender(dir.path(), with({"state s.txt", "model m.txt"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string state = dir.read("s.txt"), dump = dir.read("m.txt");
    const double scale = stateValue(state, "DrawScale");
    ASSERT_GT(scale, 10.0);
    const std::size_t at = dump.find("\npoint 5 4 ");
    ASSERT_NE(at, std::string::npos);
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(dump.c_str() + at + 11, "%lf %lf", &x, &y), 2);
    const int px = static_cast<int>(std::trunc((x - stateValue(state, "DrawMinX")) * scale + 800 * stateValue(state, "GridEditorOffsetX")));
    const int py = 400 - static_cast<int>(std::trunc((y - stateValue(state, "DrawMinY")) * scale + 400 * stateValue(state, "GridEditorOffsetY")));
    ASSERT_TRUE(px > 10 && px < 790 && py > 10 && py < 390) << px << " " << py;
    const std::string click = std::to_string(px) + " " + std::to_string(py);
    r = test::runRender(dir.path(), with({"command 32776", "press " + click, "release " + click, "record r.txt", "png p.png"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string record = dir.read("r.txt");
    const std::string square = "polygon 0 0 255 2 solid 4 " + std::to_string(px - 2) + " " + std::to_string(py - 400 - 2);
    EXPECT_NE(record.find(square), std::string::npos) << square;
    EXPECT_NE(record.find("text 10 -50 255 0 0 \"NoMovePoint Mode: 1\""), std::string::npos);
    EXPECT_NE(record.find("text 10 -80 255 0 255 \"Hit 5 4 \""), std::string::npos);
    const QImage image(QString::fromStdString((dir.path() / "p.png").string()));
    ASSERT_EQ(image.size(), QSize(800, 400));
    EXPECT_EQ(image.pixelColor(px - 2, py), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(px + 2, py), QColor(0, 0, 255));
}

// A click that changes the picture has it drawn and shown before the mouse handler returns (no
// event is processed between the press and the look at the picture), so that the next click
// converts with the new picture's transform: a surface point placed in mode 30 shows its square.
TEST(EditorPicturesWindow, AClickIsShownBeforeItsHandlerReturns) {
    test::TestWindow t;
    t.v.display.DisplayMode = kModeGridEditor;
    t.v.display.NoSurfacePoints = 1;
    t.v.editor.EditorMode = kEditorSurfaceNew;
    t.w->pictureWidget().repaint();
    // No cells and no geodata: the world origin at the bottom-left corner, 200 pixels a metre.
    EXPECT_EQ(t.v.picture.DrawScale, 200 / (1 + 1e-5));
    const QImage before = t.w->pictureWidget().picture();
    EXPECT_EQ(before.pixelColor(98, 100), QColor(Qt::white));
    QTest::mousePress(&t.w->pictureWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(t.v.editor.EditorMode, kEditorSurfaceMove);
    EXPECT_EQ(t.w->pictureWidget().picture().pixelColor(98, 100), QColor(0, 255, 0));
    QTest::mouseRelease(&t.w->pictureWidget(), Qt::LeftButton, {}, QPoint(100, 100));
}

}  // namespace
}  // namespace vemto
