/*
 * Routes each drawing request to the picture chosen by DisplayMode. Before dispatch it sets the
 * PictureResult fields the pictures read: PrintScale is 0 on screen and half the printable height
 * when printing, and ClipboardDrawing is 1 only while a clipboard copy draws. The screen path
 * first applies the F 112 guard, which can switch the view to the map and leave a status message.
 */
#include "views/picture.h"

#include <array>
#include <cmath>

#include "model/model.h"
#include "views/canvas.h"
#include "views/contour_profile.h"
#include "views/editor_discharge_picture.h"
#include "views/editor_grid_picture.h"
#include "views/editor_roughness_picture.h"
#include "views/palette.h"
#include "views/plan_map.h"
#include "views/profile_view.h"
#include "views/text_page.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

void drawPicture(Canvas& c, Model& m, ViewState& v) {
    switch (v.display.DisplayMode) {
    case kModeMap: DrawMap(c, m, v); break;
    case kModeGridEditor: DrawGridEditor(c, m, v); break;
    case kModeDischargeEditor: DrawDischargeEditor(c, m, v); break;
    case kModeRoughnessEditor: DrawRoughnessEditor(c, m, v); break;
    case kModeProfile: DrawProfile(c, m, v); break;
    case kModeText: DrawTextPage(c, m, v); break;
    case kModeContourProfile: DrawContourProfile(c, m, v); break;
    default: break;  // 6, 8 and others draw nothing
    }
}

bool f112GuardApplies(const Model& m, const ViewState& v) {
    const int mode = v.display.DisplayMode;
    return m.par.WaterLevelFromKoordina == 1 && (mode == kModeGridEditor || mode == kModeDischargeEditor) &&
           m.grid.UnstrucVersion < 3;
}

bool drawScreen(Canvas& c, Model& m, ViewState& v) {
    v.picture.PrintScale = 0;
    const bool guarded = f112GuardApplies(m, v);
    if (guarded) {
        setStatus(m, kF112Message);
        // The mode change is written into v, so later drawings keep showing the map until the mode
        // is set again.
        v.display.DisplayMode = kModeMap;
    }
    drawPicture(c, m, v);
    return guarded;
}

const char* pictureWarning(const Model& m, const ViewState& v) {
    return v.display.DisplayMode == kModeRoughnessEditor && roughnessDataMissing(m) ? kRoughnessDataMessage : nullptr;
}

void drawPrinted(Canvas& c, Model& m, ViewState& v, double printableHeight) {
    // fabs keeps the scale positive whatever sign the height comes with. For example, −3000 gives
    // 1500.
    v.picture.PrintScale = 0.5 * std::fabs(printableHeight);
    drawPicture(c, m, v);
}

void drawClipboard(Canvas& c, Model& m, ViewState& v) {
    const int mode = v.display.DisplayMode;
    // Modes outside 1..8 return before the flag is touched.
    if (mode < 1 || mode > 8) return;
    v.picture.ClipboardDrawing = 1;
    drawPicture(c, m, v);
    // Resetting the flag lets later screen and print drawings draw normally.
    v.picture.ClipboardDrawing = 0;
}

}  // namespace vemto
