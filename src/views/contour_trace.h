// What the two contour tracers (the map's and the contour profile's) share: the triangle with its
// three corners and values, the strict start test, the crossing point on an edge, the inclusive
// exit test in the order 1, 3, 2, and the drawing of a traced line as a Bezier chain and a polyline.
#pragma once

#include <span>

#include "views/canvas.h"

namespace vemto {

// A point in logical units held as doubles until a crossing point is stored.
struct PointD {
    double x = 0, y = 0;
};

// A triangle of a column (map) or of a section quad (profile). The diagonal runs from corner S
// (map SE, profile LR) to corner N (map NW, profile UL); O is the triangle's own corner. Edge 1
// runs O -> S, edge 2 N -> O, edge 3 (the diagonal) S -> N; a crossing point lies at the fraction
// t of the level's distance from the edge's first corner.
struct ContourTriangle {
    double a = 0, b = 0, c = 0;  // values at S, N and O
    PointD s, n, o;
};

// The start test of an edge between values p and q: strictly crossed, p < L < q or q < L < p.
inline bool startCrossed(double p, double q, double level) { return (p < level && level < q) || (q < level && level < p); }

// The values at the ends of edge 1, 2 or 3 (first corner, second corner).
inline double edgeFirstValue(const ContourTriangle& t, int edge) { return edge == 1 ? t.c : edge == 2 ? t.b : t.a; }
inline double edgeSecondValue(const ContourTriangle& t, int edge) { return edge == 1 ? t.a : edge == 2 ? t.c : t.b; }

// True when edge `edge` is a start edge at `level` (strict crossing).
inline bool startEdge(const ContourTriangle& t, int edge, double level) {
    return startCrossed(edgeFirstValue(t, edge), edgeSecondValue(t, edge), level);
}

// The crossing point of `level` on edge `edge`: t = |L - first| / (|second - first| + 1e-30),
// clamped to [0, 1], first + t (second - first), truncated to integers (clamped to +-1e9).
Point contourCrossing(const ContourTriangle& t, int edge, double level);

// The exit edge of a line that entered through `entry`: the first of edges 1, 3, 2 (the entry
// edge left out) whose end values lie on both sides of the level or on it; 0 when none does.
int contourExit(const ContourTriangle& t, int entry, double level);

// The number of leading points of a line of n points drawn as a Bezier chain: the largest 3m + 1
// below n, at most 898 (1 for n of 2 to 4: no Bezier part).
int contourBezierPoints(int n);

// Draws a traced line of n points (nothing below 2): the first contourBezierPoints(n) points as a
// Bezier chain (straight lines through them when `straight`, the clipboard copy), then the points
// from the last of them to the end as one polyline.
void drawContourLine(Canvas& c, std::span<const Point> pts, bool straight);

}  // namespace vemto
