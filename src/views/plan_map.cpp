/*
 * Draws the plan map. beginMapDrawing fixes the frame, the drawing extent and the arrow scale in
 * v.picture. DrawMap then draws, in a fixed order, the grid lines, level label, discharge labels,
 * scale bar and dry block edges. Unless the letter or missing arrays end the picture there, it
 * goes on to the arrows, interpolation points, colour squares or contour lines, geodata, title,
 * legend, residuals and time. mapPens derives the pens from the print scale. mapTitle formats the
 * title from the first and last contour level through a table of letters.
 */
#include "views/plan_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "grid/blocks.h"
#include "model/model.h"
#include "views/contour_lines.h"
#include "views/map_arrows.h"
#include "views/map_field.h"
#include "views/map_geodata.h"
#include "views/map_grid_lines.h"
#include "views/map_levels.h"
#include "views/map_squares.h"
#include "views/map_values.h"
#include "views/palette.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

MapPens mapPens(double printScale, int clientHeight) {
    MapPens p;
    // The width is widened only when printing (PrintScale above 1) with a known client height. For
    // example, scale 1500 and height 500 give int(1.5) = 1, and scale 3000 gives 3. The wide pens
    // stay 2 and the dotted pen 1 at any scale.
    if (printScale > 1.0 && clientHeight > 0)
        p.w = std::max(1, static_cast<int>(0.5 * printScale / clientHeight));
    p.black = {PenStyle::Solid, p.w, kBlack};
    p.grey = {PenStyle::Solid, p.w, {128, 128, 128}};
    p.wideBlack = {PenStyle::Solid, 2, kBlack};
    p.wideGrey = {PenStyle::Solid, 2, {128, 128, 128}};
    p.dotted = {PenStyle::Dot, 1, kBlack};
    for (int k = 0; k < 7; ++k) p.classes[static_cast<std::size_t>(k)] = classPen(k, p.w);
    return p;
}

namespace {

// Corner point 1 of top cell `cell`, 0 when the cell is not a top cell or its point is missing.
int topCorner(const Grid& g, int cell) {
    // A cell past the end of either array, or one with a cell above it, gives 0. So does a point
    // outside Px or Py.
    if (cell > g.Ccellt.hi() || cell > g.Cpoint1.hi() || g.Ccellt[cell] != 0) return 0;
    const int pt = g.Cpoint1[cell];
    return (pt >= 1 && pt <= g.Px.hi() && pt <= g.Py.hi()) ? pt : 0;
}

bool haveTopCells(const Grid& g) { return g.Ccellt.allocated() && g.Cpoint1.allocated() && g.Px.allocated() && g.Py.allocated(); }

}  // namespace

void beginMapDrawing(Canvas& c, const Model& m, ViewState& v) {
    PictureResult& p = v.picture;
    const PlanFrame frame = planFrameOf(v.frames, kModeMap);
    beginPlanDrawing(c, m, p, frame);
    const Grid& g = m.grid;

    double fastest = 0.0;
    const FlowState& f = m.flow;
    // The fastest top-cell speed. It stays 0 when any array is missing, and the loop also stops at
    // the end of Cu or Cv.
    if (haveTopCells(g) && f.Cu.allocated() && f.Cv.allocated())
        for (int cell = 1; cell <= g.NoCells && cell <= f.Cu.hi() && cell <= f.Cv.hi(); ++cell)
            if (topCorner(g, cell)) fastest = std::max(fastest, std::sqrt(f.Cu[cell] * f.Cu[cell] + f.Cv[cell] * f.Cv[cell]));

    // With transient sediment the origin is widened to include grid point (1, 1). The scale is
    // then refitted so the largest x or y distance from the origin, over top-cell corners and
    // block 1's last grid point, fills zoom × DrawHeight. For example, height 600, zoom 1 and
    // extent 300 give a scale of about 2.
    if (m.par.TransientSediment > 0 && g.GridX.contains(1, 1) && g.GridY.contains(1, 1)) {
        p.DrawMinX = std::min(p.DrawMinX, g.GridX(1, 1));
        p.DrawMinY = std::min(p.DrawMinY, g.GridY(1, 1));
        double extent = 0.0;
        if (haveTopCells(g))
            for (int cell = 1; cell <= g.NoCells; ++cell)
                if (const int pt = topCorner(g, cell)) extent = std::max({extent, g.Py[pt] - p.DrawMinY, g.Px[pt] - p.DrawMinX});
        if (lastBlock(g) >= 1) {
            const BlockRecord& b = block(g, 1);
            if (g.GridX.contains(b.BlockILast, b.BlockJLast) && g.GridY.contains(b.BlockILast, b.BlockJLast))
                extent = std::max({extent, g.GridY(b.BlockILast, b.BlockJLast) - p.DrawMinY,
                                   g.GridX(b.BlockILast, b.BlockJLast) - p.DrawMinX});
        }
        p.DrawScale = frame.zoom * p.DrawHeight / (extent + 1e-5);
    }
    // The fastest top speed is drawn as 0.2 of the drawing height. For example, height 500 and
    // fastest speed 2.5 give 40 per unit of speed. The 1e-5 keeps the scale finite for still
    // water.
    p.MapVelocityScale = 0.2 * p.DrawHeight / (fastest + 1e-5);
}

