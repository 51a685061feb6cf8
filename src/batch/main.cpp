// vemto-batch: runs the start-up worker in the current directory with the task letters of
// "control" and ends with the exit code of the run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "model/initial_run.h"
#include "model/model.h"

namespace {

// The progress line of an outer step of a water-flow run: the outer iteration, the largest
// residual with its equation, and the status text that the run wrote.
void printProgress(vemto::Model& m) {
    const std::string status = m.run.StatusText.get();
    std::printf("Iter %d  ResMax %8.2e  eq %d  %s\n", m.run.Iter, m.it.ResMax, m.it.ResMaxEq, status.c_str());
    std::fflush(stdout);
}

int run() {
    vemto::Model m;
    m.it.OuterStepReport = printProgress;
    vemto::StartupOutcome outcome;
    std::thread worker(vemto::InitialRunThread, &m, &outcome, &vemto::systemTasks());
    worker.join();
    // A failure is never reported as success: an early return and an unexpected error say why.
    if (!outcome.processEnded && outcome.end != vemto::StartupEnd::Finished)
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    // A water-flow run that diverged, broke continuity or stopped for debugging let the letters
    // go on, but it failed.
    if (!outcome.processEnded && outcome.end == vemto::StartupEnd::Finished && m.it.FlowDiverged != 0) {
        std::fprintf(stderr, "The water-flow run stopped without a solution; \"boogie\" says why\n");
        return vemto::kExitReturnedEarly;
    }
    return vemto::batchExitCode(outcome);
}

// Waiting OpenMP threads sleep instead of spinning unless the user chose a wait policy: on a
// machine whose other programs hold the cores, spinning threads make every parallel region wait
// for its descheduled members (a threaded run many times slower than a serial one). The OpenMP
// runtime reads its environment once, when the program is loaded, so the program starts itself
// again with the variable set; when that cannot be done, the run goes on with the runtime's
// default.
void waitPassivelyUnlessChosen(char** argv) {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
    if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
    execv("/proc/self/exe", argv);
}

}  // namespace

int main(int argc, char** argv) {
    waitPassivelyUnlessChosen(argv);
    if (argc > 1) {
        std::fprintf(stderr, "vemto-batch takes no options; it runs the case in the current directory\n");
        return 2;
    }
    // The program itself failing around the worker (the worker thread cannot be started, no
    // memory for the model) is an unexpected error too.
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vemto-batch: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vemto-batch: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "vemto-batch: an exception of unknown type\n");
    }
    return vemto::kExitUnexpectedError;
}
