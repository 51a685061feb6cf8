#include "flow/drivers/shallow_water.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>

#include "flow/drivers/flow_drivers.h"
#include "flow/drivers/time_loop.h"
#include "grid/blocks.h"
#include "grid/geometry.h"
#include "model/model.h"

namespace vemto {

namespace {

constexpr double kHalfG = 4.905;  // g / 2
constexpr double kG = 9.81;
// Depths below this are taken as this where they divide: a drying cell or face gives finite
// velocities instead of infinite ones.
constexpr double kMinDivisorDepth = 1e-6;
// Floors of the upper point levels: everywhere, and on the outflow side.
constexpr double kMinPointLevel = 0.1;
constexpr double kMinOutflowLevel = 0.2;

double guarded(double h) { return std::max(h, kMinDivisorDepth); }

bool has(int n) { return n > 0; }

// Surface values that read 0 for a missing surface.
double at(const Array1<double>& a, int s) { return s > 0 ? a[s] : 0.0; }

// The inflow values of a west-side cell: its upper points on the west side, its west face and its
// x flux.
void setInflow(Model& m, int c) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const double h = kSweInflowDepth, q = kSweInflowDepth * kSweInflowVelocity;
    g.Pz[g.Cpoint5[c]] = h;
    g.Pz[g.Cpoint8[c]] = h;
    if (const int s = g.Csurfw[c]; has(s)) {
        const std::array<double, 4> a{q, q * q / h + kHalfG * h * h, 0.0, h};
        for (int k = 0; k <= 3; ++k) f.SweFaceA(k, s) = a[static_cast<std::size_t>(k)];
        f.SweFaceB(0, s) = 0.0;
        f.SweFaceB(1, s) = 0.0;
        f.SweFaceB(2, s) = kHalfG * h * h;
    }
    f.SweFluxX(0, c) = q;
    f.SweFluxX(1, c) = q * q / h + kHalfG * h * h;
    f.SweFluxX(2, c) = 0.0;
}

void resetInflowLevels(Model& m) {
    Grid& g = m.grid;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        if (!has(g.Ccellw[c])) {
            g.Pz[g.Cpoint5[c]] = kSweInflowDepth;
            g.Pz[g.Cpoint8[c]] = kSweInflowDepth;
        }
}

// The face values. The outflow faces copy the west face of their cell once every other
// face has its new values, so that the result does not depend on the surface numbering.
void faceStep(Model& m, double dt) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    for (int s = g.SurfRangeFirst; s <= g.SurfRangeLast; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (has(c1) && has(c2)) {
            std::array<double, 3> F{};
            const double dist = g.Fweight1[s] + g.Fweight2[s];
            for (int k = 0; k <= 2; ++k) {
                f.SweFaceB(k, s) = 0.5 * (f.SweFluxY(k, c1) + f.SweFluxY(k, c2));
                const double a = 0.5 * (f.SweState(k, c1) + f.SweState(k, c2));
                double r = dt / (2.0 * dist) * (f.SweFluxX(k, c2) - f.SweFluxX(k, c1));
                r = r > 0.0 ? std::min(r, 0.05 * a) : std::max(r, -0.05 * a);
                F[static_cast<std::size_t>(k)] = a - r;
            }
            const double hf = F[0], uf = F[1] / guarded(hf);
            f.SweFaceA(0, s) = hf * uf;
            f.SweFaceA(1, s) = hf * uf * uf + kHalfG * hf * hf;
            f.SweFaceA(2, s) = 0.0;
            f.SweFaceA(3, s) = hf;
            continue;
        }
        const int c = has(c1) ? c1 : c2;
        if (!has(c) || s == g.Csurfw[c] || s == g.Csurfe[c]) continue;  // inflow kept, outflow below
        for (int k = 0; k <= 2; ++k) {
            f.SweFaceA(k, s) = g.FbedVecX[s] * f.SweFluxX(k, c);
            f.SweFaceB(k, s) = g.FbedVecY[s] * f.SweFluxY(k, c);
        }
        f.SweFaceA(3, s) = f.SweState(0, c);
    }
    for (int s = g.SurfRangeFirst; s <= g.SurfRangeLast; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (has(c1) == has(c2)) continue;
        const int c = has(c1) ? c1 : c2;
        const int west = g.Csurfw[c];
        if (s != g.Csurfe[c] || s == west) continue;
        for (int k = 0; k <= 2; ++k) {
            f.SweFaceA(k, s) = has(west) ? f.SweFaceA(k, west) : 0.0;
            f.SweFaceB(k, s) = has(west) ? f.SweFaceB(k, west) : 0.0;
        }
        f.SweFaceA(3, s) = f.SweState(0, c);
    }
}

