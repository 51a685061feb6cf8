// The modular water-flow driver (F 328 = 1): the outer and inner SIMPLE loops of the default
// driver, each inner iteration built from the momentum, pressure-correction and turbulence
// routines, with its own schedule of the free-surface updates.
#include <cmath>

#include "flow/drivers/flow_drivers.h"
#include "flow/steps/column_corrections.h"
#include "flow/steps/convergence.h"
#include "flow/steps/degenerate_cells.h"
#include "flow/steps/momentum_step.h"
#include "flow/steps/pressure_step.h"
#include "flow/steps/relaxation.h"
#include "flow/steps/turbulence_step.h"
#include "flow/surface/column_surface.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/surface_tfs.h"
#include "grid/active_range.h"
#include "grid/geometry.h"
#include "grid/grid_checks.h"
#include "grid/multigrid_levels.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The options that a flush may change (F 113, the 2nd and 5th value of F 159, F 168) go back to
// the values of "control" whenever the run ends, so that a later run of the process (the next
// time step of the sediment loop, another task) starts with the user's settings. Without a flush
// they hold those values already.
void restoreFlushedOptions(Model& m) {
    Parameters& p = m.par;
    p.FluxInterpOption = p.FluxOptionSaved;
    p.GridArmOption = p.GridArmOptionSaved;
    p.GridArmOption2 = p.GridArmOption2Saved;
    p.MultigridOn = p.MultigridOnSaved;
}

// The pointers of the current equation as the driver found them.
struct EntryFields {
    CellField Cf, Cold;
    void restore(Model& m) const {
        m.eq.Cf = Cf;
        m.eq.Cold = Cold;
    }
};

// Run start: refusals and messages, geometry and set-up, the first face fluxes, the slide state,
// an empty "timeo", the multigrid levels.
void startRun(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    RunStartChecks(m);
    m.it.PrevInnerResidual = 10000.0;
    const bool sedimentLoop = p.TransientSediment != 0;
    metric(m);
    RebuildColumnsAndInterpolate(m);
    InitWaterFlow(m);
    if (!sedimentLoop) SetActiveCellRange(m);
    FirstRunFaceFluxes(m);
    ResetSlideState(m, 1e-8);
    // "timeo" that cannot be created is said in the log and the status line, as in the default
    // driver: an exit code alone does not tell the user why the run stopped.
    EmptyTimeo(m);
    if (!sedimentLoop && transientRun(m.par)) m.run.SimTime = 0.0;
    const auto last = static_cast<std::size_t>(g.NoBlocks > 0 ? g.NoBlocks : 0);
    if (p.MultigridOn >= 1 && last < g.Blocks.size() && g.Blocks[last].BlockExtra == 0) BuildMultigridLevels(m);
    if (!sedimentLoop) stampTimer(m, 0);
}

// The slide hooks at the start of an inner iteration. They run in a slide run only: the slide
// models move the bed, which no plain water-flow run may do.
void slideHooks(Model& m, int k) {
    const Parameters& p = m.par;
    if (m.run.SlideRunFlag != 1) return;
    if (p.SlideSwitch > 1 && (k > 1 || m.run.Iter == 1)) SlideModelOfBlock(m);
    if (p.SlideModel == 4 && k == 1) m.it.hooks.SandSlide(m);
}

// The degenerate-cell count and dump on the last inner iteration of an outer step.
void degenerateCells(Model& m, int k) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    IterationState& it = m.it;
    const int c = it.MaxResCell;
    if (k != p.InnerIterMax || !g.Ctrekant.contains(c) || c < 1 || g.Ctrekant[c] <= 0) return;
    const auto code = static_cast<std::size_t>(g.Ctrekant[c]);
    if (it.NoErrorsTrekant.size() <= code) it.NoErrorsTrekant.resize(code + 1, 0);
    ++it.NoErrorsTrekant[code];
    if (p.OptionF235 > 0 && p.OptionLetterF1 == 'D' && m.eq.MaxResidual[4] < 0.03 && m.flow.Cpres_res.contains(c) &&
        std::fabs(m.flow.Cpres_res[c]) > 0.003)
        BugtrapTrekant(m, c, k);
}

enum class InnerEnd { Next, LeaveLoop, Return };

