// The sediment time loop: the start-up of a sediment run, one time step (flow, suspended
// sediment with the bed exchange, bed budget, bed change, outputs) and the end of the run, with
// the mass accounts and their reports.
#pragma once

namespace vemto {

struct Model;

// The bed routines that a step calls: the bed budgets, the bed-change routines and the side
// computations. The budgets, bedchange and the slide-block step are the system's own; the others
// start as stand-ins that end the run as a routine this version does not contain until their
// units install them. Tests install their own.
struct MorphologyRoutines {
    void (*TSC1)(Model&, double activeThickness);
    void (*BedContinuityFluxes)(Model&, double activeThickness);
    void (*BedContinuityFallVelocity)(Model&, double activeThickness);
    void (*BedContinuityLayers)(Model&);
    void (*bedchange)(Model&);
    void (*bedchangeGridUpdate)(Model&);
    void (*bedchangeGridUpdateNoCells)(Model&);
    void (*Dredging)(Model&);
    void (*SlideMovement)(Model&);
    void (*WriteBraidedThalweg)(Model&);
    void (*WriteDune)(Model&);
};
MorphologyRoutines& morphologyRoutines();

// The whole sediment computation: start-up, the time steps and the end of the run. Ends the
// process on the input errors of the start-up; returns early, with FlowDiverged set, when the
// flow diverges.
void morphology_tsc(Model& m);

// The start-up: accounts cleared, ranges, files created, checks, log lines, the bed layers set up
// and their start masses.
void MorphologyStartup(Model& m);
// One time step m.run.Iter: runSedimentStep with the loop's stages. False when the run is to
// return at once (flow divergence, missing concentration arrays).
bool MorphologyStep(Model& m);

// The stages of one sediment time step, in the order runSedimentStep runs them. A stage that
// returns false ends the step at once, and the run returns.
struct SedimentSteps {
    // The start: the residual lines of the drivers, "alldata" and "timeo" as due, the time step
    // of F 350 and of the "timei" rows, the concentrations of the step before, the slide-block
    // movement.
    void (*beginStep)(Model&);
    // The flow, once per pass of the sediment ranges, and the fields it leaves to the sediment
    // part; false when it diverged.
    bool (*flow)(Model&);
    // The suspended sediment with the bed exchange on the ranges of F 188; false when the run is
    // to return.
    bool (*suspendedSediment)(Model&);
    // The concentration check of F 369 and the bed budget of F 37.
    void (*bedBudget)(Model&);
    // The suspended volumes, the values the next step starts from, the discharges at the new
    // time, the outflow of the step and pause point 12.
    void (*endOfStepState)(Model&);
    // Dredging and the bed change of F 255.
    void (*bedChange)(Model&);
    // Pause point 7, the outputs due and the bookkeeping of the step.
    void (*finishStep)(Model&);
};

// Runs the stages of one step. With F 1 P the wall-clock stamps 34 to 40 close the stages they
// time: 34 the start, 35 the flow, 38 the suspended sediment (36 and 37 are taken inside it), 39
// the bed budget (also with F 1 D), 40 the bed change; the bookkeeping takes 41. False when a
// stage returned false.
bool runSedimentStep(Model& m, const SedimentSteps& s);
// The end of the run: reports, "con2res.new", the bed-level change line and the results.
void MorphologyEnd(Model& m);

// The sediment part of a step: coefficients, sources, bed concentration and the iterations of the
// bed exchange of F 37. False when the run is to return at once.
bool SedimentExchange(Model& m);

// The concentrations of sizes 1..NoSizes on the cell range kept as the old values (Cconc_old).
void keepOldConcentrations(Model& m);

// TimeStep from the discharge of group 1 (F 350); a discharge of 0 or less keeps the time step.
void TimeStepFromDischarge(Model& m);

// The mass accounts: the start masses in the bed layers, the outflow of a step, the bookkeeping
// of a step with its reports, and the end report.
void BedMassStart(Model& m);
void SedimentOutflow(Model& m);
// The mass defect of the run so far, all sizes together: in - out - change of the bed layers -
// change of the suspension (kg), and its share (%) of the sediment that entered the water
// (inflow, erosion and suspension given up). What the continuity report gives per size.
struct SedimentMassDefect {
    double kg = 0.0, share = 0.0;
};
SedimentMassDefect RunMassDefect(const Model& m);
void SedimentBookkeeping(Model& m);
void ContinuityReport(Model& m, double bedChangeVolume);
void BootimeRecord(Model& m);
void MorphologyEndReport(Model& m);
void TotalBedChangeLine(Model& m);
// The plan area of the water column whose lowest cell grid column (i, j) holds; 0 without one.
double columnBedArea(const Model& m, int i, int j);

}  // namespace vemto
