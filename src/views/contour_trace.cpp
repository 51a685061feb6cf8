/*
 * Implements the tracer pieces that both contour tracers share. contourCrossing turns a level into
 * an integer point on one triangle edge. contourExit picks the edge where a line leaves a
 * triangle, using the inclusive test in exitCrossed and trying edges 1, 3, 2 with the entry edge
 * skipped. drawContourLine splits a traced line at the point given by contourBezierPoints: the
 * head goes to the canvas as a Bezier chain and the tail as a polyline.
 */
#include "views/contour_trace.h"

#include <algorithm>
#include <cmath>

namespace vemto {

namespace {

// NaN is stored as 0; any other value is clamped to ±1e9 first, so the cast to int never
// overflows, and it truncates toward zero.
int truncStored(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// The corner pairs follow the edge directions: edge 1 runs O to S, edge 2 runs N to O, and edge 3
// runs S to N.
const PointD& edgeFirst(const ContourTriangle& t, int edge) { return edge == 1 ? t.o : edge == 2 ? t.n : t.s; }
const PointD& edgeSecond(const ContourTriangle& t, int edge) { return edge == 1 ? t.s : edge == 2 ? t.o : t.n; }

// The inclusive crossing test of a tracing step: the level lies between the end values or on one.
bool exitCrossed(const ContourTriangle& t, int edge, double level) {
    switch (edge) {
    case 1: return (level - t.a) * (t.c - level) >= 0;
    case 3: return (level - t.a) * (level - t.b) <= 0;
    default: return (level - t.b) * (t.c - level) >= 0;
    }
}

}  // namespace

Point contourCrossing(const ContourTriangle& t, int edge, double level) {
    const double p = edgeFirstValue(t, edge), q = edgeSecondValue(t, edge);
    // The 1e-30 keeps equal end values from dividing by zero. For p = 2, q = 6 and level 3, f = 1
    // / 4 = 0.25.
    double f = std::fabs(level - p) / (std::fabs(q - p) + 1e-30);
    f = std::clamp(f, 0.0, 1.0);  // a NaN stays NaN and is stored as 0
    const PointD& a = edgeFirst(t, edge);
    const PointD& b = edgeSecond(t, edge);
    return {truncStored(a.x + f * (b.x - a.x)), truncStored(a.y + f * (b.y - a.y))};
}

int contourExit(const ContourTriangle& t, int entry, double level) {
    for (int edge : {1, 3, 2})
        if (edge != entry && exitCrossed(t, edge, level)) return edge;
    return 0;
}

int contourBezierPoints(int n) {
    if (n < 2) return 0;
    // For n = 10, (8 / 3) = 2 gives 7 points; for n = 4 it gives 1. The cap 898 is itself of the
    // form 3m + 1.
    return std::min(3 * ((n - 2) / 3) + 1, 898);
}

void drawContourLine(Canvas& c, std::span<const Point> pts, bool straight) {
    const int n = static_cast<int>(pts.size());
    if (n < 2) return;
    const auto nb = static_cast<std::size_t>(contourBezierPoints(n));
    if (straight)
        c.polyline(pts.first(nb));
    else
        c.polyBezier(pts.first(nb));
    // The tail starts at the last Bezier point, so the two parts join. When nb is 1, the whole
    // line is this polyline.
    c.polyline(pts.subspan(nb - 1));
}

}  // namespace vemto
