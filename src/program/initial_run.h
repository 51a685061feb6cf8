// The start-up worker: reads "control", makes the model arrays and carries out the task letters
// of the run choice, the whole row as many times as the passes ask.
#pragma once

#include <string>

namespace vemto {

struct Model;

// The routines that the task letters start. The defaults are the system's own; tests replace
// them to record the order of the tasks.
struct TaskEntryPoints {
    void (*WriteKoosurfMpi)(Model&);
    void (*ReadAlldata)(Model&);
    void (*SolveComponents)(Model&);
    void (*SlideMovement)(Model&);
    int (*WriteCompres)(Model&);
    int (*WriteCon2res)(Model&);
    void (*Groundwater)(Model&);
    int (*WriteUnstruc)(Model&);
    void (*concRijn)(Model&);
    void (*WriteAlldata)(Model&);
    void (*BedRoughnessFromGeodata)(Model&);
    void (*ShallowWaterSolve)(Model&);
    void (*WriteResultFiles)(Model&);
    void (*InitWaterFlow)(Model&);
    void (*ComputeElasticStresses)(Model&);
    void (*SandSlide)(Model&);
    int (*ReadFracres)(Model&);
    int (*readres)(Model&);
    void (*morphology_tsc)(Model&);
    int (*ReadUnstructure)(Model&);
    int (*bedinter)(Model&);
    void (*SetActiveCellRange)(Model&);
    void (*WaterSolveNew)(Model&);
    void (*WaterSolveFast)(Model&);
    void (*WaterSolve)(Model&);
    void (*WaterSolveMultiLevel)(Model&);
    void (*WaterSolveHystat)(Model&);
    void (*WaterSolve2D)(Model&);
    void (*ReadKoosurf)(Model&);
    int (*Unstructure)(Model&);
    int (*ReadTimei)(Model&);
    void (*kread)(Model&);
    double (*InitializeArrays)(Model&);
    // Not a task letter: the worker of the desktop's Compute > Waterquality command.
    void (*WaterqualityThread)(Model&);
    // Not a task letter: wires the model's hooks before anything runs (none: the model keeps the
    // stand-ins of its hook table).
    void (*WireHooks)(Model&);
};

// The system's own routines.
const TaskEntryPoints& systemTasks();

enum class StartupEnd {
    Finished,         // every letter carried out; status " Initial run finished       "
    ReturnedEarly,    // stopped on an error without ending the process; the status text says why
    UnexpectedError,  // stopped by an exception that is not an end of the process (out of memory,
                      // an internal error); only the worker thread reports it, InitialRun throws
};

// Runs the whole start-up: wires the model's hooks (tasks.WireHooks), reads "control" and carries
// out the task letters. Some errors and the letter X end the process (ProcessEnd). The thread
// count of F 206 is applied on the calling thread after "control" is read and before every letter.
StartupEnd InitialRun(Model& m, const TaskEntryPoints& tasks = systemTasks());

// How a start-up worker thread ended.
struct StartupOutcome {
    StartupEnd end = StartupEnd::Finished;
    bool processEnded = false;  // a ProcessEnd was raised: the process is to end with exitCode
    int exitCode = 0;
    // The file of the case that caused the end (ProcessEnd::file), empty for other ends: the
    // desktop program shows such an end in a box and goes on.
    std::string file;
    // Why the worker stopped when it did not finish and did not end the process: the status text
    // of an early return, the report of an unexpected error.
    std::string message;
};

// The start routine of the start-up worker thread: runs InitialRun on the model with the tasks
// and records how it ended. Nothing escapes
// the thread: an end of the process is recorded with its code, and any other exception (out of
// memory, an internal error of a reader) stops the run with the line
// "Error: the run stopped on an unexpected error: <what>" appended to "boogie" (when the log can
// be opened) and set as the status text.
void InitialRunThread(Model* m, StartupOutcome* outcome, const TaskEntryPoints* tasks);

// Exit codes of a run without a display (vemto-batch) besides the run's own codes.
constexpr int kExitReturnedEarly = 2;     // the worker returned early on an error
constexpr int kExitUnexpectedError = 3;   // the run stopped on an unexpected error

// The exit code of a run without a display: the code of an end of the process, else
// kExitReturnedEarly, kExitUnexpectedError, or 0 when the worker finished.
int batchExitCode(const StartupOutcome& outcome);

}  // namespace vemto
