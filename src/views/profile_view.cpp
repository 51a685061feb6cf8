#include "views/profile_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "views/canvas.h"
#include "views/map_levels.h"
#include "views/palette.h"
#include "views/view_state.h"

namespace vemto {

double profileBarLength(double v) {
    double f = 1.0;
    for (int n = 0; n < 10; ++n) {
        if (v > 10) {
            v *= 0.1;
            f *= 10;
        } else if (v < 1) {
            v *= 10;
            f *= 0.1;
        } else {
            break;
        }
    }
    return std::floor(v) * f;
}

namespace {

// Truncation toward zero, clamped to the device range (a value that is not a number gives 0).
int trunc(double v) { return (v == v) ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0; }
int half(long n) { return static_cast<int>(n / 2); }  // toward zero, as the integer halvings

int at(const Array1<int>& a, long i) { return a.contains(i) ? a[i] : 0; }
double at(const Array1<double>& a, long i) { return a.contains(i) ? a[i] : 0.0; }

bool oneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The pens of one drawing, all solid of the drawing's pen width.
struct ProfilePens {
    int w = 1;
    Pen black, red, green, blue, cyan;
};

// Everything one drawing computes before its passes.
struct Section {
    const Model& m;
    ViewState& v;
    double W = 0, H = 0;
    int dir = 0;             // 0 along i, 1 along j
    bool wetDry = false;
    double zmin = 10000;
    double scaleV = 0, scaleH = 0, ucol = 0;
    double vmax = 0.01, pmax = 0.001, emax = 1e-20, wmax = 1e-7, gmax = 1e-6, kmax = 1e-7, smax = 0;
    ProfilePens pens;
    std::vector<double> columnPosition;  // left edge of column k at index k, right edge at k + 1
    bool colour = true;                  // LineColourMode 0: edges, arrows and curves select their pens

    Section(const Model& model, ViewState& view) : m(model), v(view) {}

