#include "flow/drivers/outer_iteration.h"

#include <algorithm>

#include "flow/surface/pressure_clamp.h"
#include "flow/steps/convergence.h"
#include "flow/drivers/time_loop.h"
#include "flow/drivers/water_solve.h"
#include "flow/surface/free_surface.h"
#include "grid/multigrid_levels.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"

namespace vemto {

void EntryFields::restore(Model& m) const {
    m.eq.Cf = Cf;
    m.eq.Cold = Cold;
}

namespace {

// The run start after the driver's own part: the clock of a transient run outside the sediment
// loop, the multigrid levels of F 168 (unless the block records end with an extra record), the
// wall-clock stamp 0 and the residual of "no inner iteration yet".
void startRun(Model& m, const DriverSteps& s) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    s.startRun(m);
    const bool sedimentLoop = p.TransientSediment != 0;
    if (!sedimentLoop && transientRun(m.par)) m.run.SimTime = 0.0;
    const auto lastBlock = static_cast<std::size_t>(std::max(g.NoBlocks, 0));
    if (p.MultigridOn > 0 && lastBlock < g.Blocks.size() && g.Blocks[lastBlock].BlockExtra == 0)
        BuildMultigridLevels(m);
    if (!sedimentLoop && !s.startsWithoutTimerStamp) stampTimer(m, 0);
    m.it.PrevInnerResidual = 10000.0;
}

// The number of outer steps: 300 per level pass of a multi-level run, one per step of the
// sediment loop, else K 1.
int outerStepCount(const Parameters& p) {
    if (p.NoLevels > 0) return 300;
    if (p.TransientSediment > 0) return 1;
    return p.iterGlobalMax;
}

// The start of outer step n: outside the level passes the ranges over the whole grid (fast
// driver) and its number (outside the sediment loop too), the working relaxation factors, the
// shared start and the driver's own.
void beginOuterStep(Model& m, const DriverSteps& s, int n) {
    const Parameters& p = m.par;
    if (s.resetsRangesEachOuterStep && p.NoLevels == 0) {
        Grid& g = m.grid;
        g.CellRangeFirst = 1;
        g.CellRangeLast = g.NoCells;
        g.SurfRangeFirst = 1;
        g.SurfRangeLast = g.NoSurfaces;
    }
    if (p.TransientSediment == 0 && p.NoLevels == 0) m.run.Iter = n;
    if (!s.keepsRelaxationFactors) RelaxationFromK3(m, s.relaxation, false);
    BeginOuterStep(m);
    if (s.beginOuterStep) s.beginOuterStep(m);
}

enum class InnerEnd { Next, LeaveLoop, Return };

// One inner iteration and the tests after it: the convergence test (unless the driver makes its
// own), the free-surface update of the second value of K 1 in a run without F 36, and the end of
// a transient step's inner iterations once the residual is below F 54 (outside an MPI run, unless
// the driver ends them there too).
InnerEnd innerIteration(Model& m, const DriverSteps& s, int k, const EntryFields& entry) {
    const Parameters& p = m.par;
    if (!s.innerIteration(m, k, entry)) return InnerEnd::Return;
    if (!s.testsConvergenceItself && CheckConvergence(m, k) == 1) return InnerEnd::Return;
    const double R = m.it.PrevInnerResidual;
    if (multipleOf(m.run.Iter, p.IterMaxSecond) && p.SurfUpdateSwitch >= 1 && R < p.SurfUpdateResidual &&
        p.FreeSurfaceOption == 0 && p.FreeSurfaceK2 == 1)
        surface(m);
    if (transientRun(m.par) && R < p.ConvergenceLimit && (p.MpiNumber == 0 || s.transientExitWithoutMpiTest))
        return InnerEnd::LeaveLoop;
    return InnerEnd::Next;
}

// The end of an outer step of `inner` inner iterations: the result files by P 10 and P 15 and the
// run sums (in the drivers that have them), the water-level trend of F 143 and the free-surface
// updates.
void endOuterStep(Model& m, const DriverSteps& s, int inner) {
    const Parameters& p = m.par;
    const double R = m.it.PrevInnerResidual;
    if (!s.writesResultsInLastInnerIteration && (ResultIntervalDue(p, m.run.Iter + 1, s.negativeResultPeriods) ||
                                                 ResultsFromIterDue(p, m.run.Iter, s.negativeResultPeriods)))
        m.it.hooks.WriteResultFiles(m);
    if (!s.keepsNoRunSums) AddRunSums(m, inner, R);
    if (p.SurfTrendOn > 0) WaterLevelTrendSums(m);
    s.freeSurfaceSchedule(m, R);
}

// The end of the run after the last outer step or the end time: an MPI run clamps the pressure
// by F 316 and, outside the sediment loop, writes its results and ends there; else the working
// relaxation factors are set again and the run stops running. In the fast driver the run only
// stops running.
void endRun(Model& m, const DriverSteps& s) {
    const Parameters& p = m.par;
    if (s.endOnlyStopsRunning) {
        m.run.FlowRunning = 0;
        WriteUnconvergedEnd(m);
        return;
    }
    if (p.MpiNumber > 0) {
        if (p.OptionF316 == 8) ClampPressure(m);
        if (p.TransientSediment == 0) {
            m.it.hooks.WriteResultFiles(m);
            return;
        }
    }
    RelaxationFromK3(m, s.relaxation, false);
    if (s.finishRun) s.finishRun(m);
    m.run.FlowRunning = 0;
    WriteUnconvergedEnd(m);
}

}  // namespace

void runOuterIterations(Model& m, const DriverSteps& s) {
    const EntryFields entry{m.eq.Cf, m.eq.Cold};
    startRun(m, s);
    const int N = outerStepCount(m.par);
    for (int n = 1; n <= N; ++n) {
        beginOuterStep(m, s, n);
        int inner = 0;
        for (int k = 1; k <= m.par.InnerIterMax; ++k) {
            inner = k;
            const InnerEnd end = innerIteration(m, s, k, entry);
            if (end == InnerEnd::Return) {
                if (s.leaveRun) s.leaveRun(m);
                ReportLoopStep(m, kWaterFlowLoop, m.run.Iter);
                return;
            }
            if (end == InnerEnd::LeaveLoop) break;
        }
        endOuterStep(m, s, inner);
        EndOfLoopStep(m, kWaterFlowLoop, m.run.Iter);
        if (!s.runsPastEndTime && m.run.SimTime > m.par.EndTime) break;
    }
    endRun(m, s);
    if (s.leaveRun) s.leaveRun(m);
}

}  // namespace vemto
