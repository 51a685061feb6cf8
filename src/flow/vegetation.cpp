/*
 * VegetationSource adds no vegetation terms; it hands its own name to notAvailable.
 */
#include "flow/vegetation.h"

#include "runcontrol/not_available.h"

namespace vemto {

void VegetationSource(Model& m) { notAvailable(m, "VegetationSource"); }

}  // namespace vemto
