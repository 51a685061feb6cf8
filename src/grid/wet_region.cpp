#include "grid/wet_region.h"

#include "runcontrol/not_available.h"

namespace vemto {

void MarkConnectedWetCells(Model& m) { notAvailable(m, "MarkConnectedWetCells"); }

}  // namespace vemto
