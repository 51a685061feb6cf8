// Speed of the face-flux and the convection-diffusion coefficient assembly on a box grid of
// 100 x 100 water columns of 100 cells (one million cells, three million surfaces), on one and
// on eight threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "flow/terms/coefficients.h"
#include "flow/terms/face_fluxes.h"
#include "model/model.h"

namespace {

using vemto::Model;

constexpr int kI = 100, kJ = 100, kK = 100;
constexpr int kCells = kI * kJ * kK;
constexpr double kDz = 0.1;

// Cells numbered column by column from the bottom up; per cell its east, north and top surface,
// and the west, south and bottom boundary surfaces of the first row, column and level. Smooth
// velocity and pressure fields, CinvAp and eddy viscosity set.
Model& boxModel() {
    static std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>();
        vemto::Grid& g = m->grid;
        vemto::FlowState& f = m->flow;
        vemto::EquationSystem& e = m->eq;
        const long surfaces = 3L * kCells + kI * kK + kJ * kK + kI * kJ;
        for (vemto::Array1<int>* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb})
            a->allocate(0, kCells);
        for (vemto::Array1<double>* a : {&g.Cidist, &g.Cjdist, &g.Ckdist, &f.Cu, &f.Cv, &f.Cw, &f.Cpres, &f.Cgamma,
                                         &f.CvertGamma, &e.CinvAp, &e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab})
            a->allocate(0, kCells);
        for (vemto::Array1<int>* a : {&g.Fcell1, &g.Fcell2, &g.Ftype1, &g.Ftype2, &g.Fcell1far, &g.Fcell2far})
            a->allocate(0, surfaces);
        for (vemto::Array1<double>* a :
             {&g.Farea, &g.FareaX, &g.FareaY, &g.FareaZ, &g.Fweight1, &g.Fweight2, &f.Fflux})
            a->allocate(0, surfaces);
        auto cell = [](int i, int j, int k) {
            if (i < 1 || i > kI || j < 1 || j > kJ || k < 1 || k > kK) return 0;
            return ((i - 1) * kJ + (j - 1)) * kK + k;
        };
        int s = 0;
        // One surface from c1 (side t1) to c2 (side t2), with the cells beyond each.
        auto surface = [&](int c1, int c2, int t1, int t2, int far1, int far2, double ax, double ay, double az,
                           double w) {
            ++s;
            g.Fcell1[s] = c1;
            g.Fcell2[s] = c2;
            g.Ftype1[s] = c1 ? t1 : 0;
            g.Ftype2[s] = c2 ? t2 : 0;
            g.Fcell1far[s] = far1;
            g.Fcell2far[s] = far2;
            g.FareaX[s] = ax;
            g.FareaY[s] = ay;
            g.FareaZ[s] = az;
            g.Farea[s] = std::fabs(ax) + std::fabs(ay) + std::fabs(az);
            g.Fweight1[s] = g.Fweight2[s] = w;
        };
        for (int i = 1; i <= kI; ++i)
            for (int j = 1; j <= kJ; ++j)
                for (int k = 1; k <= kK; ++k) {
                    const int c = cell(i, j, k);
                    g.Ccelle[c] = cell(i + 1, j, k);
                    g.Ccellw[c] = cell(i - 1, j, k);
                    g.Ccelln[c] = cell(i, j + 1, k);
                    g.Ccells[c] = cell(i, j - 1, k);
                    g.Ccellt[c] = cell(i, j, k + 1);
                    g.Ccellb[c] = cell(i, j, k - 1);
                    g.Cidist[c] = g.Cjdist[c] = 0.5;
                    g.Ckdist[c] = 0.5 * kDz;
                    f.Cu[c] = 0.5 + 0.1 * std::sin(0.1 * i + 0.05 * k);
                    f.Cv[c] = 0.1 * std::cos(0.1 * j);
                    f.Cw[c] = 0.01 * std::sin(0.2 * k);
                    f.Cpres[c] = 100.0 * std::sin(0.03 * i) + 9810.0 * kDz * (kK - k);
                    f.Cgamma[c] = f.CvertGamma[c] = 1.0 + 0.01 * (c % 7);
                    e.CinvAp[c] = 1e-3;
                    if (i == 1) surface(0, c, 2, 4, 0, cell(i + 1, j, k), kDz, 0.0, 0.0, 0.5);
                    if (j == 1) surface(0, c, 3, 1, 0, cell(i, j + 1, k), 0.0, kDz, 0.0, 0.5);
                    if (k == 1) surface(0, c, 6, 5, 0, cell(i, j, k + 1), 0.0, 0.0, 1.0, 0.5 * kDz);
                    surface(c, cell(i + 1, j, k), 2, 4, cell(i - 1, j, k), cell(i + 2, j, k), kDz, 0.0, 0.0, 0.5);
                    surface(c, cell(i, j + 1, k), 3, 1, cell(i, j - 1, k), cell(i, j + 2, k), 0.0, kDz, 0.0, 0.5);
                    surface(c, cell(i, j, k + 1), 6, 5, cell(i, j, k - 1), cell(i, j, k + 2), 0.0, 0.0, 1.0, 0.5 * kDz);
                }
        g.NoCells = kCells;
        g.NoSurfaces = s;
        e.iEquation = 1;
        m->run.log.create("/dev/null");
        return m;
    }();
    return *model;
}

void setCounters(benchmark::State& state) {
    state.counters["cells/s"] =
        benchmark::Counter(kCells * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ComputeFaceFluxes over every surface, standard form: face loop on NoThreads partitions.
void BM_FaceFluxes(benchmark::State& state) {
    Model& m = boxModel();
    m.par.NoThreads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        vemto::ComputeFaceFluxes(m, 1, m.grid.NoSurfaces);
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_FaceFluxes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// ComputeCoefficients over every surface, first-order scheme, steady run.
void BM_Coefficients(benchmark::State& state) {
    Model& m = boxModel();
    m.par.NoThreads = static_cast<int>(state.range(0));
    vemto::ComputeFaceFluxes(m, 1, m.grid.NoSurfaces);
    for (auto _ : state) {
        vemto::ComputeCoefficients(m, 1, m.grid.NoSurfaces);
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_Coefficients)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
