/*
 * All three wall-law entry points ignore their ranges and pass the one name "WallLaws" to
 * notAvailable.
 */
#include "flow/wall_laws.h"

#include "runcontrol/not_available.h"

namespace vemto {

void PrepareWallLaws(Model& m) { notAvailable(m, "WallLaws"); }
void WallLaws(Model& m, int, int) { notAvailable(m, "WallLaws"); }
void FinishWallLaws(Model& m) { notAvailable(m, "WallLaws"); }

}  // namespace vemto
