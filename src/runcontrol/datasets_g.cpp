// Data sets of the G family of "control".
#include "runcontrol/datasets.h"

namespace vemto {

void registerDataSetsG(DataSetTable& t) { (void)t; }

}  // namespace vemto