// The cell update. The area vectors point from Fcell1 to Fcell2 (west to east, south to
// north), so the east and north faces count outward and the west and south faces inward.
void cellStep(Model& m, double dt) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const double M = m.par.W1Values[2];  // Strickler coefficient, first value of W 1
    auto X = [&](int s) { return s > 0 ? g.FareaX[s] * f.SweFaceA(0, s) / guarded(f.SweFaceA(3, s)) : 0.0; };
    auto Y = [&](int s) { return s > 0 ? g.FareaY[s] * f.SweFaceB(0, s) : 0.0; };
    auto P = [&](int s) { return s > 0 ? g.FareaX[s] * f.SweFaceA(1, s) : 0.0; };
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const int e = g.Csurfe[c], w = g.Csurfw[c], n = g.Csurfn[c], s = g.Csurfs[c];
        const double plan = at(g.FareaZ, g.Csurfb[c]);
        const double h = f.SweState(0, c);
        const double hg = guarded(h);
        const double out = X(e) + Y(e) - X(w) - Y(w) + X(n) + Y(n) - X(s) - Y(s);
        const double hNew = h - dt * out / plan;
        double hu = f.SweState(1, c) - dt * (P(e) - P(w) + P(n) - P(s)) / (plan * hg);
        // Manning-Strickler friction: S = u|u| / (M^2 h^(4/3)), the force per area g h S.
        const double u = hu / hg;
        hu -= dt * kG * hg * u * std::fabs(u) / (std::pow(hg, 4.0 / 3.0) * M * M);
        f.SweState(0, c) = hNew;
        f.SweState(1, c) = hu;
        f.SweState(2, c) = 0.0;
        const double cu = hu / guarded(hNew);
        f.Cu[c] = cu;
        f.Cv[c] = 0.0;
        f.SweFluxX(0, c) = h * cu;
        f.SweFluxX(1, c) = h * cu * cu + kHalfG * h * h;
        f.SweFluxX(2, c) = 0.0;
        f.SweFluxY(0, c) = 0.0;
        f.SweFluxY(1, c) = 0.0;
        f.SweFluxY(2, c) = kHalfG * h * h;
    }
}

// The diagonal neighbour of c: across side a of the neighbour across side b, or the other way.
int diagonal(const Array1<int>& a, const Array1<int>& b, int c) {
    if (const int n = b[c]; has(n) && has(a[n])) return a[n];
    if (const int n = a[c]; has(n) && has(b[n])) return b[n];
    return 0;
}

// Every upper corner point gets the mean new depth of the cells around it; then the
// floors, after all means, so that no later mean undoes a floor on a shared point.
void pointStep(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    auto mean = [&](std::initializer_list<int> cells) {
        double sum = 0.0;
        int count = 0;
        for (int c : cells)
            if (has(c)) sum += f.SweState(0, c), ++count;
        return sum / count;  // the cell itself is always counted
    };
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const int S = g.Ccells[c], E = g.Ccelle[c], N = g.Ccelln[c], W = g.Ccellw[c];
        g.Pz[g.Cpoint5[c]] = mean({c, S, W, diagonal(g.Ccells, g.Ccellw, c)});
        g.Pz[g.Cpoint6[c]] = mean({c, S, E, diagonal(g.Ccells, g.Ccelle, c)});
        g.Pz[g.Cpoint7[c]] = mean({c, N, E, diagonal(g.Ccelln, g.Ccelle, c)});
        g.Pz[g.Cpoint8[c]] = mean({c, N, W, diagonal(g.Ccelln, g.Ccellw, c)});
    }
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const double floor = has(g.Ccelle[c]) ? kMinPointLevel : kMinOutflowLevel;
        for (const Array1<int>* p : {&g.Cpoint5, &g.Cpoint6, &g.Cpoint7, &g.Cpoint8}) {
            double& z = g.Pz[(*p)[c]];
            z = std::max(z, floor);
        }
    }
}

