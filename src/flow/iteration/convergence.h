// The end-of-iteration tests of a water-flow run: convergence, flush, divergence and continuity.
#pragma once

namespace vemto {

struct Model;

// The test after inner iteration `inner`: 1 when the run must end, else 0.
int CheckConvergence(Model& m, int inner);
// The diagnostics written when a run diverges.
void ReportDivergence(Model& m);

}  // namespace vemto
