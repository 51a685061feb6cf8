/*
 * Carries the default driver's steps and the pieces it shares with the other drivers on the SIMPLE
 * skeleton. startRun prepares the grid, fields and files; BeginOuterStep and slideModel5 open each
 * outer step. innerIteration then runs the slide hooks, velocities, pressure, turbulence and
 * components in that order, and afterResidual records degenerate cells. freeSurfaceCalls moves the
 * surface after the step; a move sets SurfaceChanged, which ReinitialiseAfterSurfaceChange handles
 * in the next inner iteration. WaterSolve passes these steps to runOuterIterations, which owns the
 * loop itself.
 */
#include "runcontrol/text_file.h"
#include "flow/drivers/water_solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "flow/terms/coefficients.h"
#include "flow/steps/column_corrections.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/terms/face_fluxes.h"
#include "flow/terms/inflow.h"
#include "flow/steps/convergence.h"
#include "flow/steps/coupling_variants.h"
#include "flow/steps/degenerate_cells.h"
#include "flow/steps/momentum_step.h"
#include "flow/drivers/outer_iteration.h"
#include "flow/drivers/time_loop.h"
#include "flow/steps/pressure_step.h"
#include "flow/steps/relaxation.h"
#include "flow/drivers/run_setup.h"
#include "flow/steps/turbulence_step.h"
#include "flow/terms/nested_source.h"
#include "flow/surface/column_surface.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/surface_tfs.h"
#include "grid/active_range.h"
#include "grid/blocks.h"
#include "grid/geometry.h"
#include "grid/grid_checks.h"
#include "grid/grid_modification.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

// Run start: checks, metric, water columns, run set-up and ranges, the first face fluxes, the
// slide state and an empty "timeo".
void startRun(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    RunStartChecks(m);
    metric(m);
    const bool sedimentLoop = p.TransientSediment != 0;
    // The columns are rebuilt before InitWaterFlow only when no bed cells exist yet; inside the
    // sediment loop this happens only while Iter is still 0, so later passes keep their columns.
    if (g.NoBedCells == 0 &&
        (p.BedRoughnessMode > 0 || p.FreeSurfaceOption == 1 || p.FreeSurfaceOption > 10 || p.VegetationOption > 0) &&
        (!sedimentLoop || m.run.Iter == 0))
        RebuildColumnsAndInterpolate(m);
    InitWaterFlow(m);
    // The sediment loop sets its own ranges, so only a plain run narrows them here.
    if (!sedimentLoop) SetActiveCellRange(m);
    FirstRunFaceFluxes(m);
    // For F 36 from 2 to 10 the columns are rebuilt after the first face fluxes, not before them
    // as in the case above.
    if (!sedimentLoop && p.FreeSurfaceOption >= 2 && p.FreeSurfaceOption <= 10 && g.NoBedCells == 0)
        RebuildColumnsAndInterpolate(m);
    // With a limit of 1e-9 the slide state is cleared only when the run starts at simulated time
    // zero; a run that continues a later time keeps it.
    ResetSlideState(m, 1e-9);
    EmptyTimeo(m);
}

}  // namespace

void RunStartChecks(Model& m) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    it.MaxResCell = 0;
    it.ContinuityDefect = 0.0;
    it.FlushCount = 0;
    it.LeftForSurface = 0;
    // F 1 Q ends the process with -5 before any flow is set up.
    if (p.OptionLetterF1 == 'Q') {
        logText(m, "Error: The F 1 Q data set in the control file is only used when generating\n");
        logText(m, "the grid. It is not used when running the program\n\n");
        endProcess(m, -5);
    }
    // F 308 only logs its message; the run goes on.
    if (p.MpiNumber > 0) {
        logText(m, "Error for F 308 data set in the control file. The data set should not be \n");
        logText(m, "used when computing the water flow in a VEMTO version that is not MPI enabled\n\n");
    }
}

