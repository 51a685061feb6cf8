// Debug output of the equation being solved: the equation of one cell, and the cells of the
// current range, written to "boogie".
#pragma once

namespace vemto {

struct Model;

// Writes the equation of the cell BugtrapCell (F 218) in inner iteration `inner` to "boogie".
void BugtrapDump(Model& m, int inner);
// Writes the debug dump of the cells of the current range (F 183 1 to 99) to "boogie".
void DebugDumpCells(Model& m);

}  // namespace vemto
