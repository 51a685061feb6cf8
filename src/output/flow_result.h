// The flow result file "result" (text or binary "resultb") that a later run starts from, and
// its reader, which reads the bed result file first.
#pragma once

namespace vemto {

struct Model;

// Writes the flow field of the current grid: "result" (or its partition, numbered or debug
// name), or the binary "resultb" with F 48 = 15. Ends the process with -3 when the file cannot be
// created or written in full. The argument is not read.
void WriteResult(Model& m, int variant);

// Reads "bedres" (when there is one), then the flow result written by WriteResult. Returns 0 when
// the result was read; 1 when there is no text result file (a warning: nothing changed); -1 when a
// file was refused (another grid, out-of-range numbers, non-numbers, a truncated file): the
// status text says so and the flow fields are unchanged. A binary result of another size ends
// the process with -4.
int readres(Model& m);

}  // namespace vemto
