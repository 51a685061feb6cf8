#include "output/timeo.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteTimeo(Model& m) { notAvailable(m, "WriteTimeo"); }

}  // namespace vemto
