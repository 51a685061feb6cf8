/*
 * Reading koosurf only logs that the routine is unavailable, then ends the process.
 */
#include "runcontrol/koosurf.h"

#include "runcontrol/not_available.h"

namespace vemto {

void ReadKoosurf(Model& m) { notAvailable(m, "ReadKoosurf"); }

}  // namespace vemto