void FirstRunFaceFluxes(Model& m) {
    IterationState& it = m.it;
    // Only the first run after "control" computes fluxes and clears the run sums; later runs, such
    // as the passes of the sediment loop, keep adding to them.
    if (it.FlowStarted == 0) {
        ComputeFaceFluxes(m, m.grid.SurfRangeFirst, m.grid.SurfRangeLast);
        it.ResidualSum = 0.0;
        it.InnerIterSum = 0;
        it.OuterStepCount = 0;
    }
    it.FlowStarted = 1;
}

void ResetSlideState(Model& m, double before) {
    const Grid& g = m.grid;
    // Nothing is cleared unless both slide arrays exist and SimTime is still below `before`.
    if (m.bed.CslideState.allocated() && m.bed.CslideRatio.allocated() && m.run.SimTime < before) {
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
            m.bed.CslideState[c] = 0;
            m.bed.CslideRatio[c] = 0.0;
        }
    }
}

void EmptyTimeo(Model& m) {
    if (m.bc.NoTimeoRecords > 0 && m.par.TransientSediment == 0) CreateTimeo(m);
}

void ReinitialiseAfterSurfaceChange(Model& m) {
    IterationState& it = m.it;
    // The flag is cleared before the rebuild, so one surface change causes exactly one
    // reinitialisation.
    if (it.SurfaceChanged != 1) return;
    m.eq.iEquation = 1;
    it.SurfaceChanged = 0;
    metric(m);
    InitWaterFlow(m);
    InflowBoundaryConditions(m);
    ComputeFaceFluxes(m, m.grid.SurfRangeFirst, m.grid.SurfRangeLast);
}

void AddRunSums(Model& m, int inner, double R) {
    IterationState& it = m.it;
    it.ResidualSum += R;
    it.InnerIterSum += inner;
    it.OuterStepCount += 1;
    it.LastInnerIter = inner;
    // Adding 1e-20 to the count keeps the averages finite when no step has been counted; for
    // example, sums of 0.6 and 45 over 3 steps log 0.2 and 15.
    if (it.QuietIter == 0 && m.par.OptionLetterF1 == 'D')
        logf(m, "Average max residual: %lf, Average number of inner iterations: %lf\n",
             it.ResidualSum / (it.OuterStepCount + 1e-20), it.InnerIterSum / (it.OuterStepCount + 1e-20));
}

void SlideModelOfBlock(Model& m) {
    // Any slide model other than 0 to 3 leaves this call without effect.
    const int block = m.grid.GwGridOn > 0 ? 2 : 1;
    switch (m.par.SlideModel) {
    case 0: m.it.hooks.SlideModel0(m, block); break;
    case 1: m.it.hooks.SlideModel1(m, block); break;
    case 2: m.it.hooks.SlideModel2(m, block); break;
    case 3: m.it.hooks.SlideModel3(m, block); break;
    default: break;
    }
}

void SetQuietIter(Model& m) {
    const Parameters& p = m.par;
    if (p.TransientSediment != 0) return;
    const int iter = m.run.Iter;
    // Example with P 11 = 100: step 50 is reported (below 100 and a multiple of 10), step 150 is
    // quiet, step 200 is reported; letters E and D report every step.
    const bool reported = p.OptionLetterF1 == 'E' || p.OptionLetterF1 == 'D' || iter < 10 ||
                          iter == p.iterGlobalMax || (iter < 100 && multipleOf(iter, 10)) ||
                          multipleOf(iter, p.ResidualPrintPeriod);
    m.it.QuietIter = reported ? 0 : 1;
}

void BeginOuterStep(Model& m) {
    const Parameters& p = m.par;
    const bool sedimentLoop = p.TransientSediment != 0;
    const int iter = m.run.Iter;
    SetQuietIter(m);
    // KeepOldTimeLevel advances SimTime first, so the timeo test below sees the new time.
    if (transientRun(m.par)) KeepOldTimeLevel(m);
    if (!sedimentLoop && TimeoRecordDue(m, iter)) m.it.hooks.WriteTimeo(m);
}

