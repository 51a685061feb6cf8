#include "flow/steps/depth_integrated.h"

#include <cmath>

#include "flow/split_faces.h"
#include "flow/terms/coefficients.h"
#include "flow/steps/equation_assembly.h"
#include "flow/terms/inflow.h"
#include "flow/steps/step_partitions.h"
#include "flow/terms/momentum_sources.h"
#include "flow/terms/pressure_gradient.h"
#include "flow/terms/transient_term.h"
#include "grid/blocks.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

// Mode 2: the central coefficients and sources that the assembly gave the cells of each water
// column are added to those of the column's cell on the column level.
void sumColumnsIntoLevel(Model& m) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    ForEachColumnPair(g, [&](int top, int d) {
        for (int c = top; c > 0; c = g.Ccellb[c]) {
            e.Cap[d] += e.Cap[c];
            e.Csource[d] += e.Csource[c];
        }
    });
}

// The Coriolis force on U (+) and V (-) with the parameter of F 51 or F 80.
void coriolis(Model& m, int eq) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const double fc = m.par.CoriolisParam;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (eq == 1)
            m.eq.Csource[c] += 1000.0 * fc * f.Cv[c] * g.Cvolume[c];
        else
            m.eq.Csource[c] -= 1000.0 * fc * f.Cu[c] * g.Cvolume[c];
    }
}

// The baroclinic force of the density differences of the water columns, integrated from the
// surface down. The weights rho * Ckdist enter relative to the mean density of the cells of the
// three-dimensional grid (all but the column level, Ckind 1), so that water of one temperature
// exerts no force whatever the heights of the cells: its weight is carried by the pressure.
class Baroclinic {
public:
    Baroclinic(const Model& m, int eq) : m_(m), g_(m.grid), area_(eq == 2 ? g_.FareaY : g_.FareaX) {
        double mass = 0.0, volume = 0.0;
        for (int c = 1; c <= g_.NoCells; ++c) {
            if (g_.Ckind[c] == 1) continue;
            mass += waterDensity(cellTemperature(m_, c)) * g_.Cvolume[c];
            volume += g_.Cvolume[c];
        }
        reference_ = volume > 0.0 ? mass / volume : 0.0;
    }

    // fn(p, Fp) for every cell p of the column with top cell `top`, from the top down.
    template <class Fn>
    void walk(int top, Fn fn) const {
        double Gx = 0.0, Gy = 0.0;
        for (int p = top, above = 0; p > 0; above = p, p = g_.Ccellb[p]) {
            const int e = g_.Ccelle[p], w = g_.Ccellw[p], n = g_.Ccelln[p], s = g_.Ccells[p];
            const double Ap = weight(p) + weight(above);
            auto A = [&](const Array1<int>& nb) { return weight(nb[p]) + (above > 0 ? weight(nb[above]) : 0.0); };
            Gx += difference(e, w, A(g_.Ccelle), A(g_.Ccellw), Ap);
            Gy += difference(n, s, A(g_.Ccelln), A(g_.Ccells), Ap);
            const double Fp = 4905.0 * (Gx * (area_[g_.Csurfw[p]] + area_[g_.Csurfe[p]]) +
                                        Gy * (area_[g_.Csurfs[p]] + area_[g_.Csurfn[p]]));
            fn(p, Fp);
        }
    }

private:
    // rho * Ckdist of cell x relative to the reference density; 0 for no cell.
    double weight(int x) const {
        return x > 0 ? (waterDensity(cellTemperature(m_, x)) - reference_) * g_.Ckdist[x] : 0.0;
    }
    // Central between both neighbours, one-sided with one, nothing without or with a negative
    // neighbour number.
    static double difference(int hi, int lo, double Ahi, double Alo, double Ap) {
        if (hi < 0 || lo < 0) return 0.0;
        if (hi > 0 && lo > 0) return 0.5 * (Ahi - Alo);
        if (lo > 0) return Ap - Alo;
        if (hi > 0) return Ahi - Ap;
        return 0.0;
    }

    const Model& m_;
    const Grid& g_;
    const Array1<double>& area_;
    double reference_ = 0.0;
};

void densityForce(Model& m, int mode, int eq) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Baroclinic force(m, eq);
    if (mode == 3) {
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
            if (g.Ccellt[c] == 0) force.walk(c, [&e](int p, double Fp) { e.Csource[p] -= Fp; });
        return;
    }
    ForEachColumnPair(g, [&](int top, int d) {
        double sum = 0.0;
        force.walk(top, [&sum](int, double Fp) { sum += Fp; });
        e.Csource[d] -= sum;
    });
}

