#include "sediment/sediment_loop.h"

#include <string>

#include "flow/drivers/time_loop.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"
#include "sediment/sediment_accounts.h"
#include "sediment/sediment_startup.h"
#include "sediment/sediment_step.h"

namespace vemto {

void MorphologyEnd(Model& m) {
    setStatus(m, "Sediment calculation finished");
    MorphologyEndReport(m);
    if (m.it.hooks.WriteCon2res(m) != 0) {
        // The run ends as one whose result file cannot be written: the writer noted the file and
        // the reason.
        logText(m, "Could not write con2res file \n");
        endOnWriteFailure(m, -3);
    }
    logText(m, "Have written con2res file \n");
    TotalBedChangeLine(m);
    m.run.ResultCaption.set("Written from end of morphology");
    m.it.hooks.WriteResultFiles(m);
    m.run.SedimentBusy = 0;
}

void morphology_tsc(Model& m) {
    checkSedimentBlockChoice(m);
    MorphologyStartup(m);
    RunState& run = m.run;
    // A stop ends the run as its last step does.
    static const TimeLoop loop{'S', "Written from morphology when stopped by the user", MorphologyEnd};
    for (; run.Iter <= m.par.iterGlobalMax; ++run.Iter) {
        if (!MorphologyStep(m)) return;
        EndOfLoopStep(m, loop, run.Iter);
        if (run.SimTime > m.par.EndTime) break;
    }
    MorphologyEnd(m);
}

}  // namespace vemto
