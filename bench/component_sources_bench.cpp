// Speed of the water-quality source terms of one component assembly on a box of one million cells
// (columns of 10 or 100 cells) with typical records: a first-order decay, light-limited growth
// and the surface exchange. Reported as cell-components per second for 1, 3 and 10 components;
// the cost per cell must not grow with the number of levels (the light rule walks each column
// once per assembly).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "model/model.h"
#include "waterquality/components.h"

namespace {

using vemto::Model;

constexpr int kCells = 1000000;

// A box of kCells / levels columns of `levels` cells, numbered column by column from the bottom
// up; surface c is the top of cell c, surface kCells + column the bottom of the column.
Model& boxModel(int levels, int components) {
    static std::map<std::pair<int, int>, std::unique_ptr<Model>> models;
    auto& slot = models[{levels, components}];
    if (slot) return *slot;
    slot = std::make_unique<Model>();
    Model& m = *slot;
    vemto::Grid& g = m.grid;
    const int columns = kCells / levels;
    g.NoCells = kCells;
    g.NoBedCells = columns;
    for (vemto::Array1<int>* a : {&g.Ccellt, &g.Ccellb, &g.Csurft, &g.Csurfb, &g.Cbedcell}) a->allocate(0, kCells);
    for (vemto::Array1<double>* a : {&g.Cvolume, &g.Ckdist, &m.flow.Cgamma, &m.flow.Ckinen, &m.eq.Cap, &m.eq.Csource})
        a->allocate(0, kCells);
    g.Farea.allocate(0, kCells + columns);
    for (int s = 1; s <= kCells + columns; ++s) g.Farea[s] = 1.0;
    for (int col = 0; col < columns; ++col)
        for (int k = 1; k <= levels; ++k) {
            const int c = col * levels + k;
            g.Ccellb[c] = k > 1 ? c - 1 : 0;
            g.Ccellt[c] = k < levels ? c + 1 : 0;
            g.Csurft[c] = c;
            g.Csurfb[c] = k > 1 ? c - 1 : kCells + col + 1;
            g.Cbedcell[c] = col + 1;
            g.Ckdist[c] = 0.05;
            g.Cvolume[c] = 0.1;
            m.flow.Cgamma[c] = 0.01;
        }
    m.par.NoComponents = components;
    m.par.TimeStep = 10.0;
    m.wq.Ccomponent.allocate(0, components - 1, 0, kCells);
    m.wq.Ccomponent.fill(1.0);
    m.bc.NoTimei = 2;
    m.bc.TimeiTime.allocate(0, 1);
    m.bc.TimeiWqValue2.allocate(0, 1);
    m.bc.TimeiTime[1] = 1e6;
    m.bc.TimeiWqValue2[0] = m.bc.TimeiWqValue2[1] = 200.0;
    for (int b = 0; b < components; ++b) {
        m.par.QRecords.push_back({b, 2, {b}, {-0.01}});
        m.par.QRecords.push_back({b, 152, {0}, {0.3, 1.5, 50.0, 0.0, 2.0}});
        m.par.QRecords.push_back({b, 1102, {}, {1.0, 0.01}});
    }
    m.par.NoQRecords = static_cast<int>(m.par.QRecords.size());
    return m;
}

// One assembly of every component, on 1 or 8 threads (F 206).
void BM_ComponentSources(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    const int components = static_cast<int>(state.range(1));
    Model& m = boxModel(levels, components);
    m.par.NoThreads = static_cast<int>(state.range(2));
    for (auto _ : state) {
        for (int b = 0; b < components; ++b) {
            m.eq.iEquation = 8 + b;
            vemto::ComputeComponentSources(m);
        }
        benchmark::DoNotOptimize(m.eq.Csource.data());
    }
    state.counters["cell_components_per_s"] =
        benchmark::Counter(static_cast<double>(kCells) * components, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ComponentSources)
    ->Args({100, 1, 1})
    ->Args({100, 3, 1})
    ->Args({100, 10, 1})
    ->Args({10, 1, 1})
    ->Args({100, 1, 8})
    ->Args({100, 3, 8})
    ->Args({100, 10, 8})
    ->Args({10, 1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
