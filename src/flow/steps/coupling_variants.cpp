#include "flow/steps/coupling_variants.h"

#include <algorithm>
#include <utility>

#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/terms/face_fluxes.h"
#include "flow/steps/added_resistances.h"
#include "flow/steps/momentum_step.h"
#include "flow/steps/pressure_coefficients.h"
#include "flow/steps/pressure_limits.h"
#include "flow/steps/pressure_step.h"
#include "flow/terms/nested_source.h"
#include "flow/steps/simple_corrections.h"
#include "flow/steps/step_partitions.h"
#include "flow/terms/pressure_gradient.h"
#include "flow/terms/transient_term.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "solvers/line_corrections.h"
#include "solvers/multigrid.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"
#include "solvers/stencil.h"

namespace vemto {

namespace {

// Puts the current equation's variable and old values back as they were found.
class KeepEquationFields {
public:
    explicit KeepEquationFields(EquationSystem& e) : e_(e), cf_(e.Cf), cold_(e.Cold) {}
    ~KeepEquationFields() {
        e_.Cf = cf_;
        e_.Cold = cold_;
    }
    KeepEquationFields(const KeepEquationFields&) = delete;
    KeepEquationFields& operator=(const KeepEquationFields&) = delete;

private:
    EquationSystem& e_;
    CellField cf_, cold_;
};

// Csource of every cell of the range = its mass defect, the fluxes in minus the fluxes out.
void cellMassDefects(Model& m) {
    const Grid& g = m.grid;
    const double* F = m.flow.Fflux.data();
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        m.eq.Csource[c] =
            -(F[g.Csurfe[c]] - F[g.Csurfw[c]] + F[g.Csurfn[c]] - F[g.Csurfs[c]] + F[g.Csurft[c]] - F[g.Csurfb[c]]);
}

// The K 5 corrections of equation 4 before its point solver: multigrid (codes 10 to 12, when
// multigrid is on and `multigrid` allows it) and block correction (codes 1 to 3).
void pressureCorrections(Model& m, int inner, bool multigrid) {
    const int code = m.par.EqBlockCorr[4];
    if (multigrid && m.par.MultigridOn > 0 && CorrectionDue(m, code, 10, inner)) AlgMGSolve(m);
    if (CorrectionDue(m, code, 1, inner)) BlockCorrection(m);
}

// Pseudo-velocity of equation eq (U, V or W) from the assembled equation without the pressure
// force. `predicted` receives the velocity the relaxed equation gives at the current pressure
// with its own central coefficient (one point sweep of the momentum equation); the
// pseudo-velocity is that velocity less CinvAp x the force of the current pressure, CinvAp
// being the 1/ap of U that the explicit update and the pressure coefficients use for all three
// components. For U (without a transient term added after CinvAp) this is (sum of the neighbour
// terms + source) x CinvAp.
void pseudoVelocity(Model& m, int eq, Array1<double>& predicted) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;

    SelectEquation(m, eq);
    const CellField velocity = e.Cf;
    if (eq > 1 && p.EqScheme[static_cast<std::size_t>(eq)] != p.EqScheme[static_cast<std::size_t>(eq - 1)])
        ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    ClearCentralAndSource(m, first, last);
    // The sources of the momentum equation without the pressure force, the buoyancy of
    // suspended sediment and the limiter.
    StepWallLaws(m, 1);
    MomentumBodySources(m, eq);
    e.Cf = velocity;
    const bool transient = transientRun(m.par);
    if (transient && p.NoTransientTerm == 0) TransientTerm(m, first, last);
    if (p.WindTurbOption == 1) DampDeadEndCells(m, first, last);
    SumNeighboursIntoCap(m, first, last);
    UnderRelax(m, first, last, f.RelaxVel);
    if (eq == 1) FormInvAp(m, first, last);  // a central coefficient out of bounds ends the run
    if (transient && p.NoTransientTerm != 0) TransientTerm(m, first, last);

    Array1<double>& out = eq == 1 ? f.CuFlux : eq == 2 ? f.CvFlux : f.CwFlux;
    const Stencil s = stencilOf(m);
    const OwnValues phi{e.Cf.cells()};
    const bool far = usesFarTerms(m) && e.Caee.allocated();
    for (int c = first; c <= last; ++c) out[c] = far ? numerator13(s, phi, c) : numerator7(s, phi, c);
    for (int c = first; c <= last; ++c) e.Csource[c] = 0.0;
    PressureGradientSource(m, first, last);
    for (int c = first; c <= last; ++c) {
        const double force = e.Csource[c];
        predicted[c] = (out[c] + force) / e.Cap[c];
        out[c] = predicted[c] - force * e.CinvAp[c];
    }
}

// Csource of every cell of the range += the net outflow a (p - p_nb) that the current pressure
// drives through its faces in the pressure equation: the defect of the face fluxes without
// their pressure-difference part.
void withoutPressureDifferences(Model& m) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Stencil s = stencilOf(m);
    const OwnValues P{m.flow.Cpres.data()};
    Array1<double> outflow = e.Csource;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        outflow[c] = e.Cap[c] * P.get(c) - (numerator7(s, P, c) - e.Csource[c]);
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) e.Csource[c] += outflow[c];
}

