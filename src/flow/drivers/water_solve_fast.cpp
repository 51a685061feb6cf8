// The fast water-flow driver: per inner iteration one coefficient set (that of U) shared by U, V,
// W, k and epsilon, solved as one coupled system, then the pressure correction, the SIMPLE
// corrections and the water-quality components, with its own report and tests.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "runcontrol/text_file.h"
#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/terms/face_fluxes.h"
#include "flow/terms/boundaries_fast.h"
#include "flow/terms/turbulence_sources_fast.h"
#include "flow/drivers/flow_drivers.h"
#include "flow/steps/froude_limit.h"
#include "flow/terms/inflow.h"
#include "flow/steps/convergence.h"
#include "flow/drivers/outer_iteration.h"
#include "flow/drivers/time_loop.h"
#include "flow/steps/pressure_coefficients.h"
#include "flow/steps/pressure_limits.h"
#include "flow/steps/pressure_step.h"
#include "flow/steps/simple_corrections.h"
#include "flow/terms/nested_source.h"
#include "flow/terms/pressure_gradient.h"
#include "flow/surface/free_surface.h"
#include "flow/steps/vertical_fluxes.h"
#include "grid/active_range.h"
#include "grid/blocks.h"
#include "grid/geometry.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "solvers/coupled_solver.h"
#include "solvers/line_corrections.h"
#include "solvers/multigrid.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

constexpr int kVars = 5;

// The five coupled variables in their order U, V, W, k, epsilon, and their old-time values.
std::array<Array1<double>*, kVars> variables(Model& m) {
    FlowState& f = m.flow;
    return {&f.Cu, &f.Cv, &f.Cw, &f.Ckinen, &f.Cepsilon};
}
std::array<Array1<double>*, kVars> oldVariables(Model& m) {
    FlowState& f = m.flow;
    return {&f.CuOld, &f.CvOld, &f.CwOld, &f.CkOld, &f.CepsOld};
}

// Run start, the driver's part: metric, water columns, run set-up and ranges, the first face
// fluxes and an empty "timeo" (an error there ends the process with -3 and no log line). The
// equation of the largest residual starts at 0 for the run: it is kept while all residuals are 0.
void startRun(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    const bool sedimentLoop = p.TransientSediment != 0;
    m.it.ResMaxEq = 0;
    metric(m);
    if (p.BedRoughnessMode > 0 && g.NoBedCells == 0) RebuildColumnsAndInterpolate(m);
    InitWaterFlow(m);
    if (!sedimentLoop) SetActiveCellRange(m);
    if (m.it.FlowStarted == 0) ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    m.it.FlowStarted = 1;
    if (!sedimentLoop && p.FreeSurfaceOption >= 2 && p.FreeSurfaceOption <= 10 && g.NoBedCells == 0)
        RebuildColumnsAndInterpolate(m);
    if (m.bc.NoTimeoRecords > 0 && !sedimentLoop) CreateTimeo(m);
}

// Inner iteration: the ranges of the run; with nested-grid coupling they end at the last block that
// is neither a nested block of level 1 nor an extra record.
void innerRanges(Model& m) {
    Grid& g = m.grid;
    if (m.par.NoLevels != 0) return;
    g.CellRangeFirst = 1;
    g.SurfRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    g.SurfRangeLast = g.NoSurfaces;
    if (g.NoNestItems <= 0) return;
    const int n = lastBlock(g);
    for (int b = n; b >= 1; --b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockNestLevel == 1 || r.BlockExtra != 0) continue;
        g.CellRangeLast = r.BlockLastCell;
        g.SurfRangeLast = r.BlockLastSurface;
        return;
    }
}

