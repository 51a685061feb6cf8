// Limits applied after the SIMPLE corrections: the pressure of thin single-layer cells with few
// neighbours held within a hydrostatic band around the closest neighbour (F 136), and the
// vertical velocity and the flux between stacked cells held below a share of the horizontal
// speed (F 203).
#pragma once

namespace vemto {

struct Model;

// Both limits over the current cell and surface ranges; nothing when F 136 and F 203 are 0.
void LimitPressureFluxes(Model& m);

}  // namespace vemto