double scaleBarLength(double drawHeight, double drawScale) {
    // Aims at 0.4 of the drawing height in world units and brings the mantissa into 1..10 by
    // powers of ten (at most ten times), then floors it. For example, height 600 and scale 2 give
    // 120, then 12 and 1.2, so the result is 1 × 100 = 100.
    double len = 0.4 * drawHeight / drawScale, f = 1.0;
    for (int n = 0; n < 10; ++n) {
        if (len > 10) {
            len = 0.1 * len;
            f = 10 * f;
        } else if (len < 1) {
            len = 10 * len;
            f = 0.1 * f;
        } else {
            break;
        }
    }
    return std::floor(len) * f;
}

namespace {

// The arguments a title format takes before min and max.
enum class TitleArgs { MinMax, Level, Layer, Size, LevelSize };

// args must match the conversions in format, because the snprintf call chosen by args supplies
// exactly that argument list before min and max.
struct TitleRow {
    char letter;
    const char* format;
    TitleArgs args;
};

// The rows with the plain argument lists; `a`, `b`, `e`, `f`, `q` and `r` are formatted apart.
constexpr TitleRow kTitles[] = {
    {'A', "Reynolds number, min=%7.2lg, max=%7.2lg ", TitleArgs::MinMax},
    {'B', "Bed slope, min=%6.2lf deg., max=%7.2lf deg.", TitleArgs::MinMax},
    {'C', "Secondary current angle, min=%7.4lf , max=%7.4lf ", TitleArgs::MinMax},
    {'D', "Depth-averaged velocity, min=%6.2lf m/s, max=%7.2lf m/s", TitleArgs::MinMax},
    {'E', "Residual, epsilon, level %d, min=%10.3e, max=%10.3e", TitleArgs::Level},
    {'F', "Froude number, min=%7.2lf, max=%7.2lf ", TitleArgs::MinMax},
    {'G', "Groundwater level, min=%8.5lf m, max=%8.5lf m", TitleArgs::MinMax},
    {'H', "Residual, horiz. velocity, level %d, min=%7.4lf m/s, max=%7.4lf m/s", TitleArgs::Level},
    {'I', "Vert. diffusivity, level %d, min=%10.3e, max=%10.3e", TitleArgs::Level},
    {'K', "Residual, turb. kin. en., level %d, min=%10.3e, max=%10.3e", TitleArgs::Level},
    {'L', "Thickness of bed layer %d, min=%8.3lf m, max=%8.3lf m", TitleArgs::Layer},
    {'M', "Slide movement, min=%8.5lf m, max=%8.5lf m", TitleArgs::MinMax},
    {'N', "Bed sediment solid fraction layer %d, min=%12e, max=%12e", TitleArgs::Layer},
    {'O', "Potential bed sediment concentration, size %d, min=%10.3e , max=%10.3e ", TitleArgs::Size},
    {'P', "Vegetation, level %d, min=%10.4le, max=%11.4le", TitleArgs::Level},
    {'Q', "Bed change defect, min=%8.5lf m, max=%8.5lf m", TitleArgs::MinMax},
    {'R', "Residual, pressure, level %d, min=%7.4lf kg/s, max=%7.4lf kg/s", TitleArgs::Level},
    {'S', "Angle of repose at bed, min=%8.5lf , max=%8.5lf ", TitleArgs::MinMax},
    {'W', "Residual, vert. velocity, level %d, min=%7.4lf m/s, max=%7.4lf m/s", TitleArgs::Level},
    {'c', "Concentration, level %d, size %d, min=%10.3e, max=%10.3e", TitleArgs::LevelSize},
    {'d', "Horiz. diffusivity, level %d, min=%10.3e, max=%10.3e", TitleArgs::Level},
    {'h', "Roughness/Depth, min=%7.3lf, max=%7.3lf ", TitleArgs::MinMax},
    {'i', "Vertical number of cells, min=%7.3lf, max=%7.3lf ", TitleArgs::MinMax},
    {'j', "Bed sediment cohesion, layer %d, min=%7.3lf Pa, max=%7.3lf Pa", TitleArgs::Layer},
    {'k', "Turb. kin. en., level %d, min=%10.3e, max=%10.3e", TitleArgs::Level},
    {'l', "Bed layer thickness, min=%8.3lf m, max=%8.3lf m", TitleArgs::MinMax},
    {'m', "Bed shear stress, min=%12e, max=%12e", TitleArgs::MinMax},
    {'p', "Pressure, level %d, min=%10.3e, max=%10.3e", TitleArgs::Level},
    {'s', "Bed level changes, min=%7.4lf m, max=%7.4lf m", TitleArgs::MinMax},
    {'t', "Bed sediment thickness, min=%8.3lf m, max=%8.3lf m", TitleArgs::MinMax},
    {'u', "Horiz. velocity, level %d, min=%7.4lf m/s, max=%7.4lf m/s", TitleArgs::Level},
    {'v', "Water levels, min=%7.2lf m, max=%7.2lf m", TitleArgs::MinMax},
    {'w', "Vert. velocity, level %d, min=%7.4lf m/s, max=%7.4lf m/s", TitleArgs::Level},
    {'y', "Depth, min=%8.3lf m, max=%8.3lf m", TitleArgs::MinMax},
    {'z', "Bed levels, min=%8.3lf m, max=%8.3lf m", TitleArgs::MinMax},
};

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string mapTitle(const Model& m, const ViewState& v) {
    const auto& cs = v.contour;
    // The last level's index is clamped into the vector. For example, NoContourLevels 7 gives
    // index 6.
    const int last = std::clamp(cs.NoContourLevels - 1, 0, static_cast<int>(cs.ContourValues.size()) - 1);
    const double lo = cs.ContourValues[0], hi = cs.ContourValues[static_cast<std::size_t>(last)];
    const DisplayState& d = v.display;
    // The title shows layers 1-based, so PlotBedLayer 0 appears as "layer 1".
    const int layer = d.PlotBedLayer + 1;
    char t[200];
    t[0] = '\0';
    switch (d.PlotVariable) {
    case 'a':
        // The percentile appears as a whole number, so 0.5 shows as D50. The sizes are converted
        // to millimetres by × 1000.
        std::snprintf(t, sizeof t, "Bed grain size distribution, D%2d, layer %d, min=%8.2lf mm, max=%8.2lf mm",
                      static_cast<int>(100 * m.par.GrainSizePercentile), layer, lo * 1000, hi * 1000);
        return t;
    case 'b': std::snprintf(t, sizeof t, "Bed form height, min=%8.2lf mm, max=%8.2lf mm", lo * 1000, hi * 1000); return t;
    case 'r': std::snprintf(t, sizeof t, "Roughness, min=%8.2lf mm, max=%8.2lf mm", lo * 1000, hi * 1000); return t;
    case 'e':
        std::snprintf(t, sizeof t,
                      (m.par.TurbulenceModel == 15 || m.par.TurbulenceModel == 16)
                          ? "Omega, level %d, min=%10.3e, max=%10.3e"
                          : "Epsilon, level %d, min=%10.3e, max=%10.3e",
                      d.PlotLevel, lo, hi);
        return t;
    case 'f':
        // The fractions are shown as percentages (× 100), with the percent sign passed in through
        // %c.
        std::snprintf(t, sizeof t, "Bed sediment fraction, layer %d, size %d, min=%7.3lf %c, max=%7.3lf %c", layer,
                      d.PlotSize, lo * 100, '%', hi * 100, '%');
        return t;
    case 'q': {
        const auto& names = m.par.WQComponentName;
        const auto& raw = names[static_cast<std::size_t>(std::clamp(d.PlotWQComponent, 0, static_cast<int>(names.size()) - 1))];
        // strnlen stops the name at its first NUL or at the array's end, so a full array without a
        // terminator still gives a bounded string.
        const std::string name(raw.data(), strnlen(raw.data(), raw.size()));
        std::snprintf(t, sizeof t, "%30s, level %d, min=%12e, max=%12e", name.c_str(), d.PlotLevel, lo, hi);
        return t;
    }
    default: break;
    }
    // Uses the first row with the letter. A letter in no row leaves t empty, and DrawMap then
    // prints no title.
    for (const TitleRow& row : kTitles) {
        if (row.letter != d.PlotVariable) continue;
        switch (row.args) {
        case TitleArgs::MinMax: std::snprintf(t, sizeof t, row.format, lo, hi); break;
        case TitleArgs::Level: std::snprintf(t, sizeof t, row.format, d.PlotLevel, lo, hi); break;
        case TitleArgs::Layer: std::snprintf(t, sizeof t, row.format, layer, lo, hi); break;
        case TitleArgs::Size: std::snprintf(t, sizeof t, row.format, d.PlotSize, lo, hi); break;
        case TitleArgs::LevelSize: std::snprintf(t, sizeof t, row.format, d.PlotLevel, d.PlotSize, lo, hi); break;
        }
        break;
    }
    return t;
}
#pragma GCC diagnostic pop

namespace {

void drawScaleBar(Canvas& c, const PictureResult& p) {
    const double len = scaleBarLength(p.DrawHeight, p.DrawScale);
    const double px = p.DrawScale * len;
    // Clamping keeps the conversion to int in range for an extreme DrawScale.
    const int x = 10 + static_cast<int>(std::clamp(px, -1e9, 1e9));
    c.moveTo(10, -35);
    c.lineTo(10, -30);
    c.lineTo(x, -30);
    c.lineTo(x, -35);
    char t[64];
    std::snprintf(t, sizeof t, "%6.1lf m", len);
    c.textOut(20, -50, t);
}

// The border sides of the columns without cells of every shown block below level 2.
void drawDryBlockEdges(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const Grid& g = m.grid;
    const auto at = [&](long i, long j) { return worldToLogical(v.picture, frame, g.GridX(i, j), g.GridY(i, j)); };
    const auto side = [&](Point a, Point b) {
        c.moveTo(a.x, a.y);
        c.lineTo(b.x, b.y);
    };
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra != 0 || r.BlockShow != 1 || r.BlockLevel >= 2) continue;
        forEachColumn(r, [&](long i, long j) {
            // The GridZ entry at k 0 being 0 is the test for a column without cells; only such
            // columns get their border sides drawn.
            if (!g.GridZ.contains(i, j, 0) || g.GridZ(i, j, 0) != 0) return;
            if (!g.GridX.contains(i - 1, j - 1) || !g.GridX.contains(i, j) || !g.GridY.contains(i - 1, j - 1) ||
                !g.GridY.contains(i, j))
                return;
            const Point p0 = at(i - 1, j - 1), p1 = at(i, j - 1), p2 = at(i, j), p3 = at(i - 1, j);
            // Columns whose corners fall left of 0 or at 2000 or beyond in logical x are skipped.
            if (p0.x < 0 || p1.x >= 2000) return;
            // Each side is drawn only where the column lies on that edge of the block, so only the
            // block's outer border is outlined.
            if (i == r.BlockIFirst) side(p0, p3);
            if (i == r.BlockILast) side(p1, p2);
            if (j == r.BlockJFirst) side(p0, p1);
            if (j == r.BlockJLast) side(p3, p2);
        });
    }
}

