#include "solvers/coupled_solver.h"

#include "runcontrol/not_available.h"

namespace vemto {

void GaussSeidelCoupled5(Model& m, int, int, int) { notAvailable(m, "GaussSeidelCoupled5"); }

}  // namespace vemto
