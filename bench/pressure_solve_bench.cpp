// Time to reduce the residual of a pressure-correction system by 1e-4: the example channel
// (100 m x 10 m, 1 m deep) refined to 160 x 80 columns of 80 cells (1.02 million cells), with the
// coefficients of the pressure-correction equation (face area over distance; the east end held
// at the outlet pressure) and continuity defects as the source. Solvers: the point Gauss-Seidel
// of the solver dispatch (serial; with threads the sliced solve), the column-aligned member 31 of
// GaussN, and the multigrid correction on the column and two-by-two levels before each sweep of
// member 31. One and eight threads each. Counters: sweeps, seconds, the residual reduction
// reached (a solver that does not reach 1e-4 within its time limit reports what it reached) and
// cell updates per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "grid/multigrid_levels.h"
#include "model/model.h"
#include "solvers/multigrid.h"
#include "solvers/solver.h"

namespace {

using vemto::Model;

constexpr int kI = 160, kJ = 80, kK = 80;
constexpr int kCells = kI * kJ * kK;
constexpr int kCapacity = kCells + 40000;
constexpr double kLength = 100.0, kWidth = 10.0, kDepth = 1.0;
constexpr double kTarget = 1e-4;
constexpr double kTimeLimit = 30.0;  // seconds of solver time per case

Model& channelModel() {
    static std::unique_ptr<Model> model = [] {
        auto m = std::make_unique<Model>();
        vemto::Grid& g = m->grid;
        vemto::EquationSystem& e = m->eq;
        vemto::Parameters& p = m->par;
        p.NoGridLinesI = kI + 1;
        p.NoGridLinesJ = kJ + 1;
        p.NoGridLinesK = kK + 1;
        p.MaxCeller = kCapacity;
        for (vemto::Array1<int>* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb, &g.Ckind})
            a->allocate(0, kCapacity);
        for (vemto::Array1<double>* a : {&e.Cap, &e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab, &e.Csource,
                                         &e.CfStorage, &e.Cfold, &e.CinvApSolver})
            a->allocate(0, kCapacity);
        g.CmgCell.allocate(0, kCapacity, 0, 4);
        g.GridCellIndex.allocate(0, kI + 1, 0, kJ + 1, 0, 12);
        g.GridZ.allocate(0, kI + 1, 0, kJ + 1, 0, 1);
        auto cell = [](int i, int j, int k) { return ((j - 1) * kI + (i - 1)) * kK + k; };
        const double dx = kLength / kI, dy = kWidth / kJ, dz = kDepth / kK;
        const double ax = dy * dz / dx, ay = dx * dz / dy, az = dx * dy / dz;
        std::mt19937 gen(1);
        std::uniform_real_distribution<double> defect(-1e-3, 1e-3);
        for (int j = 1; j <= kJ; ++j)
            for (int i = 1; i <= kI; ++i) {
                g.GridZ(i, j, 0) = cell(i, j, 1);
                for (int k = 1; k <= kK; ++k) {
                    const int c = cell(i, j, k);
                    g.Ccelle[c] = i < kI ? cell(i + 1, j, k) : 0;
                    g.Ccellw[c] = i > 1 ? cell(i - 1, j, k) : 0;
                    g.Ccelln[c] = j < kJ ? cell(i, j + 1, k) : 0;
                    g.Ccells[c] = j > 1 ? cell(i, j - 1, k) : 0;
                    g.Ccellt[c] = k < kK ? c + 1 : 0;
                    g.Ccellb[c] = k > 1 ? c - 1 : 0;
                    e.Cae[c] = g.Ccelle[c] > 0 ? ax : 0.0;
                    e.Caw[c] = g.Ccellw[c] > 0 ? ax : 0.0;
                    e.Can[c] = g.Ccelln[c] > 0 ? ay : 0.0;
                    e.Cas[c] = g.Ccells[c] > 0 ? ay : 0.0;
                    e.Cat[c] = g.Ccellt[c] > 0 ? az : 0.0;
                    e.Cab[c] = g.Ccellb[c] > 0 ? az : 0.0;
                    // The outlet face at the east end holds the pressure.
                    e.Cap[c] = e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.Cat[c] + e.Cab[c] + (i == kI ? 2.0 * ax : 0.0);
                    e.Csource[c] = defect(gen);
                }
            }
        g.NoCells = kCells;
        g.NoBlocks = 1;
        vemto::BlockRecord& b = g.Blocks[1];
        b.BlockIFirst = 1;
        b.BlockILast = kI;
        b.BlockJFirst = 1;
        b.BlockJLast = kJ;
        b.BlockBedActive = 1;
        b.BlockFirstCell = 1;
        b.BlockLastCell = kCells;
        g.CellRangeFirst = 1;
        g.CellRangeLast = kCells;
        p.MultigridOn = 2;
        m->run.log.create("/dev/null");
        vemto::BuildMultigridLevels(*m);
        e.iEquation = 1;
        e.ResidualNorm.fill(1.0);
        p.CellResidualFlag = 0;
        return m;
    }();
    return *model;
}

double residualSum(const Model& m, int threads) {
    const vemto::Grid& g = m.grid;
    const vemto::EquationSystem& e = m.eq;
    const double* f = e.CfStorage.data();
    double s = 0.0;
#pragma omp parallel for num_threads(threads) reduction(+ : s) schedule(static)
    for (int c = 1; c <= kCells; ++c)
        s += std::fabs(e.Cae[c] * f[g.Ccelle[c]] + e.Caw[c] * f[g.Ccellw[c]] + e.Can[c] * f[g.Ccelln[c]] +
                       e.Cas[c] * f[g.Ccells[c]] + e.Cat[c] * f[g.Ccellt[c]] + e.Cab[c] * f[g.Ccellb[c]] +
                       e.Csource[c] - e.Cap[c] * f[c]);
    return s;
}

enum Method { kGaussSeidel = 0, kGaussN31 = 1, kMultigrid = 2 };

// Sweeps (or multigrid cycles of one sweep) from p' = 0 until the residual has dropped by 1e-4
// or the time limit has passed; the residual checks are not timed.
void BM_PressureSolve(benchmark::State& state) {
    Model& m = channelModel();
    const auto method = static_cast<Method>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    m.par.EqIterations[1] = 1;
    m.par.NoThreads = method == kGaussSeidel && threads == 1 ? 0 : threads;
    m.par.SolverNumber = method == kGaussSeidel ? 0 : 31;
    const int checkEvery = method == kMultigrid ? 1 : 20;
    for (auto _ : state) {
        for (int c = 0; c <= kCapacity; ++c) m.eq.CfStorage[c] = 0.0;
        const double start = residualSum(m, threads);
        double seconds = 0.0, ratio = 1.0;
        long sweeps = 0;
        while (ratio > kTarget && seconds < kTimeLimit) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int n = 0; n < checkEvery; ++n) {
                if (method == kMultigrid) vemto::AlgMGSolve(m);
                vemto::solver(m);
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            sweeps += checkEvery;
            ratio = residualSum(m, threads) / start;
        }
        state.SetIterationTime(seconds);
        state.counters["sweeps"] = static_cast<double>(sweeps);
        state.counters["seconds"] = seconds;
        state.counters["reduction"] = ratio;
        state.counters["cells/s"] = 2.0 * kCells * static_cast<double>(sweeps) / seconds;
    }
}
BENCHMARK(BM_PressureSolve)
    ->ArgNames({"method", "threads"})
    ->ArgsProduct({{kGaussSeidel, kGaussN31, kMultigrid}, {1, 8}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
