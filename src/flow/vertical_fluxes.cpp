/*
 * VerticalFluxesFromContinuity computes no fluxes and hands its own name to notAvailable.
 */
#include "flow/vertical_fluxes.h"

#include "runcontrol/not_available.h"

namespace vemto {

void VerticalFluxesFromContinuity(Model& m) { notAvailable(m, "VerticalFluxesFromContinuity"); }

}  // namespace vemto
