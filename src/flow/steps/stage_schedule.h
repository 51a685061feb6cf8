// An equation pass as an ordered list of stages, and the one scheduler that runs them. Each
// stage says once, next to its code, whether it runs at all (enabled), over what it loops (the
// cells, the surfaces or the cells of whole water columns of the current range, or once on this
// thread), on how many partitions, and whether it is row-local: it writes only the rows of its
// partition and reads nothing that another partition of the stages around it writes. The
// scheduler runs consecutive row-local stages of the same partition count in one parallel
// region; the threads meet where the loop kind changes and where a stage asks for it, so the
// values are those of the stages run one after the other, each on its own loop.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace vemto {

enum class StageRange { Cells, Surfaces, Columns, Once };

struct Stage {
    std::string_view name;
    StageRange range = StageRange::Once;
    bool rowLocal = false;
    bool enabled = true;
    // kernel(partition, first, last) over one partition of the range; a Once stage is called as
    // kernel(1, 0, 0).
    std::function<void(int, int, int)> kernel;
    int parts = 1;  // partitions of the loop; 1 runs it over the whole range on this thread
    // Work on this thread ahead of the loop: just before it when the stage runs alone, before the
    // parallel region when the stage shares one (it may not depend on the stages before it there).
    std::function<void()> prologue = {};
    // The stage reads rows that other partitions of the region wrote before it (or writes rows
    // they read): the threads meet before it.
    bool meetBefore = false;
    // The stage may record an end of the run: the threads meet after it, and the stages after it
    // in the region are left out once an end is recorded.
    bool mayEnd = false;
    // A time stamp between stages: it runs where the stages around it run apart and is left out
    // where they share a region.
    bool marker = false;
};

using StageList = std::vector<Stage>;

// An empty stage list with room for the stages of any pass (the longest lists a few dozen), so
// that the list is allocated once as it is built, not grown stage by stage.
StageList stageList();

// A stage over the partitions of a range, f(first, last).
template <class F>
Stage rangeStage(std::string_view name, StageRange range, int parts, bool rowLocal, bool enabled, F f) {
    return Stage{name, range, rowLocal, enabled, [f](int, int a, int b) { f(a, b); }, parts};
}

// A stage run once on this thread.
template <class F>
Stage onceStage(std::string_view name, bool enabled, F f) {
    return Stage{name, StageRange::Once, false, enabled, [f](int, int, int) { f(); }};
}

// A wall-clock stamp between stages (see Stage::marker).
Stage stampStage(Model& m, int index);

// How runStages runs a list: Fused shares parallel regions between row-local stages; Separate runs
// every stage on its own loop (the reference the fused schedule gives the same bytes as, which the
// tests compare). The setting holds for the process; runs use Fused.
enum class StageSchedule { Fused, Separate };
void setStageSchedule(StageSchedule schedule);

// Runs the enabled stages of the list in order under the schedule set. After each parallel region and
// each stage that runs alone, a recorded end of the run ends the process.
void runStages(Model& m, const StageList& stages);

// The residual of the current equation over the current cell range as stages: on `parts`
// partitions a row-local stage forms each partition's part and a stage on this thread sums them
// in partition order; with one partition ComputeResidual over the range.
void appendResidualStages(Model& m, StageList& stages, int parts);

// The inflow boundary terms of the current equation: on `parts` partitions, where the inflow
// allows it (InflowTermsPartitionable), its marks and log lines first on this thread and then its
// terms per partition; otherwise InflowBoundaryConditions on this thread.
void appendInflowStages(Model& m, StageList& stages, int parts);

// The face coefficients of the current equation over the surface range (ComputeCoefficients) as
// stages: the second-order set on this thread, or the first-order loop on `parts` partitions and
// its final steps (time weighting, split faces) on this thread when they have work. The loop is
// row-local when the slots 0 it sets to 0 are 0 already.
void appendCoefficientStages(Model& m, StageList& stages, int parts);

}  // namespace vemto