// Cap += the neighbour coefficients: the far ones too when equation 1 has the second-order
// scheme (they were assembled for it), the split-face lists once more when equation eq has it.
void neighbourSum(Model& m, int eq) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    const bool far = p.EqScheme[1] == 1 && e.Caee.allocated();
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        double a = e.Can[c] + e.Cas[c] + e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c];
        if (far) a += e.Caee[c] + e.Caww[c] + e.Cann[c] + e.Cass[c] + e.Catt[c] + e.Cabb[c];
        if (p.SplitFaceFlag > 0) {
            const double split = splitFaceSum(g, e, c);
            a += p.EqScheme[static_cast<std::size_t>(eq)] == 1 ? 2.0 * split : split;
        }
        e.Cap[c] += a;
    }
}

// The last cell reached from c through the neighbour map `next` (Ccellb: the lowest cell of c's
// column, Ccellt: its top cell).
int columnEnd(const Grid& g, const Array1<int>& next, int c) {
    for (int n = 0; next[c] > 0 && n < g.NoCells; ++n) c = next[c];
    return c;
}

// A central coefficient of U below 1e-30 in cell c: the cell's report in "boogie", the status
// text, and the run marked as diverged.
void reportCentralFailure(Model& m, int c) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const double ap = m.eq.Cap[c];
    logf(m, "Error 4, Cap(%d) = %e\n", c, ap);
    logf(m, "Velocities: %e %e %e\n", f.Cu[c], f.Cv[c], f.Cw[c]);
    logf(m, "Volume = %e\n", g.Cvolume[c]);
    logf(m, "Neighbour indexes: %d %d %d %d %d %d\n", g.Ccellt[c], g.Ccellb[c], g.Ccelle[c], g.Ccelln[c], g.Ccellw[c],
         g.Ccells[c]);
    const int bed = columnEnd(g, g.Ccellb, c), top = columnEnd(g, g.Ccellt, c);
    logf(m, "Bed level: %e", g.Czcenter[bed] - g.Ckdist[bed]);
    const int b = g.Cbedcell[bed];
    if (b > 0) logf(m, "b = %d, i = %d, j = %d\n", b, g.Bi[b], g.Bj[b]);
    logf(m, "Water level: %e", g.Czcenter[top] + g.Ckdist[top]);
    setStatus(m, format("Error, Cap(%d) = %e\n", c, ap));
    m.it.FlowDiverged = 1;
}

// Cells with a nested partner take the solved variable blended with the partner's (F 66).
void blendNestedPartners(Model& m) {
    const Grid& g = m.grid;
    const double w = m.par.NestWeight;
    if (g.NoNestItems <= 0 || !(w > 1e-8) || !g.CnestPartner.allocated()) return;
    const CellField phi = m.eq.Cf;
    for (int c = 1; c <= g.NoCells; ++c) {
        const int q = g.CnestPartner[c];
        if (q > 0) phi[c] = w * phi[q] + (1.0 - w) * phi[c];
    }
}

}  // namespace

bool SolveDepthIntegrated(Model& m, int mode) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    const bool transient = transientRun(m.par);
    const bool transientBeforeSum = p.NoTransientTerm == 1;  // F 74 = 1

    for (int eq = 1; eq <= 2; ++eq) {
        SelectEquation(m, eq);
        const CellField phi = e.Cf;
        ClearCentralAndSource(m, first, last);
        StepWallLaws(m, 1);
        PressureGradientSource(m, first, last);
        if (mode == 2)
            for (int b = 1; b <= g.NoBlocks - 1; ++b) {
                if (!IsGridBlock(g, b)) continue;
                const BlockRecord& r = block(g, b);
                ClearCentralAndSource(m, r.BlockFirstCell, r.BlockLastCell);
            }
        InflowBoundaryConditions(m);
        if (mode == 2) sumColumnsIntoLevel(m);
        if (p.CoriolisOn == 1) coriolis(m, eq);
        if (p.WindSpeed > 1e-10) WindSource(m, eq);
        if (p.DensityFlowOn == 1 && p.DensityMultiplier > 0.0) densityForce(m, mode, eq);
        if (transientBeforeSum && transient) TransientTerm(m, first, last);
        neighbourSum(m, eq);
        UnderRelax(m, first, last, m.flow.RelaxVel);
        if (!transientBeforeSum && transient) TransientTerm(m, first, last);
        if (eq == 1)
            for (int c = first; c <= last; ++c) {
                if (!(e.Cap[c] >= 1e-30)) {
                    reportCentralFailure(m, c);
                    return false;
                }
                e.CinvAp[c] = 1.0 / e.Cap[c];
            }
        e.Cf = phi;
        e.MaxResidual[static_cast<std::size_t>(eq)] = 0.0;
        ComputeResidual(m, first, last);
        solver(m);
        blendNestedPartners(m);
    }
    return true;
}

}  // namespace vemto
