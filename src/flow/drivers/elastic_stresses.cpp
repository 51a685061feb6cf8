#include "flow/drivers/elastic_stresses.h"

#include <algorithm>
#include <cmath>

#include "flow/steps/equation_assembly.h"
#include "flow/terms/face_coefficients.h"
#include "flow/terms/face_fluxes.h"
#include "flow/drivers/flow_drivers.h"
#include "flow/drivers/time_loop.h"
#include "grid/cell_gradient.h"
#include "grid/cell_index.h"
#include "grid/geometry.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

constexpr double kWaterWeight = 9810.0;  // N per cubic metre
// The cell whose forces and stresses are written to "boogie" in every iteration, when it exists.
constexpr int kReportCell = 950;
// A denominator below this in magnitude gives a ratio of 0 instead of an infinite one.
constexpr double kTinyStress = 1e-20;

double surfaceValue(const Array1<double>& a, int s) { return s > 0 ? a[s] : 0.0; }
double ratio(double a, double b) { return std::fabs(b) < kTinyStress ? 0.0 : a / b; }

// One-sided or central difference from the values on the upper and lower side of c.
double difference(bool hasUp, double up, bool hasLow, double low, double own) {
    if (hasUp && hasLow) return 0.5 * (up - low);
    if (hasUp) return up - own;
    if (hasLow) return own - low;
    return 0.0;
}

double stressDifference(const Model& m, const double* a, int d, int c, bool scaled) {
    const Grid& g = m.grid;
    const int t = cellOrZero(g, g.Ccellt[c]), b = cellOrZero(g, g.Ccellb[c]);
    if (d == 3) {
        const double dz = difference(t > 0, a[t], b > 0, a[b], a[c]);
        return scaled ? dz * surfaceValue(g.FareaZ, g.Csurft[c]) : dz;
    }
    if (d != 1 && d != 2) return 0.0;
    auto level = [&](int n) { return n > 0 ? InterpolateAtCellLevel(m, a, c, n) : 0.0; };
    const int e = NeighbourColumnCell(g, g.Ccelle, c), w = NeighbourColumnCell(g, g.Ccellw, c);
    const double Dx = difference(e > 0, level(e), w > 0, level(w), a[c]);
    double Dy;
    if (scaled && (t == 0 || b == 0)) {
        const int n = cellOrZero(g, g.Ccelln[c]), s = cellOrZero(g, g.Ccells[c]);
        Dy = difference(n > 0, a[n], s > 0, a[s], a[c]);
    } else {
        const int n = NeighbourColumnCell(g, g.Ccelln, c), s = NeighbourColumnCell(g, g.Ccells, c);
        Dy = difference(n > 0, level(n), s > 0, level(s), a[c]);
    }
    const Array1<double>& W = d == 1 ? (scaled ? g.FareaX : g.FbedVecX) : (scaled ? g.FareaY : g.FbedVecY);
    const double Wx = surfaceValue(W, g.Csurfe[c]) + surfaceValue(W, g.Csurfw[c]);
    const double Wy = surfaceValue(W, g.Csurfn[c]) + surfaceValue(W, g.Csurfs[c]);
    return 0.5 * (Wx * Dx + Wy * Dy);
}

// The stiffness of the displacement component `eq` across a horizontal face, the vertical one of
// the form-9 face coefficients: E / (1 - nu^2) for W, E / (2 + nu) for U and V.
double verticalModulus(const Parameters& p, int eq) {
    const double E = p.ElasticModulus, nu = p.PoissonRatio;
    return eq == 3 ? E / (1.0 - nu * nu) : E / (2.0 + nu);
}

// The coefficients of the open sides, the bed that holds the column, and Cap.
void closeCoefficients(Model& m, int eq) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const double Ev = verticalModulus(m.par, eq);
    for (int c = 1; c <= g.NoCells; ++c) {
        if (!isCell(g, g.Ccellt[c])) e.Cat[c] = 0.0;
        if (!isCell(g, g.Ccelle[c])) e.Cae[c] = 0.0;
        if (!isCell(g, g.Ccellw[c])) e.Caw[c] = 0.0;
        e.Cap[c] = std::max(e.Cab[c] + e.Cat[c] + e.Cas[c] + e.Can[c] + e.Cae[c] + e.Caw[c], 1e-5);
        // The lowest cell of a column rests on the bed, where the displacement is zero: without
        // this support the equations of a body loaded by its weight have no solution.
        const int bed = g.Csurfb[c];
        if (!isCell(g, g.Ccellb[c]) && bed > 0 && g.Ckdist[c] > 0.0) e.Cap[c] += Ev * g.Farea[bed] / g.Ckdist[c];
    }
}

