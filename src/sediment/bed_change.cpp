#include "sediment/bed_change.h"

#include "runcontrol/not_available.h"

namespace vemto {

void bedchange(Model& m) { notAvailable(m, "bedchange"); }

}  // namespace vemto
