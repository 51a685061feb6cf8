#include "output/profiles.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteInterres(Model& m, int) { notAvailable(m, "WriteInterres"); }

}  // namespace vemto
