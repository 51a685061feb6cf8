// The cross-section flux limiter of the default driver (F 360).
#pragma once

namespace vemto {

struct Model;

// Adjusts the face mass fluxes of the water columns of block 1 between the I lines iFirst and
// iLast so that the cross-section fluxes and the vertical-to-horizontal ratios stay in bounds.
void LimitSectionFluxes(Model& m, int iFirst, int iLast);

}  // namespace vemto
