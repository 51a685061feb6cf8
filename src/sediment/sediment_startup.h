// The start-up of a sediment run: the accounts cleared, the ranges, the files of the run, the
// checks of the input, the log lines, and the bed layers set up with their start masses.
#pragma once

namespace vemto {

struct Model;

// The start-up, in this order: accounts and ranges, the files of the run, the active layer and
// the suspension, the checks of the input (the first failing one ends the process), the log and
// the libraries, the bed of every water column, the log lines of the loop.
void MorphologyStartup(Model& m);

}  // namespace vemto
