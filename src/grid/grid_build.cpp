#include "grid/grid_build.h"

#include "runcontrol/not_available.h"

namespace vemto {

int Unstructure(Model& m) { notAvailable(m, "Unstructure"); }

}  // namespace vemto
