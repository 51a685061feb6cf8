/*
 * Stubs that pass each of the four routine names to notAvailable and do nothing else.
 */
#include "sediment/morphology.h"

#include "runcontrol/not_available.h"

namespace vemto {

void SlideMovement(Model& m) { notAvailable(m, "SlideMovement"); }

void Groundwater(Model& m) { notAvailable(m, "Groundwater"); }

void SandSlide(Model& m) { notAvailable(m, "SandSlide"); }

void BedRoughnessFromGeodata(Model& m) { notAvailable(m, "BedRoughnessFromGeodata"); }

}  // namespace vemto
