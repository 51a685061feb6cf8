#include "app/compute_threads.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <new>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "app/run_reports.h"
#include "program/initial_run.h"
#include "runcontrol/input_file.h"
#include "model/model.h"
#include "runcontrol/text_file.h"

namespace vemto {

void exitProcess(int code) {
    std::fflush(nullptr);
    appendToLastLog("");
    std::_Exit(code);
}

namespace {

// The exit code of a file that cannot be opened or written in full.
constexpr int kWriteFailureEnd = -3;

// True for the ends of the process that end only a computation of the desktop program: a file it
// cannot write, an input file that the reading door refuses (a byte that is not text, a file that
// cannot be opened), and any end caused by a file the computation reads or makes (a missing
// "bagger", an "inflow" line that does not read): the session and its unsaved work are kept.
bool endsOnlyTheComputation(const ProcessEnd& e) {
    return e.code == kWriteFailureEnd || e.code == kExitInputRefused || !e.file.empty();
}

// A thread starts with the vector-register state of the thread that creates it. The interface
// thread runs library code with 256-bit vector instructions and can leave the upper halves of the
// vector registers marked in use; a worker that inherits that state pays a state transition
// wherever the maths library's code meets the computation's (log() in the wall laws took about
// 0.5 s more in a run of the example channel). The worker clears the state first.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void zeroUpperHalves() { _mm256_zeroupper(); }
void clearUpperVectorState() {
    if (__builtin_cpu_supports("avx")) zeroUpperHalves();
}
#else
void clearUpperVectorState() {}
#endif

}  // namespace

WorkerServices systemWorkerServices() {
    return {[](std::function<void()> body) {
                std::thread([b = std::move(body)] {
                    clearUpperVectorState();
                    b();
                }).detach();
            },
            [](int code) { exitProcess(code); }, {}};
}

void runWorkerBody(Model& m, const WorkerServices& s, const std::function<void()>& body) {
    std::unique_lock lock(m.run.Lock);
    const std::uintmax_t mark = logMark(m);
    takeWriteFailure();  // a failure of an earlier action on this thread is not this run's
    const auto report = [&](const char* what) {
        char b[200];
        std::snprintf(b, sizeof b, "Error: the run stopped on an unexpected error: %s", what);
        setStatus(m, b);
        m.run.log.append(m.run.file("boogie"), std::string(b) + "\n");
    };
    // The run's warnings (a table skipped, an input passed over) come in boxes once it ends.
    std::vector<std::string> warnings;
    const auto showWarnings = [&] {
        if (s.reportWriteFailure)
            for (const std::string& w : warnings) s.reportWriteFailure(w);
    };
    try {
        collectWarnings(m, warnings, body);
    } catch (const ProcessEnd& e) {
        if (endsOnlyTheComputation(e) && s.reportWriteFailure) {
            // The run stops where it was; what it computed stays in the model.
            m.run.FlowRunning = 0;
            std::string failure = writeFailureReport(m);
            if (failure.empty()) failure = failureReason(m, mark);
            // The box names the file that ended the computation, also where the reader's own
            // message does not.
            if (!e.file.empty() && failure.find("'" + e.file + "'") == std::string::npos)
                failure += " (file '" + e.file + "')";
            setStatus(m, failure);
            lock.unlock();
            showWarnings();
            s.reportWriteFailure(failure);
            return;
        }
        lock.unlock();
        s.exitProcess(e.code);
        return;
    } catch (const std::bad_alloc&) {
        report("out of memory");
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("an exception of unknown type");
    }
    lock.unlock();
    showWarnings();
}

std::string anotherRunText(const Model& m) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(m.run.dir, ec);
    dir = (ec ? m.run.dir : dir).lexically_normal();
    if (dir.has_relative_path() && !dir.has_filename()) dir = dir.parent_path();
    return "Error: another run is using the case folder '" + dir.string() +
           "' (vemto-batch, or a desktop program while it computes): nothing was started";
}

