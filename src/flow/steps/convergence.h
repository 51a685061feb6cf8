// The end-of-iteration tests of a water-flow run: convergence, flush, divergence and continuity.
#pragma once

namespace vemto {

struct Model;

// The test after inner iteration `inner`: 1 when the run must end, else 0.
int CheckConvergence(Model& m, int inner);

// The residual line of the report, "Iter: n, Resid: " and the largest normalised residuals of the
// six equations, after a header line that names the columns, once per log.
void ResidualLine(Model& m, int iter);
// The diagnostics written when a run diverges.
void ReportDivergence(Model& m);

// The statistics line of P 11 over the current cell range, into the open log ("Amount",
// "Average surface conc.", "Average top velocity" or the counts); a range without top cells
// writes 0 for the averages.
void StatisticsLine(Model& m);

// The largest of MaxResidual[1..6] after the values below 1e-90 are set to 0 in place; *eq gets
// its equation (a later one only when strictly larger; 0 when all are 0). A residual that is not
// a number makes the result not a number, with *eq the equation of the largest number.
double LargestResidual(Model& m, int* eq);

}  // namespace vemto
