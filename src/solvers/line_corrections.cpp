#include "solvers/line_corrections.h"

#include "runcontrol/not_available.h"

namespace vemto {

void BlockCorrection(Model& m) { notAvailable(m, "BlockCorrection"); }

}  // namespace vemto
