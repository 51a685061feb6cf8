// The grid editor's mouse handling.
#include "app/editor_mouse.h"

#include <cmath>

#include "app/editor_discharge.h"
#include "app/editor_state.h"
#include "model/model.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// The square of reach is 9 by 9 pixels: offsets of -4 to 4 on each axis hit, and 5 misses.
constexpr int kHitPixels = 5;  // a point is hit when both pixel distances are below this

// Device x and upward device y of world point (x, y) in a plan frame.
long deviceX(const PictureResult& p, const PlanFrame& f, double x) {
    // The world offset from the drawing's minimum, times the scale, plus the frame's offset as a
    // fraction of the drawing width, truncated toward zero. Example: DrawMinX 100, scale 2, x 110,
    // width 800, offsetX 0.25 gives 20 + 200 = 220.
    return static_cast<long>(std::trunc((x - p.DrawMinX) * p.DrawScale + p.DrawWidth * f.offsetX));
}
// Counted upward from the bottom, so callers subtract it from the drawing height before comparing
// it with a client y, which grows downward.
long deviceUpY(const PictureResult& p, const PlanFrame& f, double y) {
    return static_cast<long>(std::trunc((y - p.DrawMinY) * p.DrawScale + p.DrawHeight * f.offsetY));
}

// Strictly below kHitPixels, one axis at a time.
bool near(long device, long pixel) { return std::labs(device - pixel) < kHitPixels; }

// The first grid point (i outer, j inner, 1..NoGridLines) within reach of client pixel (px, py).
bool hitGridPoint(const Model& m, const ViewState& v, int px, int py, int& hi, int& hj) {
    const auto& g = m.grid;
    const PictureResult& p = v.picture;
    const PlanFrame f = planFrameOf(v.frames, kModeGridEditor);
    const long top = static_cast<long>(std::trunc(p.DrawHeight));
    // Bounded by the parameter and by the array's upper index; an unallocated GridX gives 0, so
    // there is no loop and no hit.
    const int ni = std::min<int>(m.par.NoGridLinesI, g.GridX.allocated() ? static_cast<int>(g.GridX.hi1()) : 0);
    const int nj = std::min<int>(m.par.NoGridLinesJ, g.GridX.allocated() ? static_cast<int>(g.GridX.hi2()) : 0);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            // GridY may cover fewer points than GridX; those points are skipped rather than read
            // out of range.
            if (!g.GridY.contains(i, j)) continue;
            if (near(deviceX(p, f, g.GridX(i, j)), px) && near(top - deviceUpY(p, f, g.GridY(i, j)), py)) {
                // Where points overlap on screen, the one with the lowest i, then the lowest j,
                // wins.
                hi = i;
                hj = j;
                return true;
            }
        }
    return false;
}

// The mouse-down pixels are kept because editorMouseUp turns the drag from them into a world
// shift. PointHit is cleared first, so a miss leaves no point to drag, though SelectedI and
// SelectedJ keep their old values.
void pick(const Model& m, ViewState& v, int px, int py) {
    EditorState& e = v.editor;
    e.MouseDownX = px;
    e.MouseDownY = py;
    e.PointHit = 0;
    int i = 0, j = 0;
    if (hitGridPoint(m, v, px, py, i, j)) {
        e.PointHit = 1;
        e.SelectedI = i;
        e.SelectedJ = j;
    }
}

// Block corner clicks: corner 4 is accepted when the corners run clockwise (world y up).
MouseOutcome blockCorner(const Model& m, EditorState& e, double x, double y) {
    MouseOutcome out{true, {}};
    // Each corner mode stores its corner at index 0 to 3 and steps to the next mode. The check
    // below runs only when that step reaches kEditorCornersDone.
    const int k = e.EditorMode - kEditorCorner1;
    e.BlockCorner[static_cast<std::size_t>(k)] = {x, y};
    e.CornersAccepted = 0;
    ++e.EditorMode;
    if (e.EditorMode != kEditorCornersDone) return out;
    e.CornersAccepted = 1;
    const auto& c = e.BlockCorner;
    // The cross product of the diagonals c0−c2 and c1−c3. Clockwise (0,0),(0,1),(1,1),(1,0) gives
    // (−1)(1) − (−1)(−1) = −2, which is accepted. The counter-clockwise order gives +2, and a
    // degenerate quad gives 0; both are rejected.
    const double s = (c[0][0] - c[2][0]) * (c[1][1] - c[3][1]) - (c[0][1] - c[2][1]) * (c[1][0] - c[3][0]);
    if (s >= 0.0) {
        out.warning = "Points given in the wrong direction, try again";
        // With a partition (MpiNumber 2 or more), addBlock already took corners 0 and 1 from the
        // koordina file, so only corners 3 and 4 are clicked again.
        e.EditorMode = m.par.MpiNumber < 2 ? kEditorCorner1 : kEditorCorner3;
        e.CornersAccepted = 0;
    }
    return out;
}