void swapVelocities(FlowState& f, Array1<double>& u, Array1<double>& v, Array1<double>& w) {
    std::swap(f.Cu, u);
    std::swap(f.Cv, v);
    std::swap(f.Cw, w);
}

}  // namespace

void CouplingPressurePass(Model& m, int inner) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const KeepEquationFields keep(e);
    const int first = g.CellRangeFirst, last = g.CellRangeLast;

    e.iEquation = 1;
    ComputeEddyViscosity(m, first, last);
    // The neighbour coefficients still hold those of the last equation solved.
    ClearNeighbourCoefficients(m, first, last);
    ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    // W keeps its value when its equation is left out (W from continuity, F 69).
    Array1<double> u = f.Cu, v = f.Cv, w = f.Cw;
    const int lastEq = p.VerticalFromContinuity != 0 ? 2 : 3;
    for (int eq = 1; eq <= lastEq; ++eq) pseudoVelocity(m, eq, eq == 1 ? u : eq == 2 ? v : w);

    // The pressure itself from continuity. The face fluxes are those the driver forms for the
    // velocities the momentum equations give at the current pressure, with its own pressure
    // weighting, less the part a (p1 - p2) that the pressure equation carries implicitly: the
    // fluxes of the pseudo-velocities. The pressure that balances them is the pressure whose
    // momentum velocities have face fluxes without defect, so at convergence it is the pressure
    // of plain SIMPLE.
    e.iEquation = 4;
    e.Cf = f.Cpres;
    if (m.it.FirstPassDone == 1) {
        swapVelocities(f, u, v, w);
        ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
        swapVelocities(f, u, v, w);
    }
    pressure_coeff(m);
    pressure_fluxes(m);
    if (g.NoNestItems > 0) ComputeNestedSource(m);
    for (int c = first; c <= last; ++c)
        e.Cap[c] = std::max(e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.Cat[c] + e.Cab[c], 1e-10);
    withoutPressureDifferences(m);
    pressureCorrections(m, inner, false);
    solver(m);
}

void CouplingExplicitVelocities(Model& m, int inner) {
    (void)inner;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const KeepEquationFields keep(e);
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    // W is left as it is when the pressure pass formed no pseudo-velocity for it (W from
    // continuity, F 69): CwFlux would be that of an earlier pass or none.
    const int lastEq = m.par.VerticalFromContinuity != 0 ? 2 : 3;
    for (int eq = 1; eq <= lastEq; ++eq) {
        e.iEquation = eq;
        for (int c = first; c <= last; ++c) e.Csource[c] = 0.0;
        PressureGradientSource(m, first, last);
        Array1<double>& u = eq == 1 ? f.Cu : eq == 2 ? f.Cv : f.Cw;
        const Array1<double>& pseudo = eq == 1 ? f.CuFlux : eq == 2 ? f.CvFlux : f.CwFlux;
        for (int c = first; c <= last; ++c) u[c] = pseudo[c] + e.Csource[c] * e.CinvAp[c];
    }
    // The continuity residual of the new velocities: the defect of their face fluxes with the
    // discharges of the groups, which the fluxes of the boundary faces do not carry.
    SelectEquation(m, 4);
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    pressure_fluxes(m);
    e.MaxResidual[4] = 0.0;
    ComputeResidual(m, first, last);
    ContinuityTotals(m);
}

void CouplingSecondCorrection(Model& m, int inner) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    double* pc = e.Cf.cells();  // p' of the pressure-correction step

    for (int c = first; c <= last; ++c) {
        f.CuFlux[c] -= f.Cu[c];
        f.CvFlux[c] -= f.Cv[c];
        f.CwFlux[c] -= f.Cw[c];
        f.Cpres[c] += f.RelaxPres * pc[c];
    }
    e.iEquation = 1;
    ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);

    // The second p' from the defect the first correction left; the central coefficients are
    // those of the first pass.
    e.iEquation = 4;
    cellMassDefects(m);
    for (int c = first; c <= last; ++c) pc[c] = 0.0;
    pressure_coeff(m);
    pressure_fluxes(m);
    pressureCorrections(m, inner, true);
    solver(m);
    SimpleCorrections(m, inner, g.SurfRangeFirst, g.SurfRangeLast, first, last);
    LimitPressureFluxes(m);
    for (int c = first; c <= last; ++c) f.Cpres[c] += f.RelaxPres * pc[c];
}

void CouplingContinuityResidual(Model& m) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const KeepEquationFields keep(e);
    SelectEquation(m, 4);
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    pressure_fluxes(m);
    e.MaxResidual[4] = 0.0;
    ComputeResidual(m, g.CellRangeFirst, g.CellRangeLast);
    ContinuityTotals(m);
}

}  // namespace vemto
