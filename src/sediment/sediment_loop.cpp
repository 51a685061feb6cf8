#include "sediment/sediment_loop.h"

#include <string>

#include "flow/drivers/time_loop.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/sediment_accounts.h"
#include "sediment/sediment_startup.h"
#include "sediment/sediment_step.h"

namespace vemto {

void MorphologyEnd(Model& m) {
    setStatus(m, "Sediment calculation finished");
    MorphologyEndReport(m);
    if (m.it.hooks.WriteCon2res(m) != 0) {
        // The writer's status text names the file it could not write ("cannot open file '<name>' "):
        // the run ends as one whose result file cannot be written.
        logText(m, "Could not write con2res file \n");
        const std::string status = m.run.StatusText.get();
        const std::size_t from = status.find('\''), to = status.rfind('\'');
        const std::string name = from < to ? status.substr(from + 1, to - from - 1) : std::string("con2res.new");
        logf(m, "Error: could not write the whole file '%s'\n", name.c_str());
        endProcess(m, -3);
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
