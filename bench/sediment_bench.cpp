// Speed of the suspended-sediment kernels on the box of the flow kernels (100 x 100 water columns
// of 100 cells, one million cells), on one and on eight threads: the coefficients of three sizes
// and each form of the five-pass solver, to be read beside the triad of solver_bench.cpp.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/model.h"
#include "sediment/sediment_coeffs.h"
#include "sediment/sediment_solver.h"

namespace {

using vemto::Model;

constexpr int kColumnsI = 100, kColumnsJ = 100, kLevels = 100;
constexpr int kCells = kColumnsI * kColumnsJ * kLevels;
constexpr int kSizes = 3;
// Bytes one 7-point update of a size reads and writes: the central, top and bottom coefficients
// and the source of the size, the four shared horizontal coefficients (8 doubles), six neighbour
// numbers (6 int32), its own value read and written.
constexpr double kBytesPerCellUpdate = 8 * 8 + 6 * 4 + 2 * 8;

// Cells column by column from the bottom up, the columns in j within i; the interior surfaces
// east, north and top of each cell with a small flux, eddy viscosity 1 and a fall velocity per size.
Model& boxModel() {
    static std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>();
        vemto::Grid& g = m->grid;
        vemto::EquationSystem& e = m->eq;
        vemto::FlowState& f = m->flow;
        m->par.NoSizes = kSizes;
        for (int k = 1; k <= kSizes; ++k) m->par.FallVelocity[static_cast<std::size_t>(k)] = 0.001 * k;
        for (vemto::Array1<int>* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb})
            a->allocate(0, kCells);
        for (vemto::Array1<double>* a : {&e.Cap, &e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab, &e.Csource, &e.Cfold,
                                         &f.Cgamma, &f.CvertGamma, &f.Cu, &f.Cv})
            a->allocate(0, kCells);
        for (vemto::Array2<double>* a : {&e.CapSize, &e.CatSize, &e.CabSize, &e.Csources, &m->sed.Cconc})
            a->allocate(0, kSizes, 0, kCells);
        const int surfaces = 3 * kCells;
        for (vemto::Array1<int>* a : {&g.Fcell1, &g.Fcell2, &g.Ftype1, &g.Ftype2}) a->allocate(0, surfaces);
        for (vemto::Array1<double>* a : {&g.Farea, &g.FareaZ, &g.Fweight1, &g.Fweight2, &f.Fflux})
            a->allocate(0, surfaces);
        auto cell = [](int i, int j, int k) { return ((i - 1) * kColumnsJ + (j - 1)) * kLevels + k; };
        int s = 0;
        auto face = [&](int c1, int c2, int t1, int t2, double flux) {
            ++s;
            g.Fcell1[s] = c1;
            g.Fcell2[s] = c2;
            g.Ftype1[s] = t1;
            g.Ftype2[s] = t2;
            g.Farea[s] = 1.0;
            g.FareaZ[s] = t1 == vemto::SideTop ? 1.0 : 0.0;
            g.Fweight1[s] = g.Fweight2[s] = 0.5;
            f.Fflux[s] = flux;
        };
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
                    f.Cgamma[c] = f.CvertGamma[c] = 1.0;
                    if (g.Ccelle[c]) face(c, g.Ccelle[c], vemto::SideEast, vemto::SideWest, 0.3);
                    if (g.Ccelln[c]) face(c, g.Ccelln[c], vemto::SideNorth, vemto::SideSouth, 0.1);
                    if (g.Ccellt[c]) face(c, g.Ccellt[c], vemto::SideTop, vemto::SideBottom, 0.0);
                }
        g.NoCells = kCells;
        g.NoSurfaces = s;
        g.CellRangeFirst = 1;
        g.CellRangeLast = kCells;
        g.SurfRangeFirst = 1;
        g.SurfRangeLast = s;
        m->par.NoGridLinesK = kLevels + 1;
        e.iEquation = 7;
        vemto::ComputeSedimentCoeffs(*m, 1, s);
        for (int k = 1; k <= kSizes; ++k)
            for (int c = 1; c <= kCells; ++c) {
                e.CapSize(k, c) = 0.1 + e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.CatSize(k, c) + e.CabSize(k, c);
                e.Csources(k, c) = 0.001 * (c % 13);
            }
        e.Cf = vemto::CellField(m->sed.Cconc, 1);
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

// The coefficients of the three sizes over every surface (serial by design).
void BM_SedimentCoeffs(benchmark::State& state) {
    Model& m = boxModel();
    for (auto _ : state) {
        vemto::ComputeSedimentCoeffs(m, 1, m.grid.NoSurfaces);
        benchmark::ClobberMemory();
    }
    state.counters["surfaces/s"] =
        benchmark::Counter(static_cast<double>(m.grid.NoSurfaces) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SedimentCoeffs)->Unit(benchmark::kMillisecond)->UseRealTime();

// One call of solver2 (five passes of a forward and a backward sweep) for size 1 in the form of
// F 164 (first argument) on F 206 threads (second argument): 21 serial, 31 column partitions,
// 0 static chunks.
void BM_Solver2(benchmark::State& state) {
    Model& m = boxModel();
    m.par.SolverNumber = static_cast<int>(state.range(0));
    m.par.NoThreads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        vemto::solver2(m, 1);
        benchmark::ClobberMemory();
    }
    setCounters(state, 10.0 * kCells * static_cast<double>(state.iterations()), kBytesPerCellUpdate);
}
BENCHMARK(BM_Solver2)
    ->Args({21, 1})
    ->Args({31, 1})
    ->Args({31, 8})
    ->Args({0, 1})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
