// The contour pictures' costs: a contour map of bed levels over a block of 500 x 100 and of
// 1,000 x 100 columns (field, levels, tracing and drawing) and a contour profile of 1,000 columns
// of 20 cells with seven automatic levels, drawn on a canvas that only counts what it is given.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "counting_canvas.h"
#include "model/model.h"
#include "views/canvas.h"
#include "views/picture.h"
#include "views/view_state.h"

namespace {

using vemto::CountingCanvas;

// One block of ni x nj one-cell columns of 1 m with shared corner points and wavy bed levels.
std::unique_ptr<vemto::Model> planBlock(int ni, int nj) {
    auto m = std::make_unique<vemto::Model>();
    auto& g = m->grid;
    const int cells = ni * nj, points = (ni + 1) * (nj + 1);
    g.NoCells = cells;
    g.NoPoints = points;
    g.GridZ.allocate(0, ni + 1, 0, nj + 1, 0, 1);
    g.ProfileWork1.allocate(0, ni + 1, 0, nj + 1);
    for (auto* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Ccellt}) a->allocate(0, cells);
    g.Px.allocate(0, points);
    g.Py.allocate(0, points);
    const auto pt = [&](int i, int j) { return j * (ni + 1) + i + 1; };
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) {
            g.Px[pt(i, j)] = i, g.Py[pt(i, j)] = j;
            g.GridZ(i, j, 1) = std::sin(0.05 * i) * std::cos(0.07 * j) + 0.002 * i;
        }
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) {
            const int c = (j - 1) * ni + i;
            g.GridZ(i, j, 0) = c;
            g.Cpoint1[c] = pt(i - 1, j - 1), g.Cpoint2[c] = pt(i, j - 1), g.Cpoint3[c] = pt(i, j), g.Cpoint4[c] = pt(i - 1, j);
        }
    g.NoBlocks = 1;
    auto& r = g.Blocks[1];
    r.BlockIFirst = r.BlockJFirst = 1, r.BlockILast = ni, r.BlockJLast = nj, r.BlockShow = 1;
    r.BlockFirstCell = 1, r.BlockLastCell = cells;
    return m;
}

void ContourMap(benchmark::State& state) {
    auto m = planBlock(static_cast<int>(state.range(0)), 100);
    vemto::ViewState v;
    v.display.DisplayMode = vemto::kModeMap;
    v.display.PlotVariable = 'z';
    long points = 0;
    for (auto _ : state) {
        CountingCanvas c(1000, 800);
        vemto::drawScreen(c, *m, v);
        points = c.points;
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(ContourMap)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// A line of `columns` columns of `depth` cells of 1 m x 1 m x 0.25 m along i, the speed varying
// with depth and along the line.
std::unique_ptr<vemto::Model> sectionLine(int columns, int depth) {
    auto m = std::make_unique<vemto::Model>();
    auto& g = m->grid;
    m->par.NoGridLinesK = depth;
    const int cells = columns * depth;
    g.NoCells = cells;
    for (auto* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint5, &g.Cpoint6, &g.Ccelle, &g.Ccellw, &g.Ccellt, &g.Ccellb}) a->allocate(0, cells);
    for (auto* a : {&g.Cxcenter, &g.Cycenter, &m->flow.Cu, &m->flow.Cv}) a->allocate(0, cells);
    for (auto* a : {&g.Px, &g.Py, &g.Pz}) a->allocate(0, 4 * cells);
    int pt = 0;
    for (int n = 0; n < columns; ++n)
        for (int k = 0; k < depth; ++k) {
            const int c = n * depth + k + 1;
            const double zt = 0.25 * (depth - k);
            const double xs[4] = {double(n), n + 1.0, double(n), n + 1.0}, zs[4] = {zt - 0.25, zt - 0.25, zt, zt};
            vemto::Array1<int>* corner[4] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint5, &g.Cpoint6};
            for (int q = 0; q < 4; ++q) {
                (*corner[q])[c] = ++pt;
                g.Px[pt] = xs[q], g.Py[pt] = 0, g.Pz[pt] = zs[q];
            }
            g.Cxcenter[c] = n + 0.5, g.Cycenter[c] = 0.5;
            m->flow.Cu[c] = (zt - 0.125) * (1 + 0.5 * std::sin(0.02 * n));
            if (k > 0) g.Ccellb[c - 1] = c, g.Ccellt[c] = c - 1;
            if (n > 0) g.Ccellw[c] = c - depth, g.Ccelle[c - depth] = c;
        }
    return m;
}

void ContourProfile1000x20(benchmark::State& state) {
    auto m = sectionLine(1000, 20);
    vemto::ViewState v;
    v.display.DisplayMode = vemto::kModeContourProfile;
    v.display.PlotVariable = 'u';
    v.display.ProfileCell = 1;
    long points = 0;
    for (auto _ : state) {
        CountingCanvas c(1000, 800);
        vemto::drawScreen(c, *m, v);
        points = c.points;
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(ContourProfile1000x20)->Unit(benchmark::kMillisecond);

}  // namespace
