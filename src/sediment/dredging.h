// Dredging and filling: the plan of "bagger" moves the bed of given areas toward given levels in
// given time windows, through the bed change of the step, and "bag_res" records each step.
#pragma once

namespace vemto {

struct Model;

// Reads "bagger" at the first call that finds a data set, then adds the change of this step of
// every window holding SimTime to Bmove and appends a line per window to "bag_res".
void Dredging(Model& m);

}  // namespace vemto
