#include "output/flow_result.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteResult(Model& m, int) { notAvailable(m, "WriteResult"); }

void readres(Model& m) { notAvailable(m, "readres"); }

}  // namespace vemto
