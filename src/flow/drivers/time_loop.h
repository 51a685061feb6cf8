// The one service of every time loop of the program (the SIMPLE skeleton, the column drivers, the
// shallow-water and elastic-stress runs, the sediment loop and the component run): the step
// report, the stop request of a signal, the tests of "results due" and "timeo record due", and the
// end of a run with its log line and results.
#pragma once

namespace vemto {

struct Model;
struct Parameters;

// What a loop is to the service: its task letter ('W' the water flow, 'S' the sediment loop, 'C'
// the component run, 'L' the shallow-water run, 'N' the elastic stresses), the caption of the
// results it writes when stopped, and those results (null: the result files of F 329 and F 48).
struct TimeLoop {
    char letter;
    const char* stopCaption;
    void (*writeResults)(Model&);
};

// The water flow of the drivers (SIMPLE skeleton, column drivers): the result files.
extern const TimeLoop kWaterFlowLoop;

// After step `step` of a loop: the step report (a window that asked for the model gets it, then
// OuterStepReport with the loop's letter and step in ReportedLoop and ReportedStep), then the stop
// request (StopWhenAsked). Inside the sediment
// loop (F 37) the steps of its flow passes are the sediment step's: they neither report nor stop.
void EndOfLoopStep(Model& m, const TimeLoop& loop, int step);

// The step report alone, for a loop that ends inside its step.
void ReportLoopStep(Model& m, const TimeLoop& loop, int step);

// When a signal asked the run to stop (m.run.StopSignal): logs "Stopped by the user at outer
// iteration <step>", writes the loop's results and ends the process with 128 plus the signal's
// number (130 for SIGINT, 143 for SIGTERM); otherwise does nothing.
void StopWhenAsked(Model& m, const TimeLoop& loop, int step);

// Before task letter `letter`: when a signal asked the run to stop while a letter without a time
// loop ran (a grid or "geodata" being read, V, K, X) or between two letters, logs "Stopped by the
// user before task letter <letter>" and ends the process with 128 plus the signal's number. The
// letters before it have written their results; otherwise does nothing.
void StopBeforeTaskLetter(Model& m, char letter);

// After the last task letter `letter`: a signal that came while it ran outside a time loop still
// ends the run with 128 plus the signal's number, logging "Stopped by the user after task letter
// <letter>", so a stopped run never ends 0; every letter has written its results.
void StopAfterTaskLetter(Model& m, char letter);

// The result files of P 10 after step n: n is a multiple of the period. A period of 0 never
// writes; a negative one writes only where the loop counts negative periods.
bool ResultIntervalDue(const Parameters& p, int n, bool negativePeriods = true);
// The result files of P 15 after outer iteration n: n is past the first iteration P 15 (0 never;
// a negative one only where the loop counts negative values).
bool ResultsFromIterDue(const Parameters& p, int n, bool negativePeriods = true);

// A record of "timeo" after step n: there are timeo records, the simulated time has reached the
// start of the first one, and n is a multiple of the period of F 53 or is 2.
bool TimeoRecordDue(const Model& m, int n);

// "timeo" created anew and empty at the start of a run that writes it. When it cannot be created
// (a folder or a device by the name) or closed, the status text becomes "cannot open file
// 'timeo' ", "boogie" names the file and the system's reason, and the process ends with -3.
void CreateTimeo(Model& m);

// The end of a run at its last outer step without convergence (steady) or at the end of its time
// steps (transient): the log line that says so and the result files, outside the passes of a
// multi-level run and the steps of the sediment loop.
void WriteUnconvergedEnd(Model& m);

}  // namespace vemto
