// The loops of the equation steps: the serial form runs each loop once over the current cell
// range, the threaded form once per partition of F 206; both run the same stages in the same
// order, so a river's physics does not depend on the core count.
#pragma once

#include "solvers/partitions.h"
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

// Wall terms of the current equation over the current cell range: PrepareWallLaws serially,
// WallLaws per partition, FinishWallLaws serially.
void StepWallLaws(Model& m, int parts);

}  // namespace vemto