    const Grid& g() const { return m.grid; }
    // The logical y of level z.
    int y(double z) const { return -trunc((z - zmin) * scaleV + H * v.frames.ProfileOffsetY); }
    bool inside(int x) const { return x > 0 && x < trunc(2 * W); }
    void select(const Pen& p, Canvas& c) const {
        if (colour) c.selectPen(p);
    }
};

// The column's end cell from which it is drawn: its bottom cell (following Ccellb), or its top cell
// (following Ccellt) in a wet/dry grid.
int columnStart(const Section& s, int cell) {
    const Grid& g = s.g();
    const Array1<int>& next = s.wetDry ? g.Ccellt : g.Ccellb;
    for (int n = 0; n < g.NoCells && cell >= 1 && cell <= g.NoCells; ++n) {
        const int k = at(next, cell);
        if (k < 1 || k > g.NoCells) break;
        cell = k;
    }
    return cell;
}

// The bottom (wet/dry grid: top) cell of column (i, j), 0 for none.
int columnCell(const Section& s, long i, long j) {
    const int b = bottomCell(s.g(), i, j);
    return b > 0 && s.wetDry ? columnStart(s, b) : b;
}

// Horizontal distance between points p and q.
double distance(const Grid& g, int p, int q) {
    const double dx = at(g.Px, p) - at(g.Px, q), dy = at(g.Py, p) - at(g.Py, q);
    return std::sqrt(dx * dx + dy * dy);
}

double gridDistance(const Grid& g, long i0, long j0, long i1, long j1) {
    if (!g.GridX.contains(i0, j0) || !g.GridX.contains(i1, j1) || !g.GridY.contains(i0, j0) || !g.GridY.contains(i1, j1))
        return 0.0;
    const double dx = g.GridX(i1, j1) - g.GridX(i0, j0), dy = g.GridY(i1, j1) - g.GridY(i0, j0);
    return std::sqrt(dx * dx + dy * dy);
}

double gridZ(const Grid& g, long i, long j, long k) { return g.GridZ.contains(i, j, k) ? g.GridZ(i, j, k) : 0.0; }

// Plan indices of the water column of a cell.
struct ColumnIndex {
    int bed = 0;
    long i = 0, j = 0;
};
ColumnIndex columnIndex(const Grid& g, int cell) {
    ColumnIndex r;
    r.bed = at(g.Cbedcell, cell);
    r.i = at(g.Bi, r.bed);
    r.j = at(g.Bj, r.bed);
    return r;
}

// The line a pass walks: where it starts and how it goes on.
struct LineWalk {
    int start = 0;        // start cell of the first column
    bool range = false;   // a plot range with a first I above 0
    long lastIndex = 0;   // the range's last I (direction i) or last J (direction j)
};

// The next column's start cell after the column of start cell `cell`, 0 when the line ends: the
// neighbour of the start cell itself (the layers of the grid line up from the bed, or from the
// surface in a wet/dry grid, so it is the next column's bottom or top cell).
int nextColumn(const Section& s, const LineWalk& w, int cell) {
    const Grid& g = s.g();
    int next = at(s.dir == 0 ? g.Ccelle : g.Ccelln, cell);
    if (w.range && g.Bi.allocated()) {
        if (!isCell(s.g(), next) && s.dir == 0) {
            // A missing east neighbour is bridged to the column of the next grid line.
            const ColumnIndex ci = columnIndex(g, cell);
            next = columnCell(s, ci.i + 1, ci.j);
        }
        if (isCell(s.g(), next)) {
            const ColumnIndex ci = columnIndex(g, next);
            if ((s.dir == 0 ? ci.i : ci.j) > w.lastIndex) return 0;
        }
    }
    return isCell(s.g(), next) ? next : 0;
}

// A velocity arrow from S to the tip E with its two barbs, each coordinate a chain of truncating
// halvings: the barbs lie 3/8 of the arrow back from the tip and 1/8 of it to either side.
void drawProfileArrow(Canvas& c, Point S, Point E) {
    const long sx = S.x, sy = S.y, ex = E.x, ey = E.y, dx = ex - sx;
    const int x1 = half(half(half(sx + sy + ex - ey) + sx) + ex);
    const int y1 = half(half(half(ey + dx + sy) + sy) + ey);
    const int x2 = half(ex + half(sx + half(sx - sy + ex + ey)));
    const int y2 = half(ey + half(sy + half(ey + sy - dx)));
    c.moveTo(S.x, S.y);
    c.lineTo(E.x, E.y);
    c.lineTo(x1, y1);
    c.moveTo(x2, y2);
    c.lineTo(E.x, E.y);
}

void line(Canvas& c, Point a, Point b) {
    c.moveTo(a.x, a.y);
    c.lineTo(b.x, b.y);
}

// Step 1 letters: nothing is drawn for them.
constexpr const char* kBlankLetters = "abfmrstvyzFLNjl";

void computeScales(Section& s) {
    const Model& m = s.m;
    const Grid& g = m.grid;
    PictureResult& p = s.v.picture;
    const int ref = (m.par.SlideSwitch != 0 || m.par.ShallowWater2D != 0) ? 2 : 1;
    double xmin = 100000, xmax = -10000, ymin = 100000, ymax = -10000, fastest = 0;
    const long K = m.par.NoGridLinesK;
    if (ref <= lastBlock(g)) {
        const BlockRecord& r = block(g, ref);
        for (long i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, 1)) continue;
                s.zmin = std::min(s.zmin, g.GridZ(i, j, 1));
                p.ProfileMaxDepth = std::max(p.ProfileMaxDepth, gridZ(g, i, j, K) - g.GridZ(i, j, 1));
                if (g.GridX.contains(i, j)) {
                    xmin = std::min(xmin, g.GridX(i, j));
                    xmax = std::max(xmax, g.GridX(i, j));
                }
                if (g.GridY.contains(i, j)) {
                    ymin = std::min(ymin, g.GridY(i, j));
                    ymax = std::max(ymax, g.GridY(i, j));
                }
                const long cell = static_cast<long>(std::clamp(g.GridZ(i, j, 0), -1.0, 2e9));
                const double u = at(m.flow.Cu, cell), v = at(m.flow.Cv, cell);
                fastest = std::max(fastest, std::sqrt(u * u + v * v));
            }
    }
    p.ProfileMaxDepth += 1e-20;
    p.ProfileMaxExtent = std::max(p.ProfileMaxExtent, std::max(xmax - xmin, ymax - ymin) + 1e-20);
    // A drawing without a reference block leaves the extent at 0: the scales then stay finite.
    const double extent = std::max(p.ProfileMaxExtent, 1e-20);
    s.scaleV = s.v.frames.ProfileScaleV * s.W / extent;
    s.scaleH = s.v.frames.ProfileScaleH * s.W / extent;
    s.ucol = 0.5 * s.W / std::max(1, m.par.NoGridLinesI);
    p.MapVelocityScale = 0.2 * s.H / (fastest + 1e-5);
}

