// The state of a water-flow run between its steps: residual summary, continuity totals of the
// last pressure-correction pass, run flags, wall-clock stamps and the partition sizes of the
// current outer step. One section per group of routines; each section is owned by the routines
// named in its heading.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "flow/driver_hooks.h"

namespace vemto {

struct Model;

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
    // Stamps 0 .. 52: 0 the start, 1 .. 32 the inner iteration, 33 .. 52 the sediment step.
    std::array<double, 53> OmpTimer{};
    // --- end of the wall-clock stamps ---

    // --- Default driver and convergence test (WaterSolve, CheckConvergence) ---
    double ResMaxPrev = 0.0;  // ResMax of the previous convergence test
    int FlushCount = 0;       // flushes made in the current run
    int QuietIter = 0;        // 0: the convergence test reports this outer step
    // Run sums, cleared by the first run after "control" was read: the largest residuals of the
    // outer steps, their inner-iteration counts and the number of steps.
    double ResidualSum = 0.0;
    int InnerIterSum = 0;
    int OuterStepCount = 0;
    int LastInnerIter = 0;     // inner iterations of the last outer step
    int SurfUpdateSkipped = 0; // free-surface updates left out because the residual was too large
    // Per degenerate-cell code: outer steps that ended with the largest defect in such a cell.
    std::vector<int> NoErrorsTrekant;
    int SurfTrendCount = 0;     // samples of the water-level trend sums
    double SlideBaseTimeStep = -1.0;  // the time step that the slide time step is reduced from
    // Called once per step of every time loop (flow/drivers/time_loop.h), after the step or when
    // the run ends inside it (vemto-batch prints the progress line from it; the desktop lets the
    // interface have the model). The loop reported: its task letter ('W' the water flow, 'S'
    // sediment, 'C' components, 'L' shallow water, 'N' elastic stresses) and its step.
    std::function<void(Model&)> OuterStepReport;
    char ReportedLoop = 'W';
    int ReportedStep = 0;
    // --- end of the default driver and convergence test ---

    // --- Routines of sediment/, waterquality/ and output/ that the drivers call (registered) ---
    DriverHooks hooks;
    // --- end of the registered routines ---
};

// Records the wall clock into OmpTimer[index].
void stampTimer(Model& m, int index);

}  // namespace vemto
