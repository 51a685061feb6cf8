#include "views/contour_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "views/canvas.h"
#include "views/contour_trace.h"
#include "views/map_levels.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// Room for the points of one line; a line keeps at most kMaxLinePoints - 1 of them.
constexpr int kMaxLinePoints = 10000;
constexpr int kMaxSteps = 1000;

// A place on the way of a line: column (i, j), triangle s (0 SW, 1 NE) and entry edge d.
struct TracePlace {
    long i = 0, j = 0;
    int s = 0, d = 0;
};

enum class Side { South, East, West, North };

class MapTracer {
public:
    MapTracer(const Model& m, const Array2<double>& field, const PictureResult& p, const PlanFrame& f)
        : g_(m.grid), w_(field), p_(p), f_(f) {
        const Array3<double>& z = g_.GridZ;
        i0_ = z.lo1(), j0_ = z.lo2();
        ni_ = z.hi1() - z.lo1() + 1, nj_ = z.hi2() - z.lo2() + 1;
        visited_.assign(static_cast<std::size_t>(std::max<long>(ni_, 0) * std::max<long>(nj_, 0) * 2), 0);
    }

    void clearVisits() { std::fill(visited_.begin(), visited_.end(), std::uint8_t{0}); }

    // Restarts the start search of a block at its first side.
    void restartSearch() { cursor_ = 0; }

    // The first start of the level in block r, marked visited; false when there is none. The
    // search goes on from the side where the last one was found: the sides before it stay
    // without a start, since a visited triangle stays visited.
    bool findStart(const BlockRecord& r, double level, TracePlace& st) {
        const auto take = [&](long i, long j, int s, int d) {
            std::uint8_t* f = visit(i, j, s);
            if (f == nullptr || *f != 0 || !startEdge(values(i, j, s), d, level)) return false;
            *f = 1;
            st = {i, j, s, d};
            return true;
        };
        const long i0 = r.BlockIFirst, i1 = r.BlockILast, j0 = r.BlockJFirst, j1 = r.BlockJLast;
        const long ni = i1 - i0 + 1, nj = j1 - j0 + 1;
        const long inner = std::max(0L, ni - 2) * std::max(0L, nj - 2);
        // The sides in their order: bottom row, right column, top row, left column, interior.
        for (long p = cursor_, end = 2 * ni + 2 * nj + inner; p < end; ++p) {
            cursor_ = p;
            long q = p;
            if (q < ni) {  // bottom row, i from first to last: south, else north side
                const long i = i0 + q;
                if (cells(i, j0) && (take(i, j0, 0, 1) || take(i, j0, 1, 2))) return true;
                continue;
            }
            q -= ni;
            if (q < nj) {  // right column, j from first to last: east, else west side
                const long j = j0 + q;
                if (cells(i1, j) && (take(i1, j, 1, 1) || take(i1, j, 0, 2))) return true;
                continue;
            }
            q -= nj;
            if (q < ni) {  // top row, i from last to first: north, else south side
                const long i = i1 - q;
                if (cells(i, j1) && (take(i, j1, 1, 2) || take(i, j1, 0, 1))) return true;
                continue;
            }
            q -= ni;
            if (q < nj) {  // left column, j from last to first: west, else east side
                const long j = j1 - q;
                if (cells(i0, j) && (take(i0, j, 0, 2) || take(i0, j, 1, 1))) return true;
                continue;
            }
            q -= nj;  // interior, j outer and i inner: south, west, east, north side
            const long j = j0 + 1 + q / (ni - 2), i = i0 + 1 + q % (ni - 2);
            if (cells(i, j) && (take(i, j, 0, 1) || take(i, j, 0, 2) || take(i, j, 1, 1) || take(i, j, 1, 2))) return true;
        }
        return false;
    }