// The weight (W) and the lateral effect of the vertical stress (U, V).
void addSources(Model& m, int eq) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const double nu = m.par.PoissonRatio;
    if (eq == 3) {
        for (int c = 1; c <= g.NoCells; ++c) e.Csource[c] = -kWaterWeight * g.Cvolume[c];
        return;
    }
    const double* s2 = m.flow.Cstress.row(2);
    const Array1<double>& dist = eq == 2 ? g.Cjdist : g.Cidist;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double Az = surfaceValue(g.FareaZ, g.Csurft[c]);
        const double scaled = StressGradientScaled(m, s2, eq, c);
        e.Csource[c] = (dist[c] > 0.0 ? nu * scaled * g.Ckdist[c] / dist[c] : 0.0) +
                       StressGradient(m, s2, eq, c) * 2.0 * Az * (1.0 + nu) / (1.0 - nu * nu);
    }
}

// The face stresses of the x displacement from the coefficients of its equation.
void faceStresses(Model& m) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    auto u = [&](int n) { return isCell(g, n) ? f.Cu[n] : 0.0; };
    for (int c = 1; c <= g.NoCells; ++c) {
        const double Az = surfaceValue(g.FareaZ, g.Csurft[c]);
        const double Ax = surfaceValue(g.FareaX, g.Csurfe[c]) + surfaceValue(g.FareaX, g.Csurfw[c]);
        const double side = (u(g.Ccellw[c]) - f.Cu[c]) * e.Caw[c] + (u(g.Ccelle[c]) - f.Cu[c]) * e.Cae[c];
        f.Cstress(6, c) = 2.0 * ratio(side, Ax);
        const double Dt = (u(g.Ccellt[c]) - f.Cu[c]) * e.Cat[c];
        const double Db = (u(g.Ccellb[c]) - f.Cu[c]) * e.Cab[c];
        const bool up = isCell(g, g.Ccellt[c]), low = isCell(g, g.Ccellb[c]);
        if (!up) {
            f.Cstress(3, c) = f.Cstress(5, c) = ratio(-Db, Az);
        } else if (!low) {
            f.Cstress(3, c) = f.Cstress(5, c) = ratio(Dt, Az);
        } else {
            f.Cstress(3, c) = 0.5 * ratio(Dt + Db, Az);
            f.Cstress(5, c) = 0.5 * ratio(Dt - Db, Az);
        }
    }
    if (g.NoCells < kReportCell) return;
    const int c = kReportCell;
    const double Az = surfaceValue(g.FareaZ, g.Csurft[c]);
    const double Ax = surfaceValue(g.FareaX, g.Csurfe[c]) + surfaceValue(g.FareaX, g.Csurfw[c]);
    logf(m, "Forces cell %d (Newton): %lf %lf %lf %lf %lf\n", c, 0.5 * Ax * f.Cstress(5, c), f.Cstress(6, c) * Az,
         Az * f.Cstress(3, c), e.Csource[c], g.Ckdist[c]);
    logf(m, "Stresses cell %d (Pa): %lf %lf %lf %lf\n", c, f.Cstress(5, c), f.Cstress(6, c), f.Cstress(3, c),
         f.Cstress(2, c));
}

// The stresses of every cell by the form of F 259.
void cellStresses(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const double E = m.par.ElasticModulus, nu = m.par.PoissonRatio;
    const double L = f.LameLambda, S = f.TwoShearModulus;
    const double* u = f.Cu.data();
    const double* w = f.Cw.data();
    for (int c = 1; c <= g.NoCells; ++c) {
        const double V = g.Cvolume[c];
        switch (m.par.StressFaceType) {
            case 4: {
                const double gw = StressGradientScaled(m, w, 3, c), gu = StressGradientScaled(m, u, 1, c);
                f.Cstress(0, c) = (L * gw + (L + 2.0 * S) * gu) / V;
                f.Cstress(2, c) = ((L + 2.0 * S) * gw + L * gu) / V;
                break;
            }
            case 9: {
                const double gw = ComputeCellGradient(m, w, 3, c), gu = ComputeCellGradient(m, u, 1, c);
                f.Cstress(0, c) = E / (1.0 - nu * nu) * gu + E * nu * gw;
                f.Cstress(2, c) = E / (1.0 - nu * nu) * gw;
                f.Cstress(4, c) = ratio(f.Cstress(6, c), f.Cstress(2, c));
                f.Cstress(1, c) = ratio(f.Cstress(5, c), f.Cstress(2, c));
                break;
            }
            default:
                f.Cstress(0, c) = S * StressGradientScaled(m, u, 1, c) / V + L * f.Cstress(4, c);
                f.Cstress(2, c) = S * StressGradientScaled(m, w, 3, c) / V;
                break;
        }
    }
}