// The time loop of the run: on a stop it writes the result files.
const TimeLoop kShallowWaterLoop{'L', "Written from shallow water when stopped by the user", nullptr};

// Puts PauseFlag back to its value on entry when the solver's own single-step mark is still
// there at the end, also when the run ends by an end of the process.
class PauseFlagRestore {
public:
    explicit PauseFlagRestore(std::atomic<int>& flag) : flag_(flag), entry_(flag.load()) {}
    ~PauseFlagRestore() {
        int mark = 3;
        flag_.compare_exchange_strong(mark, entry_);
    }
    PauseFlagRestore(const PauseFlagRestore&) = delete;
    PauseFlagRestore& operator=(const PauseFlagRestore&) = delete;

private:
    std::atomic<int>& flag_;
    int entry_;
};

}  // namespace

bool ShallowWaterStart(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    if (m.par.ShallowWater2D == 0) {
        logText(m, "The F 311 data set has to be used in the control file when computing the \n");
        logText(m, "Shallow-Water equations\n\n");
        return false;
    }
    if (g.NoBlocks < 1 || g.NoBlocks >= static_cast<int>(g.Blocks.size()) ||
        g.Blocks[static_cast<std::size_t>(g.NoBlocks)].BlockExtra != 1 || !f.SweState.allocated() ||
        !f.SweFaceA.allocated()) {
        logText(m, "Error in computation of Shallow Water Equations: 2D block not correctly made\n");
        return false;
    }
    // The geometry of the block, as every flow driver computes it at its start: a grid just
    // built has none yet.
    metric(m);
    const BlockRecord& r = block(g, g.NoBlocks);
    g.CellRangeFirst = r.BlockFirstCell;
    g.CellRangeLast = r.BlockLastCell;
    g.SurfRangeFirst = r.BlockFirstSurface;
    g.SurfRangeLast = r.BlockLastSurface;

    const double h0 = 2.0 * g.Ckdist[r.BlockFirstCell];
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        f.SweState(0, c) = h0;
        f.SweState(1, c) = 0.2 * h0;
        f.SweState(2, c) = 0.0;
        f.SweFluxX(0, c) = 0.2 * h0;
        f.SweFluxX(1, c) = 0.04 * h0 + kHalfG * h0 * h0;
        f.SweFluxX(2, c) = 0.0;
        f.SweFluxY(0, c) = 0.0;
        f.SweFluxY(1, c) = 0.0;
        f.SweFluxY(2, c) = kHalfG * h0 * h0;
    }
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (has(g.Ccellw[c])) continue;
        setInflow(m, c);
        if (const int t = g.Csurft[c]; has(t)) {
            g.FbedVecX[t] = 0.1;
            g.FdistZ[t] = 0.994987;
        }
    }
    return true;
}

void ShallowWaterStep(Model& m, double dt) {
    faceStep(m, dt);
    cellStep(m, dt);
    pointStep(m);
    resetInflowLevels(m);
    metric(m);
}

void ShallowWaterSolve(Model& m) {
    PauseFlagRestore restore(m.run.PauseFlag);
    if (!ShallowWaterStart(m)) return;
    const double dt = m.par.TimeStep;
    for (int n = 0; n < m.par.iterGlobalMax; ++n) {
        ShallowWaterStep(m, dt);
        logf(m, "Iter %d\n", n);
        EndOfLoopStep(m, kShallowWaterLoop, n + 1);
        // Single steps: every step sets the mark, so that the next one waits at pause point 3
        // until the interface releases it.
        pausePoint(m, 3, "PauseFlag = 3");
        m.run.PauseFlag = 3;
    }
}

}  // namespace vemto