void computeMaxima(Section& s) {
    const Model& m = s.m;
    const FlowState& f = m.flow;
    const int n = m.grid.NoCells;
    for (int cell = 1; cell <= n; ++cell) {
        const double u = std::fabs(at(f.Cu, cell)), v = std::fabs(at(f.Cv, cell)), w = std::fabs(at(f.Cw, cell));
        s.vmax = std::max({s.vmax, u, v, w});
        s.pmax = std::max(s.pmax, std::fabs(at(f.Cpres, cell)));
        s.emax = std::max(s.emax, at(f.Cepsilon, cell));
        s.wmax = std::max(s.wmax, w);
        s.gmax = std::max(s.gmax, at(f.Cgamma, cell));
        s.kmax = std::max(s.kmax, at(f.Ckinen, cell));
    }
    const DisplayState& d = s.v.display;
    if (d.PlotVariable == 'c' || d.PlotVariable == 'q') {
        s.smax = 1e-6;
        const Array2<double>& a = d.PlotVariable == 'c' ? m.sed.Cconc : m.wq.Ccomponent;
        const long row = d.PlotVariable == 'c' ? std::min(d.PlotSize, m.par.NoSizes) : d.PlotWQComponent;
        for (int cell = 1; cell <= n; ++cell)
            if (a.contains(row, cell)) s.smax = std::max(s.smax, a(row, cell));
    }
}

void drawScaleBars(Canvas& c, const Section& s) {
    c.selectPen(s.pens.black);
    char t[200];
    const double lh = profileBarLength(0.3 * s.H / s.scaleH);
    const int xh = 10 + trunc(s.scaleH * lh);
    c.moveTo(10, -30);
    c.lineTo(xh, -30);
    c.lineTo(xh, -35);
    std::snprintf(t, sizeof t, "%6.1lf m", lh);
    c.textOut(20, -50, t);
    const double lv = profileBarLength(0.15 * s.H / s.scaleV);
    const int yv = -30 - trunc(s.scaleV * lv);
    c.moveTo(10, -30);
    c.lineTo(10, yv);
    c.lineTo(15, yv);
    std::snprintf(t, sizeof t, "%6.2lf m", lv);
    c.textOut(20, -90, t);
}

// The four corners of a cell in the section: lower left, lower right, upper right, upper left.
std::array<Point, 4> cellQuad(const Section& s, int cell, int xL, int xR) {
    const Grid& g = s.g();
    const int lr = s.dir == 0 ? at(g.Cpoint2, cell) : at(g.Cpoint4, cell);
    const int ur = s.dir == 0 ? at(g.Cpoint6, cell) : at(g.Cpoint8, cell);
    return {Point{xL, s.y(at(g.Pz, at(g.Cpoint1, cell)))}, Point{xR, s.y(at(g.Pz, lr))}, Point{xR, s.y(at(g.Pz, ur))},
            Point{xL, s.y(at(g.Pz, at(g.Cpoint5, cell)))}};
}

// The next cell of a column upwards (wet/dry grid: downwards) from `cell`, 0 at its end.
int nextInColumn(const Section& s, int cell) {
    const Grid& g = s.g();
    if (!s.wetDry) return at(g.Ccellt, cell);
    if (s.m.par.SlideSwitch > 0 && cell - 1 >= 1 && at(g.Ccellt, cell - 1) == cell) return cell - 1;
    return at(g.Ccellb, cell);
}

