// The grid editor's costs: the elliptic and smoothing generators on a block of 500 x 100 cells,
// and a click into a large set of geodata points (the nearest-point search of the delete, insert
// and information modes) and the triangle removal of 10 million points on 8 threads.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/editor_geodata.h"
#include "app/editor_mouse.h"
#include "grid/grid_generators.h"
#include "model/model.h"
#include "views/view_state.h"

namespace {

// One block of ni x nj cells on a slightly distorted lattice of 1 m.
std::unique_ptr<vemto::Model> block(int ni, int nj) {
    auto m = std::make_unique<vemto::Model>();
    auto& g = m->grid;
    g.GridX.allocate(0, ni + 1, 0, nj + 1);
    g.GridY.allocate(0, ni + 1, 0, nj + 1);
    for (int i = 0; i <= ni + 1; ++i)
        for (int j = 0; j <= nj + 1; ++j) {
            g.GridX(i, j) = i + 0.1 * ((i * 7 + j * 3) % 5 - 2) * (i > 0 && i < ni && j > 0 && j < nj);
            g.GridY(i, j) = j;
        }
    g.NoBlocks = 1;
    g.Blocks[1].BlockIFirst = g.Blocks[1].BlockJFirst = 1;
    g.Blocks[1].BlockILast = ni;
    g.Blocks[1].BlockJLast = nj;
    return m;
}

void EllipticGenerator500x100(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = block(500, 100);
        int current = 1;
        state.ResumeTiming();
        vemto::GenerateElliptic(*m, current);
        benchmark::DoNotOptimize(m->grid.GridX(250, 50));
    }
}
BENCHMARK(EllipticGenerator500x100)->Unit(benchmark::kMillisecond);

void SmoothingGenerator500x100(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = block(500, 100);
        int current = 1;
        state.ResumeTiming();
        vemto::SmoothBlockGrid(*m, current);
        benchmark::DoNotOptimize(m->grid.GridX(250, 50));
    }
}
BENCHMARK(SmoothingGenerator500x100)->Unit(benchmark::kMillisecond);

// A click in the geodata information mode among 5 million points.
void GeodataClick5M(benchmark::State& state) {
    auto m = std::make_unique<vemto::Model>();
    auto& in = m->input;
    const int n = 5000000;
    in.NoGeodataPoints = n;
    in.GeodataX.resize(n);
    in.GeodataY.resize(n);
    in.GeodataZ.resize(n);
    in.GeodataRemoved.resize(n);
    for (int k = 0; k < n; ++k) in.GeodataX[k] = k % 2237, in.GeodataY[k] = k / 2237, in.GeodataZ[k] = 0.001 * k;
    vemto::ViewState v;
    v.picture.DrawScale = 0.5;
    v.editor.EditorMode = vemto::kEditorGeodataInfo;
    for (auto _ : state) vemto::editorMouseDown(*m, v, 400, 300, 800, 600);
    benchmark::DoNotOptimize(v.editor.SelectedGeodataPoint);
}
BENCHMARK(GeodataClick5M)->Unit(benchmark::kMillisecond);

void TriangleRemoval10M8Threads(benchmark::State& state) {
    auto m = std::make_unique<vemto::Model>();
    auto& in = m->input;
    const int n = 10000000;
    in.NoGeodataPoints = n;
    in.GeodataX.resize(n);
    in.GeodataY.resize(n);
    in.GeodataRemoved.assign(n, 0);
    for (int k = 0; k < n; ++k) in.GeodataX[k] = k % 3163, in.GeodataY[k] = k / 3163;
    vemto::EditorState e;
    e.TriangleX = {100, 3000, 200, 0};
    e.TriangleY = {100, 500, 3000, 0};
    for (auto _ : state) benchmark::DoNotOptimize(vemto::delGeodataValues(*m, e, 8));
}
BENCHMARK(TriangleRemoval10M8Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
