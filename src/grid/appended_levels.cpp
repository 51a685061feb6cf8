#include "grid/appended_levels.h"

#include "runcontrol/not_available.h"

namespace vemto {

void MakeNestedBlock(Model& m) { notAvailable(m, "MakeNestedBlock"); }
void Build2DLevel(Model& m) { notAvailable(m, "Build2DLevel"); }
void BuildShallowWaterBlock(Model& m) { notAvailable(m, "BuildShallowWaterBlock"); }

}  // namespace vemto