void drawCell(Canvas& c, const Section& s, int cell, int xL, int xR, int special) {
    const Grid& g = s.g();
    const Model& m = s.m;
    const char var = s.v.display.PlotVariable;
    const auto q = cellQuad(s, cell, xL, xR);
    const int cx = trunc((static_cast<double>(q[0].x) + q[1].x + q[2].x + q[3].x) / 4);
    const int cy = trunc((static_cast<double>(q[0].y) + q[1].y + q[2].y + q[3].y) / 4);
    if (oneOf(var, "Gng")) {
        c.selectPen(s.pens.black);
        c.polygon(q);
        if (var == 'n') {
            char t[200];
            std::snprintf(t, sizeof t, "%5d ", cell);
            c.textOut(cx - 15, cy - 6, t);
        }
        if (var == 'G' && m.bed.CslideState.contains(cell) && m.bed.CslideState[cell] > 1)
            for (const Point& p : q) line(c, {cx, cy}, p);
    }
    if (!isCell(s.g(), at(g.Ccellb, cell))) {
        s.select(s.pens.red, c);
        line(c, q[0], q[1]);
    }
    if (!isCell(s.g(), at(g.Ccellt, cell)) && (special == 0 || special == 1)) {
        s.select(special == 0 ? s.pens.blue : s.pens.red, c);
        line(c, q[3], q[2]);
    }
    const int before = at(s.dir == 0 ? g.Ccellw : g.Ccells, cell), after = at(s.dir == 0 ? g.Ccelle : g.Ccelln, cell);
    if (!isCell(s.g(), before)) {
        s.select(s.pens.red, c);
        line(c, q[0], q[3]);
    }
    if (!isCell(s.g(), after)) {
        s.select(s.pens.red, c);
        line(c, q[1], q[2]);
    }
    if (var == 'V') {
        s.select(s.pens.green, c);
        const FlowState& f = m.flow;
        int face = at(s.dir == 0 ? g.Csurfe : g.Csurfn, cell);
        if (at(g.Farea, face) <= 1e-6) face = at(s.dir == 0 ? g.Csurfw : g.Csurfs, cell);
        const double vel = at(f.Cu, cell) * at(g.FbedVecX, face) + at(f.Cv, cell) * at(g.FbedVecY, face);
        const double k = s.v.frames.VectorScale * s.ucol / s.vmax;
        if (s.inside(cx))
            drawProfileArrow(c, {cx, cy},
                             {cx + trunc(k * vel), cy + trunc(-at(f.Cw, cell) / s.vmax * s.ucol * s.v.frames.VectorScale)});
        c.selectPen(s.pens.black);
    }
}

// The bed layers below a drawn column (transient sediment mode 3), hatched in the colour of their
// dominant size.
void drawBedLayers(Canvas& c, const Section& s, int bottom, int xL, int xR) {
    const Model& m = s.m;
    const Grid& g = s.g();
    const BedState& b = m.bed;
    const int bc = at(g.Cbedcell, bottom);
    if (!b.BnoLayers.contains(bc) || !b.BSedDistrib.allocated()) return;
    const auto q = cellQuad(s, bottom, xL, xR);
    double zl = at(g.Pz, at(g.Cpoint1, bottom)), zr = at(g.Pz, at(s.dir == 0 ? g.Cpoint2 : g.Cpoint4, bottom));
    Point upL = q[0], upR = q[1];
    for (int l = b.BnoLayers[bc]; l >= 0; --l) {
        if (!b.BSedDistrib.contains(l, 0, bc)) continue;
        const double thick = b.BSedDistrib(l, 0, bc);
        zl -= thick;
        zr -= thick;
        const Point loL{xL, s.y(zl)}, loR{xR, s.y(zr)};
        int size = 0;
        double best = 0;
        for (int k = 1; k <= m.par.NoSizes && b.BSedDistrib.contains(l, k, bc); ++k)
            if (b.BSedDistrib(l, k, bc) > best) {
                best = b.BSedDistrib(l, k, bc);
                size = k;
            }
        if (size >= 1 && size <= 7) c.selectPen(classPen(size - 1, s.pens.w));
        const std::array<Point, 4> quad{upL, upR, loR, loL};
        c.polygon(quad);
        // Hatching: from the upper edge at 0, 1/4, 1/2, 3/4 to the lower edge at 1/4, 1/2, 3/4, 1.
        const auto mid = [](Point a, Point e) { return Point{half(static_cast<long>(a.x) + e.x), half(static_cast<long>(a.y) + e.y)}; };
        const Point uH = mid(upL, upR), lH = mid(loL, loR);
        const std::array<Point, 5> up{upL, mid(upL, uH), uH, mid(uH, upR), upR};
        const std::array<Point, 5> lo{loL, mid(loL, lH), lH, mid(lH, loR), loR};
        for (std::size_t k = 0; k < 4; ++k) line(c, up[k], lo[k + 1]);
        upL = loL;
        upR = loR;
    }
}

