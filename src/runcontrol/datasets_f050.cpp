// Data sets of the F050 family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsF050(DataSetTable& t) { (void)t; }

}  // namespace vemto
