// The outer and inner SIMPLE iterations that the default and the modular water-flow driver share:
// one skeleton of named steps, with the steps in which the drivers differ given as data and small
// hooks (DriverSteps). The fast driver runs on it too, with the flags at the end of DriverSteps.
#pragma once

#include "flow/cell_field.h"
#include "flow/steps/relaxation.h"

namespace vemto {

struct Model;

// The pointers of the current equation as the driver found them; the inner iterations put them
// back after the steps that select another equation.
struct EntryFields {
    CellField Cf, Cold;
    void restore(Model& m) const;
};

// What a driver on the skeleton does in its own way. Hooks marked optional may be null.
struct DriverSteps {
    // The driver's part of the run start (checks, geometry, set-up, first face fluxes, slide
    // state, "timeo"); the skeleton then sets the clock of a transient run, the multigrid levels,
    // the wall-clock stamp 0 and the residual of "no inner iteration yet".
    void (*startRun)(Model&);
    // The working relaxation factors taken from K 3 at every outer step and at the end.
    RelaxationSet relaxation;
    // Optional: a step after the shared start of an outer step.
    void (*beginOuterStep)(Model&);
    // Inner iteration k up to and with its largest residual (in PrevInnerResidual) and the
    // degenerate-cell checks; false when the driver must return at once (the F 36 = 6 surface
    // update inside the pressure pass ran).
    bool (*innerIteration)(Model&, int k, const EntryFields&);
    // Whether negative P 10 and P 15 values still write the result files at the step end (as
    // periods and bounds of their own sign); otherwise only positive ones do.
    bool negativeResultPeriods;
    // The free-surface updates after an outer step whose last largest residual is R.
    void (*freeSurfaceSchedule)(Model&, double R);
    // Optional: the end of an ordinary run (not the early return of an MPI run), before the run
    // stops running.
    void (*finishRun)(Model&);
    // Optional: on every return of the driver, early or at the end.
    void (*leaveRun)(Model&);

    // The differences of the fast driver; false keeps the shared behaviour.
    // The run start sets no wall-clock stamp 0.
    bool startsWithoutTimerStamp = false;
    // Every outer step outside the level passes starts with the cell and surface ranges over the
    // whole grid, before its shared start.
    bool resetsRangesEachOuterStep = false;
    // The working relaxation factors are never taken from K 3 (the outer steps keep them).
    bool keepsRelaxationFactors = false;
    // The inner iteration makes its own convergence, divergence and continuity tests (and writes
    // the results of a converged run); the shared convergence test is not run.
    bool testsConvergenceItself = false;
    // A transient step ends its inner iterations below F 54 in an MPI run too.
    bool transientExitWithoutMpiTest = false;
    // The result files by P 10 and P 15 are written in the last inner iteration, not at the end of
    // the outer step.
    bool writesResultsInLastInnerIteration = false;
    // The outer steps add nothing to the run sums.
    bool keepsNoRunSums = false;
    // The outer steps go on past the end time of a transient run.
    bool runsPastEndTime = false;
    // The end of the run only stops it running: no MPI results, no relaxation factors, no
    // finishRun.
    bool endOnlyStopsRunning = false;
};

// Runs the water flow with the driver's steps until convergence, the last outer step, the end
// time or a stop of the convergence test.
void runOuterIterations(Model& m, const DriverSteps& s);

}  // namespace vemto
