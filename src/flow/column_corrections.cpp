#include "flow/column_corrections.h"

#include "runcontrol/not_available.h"

namespace vemto {

void RelaxTriangleFluxes(Model& m, int, int) { notAvailable(m, "RelaxTriangleFluxes"); }
void BlockCouplingSource(Model& m) { notAvailable(m, "BlockCouplingSource"); }

}  // namespace vemto