// One inner iteration k. Return: the run ends now (the convergence test stopped it, or the
// F 36 = 6 surface update inside the pressure pass ran).
InnerEnd innerIteration(Model& m, int k, const EntryFields& entry) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    m.run.RoutineText.set(format(" ZA-Dudo new %d     ", k));
    stampTimer(m, 1);

    ReinitialiseAfterSurfaceChange(m);
    slideHooks(m, k);
    if (p.OptionLetterF1 == 'A') CheckGrid(m);

    stampTimer(m, 2);
    SimpleVelocities(m, k, StepDriver::WaterSolveNew);
    stampTimer(m, 9);
    entry.restore(m);
    SimplePressure(m, k, StepDriver::WaterSolveNew);
    if (it.LeftForSurface) return InnerEnd::Return;
    stampTimer(m, 17);
    const int model = p.TurbulenceModel;
    if (model <= 3 || model >= 8) {
        SimpleTurbulence(m, 5, k, StepDriver::WaterSolveNew);
        SimpleTurbulence(m, 6, k, StepDriver::WaterSolveNew);
    } else {
        // Models without k and epsilon: no residual of those equations, not one of an earlier run.
        m.eq.MaxResidual[5] = 0.0;
        m.eq.MaxResidual[6] = 0.0;
    }
    stampTimer(m, 25);

    // A residual that is not a number stays so: the convergence test ends the run as diverged.
    const double R = LargestResidual(m, nullptr);
    it.PrevInnerResidual = R;
    entry.restore(m);
    degenerateCells(m, k);

    if (CheckConvergence(m, k) == 1) return InnerEnd::Return;
    if (multipleOf(m.run.Iter, p.IterMaxSecond) && p.SurfUpdateSwitch >= 1 && R < p.SurfUpdateResidual &&
        p.FreeSurfaceOption == 0 && p.FreeSurfaceK2 == 1)
        surface(m);
    if (transientRun(m.par) && R < p.ConvergenceLimit && p.MpiNumber == 0) return InnerEnd::LeaveLoop;
    return InnerEnd::Next;
}

// The free-surface updates after an outer step, by F 36 and the second value of K 2.
void freeSurfaceSchedule(Model& m, double R) {
    const Parameters& p = m.par;
    const int F = p.FreeSurfaceOption, iter = m.run.Iter;
    const bool scheduled = p.FreeSurfaceK2 == 1;
    auto slideUpdate = [&] {
        if (p.SlideSwitch > 1 && iter != 0) surface_tfs(m, 0, 2);
    };
    if (F == 1 || (F >= 11 && F <= 19)) {
        if (!scheduled) slideUpdate();
        else if (iter != 0) surface_tfs(m, 0, p.SlideSwitch >= 2 ? 2 : 1);
        return;
    }
    if (F >= 2 && F <= 10 && F != 6 && scheduled && iter != 0 && multipleOf(iter, p.SurfUpdatePeriod)) {
        if (R < p.SurfUpdateLimit || (p.SurfUpdateLimit < 0.0 && m.eq.MaxResidual[4] < 0.001) || p.MpiNumber > 0)
            surface(m);
        else
            ++m.it.SurfUpdateSkipped;
    }
    slideUpdate();
    if (F == 50 && multipleOf(iter, p.SurfUpdatePeriod)) SurfaceFromCellLevels(m);
}

// The end of the run after the last outer step.
void endRun(Model& m) {
    const Parameters& p = m.par;
    if (p.MpiNumber > 0) {
        if (p.OptionF316 == 8) ClampPressure(m);
        if (p.TransientSediment == 0) {
            m.it.hooks.WriteResultFiles(m);
            return;
        }
    }
    RelaxationFromK3(m, RelaxationSet::VelocityPressure, false);
    m.run.FlowRunning = 0;
}

}  // namespace

void WaterSolveNew(Model& m) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    const EntryFields entry{m.eq.Cf, m.eq.Cold};

    startRun(m);
    const bool sedimentLoop = p.TransientSediment != 0;
    const int N = p.NoLevels > 0 ? 300 : p.TransientSediment > 0 ? 1 : p.iterGlobalMax;

    for (int n = 1; n <= N; ++n) {
        if (!sedimentLoop && p.NoLevels == 0) m.run.Iter = n;
        RelaxationFromK3(m, RelaxationSet::VelocityPressure, false);
        BeginOuterStep(m);

        int inner = 0;
        for (int k = 1; k <= p.InnerIterMax; ++k) {
            inner = k;
            const InnerEnd end = innerIteration(m, k, entry);
            if (end == InnerEnd::Return) {
                restoreFlushedOptions(m);
                if (it.OuterStepReport) it.OuterStepReport(m);
                return;
            }
            if (end == InnerEnd::LeaveLoop) break;
        }

        const double R = it.PrevInnerResidual;
        if ((p.ResultInterval != 0 && multipleOf(m.run.Iter + 1, p.ResultInterval)) ||
            (p.ResultFromIter != 0 && m.run.Iter > p.ResultFromIter))
            m.it.hooks.WriteResultFiles(m);
        AddRunSums(m, inner, R);
        if (p.SurfTrendOn > 0) WaterLevelTrendSums(m);
        freeSurfaceSchedule(m, R);
        if (it.OuterStepReport) it.OuterStepReport(m);
        // The run ends when the simulated time passes the end time of F 335, as every run does.
        if (m.run.SimTime > p.EndTime) break;
    }
    endRun(m);
    restoreFlushedOptions(m);
}

}  // namespace vemto
