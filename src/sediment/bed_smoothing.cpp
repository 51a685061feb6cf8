#include "sediment/bed_smoothing.h"

#include "runcontrol/not_available.h"

namespace vemto {

void SmoothBedLevels(Model& m) { notAvailable(m, "SmoothBedLevels"); }
void AdjustOutflowBedLevels(Model& m) { notAvailable(m, "AdjustOutflowBedLevels"); }

}  // namespace vemto
