#include "sediment/bed_concentration.h"

#include "runcontrol/not_available.h"

namespace vemto {

void concRijn(Model& m) { notAvailable(m, "concRijn"); }

}  // namespace vemto
