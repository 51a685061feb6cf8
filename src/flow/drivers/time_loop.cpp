#include "flow/drivers/time_loop.h"

#include <cerrno>
#include <cstdio>

#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"

namespace vemto {

const TimeLoop kWaterFlowLoop{'W', "Written from watersolver when stopped by the user", nullptr};

namespace {

// A flow run inside a step of the sediment loop: the sediment loop reports and stops at the end of
// its step, with its own results.
bool partOfSedimentStep(const Model& m, const TimeLoop& loop) {
    return loop.letter == 'W' && m.par.TransientSediment != 0;
}

}  // namespace

void ReportLoopStep(Model& m, const TimeLoop& loop, int step) {
    if (partOfSedimentStep(m, loop)) return;
    // A window that waits for the model gets it between two steps (a no-op where nobody asks).
    m.run.Lock.yieldToInterface();
    m.it.ReportedLoop = loop.letter;
    m.it.ReportedStep = step;
    if (m.it.OuterStepReport) m.it.OuterStepReport(m);
}

void StopWhenAsked(Model& m, const TimeLoop& loop, int step) {
    if (partOfSedimentStep(m, loop)) return;
    const int signal = m.run.StopSignal.load();
    if (signal == 0) return;
    logf(m, "Stopped by the user at outer iteration %d\n", step);
    m.run.ResultCaption.set(loop.stopCaption);
    if (loop.writeResults) loop.writeResults(m);
    else m.it.hooks.WriteResultFiles(m);
    m.run.FlowRunning = 0;
    endProcess(m, 128 + signal);
}

namespace {

void stopAtTaskLetter(Model& m, const char* when, char letter) {
    const int signal = m.run.StopSignal.load();
    if (signal == 0) return;
    logf(m, "Stopped by the user %s task letter %c\n", when, letter);
    endProcess(m, 128 + signal);
}

}  // namespace

void StopBeforeTaskLetter(Model& m, char letter) { stopAtTaskLetter(m, "before", letter); }

void StopAfterTaskLetter(Model& m, char letter) { stopAtTaskLetter(m, "after", letter); }

void EndOfLoopStep(Model& m, const TimeLoop& loop, int step) {
    ReportLoopStep(m, loop, step);
    StopWhenAsked(m, loop, step);
}

bool ResultIntervalDue(const Parameters& p, int n, bool negativePeriods) {
    const bool on = negativePeriods ? p.ResultInterval != 0 : p.ResultInterval > 0;
    return on && multipleOf(n, p.ResultInterval);
}

bool ResultsFromIterDue(const Parameters& p, int n, bool negativePeriods) {
    const bool on = negativePeriods ? p.ResultFromIter != 0 : p.ResultFromIter > 0;
    return on && n > p.ResultFromIter;
}

bool TimeoRecordDue(const Model& m, int n) {
    return m.bc.NoTimeoRecords > 0 && m.run.SimTime >= m.bc.TimeoRecords[1].TimeoStart &&
           (multipleOf(n, m.par.TimeoPeriod) || n == 2);
}

void CreateTimeo(Model& m) {
    std::FILE* f = openCaseFile(m.run.file("timeo"), "w");
    int error = f ? 0 : errno;
    if (f && std::fclose(f) != 0) error = errno;
    if (error == 0) return;
    m.run.LastWriteFailure = WriteFailure{"timeo", f != nullptr, error};
    setStatus(m, "cannot open file 'timeo' ");
    endOnWriteFailure(m, -3);
}

// A run that ends at its last outer step without converging (a steady run at K 1) or at the end
// of its time steps (a transient run) says so in the log and writes its results as a converged
// run does, so that the computed work is kept. Not inside the passes of a multi-level run or a
// step of the sediment loop, whose callers go on.
void WriteUnconvergedEnd(Model& m) {
    const Parameters& p = m.par;
    if (p.NoLevels > 0 || p.TransientSediment != 0) return;
    if (transientRun(m.par)) {
        logf(m, "Transient run ended at time %lf s after %d outer iterations\n", m.run.SimTime, m.run.Iter);
        m.run.ResultCaption.set("Written from watersolver at the end of the run");
    } else {
        logf(m, "Not converged after %d outer iterations: largest residual %e (equation %d)\n", m.run.Iter,
             m.it.ResMax, m.it.ResMaxEq);
        m.run.ResultCaption.set("Written from watersolver at the iteration limit");
    }
    m.it.hooks.WriteResultFiles(m);
}

}  // namespace vemto
