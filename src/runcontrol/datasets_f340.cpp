// Data sets of the F340 family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsF340(DataSetTable& t) { (void)t; }

}  // namespace vemto
