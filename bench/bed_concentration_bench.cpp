// Speed of the bed concentration by formula (concRijn) per water column, on the box of the flow
// kernels: 100 x 100 water columns of 100 cells, three sizes, family 0 and family 2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/model.h"
#include "sediment/bed_concentration.h"

namespace {

using vemto::Model;

constexpr int kI = 100, kJ = 100, kK = 100;
constexpr int kCells = kI * kJ * kK;
constexpr int kColumns = kI * kJ;
constexpr int kSizes = 3;

// Columns numbered i outer, j inner; cells of a column consecutive from the bottom. A graded bed
// of three sizes in two layers and a flow whose shear varies over the plan.
Model& columnModel() {
    static std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>();
        vemto::Grid& g = m->grid;
        vemto::Parameters& p = m->par;
        p.NoSizes = kSizes;
        const double d[kSizes + 1] = {0.0, 0.0002, 0.0005, 0.002};
        for (int k = 1; k <= kSizes; ++k) {
            p.SedDiameter[static_cast<std::size_t>(k)] = d[k];
            p.FallVelocity[static_cast<std::size_t>(k)] = 0.02 * k;
        }
        p.BedRoughnessMode = 3;
        g.Ccellt.allocate(0, kCells);
        for (vemto::Array1<double>* a : {&g.Ckdist, &g.Croughness, &m->flow.Cu, &m->flow.Cv, &m->flow.Ckinen})
            a->allocate(0, kCells);
        for (vemto::Array1<int>* a : {&g.Bcellb, &g.Bi, &g.Bj}) a->allocate(0, kColumns);
        for (vemto::Array1<double>* a : {&m->bed.Bd90, &m->bed.BbedFormHeight, &m->bed.Broughness})
            a->allocate(0, kColumns);
        g.GridZ.allocate(0, kI + 1, 0, kJ + 1, 0, 1);
        m->bed.BSedDistrib.allocate(0, 2, 0, kSizes, 0, kColumns);
        m->sed.BpotentialConc.allocate(0, kSizes, 0, kColumns);
        int b = 0;
        for (int i = 1; i <= kI; ++i)
            for (int j = 1; j <= kJ; ++j) {
                ++b;
                const int bottom = (b - 1) * kK + 1;
                g.Bcellb[b] = bottom;
                g.Bi[b] = i;
                g.Bj[b] = j;
                g.GridZ(i, j, 0) = bottom;
                for (int l = 0; l <= 1; ++l) {
                    m->bed.BSedDistrib(l, 0, b) = 0.5;
                    m->bed.BSedDistrib(l, 1, b) = 0.3;
                    m->bed.BSedDistrib(l, 2, b) = 0.5;
                    m->bed.BSedDistrib(l, 3, b) = 0.2;
                }
                for (int k = 0; k < kK; ++k) {
                    const int c = bottom + k;
                    g.Ccellt[c] = k + 1 < kK ? c + 1 : 0;
                    g.Ckdist[c] = 0.02;
                    g.Croughness[c] = 0.01;
                    m->flow.Cu[c] = 0.5 + 0.3 * std::sin(0.1 * i) + 0.002 * k;
                    m->flow.Cv[c] = 0.1 * std::cos(0.1 * j);
                    m->flow.Ckinen[c] = (0.2 + 2.0 * (0.5 + 0.5 * std::sin(0.07 * i + 0.05 * j))) / 300.0;
                }
            }
        g.NoCells = kCells;
        g.NoBedCells = kColumns;
        g.NoBlocks = 1;
        vemto::BlockRecord& r = g.Blocks[1];
        r.BlockIFirst = 1;
        r.BlockILast = kI;
        r.BlockJFirst = 1;
        r.BlockJLast = kJ;
        r.BlockFirstBedCell = 1;
        r.BlockLastBedCell = kColumns;
        r.BlockBedActive = 1;
        return m;
    }();
    return *model;
}

// concRijn over every water column; items are water columns.
void BM_ConcRijn(benchmark::State& state) {
    Model& m = columnModel();
    m.par.SedFormulaNo = static_cast<int>(state.range(0));
    for (auto _ : state) {
        vemto::concRijn(m);
        benchmark::DoNotOptimize(m.sed.BpotentialConc(1, 1));
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
}
BENCHMARK(BM_ConcRijn)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
