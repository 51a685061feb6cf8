// The notation and the rules that the terms of the process records share: the values of the
// components per cell, the per-day factor, the time series of "timei", the temperature factor,
// the exponential step, the vertical transfer of a flux and the depth of each cell below the water
// surface.
#pragma once

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "runcontrol/params_q.h"
#include "runcontrol/thread_count.h"
#include "runcontrol/timei.h"

namespace vemto::wq {

// Turns the rates of the records (per day) into rates per second. It is the system's own factor,
// not 1 / 86400.
inline constexpr double kPerDay = 1.182033e-05;
// A value or coefficient that fixes a cell: Csource = v * kFix and Cap = kFix.
inline constexpr double kFix = 1e30;

inline double clampValue(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// What the terms of one assembly of component `comp` read: the component values per cell, the
// time step, the inner iterations and the geometry.
struct TermContext {
    explicit TermContext(Model& model);

    Model& m;
    int comp = 0;       // the component solved, iEquation - 8
    double dt = 0.0;    // TimeStep
    int n = 1;          // InnerIterMax
    double* Csource = nullptr;
    double* Cap = nullptr;

    // The values of component k per cell (index by cell number); a number that names no
    // component reads zeros.
    const double* values(int k) const;
    double X(int c) const { return own[c]; }
    double T(int c) const { return values(0)[c]; }
    double Vp(int c) const { return 1000.0 * m.grid.Cvolume[c]; }
    double Atop(int c) const { return 1000.0 * m.grid.Farea[m.grid.Csurft[c]]; }
    double Abed(int c) const { return 1000.0 * m.grid.Farea[m.grid.Csurfb[c]]; }
    bool surfaceCell(int c) const { return m.grid.Ccellt[c] <= 0; }
    bool bedCell(int c) const { return m.grid.Ccellb[c] <= 0; }
    int noCells() const { return m.grid.NoCells; }

    // The process records of the component solved, in record order.
    const std::vector<int>& records() const { return m.wq.ComponentRecords; }
    const QRecord& record(int k) const { return m.par.QRecords[static_cast<std::size_t>(k)]; }

    // theta^(T - 20) with data set F 67 on, else 1.
    double temperatureFactor(double theta, int c) const {
        return m.par.DensityFlowOn == 1 ? std::pow(theta, T(c) - 20.0) : 1.0;
    }
    // The source of a growth rate g per day over one inner iteration of the time step:
    // (exp(g K dt / n) - 1) X V' / dt, with exp(x) - 1 taken as expm1 so that a steady step (dt
    // 1e-20) gives g K X V' / n.
    double exponentialStep(double g, int c) const { return std::expm1(g * kPerDay * dt / n) * X(c) * Vp(c) / dt; }

    // Moves a flux F (positive upwards) between cell c and its neighbours: upwards to the cell
    // above when there is one, downwards out of c and into the cell below when there is one.
    void verticalTransfer(int c, double F) const {
        const Grid& g = m.grid;
        if (F > 0.0) {
            const int t = g.Ccellt[c];
            if (t > 0 && t <= g.NoCells) {
                Csource[c] -= F;
                Csource[t] += F;
            }
        } else if (F < 0.0) {
            Csource[c] += F;
            const int b = g.Ccellb[c];
            if (b > 0 && b <= g.NoCells) Csource[b] -= F;
        }
    }

    // Fixes the value of cell c to v.
    void fix(int c, double v) const {
        Csource[c] = v * kFix;
        Cap[c] = kFix;
    }

    const double* own = nullptr;
};

// Runs f(c) for every cell 1..NoCells, on the threads of F 206 in static partitions: for terms
// that write only their own cell, so that the sources are the same for any thread count.
template <class F>
void forEachCell(const TermContext& t, F&& f) {
    const int n = t.noCells();
    const int threads = threadParts(t.m.par.NoThreads);
    if (threads == 1) {
        for (int c = 1; c <= n; ++c) f(c);
        return;
    }
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int c = 1; c <= n; ++c) f(c);
}

// The value of a "timei" series at SimTime by the rows' linear interpolation (extrapolated before
// the first row, the last row's value after the last); one row holds, no row gives 0.
template <class Value>
double seriesAt(const Model& m, Value&& value) {
    if (m.bc.NoTimei <= 0) return 0.0;
    return timeiInterpolate(m.bc, m.run.SimTime, value);
}
// The light series (TimeiWqValue2) and the air temperature (TimeiWqValue1) at SimTime.
double lightAt(const Model& m);
double airTemperatureAt(const Model& m);

// Fills m.wq.CellDepth with the depth of each cell's centre below the water surface: the full
// height of every cell above it in its column plus its own half height. One walk down each column.
void computeCellDepths(Model& m);

}  // namespace vemto::wq
