#include "grid/block_joins.h"

#include "runcontrol/not_available.h"

namespace vemto {

int ConnectUnmatchedSide(Model& m, int, int, int, int) { notAvailable(m, "ConnectUnmatchedSide"); }
void ConnectBlockSides(Model& m) { notAvailable(m, "ConnectBlockSides"); }
void SumBlockSideFlux(Model& m) { notAvailable(m, "SumBlockSideFlux"); }

}  // namespace vemto
