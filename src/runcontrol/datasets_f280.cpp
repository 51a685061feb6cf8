// Data sets of the F280 family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsF280(DataSetTable& t) { (void)t; }

}  // namespace vemto
