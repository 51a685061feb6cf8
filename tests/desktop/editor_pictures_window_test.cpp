#include <gtest/gtest.h>

#include <QCoreApplication>

#include "desktop/desktop_support.h"
#include "model/model.h"
#include "platform/main_window.h"
#include "support/plan_grid.h"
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

}  // namespace
}  // namespace vemto
