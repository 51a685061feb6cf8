// Speed of the point Gauss-Seidel sweep and of the residual on a box grid of 100 x 100 water
// columns of 100 cells (one million cells), on one and on eight threads, beside a STREAM-like
// triad that gives the memory bandwidth of the machine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "solvers/partitions.h"
#include "model/model.h"
#include "solvers/gauss_seidel.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"

namespace {

using vemto::Model;

constexpr int kColumnsI = 100, kColumnsJ = 100, kLevels = 100;
constexpr int kCells = kColumnsI * kColumnsJ * kLevels;
// Bytes one cell update reads and writes from memory: Cap, six neighbour coefficients and
// Csource (8 doubles), six neighbour numbers (6 int32), its own value read and written.
constexpr double kBytesPerCellUpdate = 8 * 8 + 6 * 4 + 2 * 8;

// Cells numbered as the grid numbers them: column by column from the bottom up, the columns
// in j within i. A diagonally dominant 7-point system with a small source.
Model& boxModel() {
    static std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>();
        vemto::Grid& g = m->grid;
        vemto::EquationSystem& e = m->eq;
        for (vemto::Array1<int>* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb})
            a->allocate(0, kCells);
        for (vemto::Array1<double>* a : {&e.Cap, &e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab, &e.Csource, &m->flow.Cu})
            a->allocate(0, kCells);
        auto cell = [](int i, int j, int k) { return ((i - 1) * kColumnsJ + (j - 1)) * kLevels + k; };
        for (int i = 1; i <= kColumnsI; ++i)
            for (int j = 1; j <= kColumnsJ; ++j)
                for (int k = 1; k <= kLevels; ++k) {
                    const int c = cell(i, j, k);
                    g.Ccelle[c] = i < kColumnsI ? cell(i + 1, j, k) : 0;
                    g.Ccellw[c] = i > 1 ? cell(i - 1, j, k) : 0;
                    g.Ccelln[c] = j < kColumnsJ ? cell(i, j + 1, k) : 0;
                    g.Ccells[c] = j > 1 ? cell(i, j - 1, k) : 0;
                    g.Ccellt[c] = k < kLevels ? c + 1 : 0;
                    g.Ccellb[c] = k > 1 ? c - 1 : 0;
                    double sum = 0.0;
                    const std::pair<vemto::Array1<double>*, int> sides[] = {
                        {&e.Cae, g.Ccelle[c]}, {&e.Caw, g.Ccellw[c]}, {&e.Can, g.Ccelln[c]},
                        {&e.Cas, g.Ccells[c]}, {&e.Cat, g.Ccellt[c]}, {&e.Cab, g.Ccellb[c]}};
                    for (auto [a, nb] : sides) sum += (*a)[c] = nb > 0 ? 1.0 + 0.01 * (c % 7) : 0.0;
                    e.Cap[c] = sum + 0.1;
                    e.Csource[c] = 0.001 * (c % 13);
                }
        m->grid.NoCells = kCells;
        m->grid.CellRangeFirst = 1;
        m->grid.CellRangeLast = kCells;
        e.iEquation = 1;
        e.Cf = m->flow.Cu;
        e.ResidualNorm.fill(1.0);
        m->par.CellResidualFlag = 0;
        m->run.log.create("/dev/null");
        return m;
    }();
    return *model;
}

void setCounters(benchmark::State& state, double cellUpdates, double bytesPerUpdate) {
    state.counters["cells/s"] = benchmark::Counter(cellUpdates, benchmark::Counter::kIsRate);
    state.counters["bytes/cell"] = bytesPerUpdate;
    state.counters["GB/s"] = benchmark::Counter(cellUpdates * bytesPerUpdate * 1e-9, benchmark::Counter::kIsRate);
}

// One iteration of the solver: a forward and a backward pass over every cell; with threads, the
// sliced solve with one slice per thread.
void BM_GaussSeidelSweep(benchmark::State& state) {
    Model& m = boxModel();
    m.par.NoThreads = static_cast<int>(state.range(0));
    m.par.EqIterations[1] = 1;
    for (auto _ : state) {
        vemto::solver(m);
        benchmark::ClobberMemory();
    }
    setCounters(state, 2.0 * kCells * static_cast<double>(state.iterations()), kBytesPerCellUpdate);
}
BENCHMARK(BM_GaussSeidelSweep)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The residual of the 7-point system: serial, or one partition per thread summed by reduction.
void BM_Residual(benchmark::State& state) {
    Model& m = boxModel();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double sum = 0.0;
        if (threads == 0) {
            m.eq.MaxResidual[1] = 0.0;
            vemto::ComputeResidual(m, 1, kCells);
            sum = m.eq.MaxResidual[1];
        } else {
#pragma omp parallel for num_threads(threads) reduction(+ : sum) schedule(static)
            for (int p = 1; p <= threads; ++p) {
                const vemto::CellSpan r = vemto::partitionOf(1, kCells, threads, p);
                sum += vemto::ComputeResidualPart(m, r.first, r.last);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // The residual reads what an update reads and writes nothing.
    setCounters(state, kCells * static_cast<double>(state.iterations()), kBytesPerCellUpdate - 8);
}
BENCHMARK(BM_Residual)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// a = b + s c over three arrays of 8 million doubles: 24 bytes per element (the write-allocate
// read of a not counted, as STREAM counts).
void BM_Triad(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    constexpr long n = 8'000'000;
    std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
    const double s = 3.0;
    for (auto _ : state) {
#pragma omp parallel for num_threads(threads) schedule(static)
        for (long i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)] + s * c[static_cast<std::size_t>(i)];
        benchmark::ClobberMemory();
    }
    state.counters["GB/s"] = benchmark::Counter(24.0 * n * static_cast<double>(state.iterations()) * 1e-9,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Triad)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
