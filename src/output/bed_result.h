// The bed result file "bedres": the levels of the structured grid, and per water column the bed
// cell, roughness, bed-form height and grain-size distribution, with its reader.
#pragma once

namespace vemto {

struct Model;

// Writes "bedres.t" (or its partition or numbered name). Ends the process with -3 when the file
// cannot be created or written in full.
void WriteBedResult(Model& m);

// Reads "bedres" into the grid levels, regenerates the grid from them and fills the water-column
// data. Returns 0 when read, 1 when there is no "bedres" (nothing changed), -1 when the file was
// refused before anything changed (non-numbers, numbers out of range, a truncated file); the log
// says why. A file of another G 1 size, or one that does not fit the regenerated grid, ends the
// process with -3. Writes to the run log that the caller keeps open.
int ReadBedResult(Model& m);

}  // namespace vemto
