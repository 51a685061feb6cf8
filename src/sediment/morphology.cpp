#include "sediment/morphology.h"

#include "runcontrol/not_available.h"

namespace vemto {

void morphology_tsc(Model& m) { notAvailable(m, "morphology_tsc"); }

}  // namespace vemto
