// The loops of the equation steps: the serial form runs each loop once over the current cell
// range, the threaded form once per partition of F 206; both run the same stages in the same
// order, so a river's physics does not depend on the core count.
#pragma once

#include <cstddef>
#include <vector>
#if defined(_OPENMP)
#include <omp.h>
#endif

#include "solvers/partitions.h"
#include "solvers/residuals.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

// Partitions of one loop of a step: NoThreads, or 1 (the serial form) when F 206 is 0 or the
// loop's G 50 switch is set.
int stepParts(const Model& m, bool serialSwitch);

// Runs f(first, last) on `parts` partitions of the current cell range (one call over the whole
// range when parts is 1), then ends the process when a partition recorded a fatal end.
template <class F>
void forCellParts(Model& m, int parts, F&& f) {
    forEachPartition(m.grid.CellRangeFirst, m.grid.CellRangeLast, parts, f);
    endIfDeferred(m);
}

// MaxResidual of the current equation (1 .. 6) set to the residual of the current cell range:
// ComputeResidual over the range in the serial form, the partitions' ComputeResidualPart summed
// in partition order in the threaded form.
void StepResidual(Model& m, int parts);

// Runs body(threads, t) on every thread of one parallel region of `parts` threads, t the thread's
// number (0 .. threads - 1). Thread t takes partitions t + 1, t + 1 + threads, ... of a loop, so
// each partition has one thread even where the runtime gives fewer threads than asked for.
template <class Body>
void inParallelRegion(int parts, const Body& body) {
#pragma omp parallel num_threads(parts)
    {
#if defined(_OPENMP)
        const int threads = omp_get_num_threads(), t = omp_get_thread_num();
#else
        const int threads = 1, t = 0;
#endif
        body(threads, t);
    }
}

// Runs the phases one after the other in one parallel region of `parts` threads: each phase is
// called as phase(p) for every partition p = 1 .. parts, and the threads meet between two phases,
// so a phase sees everything the phases before it wrote. With parts 1 each phase is called once
// with p = 1. The values are those of one parallel loop per phase; a phase that may end the run
// records its end (endOrDefer) and the caller calls endIfDeferred after this returns.
template <class... Phase>
void partitionPhases(int parts, const Phase&... phase) {
    if (parts <= 1) {
        (phase(1), ...);
        return;
    }
    inParallelRegion(parts, [&](int threads, int t) {
        bool first = true;
        auto run = [&](const auto& f) {
            if (!first) {
#pragma omp barrier
            }
            first = false;
            for (int p = t + 1; p <= parts; p += threads) f(p);
        };
        (run(phase), ...);
    });
}

// True when FaceFluxFinalSteps changes nothing: no nested-grid surfaces, split faces, thin-cell or
// top-surface rule (F 36 = 50, F 226) or joined block sides.
bool FaceFluxFinalStepsIdle(const Model& m);

// Wall terms of the current equation over the current cell range: PrepareWallLaws serially,
// WallLaws per partition, FinishWallLaws serially.
void StepWallLaws(Model& m, int parts);

}  // namespace vemto
