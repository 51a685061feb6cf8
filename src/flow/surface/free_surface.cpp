#include "flow/surface/free_surface.h"

#include "runcontrol/not_available.h"

namespace vemto {

void surface(Model& m) { notAvailable(m, "surface"); }
void SurfaceColumnCoefficients(Model& m) { notAvailable(m, "SurfaceColumnCoefficients"); }

}  // namespace vemto