// Inner iteration: the coupled system of U, V, W, k and epsilon, assembled, relaxed, solved
// and copied back.
void coupledStep(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;

    SelectEquation(m, 1);
    ComputeEddyViscosity(m, first, last);
    ClearNeighbourCoefficients(m, first, last);
    ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);

    const auto now = variables(m);
    for (int v = 0; v < kVars; ++v) {
        double* x = e.CfCoupled.row(v);
        for (int c = 1; c <= g.NoCells; ++c) x[c] = (*now[v])[c];
        for (int c = first; c <= last; ++c) e.CinvApCoupled(v, c) = e.Csources(v, c) = 0.0;
    }

    // Sources and boundary terms. The turbulence sources assign their rows, so they come first.
    TurbulenceSourcesFast(m);
    const int model = p.TurbulenceModel;
    if (model <= 3 || model >= 8) WallLawsFast(m);
    PressureGradientSourceFast(m);
    MarkBoundaryCells(m);

    if (transientRun(m.par)) {
        const auto old = oldVariables(m);
        for (int c = first; c <= last; ++c) {
            const double t = 1000.0 * g.Cvolume[c] / p.TimeStep;
            for (int v = 0; v < kVars; ++v) {
                e.CinvApCoupled(v, c) += t;
                e.Csources(v, c) += t * (old[v]->allocated() ? (*old[v])[c] : 0.0);
            }
        }
    }

    // The neighbour sum (with the far coefficients for second-order upwind, where they exist),
    // the under-relaxation and the inversion of the central coefficients.
    const bool far = p.EqScheme[1] == 1 && e.Caee.allocated();
    const std::array<double, kVars> relax{m.flow.RelaxVel, m.flow.RelaxVel, m.flow.RelaxVel, m.flow.RelaxK,
                                          m.flow.RelaxEps};
    for (int c = first; c <= last; ++c) {
        double sum = e.Can[c] + e.Cas[c] + e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c];
        if (far) sum += e.Cann[c] + e.Cass[c] + e.Caee[c] + e.Caww[c] + e.Catt[c] + e.Cabb[c];
        for (int v = 0; v < kVars; ++v) {
            const double r = relax[static_cast<std::size_t>(v)];
            const double ap = (e.CinvApCoupled(v, c) + sum) / r;
            e.Csources(v, c) += (1.0 - r) * ap * (*now[v])[c];
            e.CinvApCoupled(v, c) = 1.0 / ap;
        }
        e.CinvAp[c] = e.CinvApCoupled(0, c);
    }

    UpdateCoupledUnknowns(m);
    solver(m);

    for (int v = 0; v < kVars; ++v) {
        const double* x = e.CfCoupled.row(v);
        for (int c = 1; c <= g.NoCells; ++c) (*now[v])[c] = x[c];
    }
    FlowState& f = m.flow;
    for (int c = first; c <= last; ++c) {
        f.Ckinen[c] = std::max(f.Ckinen[c], p.MinKinen);
        f.Cepsilon[c] = std::max(f.Cepsilon[c], 1e-16);
    }
}

// Inner iteration, after the face fluxes: the pressure correction, its solve and the
// SIMPLE corrections.
void pressureStep(Model& m, int k) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;

    pressure_coeff(m);
    pressure_fluxes(m);
    if (g.NoNestItems > 0) ComputeNestedSource(m);

    for (int c = first; c <= last; ++c) {
        const double sum = e.Can[c] + e.Cas[c] + e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c];
        e.Cap[c] = sum < 1e-30 ? 1.0 : sum;
    }
    if (p.IsolatedCellAp != 0)
        for (int c = first; c <= last; ++c) {
            if (g.Ccellt[c] > 0 || g.Ccellb[c] > 0) continue;
            const int n = (g.Ccelle[c] > 0) + (g.Ccellw[c] > 0) + (g.Ccelln[c] > 0) + (g.Ccells[c] > 0);
            if (n <= 1) e.Cap[c] += p.IsolatedCellAp * g.Cvolume[c];
        }

    e.MaxResidual[4] = 0.0;
    ComputeResidual(m, first, last);
    double* pc = e.Cf.cells();
    for (int c = first; c <= last; ++c) pc[c] = e.Cfold[c] = 0.0;

    const int code = p.EqBlockCorr[4];
    auto due = [&](int base) {
        return code == base || (code == base + 1 && k == 1) || (code == base + 2 && k == 1 && m.run.Iter == 1);
    };
    if (p.MultigridOn > 0 && due(10)) AlgMGSolve(m);
    if (due(1)) BlockCorrection(m);
    solver(m);
    if (p.FroudeLimitOn == 1) FroudeLimit(m);

    pausePoint(m, 3, "PauseFlag = 3");
    int request = 100;
    if (!m.run.PauseFlag.compare_exchange_strong(request, 3) && request == 101)
        m.run.PauseFlag.compare_exchange_strong(request, 1);

    SimpleCorrections(m, k, g.SurfRangeFirst, g.SurfRangeLast, first, last);
    LimitPressureFluxes(m);
    pausePoint(m, 4, "PauseFlag = 4");

    if (p.VerticalFromContinuity > 0) VerticalFluxesFromContinuity(m);
    if (g.NoNestItems > 0 && p.NestWeight > 1e-8) BlendNestedPartners(m);
    ContinuityTotals(m);
}

// Ends the run with its last line in the log: status text, flags, log closed.
void stopRun(Model& m, const char* line, const char* status, bool diverged) {
    logText(m, line);
    setStatus(m, status);
    if (diverged) m.it.FlowDiverged = 1;
    m.run.FlowRunning = 0;
    m.run.log.close();
}

