// Data sets of the F200 family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsF200(DataSetTable& t) { (void)t; }

}  // namespace vemto
