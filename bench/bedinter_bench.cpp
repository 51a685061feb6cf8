// Speed of the bed interpolation from measured points: 10^6 scattered points under one block of
// 500 x 100 plan cells (50,601 grid points), on one and on eight threads, beside the k-d tree
// build alone and the scan of all points for the grid points of one grid line, which is what
// every grid point would cost without the tree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "runcontrol/geodata.h"
#include "model/model.h"
#include "runcontrol/thread_count.h"

namespace {

using vemto::Model;

constexpr int kPoints = 1000000;
constexpr int kCellsI = 500, kCellsJ = 100;

// A river reach 1000 m x 200 m with the grid's points every 2 m; the measured points scattered
// over it and 10 m beyond, with a bed that slopes along and across the reach.
Model& reach() {
    static std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>();
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vemto_bedinter_bench";
        std::filesystem::create_directories(dir);
        m->run.dir = dir;
        vemto::Grid& g = m->grid;
        g.GridX.allocate(0, kCellsI + 3, 0, kCellsJ + 3);
        g.GridY.allocate(0, kCellsI + 3, 0, kCellsJ + 3);
        g.GridZ.allocate(0, kCellsI + 3, 0, kCellsJ + 3, 0, 4);
        for (int i = 0; i <= kCellsI; ++i)
            for (int j = 0; j <= kCellsJ; ++j) {
                g.GridX(i, j) = 2.0 * i;
                g.GridY(i, j) = 2.0 * j;
            }
        g.NoBlocks = 1;
        vemto::BlockRecord& b = g.Blocks[1];
        b.BlockIFirst = 1;
        b.BlockILast = kCellsI;
        b.BlockJFirst = 1;
        b.BlockJLast = kCellsJ;
        b.BlockKFirst = 1;

        vemto::InputState& in = m->input;
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> x(-10.0, 1010.0), y(-10.0, 210.0);
        in.NoGeodataPoints = kPoints;
        in.GeodataX.resize(kPoints + vemto::kGeodataSpare);
        in.GeodataY.resize(kPoints + vemto::kGeodataSpare);
        in.GeodataZ.resize(kPoints + vemto::kGeodataSpare);
        in.GeodataRemoved.assign(kPoints + vemto::kGeodataSpare, 0);
        for (int k = 0; k < kPoints; ++k) {
            const auto s = static_cast<std::size_t>(k);
            in.GeodataX[s] = x(rng);
            in.GeodataY[s] = y(rng);
            in.GeodataZ[s] = 100.0 - 0.001 * in.GeodataX[s] + 0.0001 * (in.GeodataY[s] - 100.0) * (in.GeodataY[s] - 100.0);
        }
        return m;
    }();
    return *model;
}

void BM_BedinterReach(benchmark::State& state) {
    Model& m = reach();
    vemto::applyThreadCount(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vemto::bedinter(m);
        benchmark::DoNotOptimize(m.grid.GridZ(kCellsI / 2, kCellsJ / 2, 1));
    }
    std::filesystem::remove(m.run.file("boogie.bed"));
    state.counters["grid_points_per_s"] = benchmark::Counter(
        static_cast<double>((kCellsI + 1) * (kCellsJ + 1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BedinterReach)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GeodataIndexBuild(benchmark::State& state) {
    Model& m = reach();
    for (auto _ : state) {
        vemto::GeodataIndex index(m.input.GeodataX.data(), m.input.GeodataY.data(), m.input.NoGeodataPoints);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_GeodataIndexBuild)->Unit(benchmark::kMillisecond);

// The quadrant scan of all points for the 101 grid points of one grid line.
void BM_FullScanOneGridLine(benchmark::State& state) {
    Model& m = reach();
    const vemto::InputState& in = m.input;
    for (auto _ : state) {
        double total = 0.0;
        for (int j = 0; j <= kCellsJ; ++j) {
            const double xg = m.grid.GridX(kCellsI / 2, j), yg = m.grid.GridY(kCellsI / 2, j);
            double best[4] = {1e10, 1e10, 1e10, 1e10};
            for (int k = 0; k < in.NoGeodataPoints; ++k) {
                const auto s = static_cast<std::size_t>(k);
                const double dx = in.GeodataX[s] - xg, dy = in.GeodataY[s] - yg;
                const int q = dx >= 0 ? (dy >= 0 ? 0 : 3) : (dy >= 0 ? 1 : 2);
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < best[q]) best[q] = d;
            }
            total += best[0] + best[1] + best[2] + best[3];
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["grid_points_per_s"] =
        benchmark::Counter(static_cast<double>(kCellsJ + 1), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullScanOneGridLine)->Unit(benchmark::kMillisecond);

}  // namespace
