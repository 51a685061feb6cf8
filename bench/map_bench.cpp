// The plan map's own work on large grids: the frame with the grid lines and the velocity arrows,
// the colour squares, and the contour field with its automatic levels (the contour lines are
// traced on that field). The drawing calls go to a canvas that only counts them, so the figures
// are the map's work without the window system's painting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>

#include "counting_canvas.h"
#include "model/model.h"
#include "views/map_field.h"
#include "views/map_levels.h"
#include "views/picture.h"
#include "views/view_state.h"

#ifdef VEMTO_BENCH_QT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/qpainter_canvas.h"
#endif

namespace {

using vemto::CountingCanvas;

// One block of ni x nj water columns of 1 m with nk cells each (bottom cell first), joined to
// their neighbours on all sides; outer sides are walls, every surface has an area of 1 m2; a
// smooth velocity field that changes over the plan and the depth.
std::unique_ptr<vemto::Model> mapGrid(int ni, int nj, int nk) {
    auto m = std::make_unique<vemto::Model>();
    vemto::Grid& g = m->grid;
    const int cells = ni * nj * nk;
    g.NoCells = cells;
    m->par.NoGridLinesK = nk + 1;
    const auto cell = [&](int i, int j, int k) { return ((i - 1) * nj + (j - 1)) * nk + k + 1; };
    const int pointsPerLevel = (ni + 1) * (nj + 1);
    const auto point = [&](int i, int j, int k) { return k * pointsPerLevel + i * (nj + 1) + j + 1; };
    for (auto* a : {&g.Ccellt, &g.Ccellb, &g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Cpoint1, &g.Cpoint2, &g.Cpoint3,
                    &g.Cpoint4, &g.Csurft, &g.Csurfw, &g.Csurfe, &g.Csurfs, &g.Csurfn})
        a->allocate(0, cells);
    g.Px.allocate(0, nk * pointsPerLevel);
    g.Py.allocate(0, nk * pointsPerLevel);
    g.Farea.allocate(0, cells + 1);
    g.Fflagflow.allocate(0, cells + 1);
    const int wall = cells + 1;  // one wall surface serves every outer side
    g.Fflagflow[wall] = -1;
    m->flow.Cu.allocate(0, cells);
    m->flow.Cv.allocate(0, cells);
    for (int k = 0; k < nk; ++k)
        for (int i = 0; i <= ni; ++i)
            for (int j = 0; j <= nj; ++j) g.Px[point(i, j, k)] = i, g.Py[point(i, j, k)] = j;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            for (int k = 0; k < nk; ++k) {
                const int c = cell(i, j, k);
                g.Ccellt[c] = k + 1 < nk ? c + 1 : 0;
                g.Ccellb[c] = k > 0 ? c - 1 : 0;
                g.Ccelle[c] = i < ni ? cell(i + 1, j, k) : 0;
                g.Ccellw[c] = i > 1 ? cell(i - 1, j, k) : 0;
                g.Ccelln[c] = j < nj ? cell(i, j + 1, k) : 0;
                g.Ccells[c] = j > 1 ? cell(i, j - 1, k) : 0;
                g.Cpoint1[c] = point(i - 1, j - 1, k), g.Cpoint2[c] = point(i, j - 1, k);
                g.Cpoint3[c] = point(i, j, k), g.Cpoint4[c] = point(i - 1, j, k);
                g.Csurft[c] = c;
                g.Farea[c] = 1;
                g.Csurfw[c] = g.Csurfe[c] = g.Csurfs[c] = g.Csurfn[c] = wall;
                const double depth = 0.5 + 0.5 * (k + 1) / nk;
                m->flow.Cu[c] = depth * (1 + 0.5 * std::sin(i / 20.0) * std::cos(j / 15.0));
                m->flow.Cv[c] = depth * 0.2 * std::cos(i / 30.0 + j / 40.0);
            }
    g.GridX.allocate(0, ni + 1, 0, nj + 1);
    g.GridY.allocate(0, ni + 1, 0, nj + 1);
    g.GridZ.allocate(0, ni + 1, 0, nj + 1, 0, nk + 1);
    g.ProfileWork1.allocate(0, ni + 1, 0, nj + 1);
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) {
            g.GridX(i, j) = i, g.GridY(i, j) = j;
            g.GridZ(i, j, 1) = -1 - 0.001 * i;
            g.GridZ(i, j, nk + 1) = 0;
            if (i >= 1 && j >= 1) g.GridZ(i, j, 0) = cell(i, j, 0);
        }
    g.NoBlocks = 1;
    vemto::BlockRecord& r = g.Blocks[1];
    r.BlockIFirst = 1, r.BlockILast = ni, r.BlockJFirst = 1, r.BlockJLast = nj;
    r.BlockFirstCell = 1, r.BlockLastCell = cells, r.BlockShow = 1;
    return m;
}