// The bed cell of the column that starts at `cell` (the bottom cell in a wet/dry grid).
int bedCellOfColumn(const Section& s, int start) {
    if (!s.wetDry) return at(s.g().Cbedcell, start);
    int cell = start;
    for (int n = 0; n < s.g().NoCells && isCell(s.g(), at(s.g().Ccellb, cell)); ++n) cell = s.g().Ccellb[cell];
    return at(s.g().Cbedcell, cell);
}

// The dry length in front of the wet part of a slide or groundwater block's line.
double dryLength(const Section& s, int start, int passBlock) {
    const Grid& g = s.g();
    const int bed = bedCellOfColumn(s, start);
    const long i0 = at(g.Bi, bed), j0 = at(g.Bj, bed);
    double sum = 0;
    const BlockRecord& r = block(g, passBlock);
    if (s.dir == 0) {
        for (long i = 2; i <= r.BlockILast; ++i) {
            if (gridZ(g, i, j0, 0) > 0) break;
            sum += gridDistance(g, i - 1, j0, i, j0);
        }
    } else {
        for (long j = 2; j <= r.BlockJLast; ++j) {
            if (gridZ(g, i0, j + 1, 0) > 0) break;
            sum += gridDistance(g, i0, j - 1, i0, j);
        }
    }
    return sum;
}

struct PassEnd {
    int lastColumn = 1;  // the last column placed
};

PassEnd outlinePass(Canvas& c, Section& s, const LineWalk& w, int passBlock) {
    const Model& m = s.m;
    const Grid& g = s.g();
    const int special = passBlock >= 0 && passBlock <= lastBlock(g) ? block(g, passBlock).BlockSpecial : 0;
    c.selectPen(s.pens.black);
    double left = trunc(s.W * s.v.frames.ProfileOffsetX);
    if ((m.par.SlideSwitch > 0 || m.par.GroundwaterMode > 0) && passBlock + 1 <= lastBlock(g) &&
        block(g, passBlock + 1).BlockSpecial == 1 && g.Bi.allocated())
        left += s.scaleH * dryLength(s, w.start, passBlock);
    s.columnPosition.assign(3, 0.0);
    s.columnPosition[2] = left;
    PassEnd end;
    int prevBed = 0;
    for (int k = 2, cell = w.start; isCell(s.g(), cell) && k <= kProfileLastColumn; ++k) {
        const int width1 = at(g.Cpoint1, cell), width2 = at(g.Cpoint2, cell);
        s.columnPosition.push_back(s.columnPosition[static_cast<std::size_t>(k)] + distance(g, width1, width2) * s.scaleH);
        const double cpL = s.columnPosition[static_cast<std::size_t>(k)], cpR = s.columnPosition[static_cast<std::size_t>(k) + 1];
        const int xL = trunc(cpL), xR = trunc(cpR);
        end.lastColumn = k;
        if (xR >= 0 && xL < trunc(2 * s.W)) {
            int n = 0;
            for (int cc = cell; isCell(s.g(), cc) && n < kProfileCellsPerColumn; cc = nextInColumn(s, cc), ++n)
                drawCell(c, s, cc, xL, xR, special);
            if (m.par.TransientSediment == 3 && at(g.Cbedcell, 1) > 0) {
                int bottom = cell;
                if (s.wetDry)
                    for (int q = 0; q < g.NoCells && isCell(s.g(), at(g.Ccellb, bottom)); ++q) bottom = g.Ccellb[bottom];
                drawBedLayers(c, s, bottom, xL, xR);
            }
        }
        const int bed = bedCellOfColumn(s, cell);
        if (k > 2 && special > 0) {
            const double cpP = s.columnPosition[static_cast<std::size_t>(k) - 1];
            if (m.par.GroundwaterMode > 0 && m.bed.Bgroundwater.allocated()) {
                c.selectPen(s.pens.cyan);
                line(c, {trunc(cpP + cpL) / 2, s.y(at(m.bed.Bgroundwater, prevBed))},
                     {(xL + xR) / 2, s.y(at(m.bed.Bgroundwater, bed))});
            }
            if (m.par.SlideSwitch > 0 && g.GridPointFields.allocated()) {
                // The slide reference line runs through the bed levels of the grid points of the
                // columns' bed cells (not of a grid line numbered like the column counter).
                // The grid point at the column's left edge is (i - 1, j - 1) of its bed cell.
                const ColumnIndex a = columnIndex(g, cell);
                const long pi = a.i - 1, pj = a.j - 1;
                const auto field = [&](long i, long j) { return g.GridPointFields.contains(0, i, j) ? g.GridPointFields(0, i, j) : 0.0; };
                c.selectPen(s.pens.green);
                line(c, {trunc(cpP), s.y(field(s.dir == 0 ? pi - 1 : pi, s.dir == 0 ? pj : pj - 1))}, {trunc(cpL), s.y(field(pi, pj))});
            }
        }
        prevBed = bed;
        cell = nextColumn(s, w, cell);
    }
    return end;
}

