/*
 * Computes and applies the world-to-device transform shared by the map and the three plan editors.
 * beginPlanDrawing fills DrawWidth, DrawHeight, DrawMinX, DrawMinY and DrawScale in PictureResult
 * and sets the window origin. worldToLogical maps world points to logical points with the
 * picture's PlanFrame, and clientToWorld inverts this for mouse positions. Both read what the last
 * beginPlanDrawing left.
 */
#include "views/transform.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

// The profile, text and contour-profile modes have no frame of their own and use the map's.
PlanFrame planFrameOf(const ViewFrames& f, int displayMode) {
    switch (displayMode) {
    case kModeGridEditor: return {f.GridEditorZoom, f.GridEditorOffsetX, f.GridEditorOffsetY};
    case kModeDischargeEditor: return {f.DischargeEditorZoom, f.DischargeEditorOffsetX, f.DischargeEditorOffsetY};
    case kModeRoughnessEditor: return {f.RoughnessEditorZoom, f.RoughnessEditorOffsetX, f.RoughnessEditorOffsetY};
    default: return {f.MapZoom, f.MapOffsetX, f.MapOffsetY};
    }
}

namespace {

int truncClamped(double v) {
    // NaN is the only value unequal to itself. It becomes 0 because neither clamp nor the int cast
    // gives a defined result for it.
    if (!(v == v)) return 0;  // NaN
    // Clamping keeps the cast inside int range, so 1e20 becomes 1e9.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

void setDrawArea(PictureResult& p, double w, double h) {
    // While printing, the height becomes PrintScale and the width keeps the w/h ratio. For
    // example, 800 x 600 with PrintScale 3000 gives 4000 x 3000; a zero height gives a zero width.
    if (p.PrintScale > 1.0) {
        p.DrawHeight = p.PrintScale;
        p.DrawWidth = h > 0 ? w * p.PrintScale / h : 0.0;
    } else {
        p.DrawWidth = w;
        p.DrawHeight = h;
    }
}

void beginPlanDrawing(Canvas& c, const Model& m, PictureResult& p, const PlanFrame& frame) {
    setDrawArea(p, c.width(), c.height());
    // Logical (0, -DrawHeight) lands on the top-left corner, so logical y 0 is the bottom edge and
    // the negated y values of worldToLogical rise from there.
    c.setWindowOrg(0, -truncClamped(p.DrawHeight));

    const Grid& g = m.grid;
    p.DrawMinX = 1e20;
    p.DrawMinY = 1e20;
    double extent = 0.0;
    // Gives corner point 1 of a cell whose Ccellt is 0, when every index lies inside its array;
    // otherwise it gives 0, which the loops skip.
    const auto topCorner = [&](int cell) -> int {
        if (cell > g.Ccellt.hi() || cell > g.Cpoint1.hi() || g.Ccellt[cell] != 0) return 0;
        const int pt = g.Cpoint1[cell];
        return (pt >= 1 && pt <= g.Px.hi() && pt <= g.Py.hi()) ? pt : 0;
    };
    if (g.Ccellt.allocated() && g.Cpoint1.allocated() && g.Px.allocated()) {
        for (int cell = 1; cell <= g.NoCells; ++cell)
            if (const int pt = topCorner(cell)) {
                p.DrawMinX = std::min(p.DrawMinX, g.Px[pt]);
                p.DrawMinY = std::min(p.DrawMinY, g.Py[pt]);
            }
        // This second pass needs the finished minima. extent is the larger of the x and y spans,
        // so both axes share one scale and the plan keeps its proportions.
        for (int cell = 1; cell <= g.NoCells; ++cell)
            if (const int pt = topCorner(cell))
                extent = std::max({extent, g.Py[pt] - p.DrawMinY, g.Px[pt] - p.DrawMinX});
    }
    // For example, extent 500 m, DrawHeight 600 and zoom 1 give about 1.2 units per metre. With no
    // cells, extent stays 0 and the 1e-5 avoids division by zero.
    p.DrawScale = frame.zoom * p.DrawHeight / (extent + 1e-5);
}

Point worldToLogical(const PictureResult& p, const PlanFrame& f, double x, double y) {
    return {truncClamped((x - p.DrawMinX) * p.DrawScale + f.offsetX * p.DrawWidth),
            -truncClamped((y - p.DrawMinY) * p.DrawScale + f.offsetY * p.DrawHeight)};
}

void clientToWorld(const PictureResult& p, const PlanFrame& f, int px, int py, double& x, double& y) {
    const double up = p.DrawHeight - py;  // device units above the bottom edge
    // A zero scale is taken as 1 so that the divisions below stay finite.
    const double s = p.DrawScale != 0.0 ? p.DrawScale : 1.0;
    x = (px - f.offsetX * p.DrawWidth) / s + p.DrawMinX;
    y = (up - f.offsetY * p.DrawHeight) / s + p.DrawMinY;
}

}  // namespace vemto
