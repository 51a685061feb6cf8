#include "views/contour_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "grid/cell_index.h"
#include "model/model.h"
#include "views/contour_trace.h"
#include "views/map_levels.h"
#include "views/map_values.h"
#include "views/palette.h"
#include "views/view_state.h"

namespace vemto {

namespace {

constexpr int kMaxColumns = 4999;     // the last column number of a line
constexpr int kMaxColumnCells = 499;  // cells drawn per column
constexpr int kMaxTracePoints = 1000;
constexpr int kMaxTraceSteps = 1000;

// The cell through `a` from c; 0 when there is none.
int nb(const Grid& g, const Array1<int>& a, int c) {
    if (!a.contains(c)) return 0;
    const int k = a[c];
    return cellOrZero(g, k);
}

// The last cell reached from c through `a`.
int walkTo(const Grid& g, const Array1<int>& a, int c) {
    for (int n = 0; n < g.NoCells; ++n) {
        const int k = nb(g, a, c);
        if (k == 0) break;
        c = k;
    }
    return c;
}

double get(const Array1<double>& a, long i) { return a.contains(i) ? a[i] : 0.0; }

int truncClamped(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// A place of the section tracer: quad (k, L), triangle f and entry edge d.
struct SectionPlace {
    int k = 0, L = 0, f = 0, d = 0;
};

class SectionTracer {
public:
    SectionTracer(const ContourSection& s, SectionScratch& w) : s_(s), w_(w) {}

    std::uint8_t& mark(int k, int L, int f) { return w_.marks[s_.at(k, L) * 2 + static_cast<std::size_t>(f)]; }

    ContourTriangle triangle(int k, int L, int f) const {
        const auto& y = s_.quadY[s_.at(k, L)];
        const double xl = s_.X[static_cast<std::size_t>(k - 1)], xr = s_.X[static_cast<std::size_t>(k)];
        ContourTriangle t;
        t.s = {xr, y[1]};  // LR
        t.n = {xl, y[3]};  // UL
        t.o = f == 0 ? PointD{xl, y[0]} : PointD{xr, y[2]};
        t.a = s_.node(k, L - 1);
        t.b = s_.node(k - 1, L);
        t.c = f == 0 ? s_.node(k - 1, L - 1) : s_.node(k, L);
        return t;
    }

    // Restarts the start search at the bed's first column.
    void restartSearch() { phase_ = 0, pos_ = 0, interiorK_ = 2; }

    // The first start of the level, marked; false when there is none. The search goes on from
    // the edge where the last one was found: the edges before it stay without a start, since a
    // marked triangle stays marked.
    bool findStart(double level, SectionPlace& st) {
        const auto take = [&](int k, int L, int f, int d) {
            std::uint8_t& mk = mark(k, L, f);
            if (mk != 0 || !startEdge(triangle(k, L, f), d, level)) return false;
            mk = 1;
            st = {k, L, f, d};
            return true;
        };
        const int N = s_.N, NK = s_.NK;
        for (; phase_ <= 4; ++phase_, pos_ = 0) {
            switch (phase_) {
            case 0:  // bed, columns from left to right: bottom edge, then the top edge of triangle 1
                for (; pos_ <= N - 2; ++pos_) {
                    const int k = 2 + pos_;
                    if (take(k, s_.lowest(k), 0, 1) || take(k, s_.lowest(k), 1, 2)) return true;
                }
                break;
            case 1:  // right boundary, from the lowest quad to the surface
                for (; pos_ <= NK - s_.lowest(N); ++pos_) {
                    const int L = s_.lowest(N) + pos_;
                    if (take(N, L, 1, 1) || take(N, L, 0, 2)) return true;
                }
                break;
            case 2:  // surface, columns from right to left
                for (; pos_ <= N - 2; ++pos_) {
                    const int k = N - pos_;
                    if (take(k, NK, 1, 2) || take(k, NK, 0, 1)) return true;
                }
                break;
            case 3:  // left boundary, from the surface down
                for (; pos_ <= NK - s_.lowest(2); ++pos_) {
                    const int L = NK - pos_;
                    if (take(2, L, 0, 2) || take(2, L, 1, 1)) return true;
                }
                break;
            default:  // inside, column by column from the surface down
                for (; interiorK_ <= N; ++interiorK_, pos_ = 0)
                    for (; pos_ <= NK - s_.lowest(interiorK_); ++pos_) {
                        const int k = interiorK_, L = NK - pos_;
                        if (take(k, L, 0, 1) || take(k, L, 0, 2) || take(k, L, 1, 1) || take(k, L, 1, 2)) return true;
                    }
                break;
            }
        }
        return false;
    }

    int trace(SectionPlace st, double level) {
        Point* out = w_.points.data();
        SectionPlace at = st;
        int n = 0, steps = 0;
        bool finished = false;
        for (;;) {
            const ContourTriangle t = triangle(at.k, at.L, at.f);
            out[n++] = contourCrossing(t, at.d, level);
            if (finished) break;
            std::uint8_t& mk = mark(at.k, at.L, at.f);
            if (mk != 0 && steps > 0) finished = true;
            mk = 1;
            const int e = contourExit(t, at.d, level);
            if (e == 0) break;
            if (e == 3) {
                at.f = 1 - at.f;
                at.d = 3;
            } else if (at.f == 0 && e == 1) {  // bottom edge: the quad below
                at = {at.k, at.L - 1, 1, 2};
            } else if (at.f == 1 && e == 1) {  // right edge: the next column, unless it is done
                if (at.k == s_.N || mark(at.k + 1, at.L, 0) != 0) {
                    out[n++] = contourCrossing(t, 1, level);
                    break;
                }
                at = {at.k + 1, at.L, 0, 2};
            } else if (at.f == 0) {  // left edge: the previous column, unless it is done
                if (at.k == 2 || mark(at.k - 1, at.L, 1) != 0) {
                    out[n++] = contourCrossing(t, 2, level);
                    break;
                }
                at = {at.k - 1, at.L, 1, 1};
            } else {  // top edge: the quad above
                at = {at.k, at.L + 1, 0, 1};
            }
            if (at.L > s_.NK || at.L < s_.lowest(at.k) || (at.k == st.k && at.L == st.L && at.f == st.f && steps > 0))
                finished = true;
            if (n >= kMaxTracePoints - 1) break;
            if (++steps >= kMaxTraceSteps) break;
        }
        return n;
    }

private:
    const ContourSection& s_;
    SectionScratch& w_;
    int phase_ = 0, pos_ = 0, interiorK_ = 2;  // where the start search goes on
};

// The title of the letters that have one, from the first and the last level in use.
std::string profileTitle(const Model& m, const ViewState& v) {
    const ContourSettings& cs = v.contour;
    const int last = std::clamp(cs.NoContourLevels - 1, 0, static_cast<int>(cs.ContourValues.size()) - 1);
    const double lo = cs.ContourValues[0], hi = cs.ContourValues[static_cast<std::size_t>(last)];
    const DisplayState& d = v.display;
    char t[200];
    t[0] = '\0';
    switch (d.PlotVariable) {
    case 'c': std::snprintf(t, sizeof t, "Concentration, size %d, min=%10.3e, max=%10.3e", d.PlotSize, lo, hi); break;
    case 'd': std::snprintf(t, sizeof t, "Diffusivity, min=%10.3e, max=%10.3e", lo, hi); break;
    case 'e':
        if (m.par.TurbulenceModel == 15 || m.par.TurbulenceModel == 16)
            std::snprintf(t, sizeof t, "Omega, min=%10.3e, max=%10.3e", lo, hi);
        else
            std::snprintf(t, sizeof t, "Epsilon, min=%10.3e, max=%10.3e", lo, hi);
        break;
    case 'k': std::snprintf(t, sizeof t, "Turb. kin. en., min=%10.3e, max=%10.3e", lo, hi); break;
    case 'p': std::snprintf(t, sizeof t, "Pressure, min=%10.3e Pa, max=%10.3e Pa", lo, hi); break;
    case 'q': {
        const auto& names = m.par.WQComponentName;
        const auto& raw = names[static_cast<std::size_t>(std::clamp(d.PlotWQComponent, 0, static_cast<int>(names.size()) - 1))];
        const std::string name(raw.data(), strnlen(raw.data(), raw.size()));
        std::snprintf(t, sizeof t, "%30s, min=%12e, max=%12e", name.c_str(), lo, hi);
        break;
    }
    case 'u': std::snprintf(t, sizeof t, "Horiz. velocity, min=%7.4lf m/s, max=%7.4lf m/s", lo, hi); break;
    case 'w': std::snprintf(t, sizeof t, "Vert. velocity, min=%7.4lf m/s, max=%7.4lf m/s", lo, hi); break;
    default: break;
    }
    return t;
}

// The levels of the section: the user values, the logarithmic ones or seven over the range of the
// node values of boundaries 2..N.
void setSectionLevels(ContourSettings& cs, const ContourSection& s) {
    if (setUserOrLogLevels(cs)) return;
    double lo = 1e8, hi = -1e8;
    for (int k = 2; k <= s.N; ++k)
        for (int L = 0; L <= s.NK; ++L) {
            const double v = s.node(k, L);
            if (std::isnan(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    setLinearLevels(cs, lo, hi);
}

}  // namespace

void ContourSection::resize(int n, int nk) {
    N = n;
    NK = nk;
    const std::size_t rows = static_cast<std::size_t>(N + 2), cols = static_cast<std::size_t>(NK + 2);
    mk.assign(rows, 0);
    X.assign(rows, 0);
    nodes.assign(rows * cols, std::numeric_limits<double>::quiet_NaN());
    quadY.assign(rows * cols, {0, 0, 0, 0});
}

double ContourSection::node(int k, int L) const {
    if (k < 0 || k > N + 1 || L < 0 || L > NK + 1) return std::numeric_limits<double>::quiet_NaN();
    return nodes[at(k, L)];
}

void traceSectionLevel(Canvas& c, const ContourSection& s, double level, bool straight, SectionScratch& w) {
    if (s.N < 2) return;
    w.marks.assign(static_cast<std::size_t>(s.N + 2) * static_cast<std::size_t>(s.NK + 2) * 2, 1);
    w.points.resize(kMaxTracePoints);
    SectionTracer tr(s, w);
    tr.restartSearch();
    for (int k = 2; k <= s.N; ++k)
        for (int L = s.lowest(k); L <= s.NK; ++L) tr.mark(k, L, 0) = 0, tr.mark(k, L, 1) = 0;
    const long traces = s.maxTraces > 0 ? s.maxTraces : static_cast<long>(s.N) * s.NK;
    for (long n = 0; n < traces; ++n) {
        SectionPlace st;
        if (!tr.findStart(level, st)) break;
        const int np = tr.trace(st, level);
        drawContourLine(c, std::span<const Point>(w.points.data(), static_cast<std::size_t>(np)), straight);
    }
}

void DrawContourProfile(Canvas& c, Model& m, ViewState& v) {
    DisplayState& d = v.display;
    const char letter = d.PlotVariable;
    if (letter == '\0' || std::strchr("abfmrstvyzFUVgjn", letter) != nullptr) return;
    if (d.ProfileDirection != 0) d.ProfileDirection = 1;
    const bool alongI = d.ProfileDirection == 0;
    const Grid& g = m.grid;
    const PictureResult& p = v.picture;

    // The drawing area; while printing the page height, the width in proportion.
    double W = c.width(), H = c.height();
    int pw = 1;
    if (p.PrintScale > 1.0 && H > 0) {
        pw = std::max(1, static_cast<int>(0.5 * p.PrintScale / H));
        W = W * p.PrintScale / H;
        H = std::trunc(p.PrintScale);
    }
    c.setWindowOrg(0, -truncClamped(H));
    const Pen black{PenStyle::Solid, pw, kBlack}, red{PenStyle::Solid, pw, kRed}, blue{PenStyle::Solid, pw, kBlue};

    // Scales from the cell centres' plan extent and the levels of the corner points 2.
    double xlo = 100000, xhi = -10000, ylo = 100000, yhi = -10000, zlo = 10000, zhi = -10000;
    for (int cell = 1; cell <= g.NoCells; ++cell) {
        const double x = get(g.Cxcenter, cell), y = get(g.Cycenter, cell);
        xlo = std::min(xlo, x), xhi = std::max(xhi, x), ylo = std::min(ylo, y), yhi = std::max(yhi, y);
        const int pt = g.Cpoint2.contains(cell) ? g.Cpoint2[cell] : 0;
        if (g.Pz.contains(pt) && pt >= 1) zlo = std::min(zlo, g.Pz[pt]), zhi = std::max(zhi, g.Pz[pt]);
    }
    const double factor = std::min(W / (std::max(xhi - xlo, yhi - ylo) + 1e-20), H / (zhi - zlo + 1e-20));
    const double scaleV = v.frames.ProfileScaleV * factor, scaleH = v.frames.ProfileScaleH * factor;
    const double offY = v.frames.ProfileOffsetY * H;
    const auto yOf = [&](int pt) { return g.Pz.contains(pt) && pt >= 1 ? -((g.Pz[pt] - zlo) * scaleV + offY) : -offY; };
    const auto yInt = [&](int pt) { return -truncClamped(g.Pz.contains(pt) && pt >= 1 ? (g.Pz[pt] - zlo) * scaleV + offY : offY); };

    // The line: from the top cell of ProfileCell's column back to the start of its line.
    const Array1<int>& back = alongI ? g.Ccellw : g.Ccells;
    const Array1<int>& ahead = alongI ? g.Ccelle : g.Ccelln;
    const Array1<int>& cpR = alongI ? g.Cpoint2 : g.Cpoint4;
    const Array1<int>& cpUR = alongI ? g.Cpoint6 : g.Cpoint8;
    std::vector<int> starts{0, 0};  // start cells of columns 2..N
    if (d.ProfileCell >= 1 && d.ProfileCell <= g.NoCells) {
        d.ProfileCell = walkTo(g, g.Ccellt, d.ProfileCell);
        int s = walkTo(g, g.Ccellt, walkTo(g, back, d.ProfileCell));
        while (s != 0) {
            starts.push_back(s);
            if (static_cast<int>(starts.size()) - 1 >= kMaxColumns) break;
            s = nb(g, ahead, s);
        }
    }
    const int N = std::max(1, static_cast<int>(starts.size()) - 1);
    const auto corner = [](const Array1<int>& a, int cell) { return a.contains(cell) ? a[cell] : 0; };

    // Cells per column: at most 499 and no more than the grid's levels. The section counts its
    // levels from the deepest column's bed (level 0) up to the surface (level NK, the largest cell
    // count), which keeps the work arrays as small as the line; the number of lines per level
    // stays bounded by the columns times NoGridLinesK.
    const int gridLevels = std::max(1, m.par.NoGridLinesK);
    std::vector<int> cells;  // the quads' cells, column by column from the surface down
    std::vector<std::size_t> first(static_cast<std::size_t>(N + 2), 0);
    std::vector<int> count(static_cast<std::size_t>(N + 2), 0);
    for (int k = 2; k <= N; ++k) {
        first[static_cast<std::size_t>(k)] = cells.size();
        int n = 0;
        for (int cell = starts[static_cast<std::size_t>(k)]; cell != 0 && n < kMaxColumnCells && n < gridLevels; cell = nb(g, g.Ccellb, cell), ++n)
            cells.push_back(cell);
        count[static_cast<std::size_t>(k)] = n;
    }
    first[static_cast<std::size_t>(N + 1)] = cells.size();
    const int NK = std::max(1, *std::max_element(count.begin(), count.end()));
    ContourSection s;
    s.resize(N, NK);
    s.mk = count;
    s.maxTraces = static_cast<long>(N) * gridLevels;
    const auto quadCell = [&](int k, int L) { return cells[first[static_cast<std::size_t>(k)] + static_cast<std::size_t>(NK - L)]; };

    // Outline pass: boundary positions and the edges of the cells without a neighbour.
    c.selectPen(black);
    s.X[0] = s.X[1] = truncClamped(W * v.frames.ProfileOffsetX);
    const bool colours = d.LineColourMode == 0;
    const auto edge = [&](const Pen& pen, int x0, int y0, int x1, int y1) {
        if (colours) c.selectPen(pen);
        c.moveTo(x0, y0);
        c.lineTo(x1, y1);
    };
    for (int k = 2; k <= N; ++k) {
        const int s0 = starts[static_cast<std::size_t>(k)];
        const int p1 = corner(g.Cpoint1, s0), p2 = corner(g.Cpoint2, s0);
        const double width = (g.Px.contains(p1) && g.Px.contains(p2) && g.Py.contains(p1) && g.Py.contains(p2))
                                 ? std::hypot(g.Px[p2] - g.Px[p1], g.Py[p2] - g.Py[p1])
                                 : 0.0;
        // Accumulated in integers as the boundaries are drawn, kept within +-1e9 device units.
        const long long x = static_cast<long long>(s.X[static_cast<std::size_t>(k - 1)]) + truncClamped(width * scaleH);
        s.X[static_cast<std::size_t>(k)] = static_cast<int>(std::clamp<long long>(x, -1000000000LL, 1000000000LL));
        const int xl = s.X[static_cast<std::size_t>(k - 1)], xr = s.X[static_cast<std::size_t>(k)];
        for (int L = NK; L >= s.lowest(k); --L) {
            const int cell = quadCell(k, L);
            const int c1 = corner(g.Cpoint1, cell), c2 = corner(cpR, cell), c6 = corner(cpUR, cell), c5 = corner(g.Cpoint5, cell);
            if (nb(g, g.Ccellb, cell) == 0) edge(red, xl, yInt(c1), xr, yInt(c2));
            if (nb(g, g.Ccellt, cell) == 0) edge(blue, xl, yInt(c5), xr, yInt(c6));
            if (nb(g, back, cell) == 0) edge(red, xl, yInt(c1), xl, yInt(c5));
            if (nb(g, ahead, cell) == 0) edge(red, xr, yInt(c2), xr, yInt(c6));
            s.quadY[s.at(k, L)] = {yOf(c1), yOf(c2), yOf(c6), yOf(c5)};
        }
        // The rows outside the section share the surface's and the bed's edges.
        const auto& top = s.quadY[s.at(k, NK)];
        s.quadY[s.at(k, NK + 1)] = {top[3], top[2], top[2], top[3]};
        const auto& bed = s.quadY[s.at(k, s.lowest(k))];
        s.quadY[s.at(k, s.lowest(k) - 1)] = {bed[0], bed[1], bed[1], bed[0]};
    }
    if (N < 2 || !mapLetterArraysPresent(m, letter)) return;

    // Node values: per boundary the mean of the cells around each node, the cells below a node
    // only in pairs; on a boundary beside a deeper column its nodes further down take the cell
    // above them.
    for (int k = 1; k <= N; ++k) {
        int lc = k >= 2 ? starts[static_cast<std::size_t>(k)] : 0, rc = k < N ? starts[static_cast<std::size_t>(k + 1)] : 0;
        const int depth = std::max(s.mk[static_cast<std::size_t>(std::max(k, 2))], s.mk[static_cast<std::size_t>(std::min(k + 1, N))]);
        for (int L = NK; L >= NK - depth; --L) {
            const int bl = L == NK ? 0 : nb(g, g.Ccellb, lc), br = L == NK ? 0 : nb(g, g.Ccellb, rc);
            double sum = 0, count = 0;
            if (rc != 0) sum += MapCellValue(m, d, letter, rc), count += 1;
            if (bl != 0 && br != 0) sum += MapCellValue(m, d, letter, bl) + MapCellValue(m, d, letter, br), count += 2;
            if (lc != 0) sum += MapCellValue(m, d, letter, lc), count += 1;
            s.nodes[s.at(k, L)] = sum / (count + 1e-10);
            if (L < NK) lc = nb(g, g.Ccellb, lc), rc = nb(g, g.Ccellb, rc);
        }
    }

    ContourSettings& cs = v.contour;
    setSectionLevels(cs, s);
    SectionScratch work;
    const bool straight = p.ClipboardDrawing == 1;
    const int levels = std::clamp(cs.NoContourLevels, 0, static_cast<int>(cs.ContourValues.size()));
    for (int n = 0; n < levels; ++n) {
        c.selectPen(levelPen(cs, d.LineColourMode, n, pw));
        traceSectionLevel(c, s, cs.ContourValues[static_cast<std::size_t>(n)], straight, work);
    }

    if (colours) c.setTextColor(kNavy);
    const std::string title = profileTitle(m, v);
    if (!title.empty()) c.textOut(10, -20, title);
    if (d.LegendMode != 0) drawLegend(c, cs, pw);
}

}  // namespace vemto
