// The start-up worker: reads "control", makes the model arrays and carries out the task letters
// of the run choice, the whole row as many times as the passes ask.
#pragma once

#include "runcontrol/model.h"

namespace vemto {

// The routines that the task letters start. The defaults are the system's own; tests replace
// them to record the order of the tasks.
struct TaskEntryPoints {
    void (*WriteKoosurfMpi)(Model&);
    void (*ReadAlldata)(Model&);
    void (*SolveComponents)(Model&);
    void (*SlideMovement)(Model&);
    void (*WriteCompres)(Model&);
    void (*WriteCon2res)(Model&);
    void (*Groundwater)(Model&);
    void (*WriteUnstruc)(Model&);
    void (*concRijn)(Model&);
    void (*WriteAlldata)(Model&);
    void (*BedRoughnessFromGeodata)(Model&);
    void (*ShallowWaterSolve)(Model&);
    void (*WriteResultFiles)(Model&);
    void (*InitWaterFlow)(Model&);
    void (*ComputeElasticStresses)(Model&);
    void (*SandSlide)(Model&);
    int (*ReadFracres)(Model&);
    void (*readres)(Model&);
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
};

// The system's own routines.
const TaskEntryPoints& systemTasks();

enum class StartupEnd {
    Finished,       // every letter carried out; status " Initial run finished       "
    ReturnedEarly,  // stopped on an error without ending the process; the status text says why
};

// Runs the whole start-up. Some errors and the letter X end the process (ProcessEnd).
StartupEnd InitialRun(Model& m, const TaskEntryPoints& tasks = systemTasks());

// How a start-up worker thread ended.
struct StartupOutcome {
    StartupEnd end = StartupEnd::Finished;
    bool processEnded = false;  // a ProcessEnd was raised: the process is to end with exitCode
    int exitCode = 0;
};

// The start routine of the start-up worker thread: runs InitialRun on the model and records how it
// ended, so that the thread never lets an end of the process escape.
void InitialRunThread(Model* m, StartupOutcome* outcome);

}  // namespace vemto
