/*
 * Keeps the pen, text colour, position and origin in Canvas itself and passes each drawing call to
 * the back end's protected draw hooks, skipping point lists too short to draw; drawBezierChain
 * splits a line into whole Bezier parts and a polyline tail.
 */
#include "views/canvas.h"

namespace vemto {

void Canvas::setWindowOrg(int x, int y) {
    origin_ = {x, y};
    onWindowOrg(origin_);
}

void Canvas::lineTo(int x, int y) {
    drawLine(pos_, {x, y});
    pos_ = {x, y};
}

void Canvas::polyline(std::span<const Point> pts) {
    if (pts.size() >= 2) drawPolyline(pts);
}

void Canvas::polygon(std::span<const Point> pts) {
    if (pts.size() >= 2) drawPolygon(pts);
}

void Canvas::polyBezier(std::span<const Point> pts) {
    if (pts.size() < 4) return;
    // Drops points beyond the last whole part, e.g. 8 points: (8 - 1) % 3 = 1, so 7 are drawn.
    drawBezier(pts.first(pts.size() - (pts.size() - 1) % 3));
}

void Canvas::textOut(int x, int y, std::string_view text) { drawText({x, y}, text); }

void drawBezierChain(Canvas& c, std::span<const Point> pts, bool straightLines) {
    const std::size_t n = pts.size();
    if (n < 2) return;
    if (straightLines || n < 4) {
        c.polyline(pts);
        return;
    }
    const std::size_t nb = n - (n - 1) % 3;
    c.polyBezier(pts.first(nb));
    // The tail starts at point nb - 1 so it joins the curve, e.g. n = 8, nb = 7: points 6 and 7.
    if (nb < n) c.polyline(pts.subspan(nb - 1));
}

}  // namespace vemto
