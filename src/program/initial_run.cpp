#include "program/initial_run.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string_view>

#include "flow/drivers/flow_drivers.h"
#include "flow/drivers/time_loop.h"
#include "grid/active_range.h"
#include "grid/grid_build.h"
#include "output/result_files.h"
#include "output/alldata_reader.h"
#include "runcontrol/control_reader.h"
#include "runcontrol/geodata.h"
#include "grid/grid_files.h"
#include "grid/koosurf.h"
#include "runcontrol/model_arrays.h"
#include "output/result_readers.h"
#include "program/system_hooks.h"
#include "runcontrol/thread_count.h"
#include "runcontrol/text_file.h"
#include "runcontrol/timei.h"
#include "sediment/bed_concentration.h"
#include "sediment/geodata_roughness.h"
#include "sediment/groundwater.h"
#include "sediment/sediment_loop.h"
#include "sediment/sand_slide.h"
#include "sediment/slide_movement.h"
#include "waterquality/components.h"

namespace vemto {

const TaskEntryPoints& systemTasks() {
    // Named entries: several share a type, so that an entry out of its place would start another
    // routine without a word from the compiler.
    static const TaskEntryPoints t{
        .WriteKoosurfMpi = WriteKoosurfMpi,
        .ReadAlldata = ReadAlldata,
        .SolveComponents = SolveComponents,
        .SlideMovement = SlideMovement,
        .WriteCompres = WriteCompres,
        .WriteCon2res = WriteCon2res,
        .Groundwater = Groundwater,
        .WriteUnstruc = WriteUnstruc,
        .concRijn = concRijn,
        .WriteAlldata = WriteAlldata,
        .BedRoughnessFromGeodata = [](Model& m) { BedRoughnessFromGeodata(m); },
        .ShallowWaterSolve = ShallowWaterSolve,
        .WriteResultFiles = WriteResultFiles,
        .InitWaterFlow = InitWaterFlow,
        .ComputeElasticStresses = ComputeElasticStresses,
        .SandSlide = SandSlide,
        .ReadFracres = ReadFracres,
        .readres = readres,
        .morphology_tsc = morphology_tsc,
        .ReadUnstructure = ReadUnstructure,
        .bedinter = bedinter,
        .SetActiveCellRange = SetActiveCellRange,
        .WaterSolveNew = WaterSolveNew,
        .WaterSolveFast = WaterSolveFast,
        .WaterSolve = WaterSolve,
        .WaterSolveMultiLevel = WaterSolveMultiLevel,
        .WaterSolveHystat = WaterSolveHystat,
        .WaterSolve2D = WaterSolve2D,
        .ReadKoosurf = ReadKoosurf,
        .Unstructure = Unstructure,
        .ReadTimei = ReadTimei,
        .kread = kread,
        .InitializeArrays = InitializeArrays,
        .WaterqualityThread = WaterqualityThread,
        .WireHooks = wireSystemHooks,
    };
    return t;
}

namespace {

// The precondition of the transient tasks: a transient run reads "timei" anew. False when the
// reading failed and the worker must return.
bool readTimeSeries(Model& m, const TaskEntryPoints& t) {
    if (m.par.TimeStep > 1e-8) return t.ReadTimei(m) <= 0;
    return true;
}

// Letter W: one water-flow run with the driver that the data sets choose.
bool waterFlowRun(Model& m, const TaskEntryPoints& t) {
    if (!readTimeSeries(m, t)) return false;
    if (m.par.TransientSediment > 0) {
        logText(m, "Error in control file. The F 37 data set should not be used\n");
        logText(m, "when computing only water flow (F 2 W)\n\n");
        endProcess(m, -5);
    }
    FlagDuring flowRunning(m.run.FlowRunning, 1);
    if (m.par.TransientSediment < 0) {
        logText(m, "Error in control file: Remove the F 37 data set when computing the water flow only\n");
        endProcess(m, -7);
    }
    t.SetActiveCellRange(m);
    if (m.par.SlideSwitch > 0) m.run.SlideRunFlag = 1;

    void (*driver)(Model&) = nullptr;
    const Parameters& p = m.par;
    if (p.WaterSolveNewFlag == 1) driver = t.WaterSolveNew;
    else if (p.FastSolverFlag > 0) driver = t.WaterSolveFast;
    else if (p.Hydrostatic == 0 && p.NoLevels == 0) driver = t.WaterSolve;
    else if (p.NoLevels > 0) driver = t.WaterSolveMultiLevel;
    else if (p.Hydrostatic == 1) driver = t.WaterSolveHystat;
    else if (p.Hydrostatic == 3) driver = t.WaterSolve2D;
    if (driver) {
        FlagDuring busy(m.run.ComputeBusy, 1);
        driver(m);
    }
    return true;
}

// What the worker knows of the grid between the letters.
struct GridState {
    bool fileMissing = false;  // letter U found no "unstruc" and read nothing
    bool letterSeen = false;   // a letter that reads or makes the grid (U, Y, B) has run
};

// Letter U: the grid files. False when the read failed.
bool readGrid(Model& m, const TaskEntryPoints& t, GridState& grid) {
    FlagDuring reading(m.run.ReadingInput, 1);
    const int code = t.ReadUnstructure(m);
    if (code >= 0) {
        // Code 1: no "unstruc"; the run goes on, for letters that need no grid.
        if (code == 1) grid.fileMissing = true;
        return true;
    }
    reading.keep();  // ReadingInput stays 1: the views keep their mode commands off
    switch (code) {
    case -58: setStatus(m, " Error in x or y values in koomin file       "); break;
    case -54: setStatus(m, " Error on 2nd integer, G 1 data set "); break;
    case -55: setStatus(m, " Error on 1st integer, G 1 data set "); break;
    default: setStatus(m, " Error reading unstruc file  "); break;
    }
    return false;
}

// The letters that compute on the grid with the data sets given: G only with its groundwater
// mode 1 and N only with a stress computation chosen (F 248 1 or 2); otherwise they compute
// nothing and need no grid.
bool computesOnGrid(const Parameters& p, char letter) {
    switch (letter) {
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W': return true;
    case 'G': return p.GroundwaterMode == 1;
    case 'N': return p.ElasticStressFlag == 1 || p.ElasticStressFlag == 2;
    default: return false;
    }
}

// What a computing letter computes, for the message of a computation without a grid.
const char* taskName(char letter) {
    switch (letter) {
    case 'C': return "water quality";
    case 'D': return "slide movement";
    case 'G': return "groundwater";
    case 'I': return "bed concentrations";
    case 'L': return "shallow-water flow";
    case 'N': return "elastic stresses";
    case 'S': return "sediment transport";
    case 'W': return "water flow";
    default: return "computation";
    }
}

// Carries out one task letter. False when the worker must return at once.
bool runTask(Model& m, const TaskEntryPoints& t, char letter, int pass, GridState& grid) {
    RunState& run = m.run;
    // A computation before any letter that reads or makes the grid would run on an empty model.
    if (!grid.letterSeen && m.grid.NoCells == 0 && computesOnGrid(m.par, letter)) {
        logf(m,
             "Error: task letter %c (%s) needs a grid, but there is none yet: put U (read \"unstruc\"), Y (make "
             "the grid from \"koosurf\") or B (read \"alldata\") before it in F 2\n\n",
             letter, taskName(letter));
        setStatus(m, format(" No grid for task letter %c  ", letter));
        return false;
    }
    if (letter == 'U' || letter == 'Y' || letter == 'B') grid.letterSeen = true;
    // A computation after a grid read that found no "unstruc" would run on an empty grid.
    if (grid.fileMissing && m.grid.NoCells == 0 && computesOnGrid(m.par, letter)) {
        logf(m, "Error: task letter %c needs a grid, but the unstruc file was not read and there is no grid\n\n",
             letter);
        setStatus(m, " No grid: unstruc file not read  ");
        return false;
    }
    switch (letter) {
    case 'A': t.WriteKoosurfMpi(m); break;
    case 'B': t.ReadAlldata(m); break;
    case 'C': {
        if (!readTimeSeries(m, t)) return false;
        FlagDuring busy(run.WaterQualityBusy, 1);
        t.SolveComponents(m);
        break;
    }
    case 'D': t.SlideMovement(m); break;
    case 'E': {
        FlagDuring w(run.WritingResults, 1);
        // A "compres" that cannot be written in full ends the run as every other result does.
        if (t.WriteCompres(m) == 1) endOnWriteFailure(m, -3);
        break;
    }
    case 'F': {
        FlagDuring w(run.WritingResults, 1);
        if (t.WriteCon2res(m) == 1) endOnWriteFailure(m, -3);
        break;
    }
    case 'G':
        if (!readTimeSeries(m, t)) return false;
        if (m.par.GroundwaterMode == 1) t.Groundwater(m);
        break;
    case 'H': {
        FlagDuring w(run.WritingResults, 1);
        // A grid file or a companion that cannot be written in full ends the run as every other
        // result does (the writer's result of 1 may also count columns without cells).
        run.LastWriteFailure = {};
        t.WriteUnstruc(m);
        if (!run.LastWriteFailure.file.empty()) endOnWriteFailure(m, -3);
        break;
    }
    case 'I':
        t.concRijn(m);
        if (m.par.TransientSediment > 0 && m.sed.Cconc_old.allocated() && m.sed.Cconc.allocated()) {
            for (int s = 1; s <= m.par.NoSizes; ++s)
                for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc_old(s, c) = m.sed.Cconc(s, c);
        }
        break;
    case 'J': t.WriteAlldata(m); break;
    case 'K': t.BedRoughnessFromGeodata(m); break;
    case 'L': t.ShallowWaterSolve(m); break;
    case 'M': {
        FlagDuring w(run.WritingResults, 1);
        run.ResultCaption.set("Written from initial");
        t.WriteResultFiles(m);
        break;
    }
    case 'N':
        if (m.par.ElasticStressFlag == 1) {
            t.InitWaterFlow(m);
            t.ComputeElasticStresses(m);
        } else if (m.par.ElasticStressFlag == 2) {
            t.InitWaterFlow(m);
            t.SandSlide(m);
        }
        break;
    case 'O': {
        FlagDuring r(run.ReadingInput, 1);
        // A column outside the grid (88): the stored bed is not complete, and no computation may
        // start from it. No "fracres" (2): the reader set the status, "compres" and "con2res" are
        // read, and the bed keeps the fractions of the N data sets; the run goes on.
        const int code = t.ReadFracres(m);
        if (code == 88) return false;
        if (code == 2)
            logWarning(m, "Warning: task letter O found no fracres file; the bed fractions are those of the N "
                          "data sets\n");
        break;
    }
    case 'R': {
        // A result file that was refused leaves the fields as they were: no computation may take
        // them for the stored state. The status text says why.
        FlagDuring r(run.ReadingInput, 1);
        if (t.readres(m) < 0) return false;
        break;
    }
    case 'S': {
        if (!readTimeSeries(m, t)) return false;
        FlagDuring busy(run.SedimentBusy, 1);
        FlagDuring compute(run.ComputeBusy, 2);
        t.morphology_tsc(m);
        break;
    }
    case 'U':
        if (pass == 1 && !readGrid(m, t, grid)) return false;
        break;
    case 'V': t.bedinter(m); break;
    case 'W': return waterFlowRun(m, t);
    case 'X': endProcess(m, 0);
    case 'Y':
        t.ReadKoosurf(m);
        // A grid build that ran out of room leaves a truncated grid: no computation may run on it.
        if (t.Unstructure(m) < 0) endProcess(m, -1);
        break;
    default: break;  // P, Q, T, Z, blanks, small letters and the rest do nothing
    }
    return true;
}

}  // namespace

StartupEnd InitialRun(Model& m, const TaskEntryPoints& t) {
    if (t.WireHooks) t.WireHooks(m);
    t.kread(m);
    applyThreadCount(m.par.NoThreads);
    m.run.StartupStarted = 1;

    if (t.InitializeArrays(m) < -0.01) {
        reportFailedAllocation(m);
        return StartupEnd::ReturnedEarly;
    }

    const auto& choice = m.par.RunChoice;
    int split = 0;
    for (int i = 0; i < 10; ++i)
        if (choice[static_cast<std::size_t>(i)] == 'A') split = 1;
    m.run.MpiSplitRun = split;

    bool anyTask = false;
    for (std::size_t i = 0; i < 10; ++i) anyTask = anyTask || (choice[i] >= 'A' && choice[i] <= 'Y');
    // A hint for the user at the terminal (vemto-batch prints it on stderr); the log stays as the
    // run writes it, also for the desktop's own "control" of "no values given".
    if (!anyTask && m.run.WarningReport)
        m.run.WarningReport("Warning: no task was given: F 2 is missing or has no task letter\n");

    GridState grid;
    char lastLetter = 0;
    for (int pass = 1; pass <= m.par.RunPasses; ++pass) {
        for (int pos = 0; pos < 10; ++pos) {
            // The row may change while it runs (a dialog of the interface); take it afresh.
            const char letter = m.par.RunChoice[static_cast<std::size_t>(pos)];
            if (letter < 'A' || letter > 'Y') continue;
            // The data sets may have changed between the letters, and the worker may run on
            // another thread than the one that read them.
            applyThreadCount(m.par.NoThreads);
            StopBeforeTaskLetter(m, letter);
            if (!runTask(m, t, letter, pass, grid)) return StartupEnd::ReturnedEarly;
            lastLetter = letter;
        }
    }
    if (lastLetter != 0) StopAfterTaskLetter(m, lastLetter);

    setStatus(m, " Initial run finished       ");

    if (m.par.TransientSediment > 0 && m.bc.TimeiActive > 0 && m.par.NoMDataSets > 0) {
        logText(m, "Error: Sediment inflow can not be specified in both the timei file and\n");
        logText(m, "on the M data sets in the control file\n\n");
        endProcess(m, -6);
    }
    return StartupEnd::Finished;
}

namespace {

// Reports an exception that stopped the run without ending the process: appends the report line
// to "boogie" (a log that cannot be opened is passed over: the report still reaches the caller)
// and sets it as the status text. Built in a fixed buffer, so that reporting an exhausted memory
// needs no memory of its own.
void reportUnexpectedError(Model& m, StartupOutcome& outcome, const char* what) {
    outcome.end = StartupEnd::UnexpectedError;
    char line[512];
    const int n = std::snprintf(line, sizeof line - 1, "Error: the run stopped on an unexpected error: %s", what);
    const std::size_t length = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof line - 2);
    line[length] = '\n';
    const std::string_view text(line, length);
    try {
        m.run.log.append(m.run.file("boogie"), std::string_view(line, length + 1));
        m.run.log.close();
        setStatus(m, text);
        outcome.message = text;
    } catch (...) {
        // Out of memory again: the outcome still says that the run stopped.
    }
}

}  // namespace

void InitialRunThread(Model* m, StartupOutcome* outcome, const TaskEntryPoints* tasks) {
    try {
        outcome->end = InitialRun(*m, *tasks);
        if (outcome->end == StartupEnd::ReturnedEarly) outcome->message = m->run.StatusText.get();
    } catch (const ProcessEnd& e) {
        outcome->processEnded = true;
        outcome->exitCode = e.code;
        outcome->file = e.file;
    } catch (const std::bad_alloc&) {
        reportUnexpectedError(*m, *outcome, "out of memory");
    } catch (const std::exception& e) {
        reportUnexpectedError(*m, *outcome, e.what());
    } catch (...) {
        reportUnexpectedError(*m, *outcome, "an exception of unknown type");
    }
}

int batchExitCode(const StartupOutcome& outcome) {
    if (outcome.processEnded) return outcome.exitCode;
    switch (outcome.end) {
    case StartupEnd::Finished: return 0;
    case StartupEnd::ReturnedEarly: return kExitReturnedEarly;
    case StartupEnd::UnexpectedError: return kExitUnexpectedError;
    }
    return kExitUnexpectedError;
}

}  // namespace vemto