void KeepOldTimeLevel(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    // The older level must be saved from CuOld before CuOld is overwritten below; reversing the
    // loops would copy the current values into both levels.
    if (p.SecondOrderTime > 0 && f.CuOld2.allocated())
        for (int c = first; c <= last; ++c) {
            f.CuOld2[c] = f.CuOld[c];
            f.CvOld2[c] = f.CvOld[c];
            f.CwOld2[c] = f.CwOld[c];
        }
    if (f.CuOld.allocated())
        for (int c = first; c <= last; ++c) {
            f.CuOld[c] = f.Cu[c];
            f.CvOld[c] = f.Cv[c];
            f.CwOld[c] = f.Cw[c];
            f.CkOld[c] = f.Ckinen[c];
            f.CepsOld[c] = f.Cepsilon[c];
        }
    if (p.TransientComponents == 1 && m.wq.CcomponentOld.allocated())
        for (int k = 0; k < p.NoComponents; ++k) {
            // A component whose arrays do not reach the last cell is skipped and keeps its old
            // values.
            if (!m.wq.CcomponentOld.contains(k, last) || !m.wq.Ccomponent.contains(k, last)) continue;
            for (int c = first; c <= last; ++c) m.wq.CcomponentOld(k, c) = m.wq.Ccomponent(k, c);
        }
    // The time advances once per outer step, including when no old arrays are allocated.
    m.run.SimTime += p.TimeStep;
}

namespace {

// The sand slide with its groundwater and time-step companions.
void sandSlideStep(Model& m) {
    if (m.par.GroundwaterMode == 2) m.it.hooks.Groundwater(m);
    m.it.hooks.SandSlide(m);
    // With F 336 = 1 the time step is shortened while sliding cells exist (see
    // ReduceTimeStepSlide).
    if (m.par.OptionF336 == 1) ReduceTimeStepSlide(m);
}

// Inner iteration: the slide hooks of a slide run.
void slideHooks(Model& m, int k) {
    const Parameters& p = m.par;
    if (m.run.SlideRunFlag != 1) return;
    // With SlideSwitch above 1 the slide model runs on every inner iteration after the first, and
    // on the first only in outer step 1.
    if (p.SlideSwitch > 1 && (k > 1 || m.run.Iter == 1)) SlideModelOfBlock(m);
    if (p.SlideModel == 4 && k == 1) sandSlideStep(m);
}

// Sum of the split-face coefficients of one side of cell c.
double splitSum(const Array1<int>& count, const Array2<double>& ca, int c) {
    // An array that is not allocated contributes 0, as does a split entry outside ca.
    if (!count.allocated() || !ca.allocated()) return 0.0;
    double s = 0.0;
    for (int n = 0; n < count[c]; ++n)
        if (ca.contains(c, n)) s += ca(c, n);
    return s;
}

}  // namespace

