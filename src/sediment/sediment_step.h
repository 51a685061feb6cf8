// One time step of the sediment loop: the flow, the suspended sediment with the bed exchange,
// the bed budget, the bed change and the outputs that are due, as a list of stages.
#pragma once

namespace vemto {

struct Model;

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
// One time step m.run.Iter: runSedimentStep with the loop's stages. False when the run is to
// return at once (flow divergence, missing concentration arrays).
bool MorphologyStep(Model& m);
// F 188 must name a block: a nested block for -1, a block for n > 0; ends the process otherwise.
void checkSedimentBlockChoice(Model& m);

// TimeStep from the discharge of group 1 (F 350); a discharge of 0 or less keeps the time step.
void TimeStepFromDischarge(Model& m);

}  // namespace vemto
