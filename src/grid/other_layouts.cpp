#include "grid/other_layouts.h"

#include "runcontrol/not_available.h"

namespace vemto {

int SplitFaceLayout(Model& m, int) { notAvailable(m, "SplitFaceLayout"); }
int FixedLevelLayout(Model& m, int) { notAvailable(m, "FixedLevelLayout"); }

}  // namespace vemto
