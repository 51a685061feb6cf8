// The state of a water-flow run between its steps: residual summary, continuity totals of the
// last pressure-correction pass, run flags, wall-clock stamps and the partition sizes of the
// current outer step. One section per group of routines; each section is owned by the routines
// named in its heading.
#pragma once

#include <array>
#include <vector>

namespace vemto {

// Which driver runs an equation step: the default driver carries the steps inline with its own
// choices; the modular driver calls them as routines. Both forms live in one routine per step.
enum class StepDriver { WaterSolve, WaterSolveNew };

struct IterationState {
    // --- Residual summary (convergence test) ---
    double ResMax = 0.0;  // largest normalised residual of the six flow equations; NaN stays NaN
    int ResMaxEq = 0;     // equation with the largest residual
    // --- end of the residual summary ---

    // --- Continuity totals of the last pressure-correction pass ---
    double ContinuityDefect = 0.0;  // net defect, l/s
    double MaxCellDefect = 0.0;     // largest defect of one cell
    int MaxResCell = 0;             // that cell
    // --- end of the continuity totals ---

    // --- Run flags ---
    int FlowStarted = 0;     // 0 until the start fields of the first water-flow run are set
    int FlowDiverged = 0;    // set by divergence, a continuity error or the debug stop
    int SurfaceChanged = 0;  // the free surface moved: the next inner iteration re-initialises
    int FirstPassDone = 0;   // the momentum step has run once in this process
    // --- end of the run flags ---

    // --- Partition sizes of the current outer step (cell and surface ranges / NoThreads) ---
    int CellPartSize = 0, SurfPartSize = 0;
    // --- end of the partition sizes ---

    // --- Partial residuals of the partitioned equation steps (momentum and turbulence steps) ---
    // Element p holds partition p's residual; summed in partition order so that the sum does not
    // depend on which thread finished first.
    std::vector<double> PartResidual;
    // --- end of the partial residuals ---

    // --- Pressure-correction pass (pressure step): the hooks of the default driver inside it ---
    // R of the previous inner iteration (the largest normalised residual), set by the driver; the
    // free-surface hooks of F 36 = 6 and 50 run only while it is below 1e6.
    double PrevInnerResidual = 10000.0;
    // 1 when the F 36 = 6 hook has run the free-surface update inside the pass: the pass has
    // stopped there and the driver returns at once. Cleared at the start of every pass.
    int LeftForSurface = 0;
    // --- end of the pressure-correction pass ---

    // --- Wall-clock stamps of the steps of one inner iteration ---
    std::array<double, 40> OmpTimer{};
    // --- end of the wall-clock stamps ---
};

// Records the wall clock into OmpTimer[index].
struct Model;
void stampTimer(Model& m, int index);

}  // namespace vemto