// The slide indicator of every cell, column by column from the top down.
void slideIndicator(Model& m) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    BedState& b = m.bed;
    if (!b.CslideRatio.allocated() || !b.CslideState.allocated()) return;
    for (int top = 1; top <= g.NoCells; ++top) {
        if (isCell(g, g.Ccellt[top])) continue;
        int c = top;
        for (int steps = 0; steps < g.NoCells && c > 0; ++steps, c = cellOrZero(g, g.Ccellb[c])) {
            const double s0 = f.Cstress(0, c), s2 = f.Cstress(2, c);
            const double r = std::fabs(ratio(s0 - s2, s0 + 1e-20 + s2));
            b.CslideRatio[c] = r;
            b.CslideState[c] = r > 1.1 ? 2 : r < 0.9 ? 0 : 1;
        }
    }
}

// The iterations as a time loop: on a stop they write the result files (the displacements).
const TimeLoop kElasticLoop{'N', "Written from elastic stresses when stopped by the user", nullptr};

// Pause point 4, the iteration in the routine text, and a single-outer-step request
// turned into a stop at the next iteration.
void endOfIteration(Model& m, int it) {
    pausePoint(m, 4, "PauseFlag = 4");
    m.run.RoutineText.set(format("Iter %d", it));
    if (m.par.TransientSediment == 0) {
        int request = 101;
        m.run.PauseFlag.compare_exchange_strong(request, 4);
    }
}

}  // namespace

double StressGradient(const Model& m, const double* a, int d, int c) { return stressDifference(m, a, d, c, false); }

double StressGradientScaled(const Model& m, const double* a, int d, int c) {
    return stressDifference(m, a, d, c, true);
}

void ComputeElasticStresses(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    const double E = p.ElasticModulus, nu = p.PoissonRatio;
    f.LameLambda = E * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
    f.TwoShearModulus = E / (1.0 + nu);
    g.CellRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = g.NoSurfaces;
    // The geometry, as every flow driver computes it at its start: a grid just built has none.
    metric(m);
    if (g.NoBedCells == 0) RebuildColumnsAndInterpolate(m);
    if (!f.Cstress.allocated()) {
        logText(m, "Error: the stress arrays are not made (F 248)\n");
        return;
    }

    const bool transient = transientRun(p) && f.CuOld.allocated();
    for (int c = 0; c <= g.NoCells; ++c) {
        f.Cu[c] = f.Cv[c] = f.Cw[c] = 0.0;
        f.Cstress(0, c) = f.Cstress(1, c) = f.Cstress(2, c) = 0.0;
        if (transient) f.CuOld[c] = f.CvOld[c] = f.CwOld[c] = 0.0;
    }

    EquationSystem& e = m.eq;
    const CellField entryCf = e.Cf, entryCold = e.Cold;
    for (int it = 0; it < p.iterGlobalMax; ++it) {
        ComputeFaceFluxes(m, 1, g.NoSurfaces);
        for (int c = 1; c <= g.NoCells; ++c) {
            const int s = g.Csurft[c];
            if (!isCell(g, g.Ccellt[c]) && s > 0)
                f.Fflux[s] = 1000.0 * (f.Cw[c] * g.FareaZ[s] + f.Cu[c] * g.FareaX[s]);
        }
        for (int eq : {3, 2, 1}) {
            SelectEquation(m, eq);
            // The forms of the face coefficients write only some of the coefficients: none may
            // be left from the previous component.
            for (Array1<double>* a : {&e.Cae, &e.Caw, &e.Cas, &e.Can, &e.Cat, &e.Cab})
                std::fill(a->data() + 1, a->data() + g.NoCells + 1, 0.0);
            StressFaceCoefficients(m, eq, 1, g.NoSurfaces);
            closeCoefficients(m, eq);
            addSources(m, eq);
            solver(m);
            if (transient) {
                Array1<double>& now = eq == 3 ? f.Cw : eq == 2 ? f.Cv : f.Cu;
                Array1<double>& old = eq == 3 ? f.CwOld : eq == 2 ? f.CvOld : f.CuOld;
                std::copy(now.data(), now.data() + g.NoCells + 1, old.data());
            }
            if (eq == 1 && p.StressFaceType == 9) faceStresses(m);
        }
        e.Cf = entryCf;
        e.Cold = entryCold;
        cellStresses(m);
        slideIndicator(m);
        endOfIteration(m, it);
        EndOfLoopStep(m, kElasticLoop, it + 1);
    }
}

}  // namespace vemto
