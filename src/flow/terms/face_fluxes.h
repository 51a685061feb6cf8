// The mass flux through each surface: the velocity interpolated to the surface plus a
// pressure-weighted correction that couples the face flux to the pressure difference across it.
#pragma once

namespace vemto {

struct Model;

// Fflux of the surfaces first..last (kg/s, positive from Fcell1 to Fcell2): the face loop, on
// NoThreads partitions of the range, then the final steps once.
void ComputeFaceFluxes(Model& m, int first, int last);
// The face loop over one partition; writes only the fluxes of first..last.
void FaceFluxLoop(Model& m, int first, int last);
// The steps after every partition's face loop: nested-grid surfaces closed, split-face sums,
// the thin-cell limit and the top-surface rule over first..last, the joined block sides.
void FaceFluxFinalSteps(Model& m, int first, int last);

}  // namespace vemto
