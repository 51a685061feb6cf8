/*
 * Tests the plan transform and the picture dispatch by drawing a small grid on screen, printer and
 * clipboard canvases. The tests then read back what drawScreen, drawPrinted and drawClipboard
 * leave in the picture state. worldToLogical and clientToWorld are checked against hand-computed
 * device units. The dispatch tests check which display modes draw anything and when a grid file
 * forces map mode with a status message.
 */
#include "views/transform.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "support/plan_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// Four unit squares at the corners of a 9 m box: the top cells' corner points 1 span 9 m.
void nineMetreGrid(Model& m) {
    test::makePlanGrid(m, {{0, 0, 1}, {8, 0, 1}, {0, 8, 1}, {9, 9, 1}});
    test::makePlanBlock(m);
}

TEST(PlanTransform, TruncatesTowardsZeroBeforeNegating) {
    Model m;
    nineMetreGrid(m);
    ViewState v;
    v.display.DisplayMode = kModeMap;
    RecordingCanvas c(400, 200);
    drawScreen(c, m, v);
    EXPECT_EQ(v.picture.DrawWidth, 400);
    EXPECT_EQ(v.picture.DrawHeight, 200);
    EXPECT_EQ(v.picture.DrawMinX, 0);
    EXPECT_EQ(v.picture.DrawMinY, 0);
    // The height limits the scale: 200 / 9 is less than 400 / 9, so the 9 m span fits the 200
    // units.
    EXPECT_DOUBLE_EQ(v.picture.DrawScale, 200.0 / (9.0 + 1e-5));
    // 1 m is 22.22 device units: 22, and 22 above the bottom edge.
    ASSERT_GE(c.lines().size(), 2u);
    // The origin is moved down by the draw height, so y is measured from the bottom edge.
    EXPECT_EQ(c.lines()[0], "origin 0 -200");
    EXPECT_EQ(c.lines()[1], "polygon 0 0 0 1 solid 4 0 0 22 0 22 -22 0 -22");

    const PlanFrame f{1, 0.1, -0.05};
    EXPECT_EQ(worldToLogical(v.picture, f, 1.0, 0.5), (Point{62, -1}));  // 22 + 40; -(11 - 10)
    EXPECT_EQ(worldToLogical(v.picture, f, -1.0, 0.0), (Point{17, 10}));  // trunc(-22.2 + 40), -trunc(-10)
    double x = 0, y = 0;
    // Client point (22, 178) lies 22 units right of and above the bottom-left corner, and 22 /
    // 22.22 maps it back to about 0.99 m on both axes.
    clientToWorld(v.picture, {}, 22, 200 - 22, x, y);
    EXPECT_NEAR(x, 0.99, 0.01);
    EXPECT_NEAR(y, 0.99, 0.01);
}

TEST(PlanTransform, PrintingDrawsAtHalfThePrintableHeightWithTheWindowsProportions) {
    Model m;
    nineMetreGrid(m);
    ViewState v;
    v.display.DisplayMode = kModeMap;
    RecordingCanvas c(800, 400, DeviceKind::Printer);
    // A printable height of 2000 gives a draw height of 1000, and the width of 2000 keeps the
    // canvas's 800 x 400 proportion of 2 to 1.
    drawPrinted(c, m, v, 2000);
    EXPECT_EQ(v.picture.PrintScale, 1000);
    EXPECT_EQ(v.picture.DrawHeight, 1000);
    EXPECT_EQ(v.picture.DrawWidth, 2000);
    EXPECT_EQ(c.lines()[0], "origin 0 -1000");
    // The next screen drawing puts the print scale back to 0.
    RecordingCanvas screen(800, 400);
    drawScreen(screen, m, v);
    EXPECT_EQ(v.picture.PrintScale, 0);
    EXPECT_EQ(v.picture.DrawHeight, 400);
}

TEST(PlanTransform, AGridWithoutCellsClampsInsteadOfOverflowing) {
    Model m;
    ViewState v;
    RecordingCanvas c(400, 200);
    beginPlanDrawing(c, m, v.picture, {});
    // Without cells the minimum keeps its start value of 1e20.
    EXPECT_EQ(v.picture.DrawMinX, 1e20);
    // The huge offset from 1e20 comes out clamped at minus and plus one billion, not wrapped
    // around as an overflowing int.
    EXPECT_EQ(worldToLogical(v.picture, {}, 0.0, 0.0), (Point{-1000000000, 1000000000}));
}

TEST(PictureDispatch, ModesWithoutAPictureAndTheRoughnessClipboardDrawNothing) {
    Model m;
    nineMetreGrid(m);
    // None of these modes draws anything on the screen.
    for (int mode : {0, 6, 8, 10}) {
        ViewState v;
        v.display.DisplayMode = mode;
        RecordingCanvas c(400, 200);
        drawScreen(c, m, v);
        EXPECT_TRUE(c.lines().empty()) << mode;
    }
    ViewState v;
    v.display.DisplayMode = kModeRoughnessEditor;
    RecordingCanvas clip(400, 200, DeviceKind::Clipboard);
    drawClipboard(clip, m, v);
    EXPECT_TRUE(clip.lines().empty());
    // The roughness editor draws nothing to the clipboard, and the clipboard flag is left at 0.
    EXPECT_EQ(v.picture.ClipboardDrawing, 0);
    v.display.DisplayMode = kModeMap;
    drawClipboard(clip, m, v);
    EXPECT_FALSE(clip.lines().empty());
}

TEST(PictureDispatch, F112GuardFallsBackToTheMapForOldGridFiles) {
    struct Case {
        int f112, mode, version;
        bool guarded;
    };
    // Only f112 = 1 together with mode 4 or 5 and grid version 2 is guarded; changing any one of
    // the three leaves the mode as it is.
    const Case cases[] = {{1, 4, 2, true}, {1, 5, 2, true}, {1, 4, 3, false}, {0, 4, 2, false}, {1, 9, 2, false}};
    for (const Case& t : cases) {
        Model m;
        nineMetreGrid(m);
        m.par.WaterLevelFromKoordina = t.f112;
        m.grid.UnstrucVersion = t.version;
        ViewState v;
        v.display.DisplayMode = t.mode;
        RecordingCanvas c(400, 200);
        // drawScreen returns true only on the fallback, which switches the mode to kModeMap and
        // sets the status text.
        EXPECT_EQ(drawScreen(c, m, v), t.guarded) << t.mode;
        EXPECT_EQ(v.display.DisplayMode, t.guarded ? kModeMap : t.mode);
        if (t.guarded) {
            EXPECT_EQ(m.run.StatusText.get(), kF112Message);
        }
    }
}

}  // namespace
}  // namespace vemto
