// Speed of the optional bed processes on a grid of 316 x 316 water columns of ten cells (about
// 10^5 columns, one million cells): the bed change by grid point (F 255 = 3), the groundwater
// steps of one call, one sand slide, and the roughness from 10^6 measured points; beside them one
// outer iteration of the water flow (one inner iteration) on a grid of the same size. Each routine
// runs on the thread of its caller; the run is repeated on one and eight threads so the figures
// stand beside those of the parallel kernels (solver_bench.cpp, sediment_bench.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "flow/drivers/water_solve.h"
#include "flow/flow_fixture.h"
#include "runcontrol/thread_count.h"
#include "sediment/bed_change.h"
#include "sediment/geodata_roughness.h"
#include "sediment/groundwater.h"
#include "sediment/sand_slide.h"

namespace {

using vemto::test::FlowCase;

constexpr int kSide = 316, kLevels = 10;

// The grid with a steep surface (for the sand slide), an active bed, a slide and groundwater
// block, and 10^6 measured points scattered over it.
FlowCase& box() {
    static std::unique_ptr<FlowCase> f = [] {
        auto c = std::make_unique<FlowCase>(kSide, kSide, kLevels, [](vemto::Parameters& p) {
            p.SlideSwitch = 2;
            p.GroundwaterMode = 2;
            p.TimeStep = 1.0;
        });
        vemto::Grid& g = c->m.grid;
        vemto::BlockRecord& r = g.Blocks[1];
        r.BlockBedActive = 1;
        r.BlockSpecial = 1;
        r.BlockFirstBedCell = 1;
        r.BlockLastBedCell = g.NoBedCells;
        for (int i = 1; i <= kSide; ++i)
            for (int j = 1; j <= kSide; ++j) {
                const int cell = static_cast<int>(g.GridZ(i, j, 0));
                const int b = g.Cbedcell[cell];
                g.Bi[b] = i;
                g.Bj[b] = j;
                g.pointbed(i, j) = b;
                c->m.bed.Bmove[b] = 1e-3 * std::sin(0.1 * i + 0.2 * j);
                int t = cell;
                while (g.Ccellt[t] > 0) t = g.Ccellt[t];
                g.FbedVecX[g.Csurft[t]] = 0.8;
                g.FdistZ[g.Csurft[t]] = 0.6;
            }
        vemto::InputState& in = c->m.input;
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> x(0.0, kSide), y(0.0, kSide), z(-1.1, -0.9);
        for (int k = 0; k < 1000000; ++k) {
            in.GeodataX.push_back(x(rng));
            in.GeodataY.push_back(y(rng));
            in.GeodataZ.push_back(z(rng));
        }
        in.NoGeodataPoints = 1000000;
        return c;
    }();
    return *f;
}

void threads(benchmark::State& state) { box().m.par.NoThreads = static_cast<int>(state.range(0)); }

void BM_BedChangeByGridPoint(benchmark::State& state) {
    FlowCase& f = box();
    threads(state);
    for (auto _ : state) vemto::MoveBedPointsByColumnMean(f.m);
}

void BM_GroundwaterCall(benchmark::State& state) {
    FlowCase& f = box();
    threads(state);
    for (auto _ : state) vemto::Groundwater(f.m);
}

void BM_SandSlide(benchmark::State& state) {
    FlowCase& f = box();
    threads(state);
    for (auto _ : state) vemto::SandSlide(f.m);
}

void BM_RoughnessFromGeodata(benchmark::State& state) {
    FlowCase& f = box();
    threads(state);
    for (auto _ : state) vemto::BedRoughnessFromGeodata(f.m);
}

// One outer iteration with one inner iteration of the default water-flow driver on a grid of the
// same columns without the bed processes' options: still water (F 200 2), so that no discharge is
// needed; the solves and the assembly cost what they cost in a flowing run.
void BM_FlowIteration(benchmark::State& state) {
    static std::unique_ptr<FlowCase> f = std::make_unique<FlowCase>(kSide, kSide, kLevels, [](vemto::Parameters& p) {
        p.InitFlowMode = 2;
        p.iterGlobalMax = 1;
        p.InnerIterMax = 1;
    });
    f->m.par.NoThreads = static_cast<int>(state.range(0));
    for (auto _ : state) vemto::WaterSolve(f->m);
}

BENCHMARK(BM_FlowIteration)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BedChangeByGridPoint)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroundwaterCall)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SandSlide)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RoughnessFromGeodata)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