void drawInterpolPoints(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const OutputState& o = m.out;
    // n is the last index to draw: NoInterpolPoints, cut to the last index of both vectors. The
    // inclusive loop therefore stays inside both.
    const long n = std::min<long>({static_cast<long>(o.NoInterpolPoints), static_cast<long>(o.InterpolX.size()) - 1,
                                   static_cast<long>(o.InterpolY.size()) - 1});
    for (long k = 0; k <= n; ++k) {
        const Point q = worldToLogical(v.picture, frame, o.InterpolX[static_cast<std::size_t>(k)], o.InterpolY[static_cast<std::size_t>(k)]);
        // Each point becomes a square 4 units across, centred on its logical position.
        const std::array<Point, 4> sq{Point{q.x + 2, q.y + 2}, Point{q.x - 2, q.y + 2}, Point{q.x - 2, q.y - 2}, Point{q.x + 2, q.y - 2}};
        c.polygon(sq);
    }
}

void drawResidualLines(Canvas& c, const Model& m) {
    static constexpr const char* kLines[6] = {"Residual x-velocity: %le", "Residual y-velocity: %le",
                                              "Residual z-velocity: %le", "Residual continuity: %le",
                                              "Residual turb. k: %le",    "Residual epsilon: %le"};
    c.setTextColor(kBlue);
    for (int k = 0; k < 6; ++k) {
        char t[70];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // MaxResidual is read at indices 1..6, one per line, drawn 15 units apart from y −360.
        std::snprintf(t, sizeof t, kLines[k], m.eq.MaxResidual[static_cast<std::size_t>(k + 1)]);
#pragma GCC diagnostic pop
        c.textOut(10, -360 + 15 * k, t);
    }
}

