// Body and surface forces of the momentum equations: the Coriolis force, the slope of the water
// surface and the weight of the water or slide material, the weight of suspended sediment, and
// the wind shear on the surface with the surface values of k and epsilon it fixes.
#pragma once

namespace vemto {

struct Model;

// U (1): Csource += 1000 f v V; V (2): Csource -= 1000 f u V; with the drag factor of F 80 a
// drag term in Cap. Over the current cell range and for the current equation.
void CoriolisSource(Model& m);
// U and V with F 135: the force of the surface slope of each top cell on its whole column. W:
// the weight of the water by F 181, or of the slide material by F 236 over its block.
void SurfaceSlopeSource(Model& m, int eq, int first, int last);
// W: the weight of the suspended sediment, Csource -= density 9810 F 18 V c over the range.
void BuoyancySource(Model& m);
// The wind on the top cells of the current range: shear on U and V, fixed k and epsilon.
void WindSource(Model& m, int eq);
// The drag value c' of a wind speed c by the drag law of F 73.
double WindDrag(int formula, double c);

}  // namespace vemto
