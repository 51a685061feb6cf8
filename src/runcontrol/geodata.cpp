#include "runcontrol/geodata.h"

#include "runcontrol/not_available.h"

namespace vemto {

int bedinter(Model& m) { notAvailable(m, "bedinter"); }

}  // namespace vemto
