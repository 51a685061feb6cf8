// Data sets of the Q family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsQ(DataSetTable& t) { (void)t; }

}  // namespace vemto
