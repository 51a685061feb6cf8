/*
 * DensityCurrentSource passes the model and its own name to notAvailable.
 */
#include "flow/density_current.h"

#include "runcontrol/not_available.h"

namespace vemto {

void DensityCurrentSource(Model& m, int) { notAvailable(m, "DensityCurrentSource"); }

}  // namespace vemto