    // Follows the line from its start in block r and stores its points; returns their number.
    int trace(const BlockRecord& r, TracePlace st, double level, Point* out) {
        TracePlace at = st;
        ContourTriangle t;  // corners keep their coordinates when no column supplies them
        int n = 0, steps = 0;
        bool finished = false;
        for (;;) {
            corners(at, t);
            setValues(at, t);
            out[n++] = contourCrossing(t, at.d, level);
            if (finished) break;
            std::uint8_t* f = visit(at.i, at.j, at.s);
            if (f == nullptr) break;
            if (*f != 0 && steps > 0) finished = true;
            *f = 1;
            const int e = contourExit(t, at.d, level);
            if (e == 0) break;
            if (e == 3) {
                at.s = 1 - at.s;
                at.d = 3;
            } else {
                const Side side = at.s == 0 ? (e == 1 ? Side::South : Side::West) : (e == 1 ? Side::East : Side::North);
                if (!move(r, at, side, finished)) break;
            }
            if (at.i == st.i && at.j == st.j && at.s == st.s && steps > 0) finished = true;
            if (n > kMaxLinePoints - 2) break;
            if (++steps >= kMaxSteps) break;
        }
        return n;
    }

private:
    bool cells(long i, long j) const { return bottomCell(g_, i, j) > 0; }

    double value(long i, long j) const {
        return w_.contains(i, j) ? w_(i, j) : std::numeric_limits<double>::quiet_NaN();
    }

    std::uint8_t* visit(long i, long j, int s) {
        const long a = i - i0_, b = j - j0_;
        if (a < 0 || a >= ni_ || b < 0 || b >= nj_) return nullptr;
        return &visited_[static_cast<std::size_t>((a * nj_ + b) * 2 + s)];
    }

    // a at SE, b at NW, c at the own corner (SW or NE).
    ContourTriangle values(long i, long j, int s) const {
        ContourTriangle t;
        setValues({i, j, s, 0}, t);
        return t;
    }
    void setValues(const TracePlace& at, ContourTriangle& t) const {
        t.a = value(at.i, at.j - 1);
        t.b = value(at.i - 1, at.j);
        t.c = at.s == 0 ? value(at.i - 1, at.j - 1) : value(at.i, at.j);
    }

    // Corner point `corner` of cell `cell` in logical units; false when it does not exist.
    bool corner(int cell, const Array1<int>& cp, PointD& out) const {
        if (!cp.contains(cell)) return false;
        const int pt = cp[cell];
        if (!g_.Px.contains(pt) || !g_.Py.contains(pt) || pt < 1) return false;
        out = {(g_.Px[pt] - p_.DrawMinX) * p_.DrawScale + f_.offsetX * p_.DrawWidth,
               -((g_.Py[pt] - p_.DrawMinY) * p_.DrawScale + f_.offsetY * p_.DrawHeight)};
        return true;
    }

    // The triangle's screen corners: from the column's bottom cell, or, for a column without
    // cells, from the neighbour columns that have cells (the others keep their coordinates).
    void corners(const TracePlace& at, ContourTriangle& t) const {
        if (const int cell = bottomCell(g_, at.i, at.j)) {
            corner(cell, g_.Cpoint2, t.s);
            corner(cell, g_.Cpoint4, t.n);
            corner(cell, at.s == 0 ? g_.Cpoint1 : g_.Cpoint3, t.o);
            return;
        }
        const auto borrow = [&](long i, long j, const Array1<int>& cp, PointD& p, const Array1<int>& cq, PointD& q) {
            if (const int cell = bottomCell(g_, i, j)) {
                corner(cell, cp, p);
                corner(cell, cq, q);
            }
        };
        if (at.s == 0) {  // SW (the own corner) and NW from the west column, SW and SE from the south one
            borrow(at.i - 1, at.j, g_.Cpoint2, t.o, g_.Cpoint3, t.n);
            borrow(at.i, at.j - 1, g_.Cpoint4, t.o, g_.Cpoint3, t.s);
        } else {  // SE and NE (the own corner) from the east column, NW and NE from the north one
            borrow(at.i + 1, at.j, g_.Cpoint1, t.s, g_.Cpoint4, t.o);
            borrow(at.i, at.j + 1, g_.Cpoint1, t.n, g_.Cpoint2, t.o);
        }
    }

    int neighbour(const Array1<int>& a, int c) const {
        if (!a.contains(c)) return 0;
        const int k = a[c];
        return cellOrZero(g_, k);
    }