void drawMapPicture(benchmark::State& state, vemto::Model& m, vemto::ViewState& v) {
    v.display.DisplayMode = vemto::kModeMap;
    long calls = 0;
    for (auto _ : state) {
        CountingCanvas c(1200, 800);
        vemto::drawScreen(c, m, v);
        calls = c.calls;
    }
    state.counters["columns"] = static_cast<double>(m.grid.NoCells) / (m.par.NoGridLinesK - 1);
    state.counters["drawing_calls"] = static_cast<double>(calls);
}

// One map picture of an ni x nj grid of 10-cell columns, the variable at level 5.
void MapPicture(benchmark::State& state, char letter, int contourPlot, int keep = 0, int ni = 500, int nj = 200) {
    auto m = mapGrid(ni, nj, 10);
    vemto::ViewState v;
    v.display.PlotVariable = letter;
    v.display.PlotLevel = 5;
    v.display.KeepPlotLevel = keep;
    v.contour.ContourPlot = contourPlot;
    drawMapPicture(state, *m, v);
}

// The grid map g of 1 M cells (100,000 columns): outlines and outer sides of every column.
void MapGrid1M(benchmark::State& state) { MapPicture(state, 'g', 0); }
// Velocity arrows V: outer sides and one arrow per column.
void MapArrows1M(benchmark::State& state) { MapPicture(state, 'V', 0); }
// Colour squares of the horizontal speed u.
void MapSquares1M(benchmark::State& state) { MapPicture(state, 'u', 1); }
// The whole contour-line picture of u (frame, field, levels, lines, title); with kept levels the
// field is each column's mean down to the level.
void MapContourPicture1M(benchmark::State& state) { MapPicture(state, 'u', 0); }
void MapContourPictureKeptLevels1M(benchmark::State& state) { MapPicture(state, 'u', 0, 1); }
void MapContourPicture500x100(benchmark::State& state) { MapPicture(state, 'u', 0, 0, 500, 100); }
BENCHMARK(MapGrid1M)->Unit(benchmark::kMillisecond);
BENCHMARK(MapArrows1M)->Unit(benchmark::kMillisecond);
BENCHMARK(MapSquares1M)->Unit(benchmark::kMillisecond);
BENCHMARK(MapContourPicture1M)->Unit(benchmark::kMillisecond);
BENCHMARK(MapContourPictureKeptLevels1M)->Unit(benchmark::kMillisecond);
BENCHMARK(MapContourPicture500x100)->Unit(benchmark::kMillisecond);

// The field with its automatic levels alone.
void MapContourField1M(benchmark::State& state) {
    auto m = mapGrid(500, 200, 10);
    vemto::ViewState v;
    v.display.PlotVariable = 'u';
    v.display.PlotLevel = 5;
    for (auto _ : state) {
        vemto::FillGridPointField(*m, v);
        vemto::setContourLevels(*m, v.contour, m->grid.ProfileWork1);
        benchmark::DoNotOptimize(v.contour.ContourValues.data());
    }
}
BENCHMARK(MapContourField1M)->Unit(benchmark::kMillisecond);

#ifdef VEMTO_BENCH_QT
// The picture painted on an image as the window paints it (texts need a GUI application).
void paintMap(benchmark::State& state, char letter, int contourPlot) {
    static int argc = 1;
    static char name[] = "vemto_bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    auto m = mapGrid(500, 200, 10);
    vemto::ViewState v;
    v.display.DisplayMode = vemto::kModeMap;
    v.display.PlotVariable = letter;
    v.display.PlotLevel = 5;
    v.contour.ContourPlot = contourPlot;
    QImage image(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        vemto::QPainterCanvas c(painter, 1200, 800, vemto::DeviceKind::Screen);
        vemto::drawScreen(c, *m, v);
    }
}
void PaintedMapGrid1M(benchmark::State& state) { paintMap(state, 'g', 0); }
void PaintedMapArrows1M(benchmark::State& state) { paintMap(state, 'V', 0); }
void PaintedMapSquares1M(benchmark::State& state) { paintMap(state, 'u', 1); }
void PaintedMapContours1M(benchmark::State& state) { paintMap(state, 'u', 0); }
BENCHMARK(PaintedMapGrid1M)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintedMapArrows1M)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintedMapSquares1M)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintedMapContours1M)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