// Paints the roughness of the cells under the brush around the cell hit; nothing without the
// roughness arrays.
MouseOutcome paintRoughness(Model& m, ViewState& v, int px, int py) {
    EditorState& e = v.editor;
    e.MouseDownX = px;
    e.MouseDownY = py;
    e.PointHit = 0;
    const auto& g = m.grid;
    const int ni = std::min<int>(m.par.NoGridLinesI, g.GridX.allocated() ? static_cast<int>(g.GridX.hi1()) : 0);
    const int nj = std::min<int>(m.par.NoGridLinesJ, g.GridX.allocated() ? static_cast<int>(g.GridX.hi2()) : 0);
    // A cell needs at least two grid lines each way. GridY must reach the last point, because
    // every centre below reads corners up to (ni, nj).
    if (ni < 2 || nj < 2 || !g.GridY.contains(ni, nj)) return {};
    const PictureResult& p = v.picture;
    const PlanFrame f = planFrameOf(v.frames, kModeRoughnessEditor);
    const long top = static_cast<long>(std::trunc(p.DrawHeight));
    for (int i = 2; i <= ni; ++i)
        for (int j = 2; j <= nj; ++j) {
            // Cell (i, j) is bounded by grid points i−1..i and j−1..j; the click is matched
            // against the mean of those four points.
            const double cx = (g.GridX(i - 1, j - 1) + g.GridX(i - 1, j) + g.GridX(i, j - 1) + g.GridX(i, j)) / 4.0;
            const double cy = (g.GridY(i - 1, j - 1) + g.GridY(i - 1, j) + g.GridY(i, j - 1) + g.GridY(i, j)) / 4.0;
            if (!near(deviceX(p, f, cx), px) || !near(top - deviceUpY(p, f, cy), py)) continue;
            e.PointHit = 1;
            e.SelectedI = i;
            e.SelectedJ = j;
            auto& B = m.bed.Broughness;
            const bool arrays = B.allocated() && g.Cbedcell.allocated() && g.Croughness.allocated() && g.GridZ.allocated();
            // The cell is still selected and redrawn, but nothing is painted.
            if (!arrays) return {true, {}};
            const int k = v.display.RoughnessBrush;
            // Brush k spans i−k+1 to i+k−1, clamped to 2..ni. So k = 1 paints the hit cell and k =
            // 2 a 3 by 3 block, while k of 0 or less paints nothing.
            for (int a = std::max(2, i - k + 1); a <= std::min(ni, i + k - 1); ++a)
                for (int b = std::max(2, j - k + 1); b <= std::min(nj, j + k - 1); ++b) {
                    if (!g.GridZ.contains(a, b, 0)) continue;
                    const long c = static_cast<long>(g.GridZ(a, b, 0));
                    // Level 0 of GridZ holds the column's cell number, taken as a whole number;
                    // numbers outside 1..NoCells are skipped.
                    if (c < 1 || c > g.NoCells || !g.Cbedcell.contains(c) || !g.Croughness.contains(c)) continue;
                    const long bc = g.Cbedcell(c);
                    // The bed roughness changes only when the cell's bed cell lies in Broughness,
                    // while the cell roughness always changes.
                    if (B.contains(bc)) B(bc) = e.RoughnessBrushValue;
                    m.grid.Croughness(c) = e.RoughnessBrushValue;
                }
            // Only the first cell whose centre is within reach is painted.
            return {true, {}};
        }
    return {};
}

}  // namespace

int nearestGeodataPoint(const Model& m, double x, double y) {
    const auto& in = m.input;
    // A negative count reads as 0; the count is also bounded by both coordinate arrays.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(in.NoGeodataPoints, 0)), in.GeodataX.size(),
                                    in.GeodataY.size()});
    int best = -1;
    double bestD = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dx = x - in.GeodataX[k], dy = y - in.GeodataY[k];
        const double d = dx * dx + dy * dy;
        // A strict comparison keeps the first of equally distant points; with no points the result
        // stays −1.
        if (best < 0 || d < bestD) best = static_cast<int>(k), bestD = d;
    }
    return best;
}

