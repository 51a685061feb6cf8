// vemto-batch: runs the start-up worker in the current directory with the task letters of
// "control" and ends with the exit code of the run.
#include <cstdio>
#include <exception>
#include <new>
#include <thread>

#include "runcontrol/initial_run.h"

int main(int argc, char** argv) {
    (void)argv;
    if (argc > 1) {
        std::fprintf(stderr, "vemto-batch takes no options; it runs the case in the current directory\n");
        return 2;
    }
    vemto::Model m;
    vemto::StartupOutcome outcome;
    try {
        std::thread worker(vemto::InitialRunThread, &m, &outcome);
        worker.join();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vemto-batch: out of memory\n");
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vemto-batch: %s\n", e.what());
        return 3;
    }
    if (outcome.processEnded) return outcome.exitCode;
    if (outcome.end == vemto::StartupEnd::ReturnedEarly) {
        std::fprintf(stderr, "%s\n", m.run.StatusText.get().c_str());
        return 2;
    }
    return 0;
}
