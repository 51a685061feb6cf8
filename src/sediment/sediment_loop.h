// The sediment time loop: the start-up of a sediment run, its time steps and the end of the run
// with the reports and results.
#pragma once

namespace vemto {

struct Model;

// The whole sediment computation: start-up, the time steps and the end of the run. Ends the
// process on the input errors of the start-up; returns early, with FlowDiverged set, when the
// flow diverges.
void morphology_tsc(Model& m);
// The end of the run: reports, "con2res.new", the bed-level change line and the results.
void MorphologyEnd(Model& m);

}  // namespace vemto
