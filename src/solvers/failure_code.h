// The exit code of the solvers' fatal checks: a residual without its normalising value and a
// central coefficient out of range end the process with it.
#pragma once

namespace vemto {

inline constexpr int kSolverFailureExit = -30;

}  // namespace vemto
