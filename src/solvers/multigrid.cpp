#include "solvers/multigrid.h"

#include "runcontrol/not_available.h"

namespace vemto {

void AlgMGSolve(Model& m) { notAvailable(m, "AlgMGSolve"); }

}  // namespace vemto
