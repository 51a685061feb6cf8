// The partitioned parallel point solvers chosen by solver number (F 164) above 20.
#pragma once

namespace vemto {

struct Model;

// Sweeps the current equation over the cells first..last with the member of the family that the
// solver number selects.
void GaussN(Model& m, int first, int last, int sweeps);

}  // namespace vemto
