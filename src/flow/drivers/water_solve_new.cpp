// The modular water-flow driver (F 328 = 1): the outer and inner SIMPLE iterations of the shared
// skeleton (outer_iteration.h), each inner iteration built from the momentum, pressure-correction
// and turbulence routines, with its own run start, relaxation set, result periods, schedule of
// the free-surface updates and restore of the flushed options.
#include <cmath>

#include "flow/drivers/flow_drivers.h"
#include "flow/steps/column_corrections.h"
#include "flow/steps/convergence.h"
#include "flow/steps/degenerate_cells.h"
#include "flow/steps/momentum_step.h"
#include "flow/drivers/outer_iteration.h"
#include "flow/steps/pressure_step.h"
#include "flow/steps/turbulence_step.h"
#include "flow/surface/column_surface.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/surface_tfs.h"
#include "grid/active_range.h"
#include "grid/geometry.h"
#include "grid/grid_checks.h"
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

// Run start: refusals and messages, geometry and set-up, the first face fluxes, the slide state,
// an empty "timeo".
void startRun(Model& m) {
    RunStartChecks(m);
    metric(m);
    RebuildColumnsAndInterpolate(m);
    InitWaterFlow(m);
    if (m.par.TransientSediment == 0) SetActiveCellRange(m);
    FirstRunFaceFluxes(m);
    ResetSlideState(m, 1e-8);
    // "timeo" that cannot be created is said in the log and the status line, as in the default
    // driver: an exit code alone does not tell the user why the run stopped.
    EmptyTimeo(m);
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

// One inner iteration k up to its largest residual and the degenerate cells. False when the
// driver must return at once (the F 36 = 6 surface update inside the pressure pass ran).
bool innerIteration(Model& m, int k, const EntryFields& entry) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    m.run.RoutineText.set(format(" ZA-Dudo new %d     ", k));
    stampTimer(m, 1);

    ReinitialiseAfterSurfaceChange(m);
    slideHooks(m, k);
    if (p.OptionLetterF1 == 'A') CheckGrid(m);

    stampTimer(m, 2);
    SimpleVelocities(m, k, kModularDriverSteps);
    stampTimer(m, 9);
    entry.restore(m);
    SimplePressure(m, k, kModularDriverSteps);
    if (it.LeftForSurface) return false;
    stampTimer(m, 17);
    const int model = p.TurbulenceModel;
    if (model <= 3 || model >= 8) {
        SimpleTurbulence(m, 5, k, kModularDriverSteps);
        SimpleTurbulence(m, 6, k, kModularDriverSteps);
    } else {
        // Models without k and epsilon: no residual of those equations, not one of an earlier run.
        m.eq.MaxResidual[5] = 0.0;
        m.eq.MaxResidual[6] = 0.0;
    }
    stampTimer(m, 25);

    // A residual that is not a number stays so: the convergence test ends the run as diverged.
    it.PrevInnerResidual = LargestResidual(m, nullptr);
    entry.restore(m);
    degenerateCells(m, k);
    return true;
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

}  // namespace

void WaterSolveNew(Model& m) {
    static constexpr DriverSteps steps{
        .startRun = startRun,
        .relaxation = RelaxationSet::VelocityPressure,
        .beginOuterStep = nullptr,
        .innerIteration = innerIteration,
        .negativeResultPeriods = true,
        .freeSurfaceSchedule = freeSurfaceSchedule,
        .finishRun = nullptr,
        .leaveRun = restoreFlushedOptions,
    };
    runOuterIterations(m, steps);
}

}  // namespace vemto
