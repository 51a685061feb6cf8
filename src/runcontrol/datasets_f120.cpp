// Data sets of the F120 family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsF120(DataSetTable& t) { (void)t; }

}  // namespace vemto