void ComponentTransportStep(Model& m, int k) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    // These ranges stay set to the whole grid after the call returns.
    g.CellRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = g.NoSurfaces;
    if (g.NoNestItems > 0 && g.CnestPartner.allocated()) {
        for (int c = 1; c <= g.NoCells; ++c) {
            const int q = g.CnestPartner[c];
            // Only cells with a valid partner copy its flow values, so both grids are transported
            // with one set of velocities and turbulence.
            if (q <= 0 || q > g.NoCells) continue;
            f.Cu[c] = f.Cu[q];
            f.Cv[c] = f.Cv[q];
            f.Cw[c] = f.Cw[q];
            f.Ckinen[c] = f.Ckinen[q];
            f.Cepsilon[c] = f.Cepsilon[q];
            f.Cpres[c] = f.Cpres[q];
            f.Cgamma[c] = f.Cgamma[q];
        }
    }
    e.iEquation = 8;
    ComputeEddyViscosity(m, 1, g.NoCells);
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    const bool secondOrderSet = e.Caee.allocated();
    for (int comp = 0; comp < p.NoComponents; ++comp) {
        if (!m.wq.Ccomponent.contains(comp, g.NoCells)) continue;
        // The scheme tested is that of the equation number held at this moment: 8 for the first
        // component, that of the previous component for the later ones.
        const bool secondOrder =
            secondOrderSet && p.EqScheme[static_cast<std::size_t>(std::clamp(e.iEquation, 0, 49))] == 1;
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
            e.Csource[c] = 0.0;
            // Cap starts as the neighbour sum alone; the source hook and the time term below add
            // to it and to Csource.
            double ap = e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.Cat[c] + e.Cab[c];
            if (secondOrder) ap += e.Caee[c] + e.Caww[c] + e.Cann[c] + e.Cass[c] + e.Catt[c] + e.Cabb[c];
            if (p.SplitFaceFlag > 0)
                ap += splitSum(g.CsplitCountE, e.CsplitCaE, c) + splitSum(g.CsplitCountW, e.CsplitCaW, c) +
                      splitSum(g.CsplitCountS, e.CsplitCaS, c) + splitSum(g.CsplitCountN, e.CsplitCaN, c);
            e.Cap[c] = ap;
        }
        if (g.NoNestItems > 0) ComputeNestedSource(m);
        e.iEquation = 8 + comp;
        m.it.hooks.ComputeComponentSources(m);
        // Example: with a volume of 2 and a TimeStep of 10, t = 1000*2/10 = 200 is added to Cap,
        // and 200 times the old value is added to the source.
        if (transientRun(m.par) && m.wq.CcomponentOld.contains(comp, g.NoCells)) {
            e.Cold = CellField(m.wq.CcomponentOld, comp);
            for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
                const double t = 1000.0 * g.Cvolume[c] / p.TimeStep;
                e.Cap[c] += t;
                e.Csource[c] += t * m.wq.CcomponentOld(comp, c);
            }
        }
        e.Cf = CellField(m.wq.Ccomponent, comp);
        // Each component is solved twice with the same coefficients and sources.
        solver(m);
        solver(m);
    }
    // "compres" is written only on the last inner iteration of an outer step whose number is a
    // multiple of P 9, and never inside the sediment loop.
    if (p.TransientSediment == 0 && p.CompresPeriod != 0 && k == p.InnerIterMax &&
        multipleOf(m.run.Iter, p.CompresPeriod)) {
        // A "compres" of the period that cannot be written in full ends the run as a result does.
        if (m.it.hooks.WriteCompres(m) == 1) endOnWriteFailure(m, -3);
    }
}

namespace {

// Inner iteration: degenerate-cell counts, their dump and the grid modification.
void afterResidual(Model& m, int k, double R) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    IterationState& it = m.it;
    const int c = it.MaxResCell;
    // MaxResCell is checked against the cell range before it indexes Ctrekant.
    const bool trekant = g.Ctrekant.allocated() && c >= 1 && c <= g.NoCells && g.Ctrekant[c] > 0;
    if (trekant && k == p.InnerIterMax) {
        const auto code = static_cast<std::size_t>(g.Ctrekant[c]);
        // The count vector grows to code+1 so that the code can index it; for example, code 3 with
        // size 2 grows it to 4 entries.
        if (it.NoErrorsTrekant.size() <= code) it.NoErrorsTrekant.resize(code + 1, 0);
        ++it.NoErrorsTrekant[code];
    }
    if (p.OptionF235 > 0 && p.OptionLetterF1 == 'D' && k == p.InnerIterMax && m.eq.MaxResidual[4] < 0.03 &&
        trekant && m.flow.Cpres_res.contains(c) && std::fabs(m.flow.Cpres_res[c]) > 0.003)
        BugtrapTrekant(m, c, k);
    // The grid is modified only once the inner iteration count passes 10 and the residual is still
    // above the threshold.
    if (p.ModifyGridOn > 0 && R > p.ModifyGridThreshold && k > 10) ModifyGrid(m);
}

}  // namespace

