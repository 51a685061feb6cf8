#include "output/bed_result.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteBedResult(Model& m) { notAvailable(m, "WriteBedResult"); }

int ReadBedResult(Model& m) { notAvailable(m, "ReadBedResult"); }

}  // namespace vemto
