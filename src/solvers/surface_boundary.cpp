#include "solvers/surface_boundary.h"

#include "runcontrol/not_available.h"

namespace vemto {

void SurfaceBoundaryCoefficients(Model& m, int, int) { notAvailable(m, "SurfaceBoundaryCoefficients"); }

}  // namespace vemto
