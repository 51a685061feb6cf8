#include "flow/flow_drivers.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WaterSolveNew(Model& m) { notAvailable(m, "WaterSolveNew"); }

void WaterSolveHystat(Model& m) { notAvailable(m, "WaterSolveHystat"); }

void WaterSolve2D(Model& m) { notAvailable(m, "WaterSolve2D"); }

}  // namespace vemto