// End of an inner iteration: results (by P 10 and P 15 in the last one), report and the tests
// that end the run; false when the run ends (converged, diverged or a continuity error).
bool reportAndTest(Model& m, int k, const EntryFields& entry) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    const int iter = m.run.Iter;
    if (k == p.InnerIterMax && ((p.ResultInterval != 0 && multipleOf(iter + 1, p.ResultInterval)) ||
                                (p.ResultFromIter != 0 && iter > p.ResultFromIter))) {
        m.run.ResultCaption.set("Written from watersolve_fast");
        m.it.hooks.WriteResultFiles(m);
    }
    entry.restore(m);
    openLogOrEnd(m);

    // A residual that is not a number makes R not a number: it fails both the convergence and the
    // divergence limit by comparison, so it is taken as divergence below.
    int eq = 0;
    const double R = LargestResidual(m, &eq);
    if (eq != 0) it.ResMaxEq = eq;
    it.PrevInnerResidual = R;
    it.ResMax = R;

    if (k == p.InnerIterMax && it.QuietIter == 0) {
        ResidualLine(m, iter);
        const int c = std::clamp(it.MaxResCell, 0, m.grid.NoCells);
        logf(m, "Cont: %8.2e, DefMax: %8.2e, U,V,W(%d): %8.2e %8.2e %8.2e\n", it.ContinuityDefect, it.MaxCellDefect,
             it.MaxResCell, m.flow.Cu[c], m.flow.Cv[c], m.flow.Cw[c]);
        StatisticsLine(m);
    }
    setStatus(m, format("%d ResMax: %8.2e for eq: %d", iter, R, it.ResMaxEq));

    if (R < 0.001 && !transientRun(m.par)) {
        stopRun(m, "Solution converged\n", "Solution converged  ", false);
        m.it.hooks.WriteResultFiles(m);
        return false;
    }
    if (std::isnan(R) || R > p.DivergenceLimit) {
        stopRun(m, "Solution diverged\n", "Solution diverged  ", true);
        return false;
    }
    if (std::fabs(it.ContinuityDefect) / m.eq.ResidualNorm[4] > 1e-6 && p.FreeSurfaceOption == 0 &&
        p.NoContinuityCheck == 0) {
        stopRun(m, "Error in continuity\n", "Error in continuity  ", true);
        return false;
    }
    m.run.log.close();
    return true;
}

// Inner iteration k: the ranges, a new metric after a surface change, the coupled step, the face
// fluxes, the F 36 = 6 surface update of the last inner iteration (the run ends there), the
// pressure step, the components, the report and the tests; false when the run ends. On every
// early end the equation pointers are put back as the driver found them.
bool innerIteration(Model& m, int k, const EntryFields& entry) {
    const Parameters& p = m.par;
    m.run.RoutineText.set(format(" ZA-Dudo fast %d          ", k));
    innerRanges(m);
    const Grid& g = m.grid;
    if (m.it.SurfaceChanged == 1) {
        m.it.SurfaceChanged = 0;
        metric(m);
        InitWaterFlow(m);
        InflowBoundaryConditions(m);
        ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    }

    coupledStep(m);

    m.eq.iEquation = 4;
    entry.restore(m);
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    if (p.FreeSurfaceOption == 6 && m.it.PrevInnerResidual < 1e6 && p.FreeSurfaceK2 == 1 && k == p.InnerIterMax &&
        (p.TransientSediment == 0 || (multipleOf(m.run.Iter, p.SurfUpdatePeriod) && m.run.Iter != 0))) {
        surface(m);
        // The run ends here: it is no longer running for the interface either.
        m.run.FlowRunning = 0;
        entry.restore(m);
        return false;
    }
    pressureStep(m, k);
    if (p.NoComponents > 0) ComponentTransportStep(m, k);
    if (reportAndTest(m, k, entry)) return true;
    entry.restore(m);
    return false;
}

// The free-surface update after an outer step whose last largest residual is R: F 36 from 2 to
// 10 except 6 (in the sediment loop every F 105th step).
void freeSurfaceSchedule(Model& m, double R) {
    const Parameters& p = m.par;
    const int F = p.FreeSurfaceOption;
    if (F >= 2 && F <= 10 && F != 6 && R < 1e6 && p.FreeSurfaceK2 == 1 &&
        (p.TransientSediment == 0 || (multipleOf(m.run.Iter, p.SurfUpdatePeriod) && m.run.Iter != 0)))
        surface(m);
}

}  // namespace

void WaterSolveFast(Model& m) {
    static constexpr DriverSteps steps{
        .startRun = startRun,
        .relaxation = RelaxationSet::All,
        .beginOuterStep = nullptr,
        .innerIteration = innerIteration,
        .negativeResultPeriods = true,
        .freeSurfaceSchedule = freeSurfaceSchedule,
        .finishRun = nullptr,
        .leaveRun = nullptr,
        .startsWithoutTimerStamp = true,
        .resetsRangesEachOuterStep = true,
        .keepsRelaxationFactors = true,
        .testsConvergenceItself = true,
        .transientExitWithoutMpiTest = true,
        .writesResultsInLastInnerIteration = true,
        .keepsNoRunSums = true,
        .runsPastEndTime = true,
        .endOnlyStopsRunning = true,
    };
    runOuterIterations(m, steps);
}

}  // namespace vemto