    // Moves through a side of the column; false when the line stops at once.
    bool move(const BlockRecord& r, TracePlace& at, Side side, bool& finished) const {
        TracePlace to = at;
        switch (side) {
        case Side::South: to.j -= 1, to.s = 1, to.d = 2; break;
        case Side::East: to.i += 1, to.s = 0, to.d = 2; break;
        case Side::West: to.i -= 1, to.s = 1, to.d = 1; break;
        case Side::North: to.j += 1, to.s = 0, to.d = 1; break;
        }
        if (!g_.Bi.allocated()) {
            const long i0 = r.BlockIFirst - 1, i1 = r.BlockILast + 1, j0 = r.BlockJFirst - 1, j1 = r.BlockJLast + 1;
            if (to.i < i0 || to.i > i1 || to.j < j0 || to.j > j1) return false;
            at = to;
            if (to.i == i0 || to.i == i1 || to.j == j0 || to.j == j1 || !cells(to.i, to.j)) finished = true;
            return true;
        }
        if (cells(to.i, to.j)) {
            at = to;
            return true;
        }
        const int c0 = bottomCell(g_, at.i, at.j);
        const Array1<int>& across = side == Side::South  ? g_.Ccells
                                    : side == Side::East ? g_.Ccelle
                                    : side == Side::West ? g_.Ccellw
                                                         : g_.Ccelln;
        const int c1 = neighbour(across, c0);
        if (c1 == 0) {
            at = to;
            finished = true;
            return true;
        }
        if (lastBlock(g_) <= 1) {  // a single block: the line ends where it is
            finished = true;
            return true;
        }
        const int bc = g_.Cbedcell.contains(c1) ? g_.Cbedcell[c1] : 0;
        if (c0 == 0 || !g_.Bi.contains(bc) || !g_.Bj.contains(bc)) {
            finished = true;
            return true;
        }
        // Into the joined block: the column of c1, entered through the side of c1 that faces c0.
        TracePlace into{g_.Bi[bc], g_.Bj[bc], 0, 0};
        if (neighbour(g_.Ccelln, c1) == c0)
            into.s = 1, into.d = 2;
        else if (neighbour(g_.Ccelle, c1) == c0)
            into.s = 1, into.d = 1;
        else if (neighbour(g_.Ccellw, c1) == c0)
            into.s = 0, into.d = 2;
        else if (neighbour(g_.Ccells, c1) == c0)
            into.s = 0, into.d = 1;
        else {
            finished = true;  // c0 lies on no side of c1: the line ends where it is
            return true;
        }
        at = into;
        return true;
    }

    const Grid& g_;
    const Array2<double>& w_;
    const PictureResult& p_;
    PlanFrame f_;
    long i0_ = 0, j0_ = 0, ni_ = 0, nj_ = 0;
    std::vector<std::uint8_t> visited_;  // two flags per column position of GridZ
    long cursor_ = 0;                    // where the start search goes on
};

}  // namespace

void DrawContourLines(Canvas& c, const Model& m, const ViewState& v, const Array2<double>& field, int penWidth,
                      const PlanFrame& frame) {
    const Grid& g = m.grid;
    if (!g.GridZ.allocated()) return;
    const ContourSettings& cs = v.contour;
    const DisplayState& d = v.display;
    const bool straight = v.picture.ClipboardDrawing == 1;
    MapTracer tracer(m, field, v.picture, frame);
    std::vector<Point> pts(kMaxLinePoints);
    const int levels = std::clamp(cs.NoContourLevels, 0, static_cast<int>(cs.ContourValues.size()));
    for (int n = 0; n < levels; ++n) {
        const double level = cs.ContourValues[static_cast<std::size_t>(n)];
        tracer.clearVisits();
        for (int b = 1; b <= lastBlock(g); ++b) {
            const BlockRecord& r = block(g, b);
            if (r.BlockExtra != 0 || r.BlockShow != 1 || (d.CurrentBlock != 0 && d.CurrentBlock != b)) continue;
            c.selectPen(levelPen(cs, d.LineColourMode, n, penWidth));
            if (r.BlockFirstCell > r.BlockLastCell) continue;
            const long lines = static_cast<long>(r.BlockLastCell) - r.BlockFirstCell + 1;
            tracer.restartSearch();
            for (long k = 0; k < lines; ++k) {
                TracePlace st;
                if (!tracer.findStart(r, level, st)) break;
                const int np = tracer.trace(r, st, level, pts.data());
                drawContourLine(c, std::span<const Point>(pts.data(), static_cast<std::size_t>(np)), straight);
            }
        }
    }
}

}  // namespace vemto
