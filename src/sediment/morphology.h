// The sediment time loop and the bed computations that the task letters start: slides,
// groundwater and bed roughness from the measured bed points.
#pragma once

namespace vemto {

struct Model;

void morphology_tsc(Model& m);
void SlideMovement(Model& m);
void Groundwater(Model& m);
void SandSlide(Model& m);
void BedRoughnessFromGeodata(Model& m);

}  // namespace vemto