bool pressEditsModel(const ViewState& v) {
    const int mode = v.editor.EditorMode;
    // The range takes every mode numbered from kEditorDeleteGeodata to kEditorInsertSecond. The
    // corner, triangle and surface-point modes change only the editor state.
    return mode == kEditorNoMove || (mode >= kEditorDeleteGeodata && mode <= kEditorInsertSecond) ||
           mode == kEditorDischargeSide || mode == kEditorSurfaceSource || mode == kEditorRoughness;
}

// Only a release that ends a drag started on a grid point in pick mode moves grid points.
bool releaseEditsModel(const ViewState& v) { return v.editor.PointHit == 1 && v.editor.EditorMode == kEditorPick; }

MouseOutcome editorMouseDown(Model& m, ViewState& v, int px, int py, int w, int h) {
    EditorState& e = v.editor;
    PictureResult& p = v.picture;
    setDrawArea(p, w, h);
    e.ClickX = px;
    e.ClickY = h - py;  // counted upward from the client area's bottom edge
    double x = 0, y = 0;
    // World coordinates come from the grid editor's frame for every mode; the roughness brush
    // instead matches pixels in its own frame.
    clientToWorld(p, planFrameOf(v.frames, kModeGridEditor), px, py, x, y);
    auto& in = m.input;
    switch (e.EditorMode) {
    case kEditorPick: pick(m, v, px, py); return {};
    case kEditorNoMove:
        pick(m, v, px, py);
        // A full list leaves the point selected and the list unchanged, without a message.
        if (e.PointHit == 1) appendNoMovePoint(m, e.SelectedI, e.SelectedJ);
        return {true, {}};
    case kEditorCorner1:
    case kEditorCorner2:
    case kEditorCorner3:
    case kEditorCorner4: return blockCorner(m, e, x, y);
    case kEditorDeleteGeodata: deleteGeodataPoint(m, nearestGeodataPoint(m, x, y)); return {true, {}};
    // The new point takes the level set in NewPointLevel, which the info mode below fills from a
    // clicked point.
    case kEditorAddGeodata: appendGeodataPoint(m, x, y, v.display.NewPointLevel); return {true, {}};
    case kEditorInsertFirst: {
        const int n = nearestGeodataPoint(m, x, y);
        // A miss stores 0 and stays in this mode, so the next click tries again.
        e.FirstGeodataPoint = std::max(n, 0);
        if (n >= 0) e.EditorMode = kEditorInsertSecond;
        return {true, {}};
    }
    case kEditorInsertSecond: {
        const int n = nearestGeodataPoint(m, x, y);
        if (n < 0) return {true, {}};
        e.SecondGeodataPoint = n;
        const std::size_t f = static_cast<std::size_t>(e.FirstGeodataPoint), s = static_cast<std::size_t>(n);
        // The first point may have been deleted since it was picked; an index past the count adds
        // nothing and keeps waiting for a second end.
        if (f >= static_cast<std::size_t>(in.NoGeodataPoints)) return {true, {}};
        const double F[3] = {in.GeodataX[f], in.GeodataY[f], in.GeodataZ[f]};
        const double S[3] = {in.GeodataX[s], in.GeodataY[s], in.GeodataZ[s]};
        // From the second end towards the first.
        static constexpr double kWeights[5][2] = {{0.17, 0.83}, {0.33, 0.67}, {0.5, 0.5}, {0.67, 0.33}, {0.83, 0.17}};
        // Five points are added between the ends. With F's z 10 and S's z 20, the first gets
        // 0.17·10 + 0.83·20 = 18.3 and the last 11.7.
        for (const auto& w : kWeights)
            appendGeodataPoint(m, w[0] * F[0] + w[1] * S[0], w[0] * F[1] + w[1] * S[1], w[0] * F[2] + w[1] * S[2]);
        // The next click starts a new pair.
        e.EditorMode = kEditorInsertFirst;
        return {true, {}};
    }
    case kEditorGeodataInfo: {
        const int n = nearestGeodataPoint(m, x, y);
        if (n >= 0) {
            e.SelectedGeodataPoint = n;
            v.display.NewPointLevel = in.GeodataZ[static_cast<std::size_t>(n)];
        }
        return {true, {}};
    }
    case kEditorSurfaceNew:
    case kEditorSurfaceMove: {
        const int n = v.display.NoSurfacePoints;
        // Surface points are numbered 1..kSurfacePointRoom. The click moves point NoSurfacePoints;
        // outside that range only the mode changes.
        if (n >= 1 && n <= kSurfacePointRoom) {
            e.SurfacePoint[static_cast<std::size_t>(n)].x = x;
            e.SurfacePoint[static_cast<std::size_t>(n)].y = y;
        }
        e.EditorMode = kEditorSurfaceMove;
        return {true, {}};
    }
    case kEditorTriangle0:
    case kEditorTriangle1:
    case kEditorTriangle2: {
        // The mode chooses corner 0, 1 or 2, and clicks replace that same corner until the mode is
        // changed elsewhere.
        const std::size_t k = static_cast<std::size_t>(e.EditorMode - kEditorTriangle0);
        e.TriangleX[k] = x;
        e.TriangleY[k] = y;
        return {true, {}};
    }
    case kEditorDischargeSide: return dischargeSideClick(m, v);
    case kEditorSurfaceSource: return surfaceSourceClick(m, v);
    case kEditorRoughness: return paintRoughness(m, v, px, py);
    default: return {};  // 14 and the values without a click action
    }
}

