#include "flow/flow_drivers.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WaterSolveNew(Model& m) { notAvailable(m, "WaterSolveNew"); }

}  // namespace vemto
