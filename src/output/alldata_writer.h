// The state file "alldata": grid, groups, cell fields, grid-point values and bed layers in
// one text file.
#pragma once

namespace vemto {

struct Model;

// Writes the next free file of the series "alldata.0", "alldata.1", ... (never one that exists).
// A file that cannot be created or written in full ends the process with -3, "boogie" naming the
// file and the system's reason.
void WriteAlldata(Model& m);

}  // namespace vemto
