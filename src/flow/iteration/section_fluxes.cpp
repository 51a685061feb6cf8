/*
 * Defines LimitSectionFluxes, which ignores its range and only calls notAvailable.
 */
#include "flow/iteration/section_fluxes.h"

#include "runcontrol/not_available.h"

namespace vemto {

void LimitSectionFluxes(Model& m, int, int) { notAvailable(m, "LimitSectionFluxes"); }

}  // namespace vemto