void WaterLevelTrendSums(Model& m) {
    Grid& g = m.grid;
    // The sample number advances even when the trend arrays are missing, so the numbering follows
    // calls and not stored samples.
    const int n = ++m.it.SurfTrendCount;
    if (!g.SurfTrendN.allocated() || !g.GridZ.allocated()) return;
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = block(g, b);
        // Only blocks of level 0 are sampled.
        if (r.BlockLevel != 0) continue;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, 0) || !g.SurfTrendN.contains(i, j)) continue;
                // GridZ at level 0 holds a cell number; the walk below follows Ccellt up to the
                // top cell of the column, and the guard stops it after NoCells steps.
                int top = static_cast<int>(g.GridZ(i, j, 0));
                if (top < 1 || top > g.NoCells) continue;
                for (int guard = 0; g.Ccellt[top] > 0 && g.Ccellt[top] <= g.NoCells && guard < g.NoCells; ++guard)
                    top = g.Ccellt[top];
                const double pr = m.flow.Cpres[top];
                g.SurfTrendN(i, j) += 1;
                g.SurfTrendSumN(i, j) += n;
                // The count and the sums of n, n², p and n·p per column are enough to fit a
                // least-squares line of pressure against sample number.
                g.SurfTrendSumN2(i, j) += n * n;
                g.SurfTrendSumP(i, j) += pr;
                g.SurfTrendSumNP(i, j) += n * pr;
            }
    }
}

namespace {

// End of an outer step: the free-surface calls by F 36.
void freeSurfaceCalls(Model& m, double R) {
    const Parameters& p = m.par;
    const int F = p.FreeSurfaceOption, iter = m.run.Iter;
    // The update runs every P 105th outer step, never in step 0 or in a slide run.
    if (F >= 2 && F <= 10 && F != 6 && p.FreeSurfaceK2 == 1 && iter != 0 && m.run.SlideRunFlag == 0 &&
        multipleOf(iter, p.SurfUpdatePeriod)) {
        // Example with a limit of 0.01: R = 0.05 skips the update and counts the skip, unless MPI
        // is on or F is 3, which always update.
        if (R < p.SurfUpdateLimit || (p.SurfUpdateLimit < 0.0 && m.eq.MaxResidual[4] < 0.001) || p.MpiNumber > 0 ||
            F == 3)
            surface(m);
        else
            ++m.it.SurfUpdateSkipped;
    }
    if ((F == 1 || (F >= 11 && F <= 19)) && p.FreeSurfaceK2 == 1 && iter != 0 && p.SlideSwitch < 2)
        surface_tfs(m, 0, 1);
    // During a slide, the second tfs mode replaces the first, which requires SlideSwitch below 2.
    if (p.SlideSwitch > 1 && iter != 0 && m.bed.SlideIndexList[0] > 0 && m.run.SlideRunFlag > 0)
        surface_tfs(m, 0, 2);
    if (F == 50 && multipleOf(iter, p.SurfUpdatePeriod)) SurfaceFromCellLevels(m);
}

// One inner iteration. False when the driver must return at once.
bool innerIteration(Model& m, int k, const EntryFields& entry) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    m.run.RoutineText.set(format(" ZA-Dudo  %d           ", k));
    stampTimer(m, 1);

    // This comes first so that every solve of this iteration uses the geometry of a moved surface.
    ReinitialiseAfterSurfaceChange(m);
    slideHooks(m, k);

