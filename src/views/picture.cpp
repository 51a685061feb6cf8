#include "views/picture.h"

#include <array>
#include <cmath>

#include "model/model.h"
#include "views/canvas.h"
#include "views/contour_profile.h"
#include "views/palette.h"
#include "views/plan_map.h"
#include "views/profile_view.h"
#include "views/text_page.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// The plan outline of every top cell (corner points 1 to 4) in the picture's transform.
void drawPlanOutline(Canvas& c, Model& m, ViewState& v) {
    const PlanFrame frame = planFrameOf(v.frames, v.display.DisplayMode);
    beginPlanDrawing(c, m, v.picture, frame);
    const Grid& g = m.grid;
    if (!g.Ccellt.allocated() || !g.Cpoint4.allocated() || !g.Px.allocated()) return;
    c.selectPen({PenStyle::Solid, 1, kBlack});
    const auto point = [&](int p) { return p >= 1 && p <= g.Px.hi() && p <= g.Py.hi(); };
    for (int cell = 1; cell <= g.NoCells && cell <= g.Ccellt.hi() && cell <= g.Cpoint4.hi(); ++cell) {
        if (g.Ccellt[cell] != 0) continue;
        const std::array<int, 4> corner{g.Cpoint1[cell], g.Cpoint2[cell], g.Cpoint3[cell], g.Cpoint4[cell]};
        std::array<Point, 5> pts;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            ok = point(corner[k]);
            if (ok) pts[k] = worldToLogical(v.picture, frame, g.Px[corner[k]], g.Py[corner[k]]);
        }
        if (!ok) continue;
        pts[4] = pts[0];
        c.polyline(pts);
    }
}

}  // namespace

void drawPicture(Canvas& c, Model& m, ViewState& v) {
    switch (v.display.DisplayMode) {
    case kModeMap: DrawMap(c, m, v); break;
    case kModeGridEditor:
    case kModeDischargeEditor:
    case kModeRoughnessEditor: drawPlanOutline(c, m, v); break;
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
        v.display.DisplayMode = kModeMap;
    }
    drawPicture(c, m, v);
    return guarded;
}

void drawPrinted(Canvas& c, Model& m, ViewState& v, double printableHeight) {
    v.picture.PrintScale = 0.5 * std::fabs(printableHeight);
    drawPicture(c, m, v);
}

void drawClipboard(Canvas& c, Model& m, ViewState& v) {
    const int mode = v.display.DisplayMode;
    if (mode < 1 || mode > 8) return;
    v.picture.ClipboardDrawing = 1;
    drawPicture(c, m, v);
    v.picture.ClipboardDrawing = 0;
}

}  // namespace vemto