namespace {

// Claims a busy flag for a starter: true when it was 0 and now holds the value.
bool claim(std::atomic<int>& flag, int value) {
    int idle = 0;
    return flag.compare_exchange_strong(idle, value);
}

// Reads "timei" in a transient run. A "timei" that does not read (times that go back) ends the
// computation before it starts: its error line and the reason below it in a box (the status as the
// reader set it, the lines in "boogie"). False then.
bool readTimeSeries(Model& m, const TaskEntryPoints& t, const WorkerServices& s) {
    if (m.par.TimeStep <= 1e-8) return true;
    const std::uintmax_t mark = logMark(m);
    if (t.ReadTimei(m) <= 0) return true;
    const std::string failure = failureWithDetails(m, mark);
    if (s.reportWriteFailure) s.reportWriteFailure(failure.substr(0, failure.find("; ")));
    return false;
}

// True when another run (vemto-batch, another desktop program) holds the case folder: the
// computation does not start, touches no file and says why in the status and a box. A folder that
// cannot be locked is no reason to stop: the computation goes on and says so on stderr and in
// "boogie".
bool folderTaken(Model& m, const WorkerServices& s, const CaseFolderLock& folder) {
    if (!folder.warning().empty()) {
        std::fprintf(stderr, "vemto: %s", folder.warning().c_str());
        logText(m, folder.warning());
    }
    if (!folder.inUse()) return false;
    const std::string text = anotherRunText(m);
    setStatus(m, text);
    if (s.reportWriteFailure) s.reportWriteFailure(text);
    return true;
}

}  // namespace

bool StartWaterflowThread(Model& m, const TaskEntryPoints& t, const WorkerServices& s) {
    if (m.run.WaterQualityBusy.load() != 0 || !claim(m.run.ComputeBusy, 1)) return false;
    s.startThread([&m, &t, s] {
        runWorkerBody(m, s, [&] {
            FlagDuring busy(m.run.ComputeBusy, 1);
            const CaseFolderLock folder(m.run.dir);
            if (folderTaken(m, s, folder)) return;
            if (!readTimeSeries(m, t, s)) return;
            if (m.par.TransientSediment != 0) {
                logText(m, "Error in control file: Remove the F 37 data set when computing the water flow only\n");
                endProcess(m, -7);
            }
            const Parameters& p = m.par;
            void (*driver)(Model&) = nullptr;
            if (p.FastSolverFlag > 0) driver = t.WaterSolveFast;
            else if (p.NoLevels > 0) driver = t.WaterSolveMultiLevel;
            else if (p.Hydrostatic == 0 && p.NoLevels == 0) driver = t.WaterSolve;
            else if (p.Hydrostatic == 1) driver = t.WaterSolveHystat;
            if (!driver) return;
            const std::uintmax_t mark = logMark(m);
            driver(m);
            // A run that stopped without a solution ends with the status it stopped with, not
            // the result writer's.
            if (const std::string stop = flowStopStatus(m, mark); !stop.empty()) setStatus(m, stop);
        });
    });
    return true;
}

bool StartSedimentThread(Model& m, const TaskEntryPoints& t, const WorkerServices& s) {
    if (m.run.WaterQualityBusy.load() != 0 || m.run.SedimentBusy.load() != 0 || !claim(m.run.ComputeBusy, 2))
        return false;
    s.startThread([&m, &t, s] {
        runWorkerBody(m, s, [&] {
            FlagDuring busy(m.run.ComputeBusy, 2);
            const CaseFolderLock folder(m.run.dir);
            if (folderTaken(m, s, folder)) return;
            if (!readTimeSeries(m, t, s)) return;
            FlagDuring sediment(m.run.SedimentBusy, 1);
            const std::uintmax_t mark = logMark(m);
            t.morphology_tsc(m);
            if (const std::string stop = flowStopStatus(m, mark); !stop.empty()) setStatus(m, stop);
        });
    });
    return true;
}

bool StartWaterqualityThread(Model& m, const TaskEntryPoints& t, const WorkerServices& s) {
    if (m.run.ComputeBusy.load() != 0 || !claim(m.run.WaterQualityBusy, 1)) return false;
    if (m.run.ComputeBusy.load() != 0) {  // a flow run claimed the arrays meanwhile
        m.run.WaterQualityBusy = 0;
        return false;
    }
    s.startThread([&m, &t, s] {
        runWorkerBody(m, s, [&] {
            // The claim kept a second command out until now; the worker routine takes the flag
            // itself (test-and-set), reads "timei" in a transient run and runs the components.
            m.run.WaterQualityBusy = 0;
            const CaseFolderLock folder(m.run.dir);
            if (folderTaken(m, s, folder)) return;
            t.WaterqualityThread(m);
        });
    });
    return true;
}

}  // namespace vemto
