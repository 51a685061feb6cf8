// Speed of the bed part of a sediment step on the 100 x 100 water columns of the one-million-cell
// box of the other sediment benchmarks: the corner pass of the bed change, the two-layer budget of
// one and of three sizes, and the multi-layer budget of three sizes. These routines touch only the
// lowest cell of each column, so the box is built one cell deep; they run on the caller's thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/model.h"
#include "sediment/bed_budget.h"
#include "sediment/bed_change.h"

namespace {

using vemto::Model;

constexpr int kColumnsI = 100, kColumnsJ = 100, kColumns = kColumnsI * kColumnsJ;
constexpr int kLayers = 3;

std::unique_ptr<Model> bedModel(int sizes) {
    auto m = std::make_unique<Model>();
    vemto::Grid& g = m->grid;
    vemto::Parameters& p = m->par;
    p.NoSizes = sizes;
    p.TimeStep = 1.0;
    p.NoGridLinesK = 3;
    p.NoBedLayers = kLayers;
    for (int s = 1; s <= sizes; ++s) {
        p.SedDiameter[static_cast<std::size_t>(s)] = 0.0005 * s;
        p.FallVelocity[static_cast<std::size_t>(s)] = 0.01 * s;
    }
    const long ni = kColumnsI + 1, nj = kColumnsJ + 1;
    g.GridZ.allocate(0, ni, 0, nj, 0, 3);
    g.GridPointFields.allocate(0, 4, 0, ni, 0, nj);
    for (vemto::Array2<double>* a : {&g.GridX, &g.GridY, &g.GridCellArea}) a->allocate(0, ni, 0, nj);
    for (vemto::Array1<int>* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb, &g.Cbedcell,
                                  &g.Bcellb, &g.Csurfb, &g.Bi, &g.Bj, &m->bed.BnoLayers})
        a->allocate(0, kColumns);
    for (vemto::Array1<double>* a : {&g.Barea, &g.Cxcenter, &g.Cycenter, &g.FareaZ, &m->bed.Bmove, &m->flow.Cu,
                                     &m->flow.Cv, &m->eq.Cae, &m->eq.Caw, &m->eq.Can, &m->eq.Cas, &m->eq.Cat})
        a->allocate(0, kColumns);
    for (vemto::Array2<double>* a : {&m->sed.Cconc, &m->sed.Bpickup, &m->sed.Bdeposit, &m->eq.CatSize,
                                     &m->bed.BmoveSize})
        a->allocate(0, sizes, 0, kColumns);
    m->bed.BsolidFraction.allocate(0, kLayers, 0, kColumns);
    m->bed.BSedDistrib.allocate(0, kLayers, 0, sizes, 0, kColumns);
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) {
            g.GridX(i, j) = i;
            g.GridY(i, j) = j;
            g.GridCellArea(i, j) = 1.0;
            g.GridZ(i, j, 1) = -1.0 - 0.01 * ((3 * i + 7 * j) % 5);
            g.GridZ(i, j, 2) = 0.0;
            g.GridPointFields(3, i, j) = -1e9;
        }
    auto cell = [](int i, int j) { return (i - 1) * kColumnsJ + j; };
    for (int i = 1; i <= kColumnsI; ++i)
        for (int j = 1; j <= kColumnsJ; ++j) {
            const int c = cell(i, j);
            g.GridZ(i, j, 0) = c;
            g.Ccelle[c] = i < kColumnsI ? cell(i + 1, j) : 0;
            g.Ccellw[c] = i > 1 ? cell(i - 1, j) : 0;
            g.Ccelln[c] = j < kColumnsJ ? cell(i, j + 1) : 0;
            g.Ccells[c] = j > 1 ? cell(i, j - 1) : 0;
            g.Cbedcell[c] = g.Bcellb[c] = g.Csurfb[c] = c;
            g.Bi[c] = i;
            g.Bj[c] = j;
            g.Barea[c] = g.FareaZ[c] = 1.0;
            g.Cxcenter[c] = i - 0.5;
            g.Cycenter[c] = j - 0.5;
            m->bed.Bmove[c] = 1e-4 * std::sin(0.1 * c);
            m->bed.BnoLayers[c] = 1;
            for (int l = 0; l <= kLayers; ++l) {
                m->bed.BsolidFraction(l, c) = 0.6;
                m->bed.BSedDistrib(l, 0, c) = l <= 1 ? 0.5 : 0.0;
                for (int s = 1; s <= sizes; ++s) m->bed.BSedDistrib(l, s, c) = 1.0 / sizes;
            }
            for (int s = 1; s <= sizes; ++s) {
                m->sed.Cconc(s, c) = 1e-4;
                // Pick-up about equal to settling, so the bed stays near its start over many calls.
                m->sed.Bpickup(s, c) = 1000.0 * 1e-4 * 0.01 * s * (1.0 + 0.5 * std::sin(0.37 * c));
            }
        }
    g.NoBlocks = 1;
    vemto::BlockRecord& r = g.Blocks[1];
    r.BlockIFirst = r.BlockJFirst = 1;
    r.BlockILast = kColumnsI;
    r.BlockJLast = kColumnsJ;
    r.BlockBedActive = 1;
    g.NoCells = g.NoBedCells = kColumns;
    g.CellRangeFirst = 1;
    g.CellRangeLast = kColumns;
    m->sed.FirstBedCell = 1;
    m->sed.LastBedCell = kColumns;
    m->run.log.create("/dev/null");
    return m;
}

void columnsPerSecond(benchmark::State& state) {
    state.counters["columns/s"] =
        benchmark::Counter(static_cast<double>(kColumns) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// The corner pass of the bed change (F 205 0): every column places its change on four points.
void BM_BedChangeCorners(benchmark::State& state) {
    auto m = bedModel(1);
    for (auto _ : state) {
        vemto::MoveBedPoints(*m);
        benchmark::ClobberMemory();
    }
    columnsPerSecond(state);
}
BENCHMARK(BM_BedChangeCorners)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two-layer budget from settling minus pick-up (F 37 = 2) of one and of three sizes.
void BM_TwoLayerBudget(benchmark::State& state) {
    auto m = bedModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vemto::BedContinuityFallVelocity(*m, 0.5);
        benchmark::ClobberMemory();
    }
    columnsPerSecond(state);
}
BENCHMARK(BM_TwoLayerBudget)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The multi-layer budget (F 37 = 3) of three sizes with the built-in packing and layer rules.
void BM_MultiLayerBudget(benchmark::State& state) {
    auto m = bedModel(3);
    m->par.BedDensityMode = -1;
    m->par.ActiveLayerThickness = 0.5;
    for (auto _ : state) {
        vemto::BedContinuityLayers(*m);
        benchmark::ClobberMemory();
    }
    columnsPerSecond(state);
}
BENCHMARK(BM_MultiLayerBudget)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
