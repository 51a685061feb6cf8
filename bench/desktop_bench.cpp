// The desktop program's costs that do not need a window: the processor time of a worker held at a
// pause point (it should use none), and the drawing of the text page and of a plan picture of many
// cells (what a repaint adds while a computation waits for the model).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>

#include "model/model.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/text_page.h"
#include "views/view_state.h"

namespace {

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// A worker waits at pause point 3 while each iteration sleeps 100 ms; the counter is the process's
// processor time per second of waiting (0 for a worker that sleeps).
void HeldWorkerCpu(benchmark::State& state) {
    auto m = std::make_unique<vemto::Model>();
    m->run.interactive = true;
    vemto::setPauseFlag(*m, 3);
    std::thread worker([&] { vemto::pausePoint(*m, 3, "PauseFlag = 3"); });
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += processCpuSeconds() - c0;
    }
    vemto::setPauseFlag(*m, 0);
    worker.join();
    state.counters["cpu_per_s"] = cpu / wall;
}
BENCHMARK(HeldWorkerCpu)->Iterations(10)->Unit(benchmark::kMillisecond);

void TextPage(benchmark::State& state) {
    auto m = std::make_unique<vemto::Model>();
    vemto::ViewState v;
    v.display.PlotVariable = 'u';
    for (auto _ : state) {
        vemto::RecordingCanvas c(800, 600);
        vemto::DrawTextPage(c, *m, v);
        benchmark::DoNotOptimize(c.lines().data());
    }
}
BENCHMARK(TextPage);

// The plan outline of n x n top cells.
void PlanPicture(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto m = std::make_unique<vemto::Model>();
    vemto::Grid& g = m->grid;
    const int cells = n * n;
    g.NoCells = cells;
    g.Ccellt.allocate(0, cells);
    for (auto* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4}) a->allocate(0, cells);
    g.Px.allocate(0, 4 * cells);
    g.Py.allocate(0, 4 * cells);
    for (int c = 1; c <= cells; ++c) {
        const double x = (c - 1) % n, y = (c - 1) / n;
        const double xs[4] = {x, x + 1, x + 1, x}, ys[4] = {y, y, y + 1, y + 1};
        vemto::Array1<int>* corner[4] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4};
        for (int k = 0; k < 4; ++k) {
            const int p = 4 * (c - 1) + k + 1;
            (*corner[k])[c] = p;
            g.Px[p] = xs[k];
            g.Py[p] = ys[k];
        }
    }
    // One shown block of single-cell columns: the grid map outlines every column.
    g.Ccellb.allocate(0, cells);
    g.NoBlocks = 1;
    g.Blocks[1].BlockFirstCell = 1;
    g.Blocks[1].BlockLastCell = cells;
    g.Blocks[1].BlockShow = 1;
    vemto::ViewState v;
    v.display.DisplayMode = vemto::kModeMap;
    for (auto _ : state) {
        vemto::RecordingCanvas c(800, 600);
        vemto::drawScreen(c, *m, v);
        benchmark::DoNotOptimize(c.lines().data());
    }
    state.counters["cells"] = cells;
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(PlanPicture)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
