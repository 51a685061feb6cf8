// Data sets of the KWP family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsKWP(DataSetTable& t) { (void)t; }

}  // namespace vemto