    const int path = p.MomentumPath;
    // Paths 2, 4 and 5 start with the coupling pressure pass; path 5 then takes explicit
    // velocities instead of the SIMPLE ones.
    if (path == 2 || path == 4 || path == 5) CouplingPressurePass(m, k);
    if (path == 5) {
        CouplingExplicitVelocities(m, k);
        if (p.OptionLetterF1 == 'A') CheckGrid(m);
    } else {
        if (p.OptionLetterF1 == 'A') CheckGrid(m);
        stampTimer(m, 2);
        SimpleVelocities(m, k, kDefaultDriverSteps);
        stampTimer(m, 9);
        // Path 3 keeps the predicted velocities in the flux arrays before the pressure correction
        // changes them; its second correction follows the pressure.
        if (path == 3 && m.flow.CuFlux.allocated()) {
            FlowState& f = m.flow;
            for (int c = m.grid.CellRangeFirst; c <= m.grid.CellRangeLast; ++c) {
                f.CuFlux[c] = f.Cu[c];
                f.CvFlux[c] = f.Cv[c];
                f.CwFlux[c] = f.Cw[c];
            }
        }
        // Path 4 skips the SIMPLE pressure and only computes the continuity residual.
        if (path != 4) {
            m.eq.iEquation = 4;
            entry.restore(m);
            SimplePressure(m, k, kDefaultDriverSteps);
            // A pressure step that set LeftForSurface ends the driver at once, before turbulence
            // and components.
            if (it.LeftForSurface) return false;
            if (path == 3) CouplingSecondCorrection(m, k);
        } else {
            CouplingContinuityResidual(m);
        }
    }

    // A slide run solves no k and epsilon.
    const int model = p.TurbulenceModel;
    // Turbulence models 4 to 7 solve no k and epsilon either.
    if (!(model >= 4 && model <= 7) && m.run.SlideRunFlag == 0) {
        stampTimer(m, 17);
        SimpleTurbulence(m, 5, k, kDefaultDriverSteps);
        SimpleTurbulence(m, 6, k, kDefaultDriverSteps);
        stampTimer(m, 25);
    }
    if (p.NoComponents > 0) ComponentTransportStep(m, k);

    it.PrevInnerResidual = LargestResidual(m, nullptr);
    entry.restore(m);
    // The equation pointers are restored before the degenerate-cell bookkeeping, which reads the
    // pressure residual.
    afterResidual(m, k, it.PrevInnerResidual);
    return true;
}

// The end of an ordinary run: the flux interpolation of F 113 back to the value of "control".
void restoreFluxOption(Model& m) { m.par.FluxInterpOption = m.par.FluxOptionSaved; }

// The sand slide of F 289 = 5 at the start of every outer step outside the sediment loop.
void slideModel5(Model& m) {
    // Inside the sediment loop this slide is not run at the step start.
    if (m.par.SlideModel == 5 && m.par.TransientSediment == 0) sandSlideStep(m);
}

}  // namespace

void ReduceTimeStepSlide(Model& m) {
    double& base = m.it.SlideBaseTimeStep;
    // A negative base means none has been captured yet; the first call stores the current
    // TimeStep. Later calls scale from that base, so repeated calls never compound: a base of 2 s
    // gives 0.2 s while cells slide and 2 s again afterwards.
    if (base < 0.0) base = m.par.TimeStep;
    m.par.TimeStep = m.bed.SlideIndexList[0] > 0 ? 0.1 * base : base;
}

void WaterSolve(Model& m) {
    // negativeResultPeriods is false, so a negative P 10 or P 15 writes no results in this driver.
    static constexpr DriverSteps steps{
        .startRun = startRun,
        .relaxation = RelaxationSet::All,
        .beginOuterStep = slideModel5,
        .innerIteration = innerIteration,
        .negativeResultPeriods = false,
        .freeSurfaceSchedule = freeSurfaceCalls,
        .finishRun = restoreFluxOption,
        .leaveRun = nullptr,
    };
    runOuterIterations(m, steps);
}

}  // namespace vemto
