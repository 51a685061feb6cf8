#include "solvers/gauss_n.h"

#include "runcontrol/not_available.h"

namespace vemto {

void GaussN(Model& m, int, int, int) { notAvailable(m, "GaussN"); }

}  // namespace vemto
