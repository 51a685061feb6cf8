// The stability of one slide zone of the sand slide: resisting against driving forces over the
// zone's water columns in the groundwater block.
#pragma once

namespace vemto {

struct Model;

// The safety ratio (cohesion + friction) / (weight along the slope + seepage) of the zone in
// element z of SlideIndexList, with the failure level taken from Cf at each column's lowest cell;
// also stored in GroundwaterMean[z].
double GroundwaterBlockSums(Model& m, int z);

}  // namespace vemto
