// The two depth thresholds of F 94 derived from the size of the largest plan cell.
#pragma once

namespace vemto {

struct Model;

// MinDepths[1] = 0.1 sqrt(A) and MinDepths[0] = 0.005 sqrt(A), A the largest plan cell area of
// the three-dimensional blocks; logs the pair when F 1 holds the letter D.
void ComputeF94Parameters(Model& m);

}  // namespace vemto