// The value of a cell for the curve of the letter, in device units from the column axis.
double curveValue(const Section& s, int cell) {
    const Model& m = s.m;
    const FlowState& f = m.flow;
    const DisplayState& d = s.v.display;
    const auto& vs = s.v.frames.ProfileVarScale;
    const double u = s.ucol;
    switch (d.PlotVariable) {
    case 'c': {
        const long row = std::min(d.PlotSize, m.par.NoSizes);
        return (m.sed.Cconc.contains(row, cell) ? m.sed.Cconc(row, cell) : 0.0) / s.smax * u * vs[1];
    }
    case 'd': return at(f.Cgamma, cell) / s.gmax * u * vs[3];
    case 'e': return at(f.Cepsilon, cell) / s.emax * u * vs[6];
    case 'k': return at(f.Ckinen, cell) / s.kmax * u * vs[0];
    case 'p': return at(f.Cpres, cell) / s.pmax * u * vs[5];
    case 'q': {
        const long row = d.PlotWQComponent;
        return (m.wq.Ccomponent.contains(row, cell) ? m.wq.Ccomponent(row, cell) : 0.0) / s.smax * u * vs[8];
    }
    case 'u': return (at(f.Cu, cell) + at(f.Cv, cell)) / s.vmax * u * vs[2];
    case 'w': return at(f.Cw, cell) / s.wmax * u * vs[4];
    default: return 0.0;
    }
}

// True when the letter's curve has the arrays it reads.
bool curveArraysPresent(const Model& m, char var) {
    const FlowState& f = m.flow;
    switch (var) {
    case 'c': return m.sed.Cconc.allocated();
    case 'd': return f.Cgamma.allocated();
    case 'e': return f.Cepsilon.allocated();
    case 'k': return f.Ckinen.allocated();
    case 'p': return f.Cpres.allocated();
    case 'q': return m.wq.Ccomponent.allocated();
    case 'u': return f.Cu.allocated() && f.Cv.allocated();
    case 'w': return f.Cw.allocated();
    default: return true;
    }
}

void curvePass(Canvas& c, const Section& s, const LineWalk& w, const PassEnd& placed) {
    const Model& m = s.m;
    const Grid& g = s.g();
    const char var = s.v.display.PlotVariable;
    s.select(s.pens.green, c);
    const int yOff = trunc(s.H * s.v.frames.ProfileOffsetY);
    const auto level = [&](double z) { return -trunc((z - s.zmin) * s.scaleV) - yOff; };
    const auto point = [&](int xm, int cell) { return Point{xm + trunc(curveValue(s, cell)), level(at(g.Czcenter, cell))}; };
    const int lastColumn = std::min(placed.lastColumn, m.par.NoGridLinesI);
    for (int k = 2, start = w.start; isCell(s.g(), start) && k <= lastColumn; ++k, start = nextColumn(s, w, start)) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const int xm = trunc((s.columnPosition[kk] + s.columnPosition[kk + 1]) / 2);
        if (xm <= 0 || xm >= trunc(2 * s.W)) continue;
        // The column's bottom and top cells, and the segments between each cell and the one above.
        int bottom = start, top = start;
        int count = 2;
        if (!s.wetDry) {
            int cell = start;
            while (count < m.par.NoGridLinesK && isCell(s.g(), at(g.Ccellt, cell))) {
                const int above = g.Ccellt[cell];
                line(c, point(xm, cell), point(xm, above));
                cell = above;
                ++count;
            }
            top = cell;
        } else {
            int cell = at(g.Ccellb, start);
            while (count < m.par.NoGridLinesK && isCell(s.g(), cell)) {
                line(c, point(xm, cell), point(xm, at(g.Ccellt, cell)));
                bottom = cell;
                cell = at(g.Ccellb, cell);
                ++count;
            }
        }
        const Point pb = point(xm, bottom), pt = point(xm, top);
        const int bed = level(at(g.Czcenter, bottom) - at(g.Ckdist, bottom));
        const int surface = level(at(g.Czcenter, top) + at(g.Ckdist, top));
        c.moveTo(pb.x, pb.y);
        c.lineTo(xm, bed);
        c.lineTo(xm, surface);
        if (!oneOf(var, "ckd")) c.lineTo(pt.x, surface);
        c.lineTo(pt.x, pt.y);
    }
}