MouseOutcome editorMouseUp(Model& m, ViewState& v, int px, int py) {
    EditorState& e = v.editor;
    if (e.PointHit != 1 || e.EditorMode != kEditorPick) return {};
    auto& g = m.grid;
    const PictureResult& p = v.picture;
    const int si = e.SelectedI, sj = e.SelectedJ;
    if (!g.GridX.contains(si, sj) || !g.GridY.contains(si, sj)) return {};
    if (e.ConnectPointsMode == 1) {
        // Join the picked point to every point within reach, in loop order; it ends at the last one.
        const PlanFrame f = planFrameOf(v.frames, kModeGridEditor);
        // The client y is turned upward so that it compares directly with deviceUpY.
        const long up = static_cast<long>(p.DrawHeight) - py;
        // With the +1 and the loops' ni−1, the search covers 1..min(NoGridLines−1, upper index) on
        // each axis.
        const int ni = std::min<int>(m.par.NoGridLinesI, static_cast<int>(g.GridX.hi1()) + 1);
        const int nj = std::min<int>(m.par.NoGridLinesJ, static_cast<int>(g.GridX.hi2()) + 1);
        MouseOutcome out;
        for (int i = 1; i <= ni - 1; ++i)
            for (int j = 1; j <= nj - 1; ++j) {
                if ((i == si && j == sj) || !g.GridY.contains(i, j)) continue;
                if (!near(deviceX(p, f, g.GridX(i, j)), px) || !near(deviceUpY(p, f, g.GridY(i, j)), up)) continue;
                e.PointHit = 0;
                out.redraw = true;
                // The order si, i, sj, j matches the connection layout below. When the list is
                // full, the warning is given once and that point is neither joined nor snapped to.
                if (!appendConnection(m, si, i, sj, j)) {
                    if (out.warning.empty()) out.warning = listFullWarning("connections", kConnectionRoom);
                    continue;
                }
                g.GridX(si, sj) = g.GridX(i, j);
                g.GridY(si, sj) = g.GridY(i, j);
            }
        return out;
    }
    if (v.display.DisplayMode != kModeGridEditor) return {};
    // The pixel drag divided by the scale is the world shift; y is subtracted because client y
    // grows downward. Example: 10 px right and 4 px down at scale 2 gives x +5, y −2.
    const double dx = (px - e.MouseDownX) / p.DrawScale;
    const double dy = (py - e.MouseDownY) / p.DrawScale;
    g.GridX(si, sj) += dx;
    g.GridY(si, sj) -= dy;
    // Points joined directly to the dragged one, at either end of a connection, move by the same
    // shift; points joined only through them do not.
    const int nc = std::min<int>(g.NoConnections, static_cast<int>(g.Connections.size()));
    for (int k = 0; k < nc; ++k) {
        const auto& c = g.Connections[static_cast<std::size_t>(k)];  // I of A, I of B, J of A, J of B
        int ti = 0, tj = 0;
        if (c[1] == si && c[3] == sj) ti = c[0], tj = c[2];
        else if (c[0] == si && c[2] == sj) ti = c[1], tj = c[3];
        else continue;
        if (!g.GridX.contains(ti, tj) || !g.GridY.contains(ti, tj)) continue;
        g.GridX(ti, tj) += dx;
        g.GridY(ti, tj) -= dy;
    }
    return {true, {}};
}

}  // namespace vemto
