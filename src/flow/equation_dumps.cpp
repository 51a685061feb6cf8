#include "flow/equation_dumps.h"

#include "runcontrol/not_available.h"

namespace vemto {

void BugtrapDump(Model& m, int) { notAvailable(m, "BugtrapDump"); }
void DebugDumpCells(Model& m) { notAvailable(m, "DebugDumpCells"); }

}  // namespace vemto
