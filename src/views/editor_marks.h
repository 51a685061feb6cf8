// What the three editor pictures (grid, discharge and roughness editor) share: the block records
// they draw, the logical position of a grid point, cell quadrilaterals, squares, diamonds and the
// five level classes of the geodata colours.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "grid/blocks.h"
#include "model/model.h"
#include "views/canvas.h"
#include "views/palette.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

inline constexpr Rgb kDarkGreen{0, 128, 0};
inline constexpr Rgb kMagenta{255, 0, 255};
inline constexpr Rgb kYellow{255, 255, 0};

// A solid pen.
inline Pen solidPen(Rgb colour, int width) { return {PenStyle::Solid, width, colour}; }

// Calls f(b) for the blocks an editor picture draws: block `current` alone when it is not 0, else
// 1..NoBlocks; the loop ends at the first record with BlockExtra > 0 (appended levels).
template <class F>
void forEachEditorBlock(const Grid& g, int current, F&& f) {
    const int first = current != 0 ? current : 1;
    const int last = std::min(current != 0 ? current : g.NoBlocks, lastBlock(g));
    for (int b = std::max(first, 1); b <= last; ++b) {
        if (block(g, b).BlockExtra > 0) break;
        f(b, block(g, b));
    }
}

// trunc(GridZ[i][j][0]) (the column's bottom cell, 0 when it has none); 0 outside the grid.
inline int bottomCellNumber(const Grid& g, long i, long j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    return static_cast<int>(std::clamp(g.GridZ(i, j, 0), -2e9, 2e9));
}

// The logical point of grid point (i, j); false when the point lies outside the structured arrays.
inline bool gridPointAt(const Grid& g, const PictureResult& p, const PlanFrame& f, long i, long j, Point& out) {
    if (!g.GridX.contains(i, j) || !g.GridY.contains(i, j)) return false;
    out = worldToLogical(p, f, g.GridX(i, j), g.GridY(i, j));
    return true;
}

// The quadrilateral of column (i, j): grid points (i - 1, j - 1), (i - 1, j), (i, j), (i, j - 1).
inline bool columnQuad(const Grid& g, const PictureResult& p, const PlanFrame& f, long i, long j,
                       std::array<Point, 4>& q) {
    return gridPointAt(g, p, f, i - 1, j - 1, q[0]) && gridPointAt(g, p, f, i - 1, j, q[1]) &&
           gridPointAt(g, p, f, i, j, q[2]) && gridPointAt(g, p, f, i, j - 1, q[3]);
}

// With the black pen, the quadrilateral of every column of the blocks the picture draws (only the
// columns with cells when wetOnly is set).
inline void drawBlockColumns(Canvas& c, const Grid& g, const ViewState& v, const PlanFrame& frame, bool wetOnly) {
    if (g.NoBlocks <= 0) return;
    c.selectPen(solidPen(kBlack, 1));
    std::array<Point, 4> q;
    forEachEditorBlock(g, v.display.CurrentBlock, [&](int, const BlockRecord& r) {
        forEachColumn(r, [&](long i, long j) {
            if ((!wetOnly || bottomCellNumber(g, i, j) > 0) && columnQuad(g, v.picture, frame, i, j, q)) c.polygon(q);
        });
    });
}

// Whether a mark reaching r device units around logical point p can touch the drawing area
// (DrawWidth x DrawHeight, logical y from -DrawHeight to 0): the geodata loops leave out the marks
// that could not be seen, which a picture zoomed into a large point set would otherwise pay for.
inline bool markVisible(const PictureResult& pr, Point p, int r) {
    return p.x >= -r && p.x <= pr.DrawWidth + r && p.y <= r && p.y >= -pr.DrawHeight - r;
}

// A filled square of half-size s around p.
inline void drawSquare(Canvas& c, Point p, int s) {
    const std::array<Point, 4> sq{Point{p.x - s, p.y - s}, Point{p.x + s, p.y - s}, Point{p.x + s, p.y + s},
                                  Point{p.x - s, p.y + s}};
    c.polygon(sq);
}

// A filled diamond of half-size 2 around p.
inline void drawDiamond(Canvas& c, Point p) {
    const std::array<Point, 4> d{Point{p.x, p.y - 2}, Point{p.x + 2, p.y}, Point{p.x, p.y + 2}, Point{p.x - 2, p.y}};
    c.polygon(d);
}

inline void drawLine(Canvas& c, Point a, Point b) {
    c.moveTo(a.x, a.y);
    c.lineTo(b.x, b.y);
}

// The four level limits zMin + k (zMax - zMin) / 5, k = 1..4.
inline std::array<double, 4> geodataClassLimits(double zMin, double zMax) {
    std::array<double, 4> l{};
    for (int k = 1; k <= 4; ++k) l[static_cast<std::size_t>(k - 1)] = zMin + k * (zMax - zMin) / 5;
    return l;
}

// The colour of level z: below limit 1 red, 2 light red, 3 green, 4 cyan, else blue (a level on a
// limit takes the higher class).
inline Rgb geodataClassColour(double z, const std::array<double, 4>& l) {
    if (z < l[0]) return kRed;
    if (z < l[1]) return kLightRed;
    if (z < l[2]) return kGreen;
    if (z < l[3]) return kCyan;
    return kBlue;
}

// A text formatted into a buffer of `room` characters with its end: at most room - 1 characters.
inline std::string_view cutText(const char* t, std::size_t room) {
    const std::string_view s(t);
    return s.substr(0, std::min(s.size(), room - 1));
}

// The number of geodata points whose x, y and z all exist.
inline long geodataCount(const Model& m) {
    const InputState& in = m.input;
    return std::max<long>(0, std::min<long>({static_cast<long>(in.NoGeodataPoints), static_cast<long>(in.GeodataX.size()),
                                             static_cast<long>(in.GeodataY.size()), static_cast<long>(in.GeodataZ.size())}));
}

// Whether geodata point k (0-based, below geodataCount) is marked removed.
inline bool geodataRemoved(const Model& m, long k) {
    const auto u = static_cast<std::size_t>(k);
    return u < m.input.GeodataRemoved.size() && m.input.GeodataRemoved[u] != 0;
}

// Every step-th geodata point not marked removed, as a diamond in its level class's colour; marks
// wholly outside the drawing area are left out.
inline void drawGeodataDiamonds(Canvas& c, const Model& m, const PictureResult& pr, const PlanFrame& frame,
                                const std::array<double, 4>& lim, long step) {
    const InputState& in = m.input;
    const long n = geodataCount(m);
    for (long k = 0; k < n; k += step) {
        if (geodataRemoved(m, k)) continue;
        const auto u = static_cast<std::size_t>(k);
        const Point at = worldToLogical(pr, frame, in.GeodataX[u], in.GeodataY[u]);
        if (!markVisible(pr, at, 3)) continue;
        c.selectPen(solidPen(geodataClassColour(in.GeodataZ[u], lim), 2));
        drawDiamond(c, at);
    }
}

}  // namespace vemto
