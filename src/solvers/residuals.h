// Residuals of the current flow equation (1 to 6): the sum of the absolute cell residuals over a
// cell range, divided by the equation's normalising value; with F 153 = 1 also each cell's
// residual, otherwise reports of cells with a large residual in "boogie".
#pragma once

namespace vemto {

struct Model;

// Adds the residual of the cells first..last to MaxResidual of the current equation. A
// normalising value below 1e-10 is reported and ends the process with kSolverFailureExit.
void ComputeResidual(Model& m, int first, int last);

// The residual of the partition first..last, for the parallel assembly regions, which sum the
// partitions. The pressure correction's continuity term is taken by the partition that ends at
// the last cell of the current range, so the sum equals ComputeResidual over the range. Inside a
// parallel region a fatal error is recorded (see endOrDefer) and the call returns 0.
double ComputeResidualPart(Model& m, int first, int last);

}  // namespace vemto
