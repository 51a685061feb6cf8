#include "solvers/line_corrections.h"

#include "runcontrol/not_available.h"

namespace vemto {

void BlockCorrection(Model& m) { notAvailable(m, "BlockCorrection"); }
void ColumnTDMA(Model& m) { notAvailable(m, "ColumnTDMA"); }

}  // namespace vemto