// '\0' is excluded because strchr finds the terminator for it, which would match every set.
bool oneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

void DrawMap(Canvas& c, Model& m, ViewState& v) {
    beginMapDrawing(c, m, v);
    const MapPens pens = mapPens(v.picture.PrintScale, c.height());
    const PlanFrame frame = planFrameOf(v.frames, kModeMap);
    DisplayState& d = v.display;
    const char var = d.PlotVariable;

    c.selectPen(pens.black);
    // Grid lines are drawn for every shown block before any early return, so even a map that stops
    // early has its frame.
    for (int b = 1; b <= lastBlock(m.grid); ++b) {
        const BlockRecord& r = block(m.grid, b);
        if (r.BlockExtra == 0 && r.BlockShow == 1) drawMapGridLines(c, m, v, pens, frame, b);
    }
    if (oneOf(var, "Vgn")) {
        char t[64];
        std::snprintf(t, sizeof t, "Level %d", d.PlotLevel);
        c.textOut(10, -20, t);
    }
    if (var == 'n') drawDischargeFaceLabels(c, m, v, frame);
    c.selectPen(pens.black);
    drawScaleBar(c, v.picture);
    if (m.par.TransientSediment > 0) {
        c.selectPen(pens.dotted);
        drawDryBlockEdges(c, m, v, frame);
        c.selectPen(pens.black);
    }
    // For 'n' and 'g' the picture ends after the frame and labels.
    if (var == 'n' || var == 'g') return;
    if (oneOf(var, "bfjah") && !m.grid.Cbedcell.allocated()) return;
    if (!mapLetterArraysPresent(m, var)) return;
    if (var == 'U' || var == 'V') {  // the velocity arrows end the picture
        drawMapArrows(c, m, v, pens, frame);
        return;
    }
    if (d.ShowInterpolPoints > 0) {
        c.selectPen(pens.classes[1]);
        drawInterpolPoints(c, m, v, frame);
    }
    // Whether the levels describe values of the map: a model without them (no cells) gets neither
    // a title nor a legend of the levels' start values.
    bool values = true;
    // DrawColourSquares also writes the seven levels into ContourValues. A false result means no
    // column gave a value.
    if (v.contour.ContourPlot == 1) values = DrawColourSquares(c, m, v, pens, frame);
    if (var == 'Z') return;  // whether squares or lines were asked for
    if (v.contour.ContourPlot == 0) {
        // The levels are set from ProfileWork1 even when the field was not filled, but lines are
        // drawn only when it was. With ContourPlot neither 0 nor 1, values stays true and the
        // title uses the levels as they stand.
        const bool filled = FillGridPointField(m, v);
        values = setContourLevels(m, v.contour, m.grid.ProfileWork1);
        if (filled) DrawContourLines(c, m, v, m.grid.ProfileWork1, pens.w, frame);
    }
    if (d.ShowGeodata == 1) drawGeodataMarks(c, m, v, pens, frame);
    // Other line colour modes keep the current text colour for the title.
    if (d.LineColourMode == 0) c.setTextColor(kNavy);
    const std::string title = values ? mapTitle(m, v) : std::string();
    if (!title.empty()) c.textOut(10, -20, title);
    if (d.LegendMode != 0 && values) drawLegend(c, v.contour, pens.w);
    // drawResidualLines sets the text colour to blue, so anything drawn after it is blue.
    if (d.ShowResidualPlot == 1) drawResidualLines(c, m);
    // The time appears only with LegendMode 1 and either a free surface or transient sediment.
    if (d.LegendMode == 1 && (m.par.FreeSurfaceOption != 0 || m.par.TransientSediment != 0)) {
        char t[64];
        std::snprintf(t, sizeof t, "Time: %10.4lf sec.", m.run.SimTime);
        c.textOut(10, -80, t);
    }
}

}  // namespace vemto