void drawLegend(Canvas& c, const Section& s) {
    const Model& m = s.m;
    const ViewState& v = s.v;
    if (v.display.LegendMode != 1) return;
    char t[200];
    if (oneOf(v.display.PlotVariable, "UV") && v.picture.MapVelocityScale > 1e-10) {
        c.selectPen(s.pens.red);
        c.setTextColor(kBlack);
        c.moveTo(10, -150);
        c.lineTo(70, -150);
        c.lineTo(50, -140);
        c.moveTo(50, -160);
        c.lineTo(70, -150);
        std::snprintf(t, sizeof t, "%10.4lg m/s", s.vmax * 60 / (v.frames.VectorScale * s.ucol + 1e-15));
        c.textOut(10, -180, t);
    }
    if (m.par.FreeSurfaceOption > 8 || m.par.SlideSwitch > 0) {
        c.selectPen(s.pens.cyan);
        std::snprintf(t, sizeof t, "Time: %10.4lf sec.", m.run.SimTime);
        c.textOut(10, -130, t);
    }
}

}  // namespace

void DrawProfile(Canvas& c, Model& m, ViewState& v) {
    DisplayState& d = v.display;
    if (oneOf(d.PlotVariable, kBlankLetters)) return;
    if (d.ProfileDirection != 0) d.ProfileDirection = 1;

    Section s(m, v);
    s.dir = d.ProfileDirection;
    s.wetDry = m.par.WetDryGridFlag == 1;
    s.colour = d.LineColourMode == 0;
    s.W = c.width();
    s.H = c.height();
    const double print = v.picture.PrintScale;
    if (print > 1 && s.H > 0) {
        s.pens.w = std::max(1, trunc(0.5 * print / s.H));
        s.W = s.W * print / s.H;
        s.H = print;
    }
    const int w = s.pens.w;
    s.pens.black = {PenStyle::Solid, w, kBlack};
    s.pens.red = {PenStyle::Solid, w, kRed};
    s.pens.green = {PenStyle::Solid, w, kGreen};
    s.pens.blue = {PenStyle::Solid, w, kBlue};
    s.pens.cyan = {PenStyle::Solid, w, kCyan};
    c.setWindowOrg(0, -trunc(s.H));

    computeScales(s);
    computeMaxima(s);
    drawScaleBars(c, s);

    const Grid& g = m.grid;
    const int first = m.par.PlotRange[0];
    PassEnd placed;
    LineWalk line;
    bool haveLine = false;
    if (g.NoBlocks > 0 && first == -1) {
        for (int b = 1; b <= lastBlock(g); ++b) {
            LineWalk pass;
            pass.start = columnStart(s, block(g, b).BlockFirstCell);
            placed = outlinePass(c, s, pass, b);
        }
    }
    // The line of the curves (and of the outline without a block-wise range).
    if (first > 0) {
        line.range = true;
        line.start = columnCell(s, first, m.par.PlotRange[2]);
        line.lastIndex = s.dir == 0 ? m.par.PlotRange[1] : m.par.PlotRange[3];
        if (isCell(s.g(), line.start)) d.ProfileCell = line.start;
    } else if (isCell(s.g(), d.ProfileCell)) {
        d.ProfileCell = columnStart(s, d.ProfileCell);
        int cell = d.ProfileCell;
        const Array1<int>& back = s.dir == 0 ? g.Ccellw : g.Ccells;
        for (int n = 0; n < g.NoCells && isCell(s.g(), at(back, cell)); ++n) cell = back[cell];
        line.start = columnStart(s, cell);
    }
    haveLine = isCell(s.g(), line.start);
    if (haveLine && !(g.NoBlocks > 0 && first == -1)) placed = outlinePass(c, s, line, g.NoBlocks);

    if (haveLine && !oneOf(d.PlotVariable, "VgnG") && m.par.NoGridLinesI >= 2 && curveArraysPresent(m, d.PlotVariable))
        curvePass(c, s, line, placed);
    drawLegend(c, s);
}

}  // namespace vemto
