#include "grid/slide_block.h"

#include "runcontrol/not_available.h"

namespace vemto {

int BuildBlockCells(Model& m, int) { notAvailable(m, "BuildBlockCells"); }
void BuildBlockCellsNoCheck(Model& m, int) { notAvailable(m, "BuildBlockCellsNoCheck"); }

}  // namespace vemto
