// vemto-batch: runs the start-up worker in the current directory with the task letters of
// "control" and ends with the exit code of the run. It prints one progress line per outer step of
// a water-flow run, a summary at the end, and on a failure the reason on stderr.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program/initial_run.h"
#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/group_faces.h"
#include "runcontrol/input_file.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/text_file.h"
#include "sediment/sediment_accounts.h"

#ifndef VEMTO_VERSION
#define VEMTO_VERSION "2"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "Usage: vemto-batch [-h | --help | --version]\n"
    "Runs the case in the current directory: reads \"control\", writes the run log \"boogie\" and\n"
    "carries out the task letters of the data set F 2. Prints one line per outer iteration of a\n"
    "water-flow run and a summary at the end; ends with the exit code of the run (0 on success;\n"
    "see README.md and docs/guide.md for the others).\n";

// The equations of the residuals, numbered as the flow drivers number them.
const char* equationName(int eq) {
    switch (eq) {
    case 1: return "U";
    case 2: return "V";
    case 3: return "W";
    case 4: return "continuity";
    case 5: return "k";
    case 6: return "epsilon";
    default: return "-";
    }
}

// A duration for the progress line and the summary.
std::string duration(double s) {
    char b[32];
    if (s < 1.0) std::snprintf(b, sizeof b, "%.3g ms", s * 1000.0);
    else if (s < 120.0) std::snprintf(b, sizeof b, "%.1f s", s);
    else if (s < 7200.0) std::snprintf(b, sizeof b, "%.1f min", s / 60.0);
    else std::snprintf(b, sizeof b, "%.1f h", s / 3600.0);
    return b;
}

// What the progress lines saw.
struct Progress {
    int reports = 0;            // steps of water-flow and sediment runs reported in the whole process
    int lastIter = 0;
    double lastResMax = 0.0;
    int lastEq = 0;
    bool transient = false;
    double timeStep = 0.0;
    double simTime = 0.0;
    int limit = 0;              // K 1 of the run
    char lastLoop = 0;          // the task letter of the loop reported last
    int lastStep = 0;           // its step
    Clock::time_point firstTime;  // the first report of the current run
    int firstIter = 0;
    double defectKg = 0.0;      // the sediment mass defect of the run at its previous step (kg)
};

Progress progress;

// The steps of the loops without residuals in their progress lines.
const char* stepName(char loop) {
    switch (loop) {
    case 'C': return "Water quality pass";
    case 'L': return "Shallow water step";
    case 'N': return "Elastic stress iteration";
    default: return "Step";
    }
}

// The progress line of a step of a time loop: the step of its limit (K 1); for the water flow and
// the sediment loop the outer iteration with the largest residual and its equation (when a flow
// was computed); the time step and simulated time of a transient run; the sediment mass defect of
// a transient sediment run's step; the wall time per step and the estimated time left.
void printProgress(vemto::Model& m) {
    const auto now = Clock::now();
    Progress& p = progress;
    const char loop = m.it.ReportedLoop;
    const bool flow = loop == 'W' || loop == 'S';
    const int iter = flow ? m.run.Iter : m.it.ReportedStep;
    // A new run (another letter, W pass or loop) starts counting again.
    if (p.lastLoop == 0 || loop != p.lastLoop || iter <= p.lastStep) {
        p.firstTime = now;
        p.firstIter = iter;
        p.defectKg = 0.0;
    }
    p.lastLoop = loop;
    p.lastStep = iter;
    const bool transient = vemto::transientRun(m.par);
    const int limit = m.par.iterGlobalMax;
    if (flow) {
        ++p.reports;
        p.lastIter = iter;
        p.lastResMax = m.it.ResMax;
        p.lastEq = m.it.ResMaxEq;
        p.transient = transient;
        p.timeStep = m.par.TimeStep;
        p.simTime = m.run.SimTime;
        p.limit = limit;
    }

    std::string line = flow ? "Iter " + std::to_string(iter) : std::string(stepName(loop)) + " " + std::to_string(iter);
    if (limit >= iter) line += "/" + std::to_string(limit);
    char b[160];
    // A sediment run on a frozen flow has no residual.
    if (loop == 'W' || (loop == 'S' && m.it.ResMaxEq != 0)) {
        std::snprintf(b, sizeof b, "  ResMax %8.2e (%s)", m.it.ResMax, equationName(m.it.ResMaxEq));
        line += b;
    }
    if (transient && loop != 'L' && loop != 'N') {
        std::snprintf(b, sizeof b, "  step %g s  time %g s", m.par.TimeStep, m.run.SimTime);
        line += b;
    }
    // A transient sediment run: what this step lost or made (kg), and the run's defect so far as a
    // share of the sediment that entered the water, as the summary gives it at the end.
    if (loop == 'S' && m.par.TransientSediment != 0 && m.sed.Cconc.allocated()) {
        const vemto::SedimentMassDefect d = vemto::RunMassDefect(m);
        std::snprintf(b, sizeof b, "  sediment defect %.3g kg (run %.2f %%)", d.kg - p.defectKg, d.share);
        line += b;
        p.defectKg = d.kg;
    }
    if (iter > p.firstIter) {
        const double per = std::chrono::duration<double>(now - p.firstTime).count() / (iter - p.firstIter);
        line += "  " + duration(per) + "/iter";
        if (limit > iter) line += "  left " + duration(per * (limit - iter));
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The regular files of the case folder with their modification times and sizes.
struct FileStamp {
    fs::file_time_type time;
    std::uintmax_t size;
    dev_t dev;
    ino_t ino;
};

std::map<std::string, FileStamp> caseFiles() {
    std::map<std::string, FileStamp> files;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        const auto t = it->last_write_time(e);
        if (e) continue;
        files[it->path().filename().string()] = FileStamp{t, static_cast<std::uintmax_t>(st.st_size), st.st_dev, st.st_ino};
    }
    return files;
}

// The files created or modified during the run, without the files that stdout and stderr go to.
std::vector<std::string> filesWritten(const std::map<std::string, FileStamp>& before) {
    struct stat out {}, err {};
    const bool outOk = ::fstat(1, &out) == 0, errOk = ::fstat(2, &err) == 0;
    std::vector<std::string> written;
    for (const auto& [name, after] : caseFiles()) {
        if (outOk && after.dev == out.st_dev && after.ino == out.st_ino) continue;
        if (errOk && after.dev == err.st_dev && after.ino == err.st_ino) continue;
        const auto b = before.find(name);
        if (b == before.end() || b->second.time != after.time || b->second.size != after.size) written.push_back(name);
    }
    return written;
}

std::string readFile(const char* name) {
    const std::optional<vemto::FormattedReader> in = vemto::FormattedReader::open(name);
    return in ? std::string(in->text()) : std::string();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

bool mentionsError(const std::string& l) {
    return l.find("rror") != std::string::npos || l.find("cannot") != std::string::npos ||
           l.find("diverged") != std::string::npos;
}

// The lines of "boogie" that say why the run stopped: the paragraph of the last line that
// mentions an error, else the last paragraph; at most 12 lines. A paragraph of advice (one that
// begins with "Advice") says how to mend what the paragraph before it reports: then that
// paragraph comes first, followed by the advice up to the end of its first sentence.
std::vector<std::string> reasonLines(const std::string& log) {
    std::vector<std::string> v = lines(log);
    auto blank = [&](std::size_t i) { return v[i].find_first_not_of(" \t\r") == std::string::npos; };
    while (!v.empty() && blank(v.size() - 1)) v.pop_back();
    if (v.empty()) return {};
    // The paragraph around the last line before `end` that mentions an error (else the line before
    // `end`), within the lines from `begin`, at most 12 lines.
    auto around = [&](std::size_t begin, std::size_t end) {
        std::size_t at = end - 1;
        for (std::size_t i = end; i-- > begin;)
            if (mentionsError(v[i])) {
                at = i;
                break;
            }
        std::size_t from = at, to = at + 1;
        while (from > begin && !blank(from - 1) && to - from < 12) --from;
        while (to < end && !blank(to) && to - from < 12) ++to;
        return std::pair{from, to};
    };
    const auto [from, to] = around(0, v.size());
    auto slice = [&](std::size_t a, std::size_t b) {
        return std::vector<std::string>(v.begin() + static_cast<std::ptrdiff_t>(a), v.begin() + static_cast<std::ptrdiff_t>(b));
    };
    std::size_t start = from;
    while (start > 0 && !blank(start - 1)) --start;
    const std::size_t first = v[start].find_first_not_of(" \t");
    if (v[start].compare(first, 6, "Advice") != 0) return slice(from, to);
    std::size_t end = start;
    while (end > 0 && blank(end - 1)) --end;
    if (end == 0) return slice(from, to);
    std::size_t begin = end - 1;
    while (begin > 0 && !blank(begin - 1)) --begin;
    const auto [rfrom, rto] = around(begin, end);
    std::vector<std::string> out = slice(rfrom, rto);
    out.emplace_back();
    auto endsSentence = [&](std::size_t i) {
        const std::size_t e = v[i].find_last_not_of(" \t\r");
        return v[i][e] == '.';
    };
    std::size_t last = start;
    while (last + 1 < v.size() && !blank(last + 1) && !endsSentence(last)) ++last;
    for (std::size_t i = start; i <= last; ++i) out.push_back(v[i]);
    if (last + 1 < v.size() && !blank(last + 1)) out.emplace_back("(the advice goes on in \"boogie\")");
    return out;
}

// Why "boogie" cannot be written, or an empty text when it can: `writeError` is the error number
// of a text the run could not write into it (a full disk), 0 when every text went in; `openError`
// that of the run's own failure to make or open it (a file of other names in a folder the user may
// not change), 0 when it always opened.
std::string logProblem(int writeError, int openError) {
    std::error_code ec;
    if (writeError != 0)
        return "\"boogie\" in " + fs::current_path(ec).string() + " could not be written: " +
               vemto::writeErrorText(writeError);
    if (fs::is_directory("boogie", ec)) return "\"boogie\" in " + fs::current_path(ec).string() + " is a folder";
    if (openError == vemto::kDeviceNotWritten)
        return "\"boogie\" cannot be written in " + fs::current_path(ec).string() + ": " +
               vemto::writeErrorText(openError);
    // A pipe or a device by that name is no log (and opening a pipe would wait for a reader).
    const auto status = fs::symlink_status("boogie", ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        return "\"boogie\" in " + fs::current_path(ec).string() + " is not a regular file";
    if (openError != 0)
        return "\"boogie\" cannot be written in " + fs::current_path(ec).string() + ": " +
               vemto::writeErrorText(openError);
    std::FILE* f = vemto::openCaseFile("boogie", "a");
    if (f == nullptr) {
        const int e = errno;
        return "\"boogie\" cannot be written in " + fs::current_path(ec).string() + ": " + vemto::writeErrorText(e);
    }
    std::fclose(f);
    return {};
}

// The reason of a non-zero exit code on stderr: why "boogie" cannot be written, or its last error
// lines; a missing "control", or one that is not a regular file, names the folder looked in.
void printReason(int code, int logWriteError, int logOpenError) {
    std::fprintf(stderr, "vemto-batch: the run ended with exit code %d\n", code);
    const std::string problem = logProblem(logWriteError, logOpenError);
    if (!problem.empty()) {
        std::fprintf(stderr, "vemto-batch: no run log: %s\n", problem.c_str());
        return;
    }
    std::error_code ec;
    // A pipe, a device or a link to nothing by that name is no "control" either, but not missing.
    if (!fs::exists(fs::symlink_status("control", ec)))
        std::fprintf(stderr, "vemto-batch: there is no file \"control\" in %s\n", fs::current_path(ec).c_str());
    else if (!fs::is_regular_file("control", ec))
        std::fprintf(stderr, "vemto-batch: \"control\" in %s is not a regular file\n", fs::current_path(ec).c_str());
    const auto reason = reasonLines(readFile("boogie"));
    if (reason.empty()) return;
    std::fprintf(stderr, "vemto-batch: \"boogie\" ends with:\n");
    for (const auto& l : reason) std::fprintf(stderr, "  %s\n", l.c_str());
}

// The discharges of the groups, in and out, as the run applied them last (l/s).
void printDischarges(vemto::Model& m) {
    double in = 0.0, out = 0.0;
    std::string groups;
    vemto::forEachGroup(m.bc, [&](int g, const vemto::DischargeGroup& d) {
        // Only the groups that the grid gives faces or area points carry water.
        if (d.DgNoFaces <= 0 && d.DgNoPoints <= 0) return;
        double q = m.bc.DischargeNow[static_cast<std::size_t>(g)];
        if (q == 0.0) q = d.GroupQ;
        const bool inflow = d.DgInflow == 1;
        // An inflow group given a negative discharge draws the water out (the fast driver lets
        // such a group take the water out at the rate given): it counts as outflow.
        if (inflow && q >= 0.0) in += q;
        else if (inflow) out -= q;
        else out += q;
        char b[96];
        std::snprintf(b, sizeof b, "  group %d %s %.3f l/s\n", g, inflow ? "in " : "out", q);
        groups += b;
    });
    if (groups.empty()) return;
    std::printf("Discharge groups (the discharges the run applied last):\n%s", groups.c_str());
    std::printf("  inflow %.3f l/s, outflow %.3f l/s, difference %.3f l/s\n", in, out, in - out);
}

// What a water-flow run that stopped without a solution stopped with, as its status says it:
// the last of a divergence and a continuity error in the log, else the debug stop of F 183 99;
// else the plain words.
std::string flowStopText(const vemto::Model& m, const std::string& log) {
    const auto diverged = log.rfind("Solution diverged"), continuity = log.rfind("Error in continuity");
    if (diverged != std::string::npos && (continuity == std::string::npos || diverged > continuity))
        return "Solution diverged";
    if (continuity != std::string::npos) return "Error in continuity";
    if (m.par.DumpOption == 99) return "Stopped for debug info";
    return "no status says why";
}

// The sediment mass defect of a sediment run (task letter S): what the steps lost or made (in -
// out - change of the bed layers - change of the suspension), as a share of the sediment that
// entered the water; too few sediment iterations (F 4) are the usual cause of a large one.
void printSedimentDefect(const vemto::Model& m) {
    const auto& tasks = m.par.RunChoice;
    if (std::find(tasks.begin(), tasks.end(), 'S') == tasks.end() || m.par.TransientSediment == 0 ||
        !m.sed.Cconc.allocated())
        return;
    const vemto::SedimentMassDefect d = vemto::RunMassDefect(m);
    if (!std::isfinite(d.kg)) {
        std::printf("Sediment mass defect: not a number; the sediment computation gave values that are not numbers"
                    " (\"boogie\" names the size and the step)\n");
        return;
    }
    std::printf("Sediment mass defect (in - out - change of bed - change of suspension): %.6g kg, %.2f %%\n", d.kg,
                d.share);
    if (std::fabs(d.share) > 1.0)
        std::printf("  more than 1 %% of the sediment that entered the water: too few sediment iterations"
                    " (F 4 second value, now %d) lose mass; see docs/guide.md\n",
                    m.par.MorphologyIterations);
}

// The summary at the end of a run.
void printSummary(vemto::Model& m, int code, double wall, const std::vector<std::string>& written) {
    std::printf("---- vemto-batch summary ----\n");
    if (progress.reports > 0) {
        const std::string log = readFile("boogie");
        const bool converged = log.find("Solution converged") != std::string::npos;
        const bool diverged = m.it.FlowDiverged != 0;
        const Progress& p = progress;
        if (p.transient)
            std::printf("Transient run: %d time steps of %g s, simulated time %g s\n", p.lastIter, p.timeStep, p.simTime);
        else if (converged)
            std::printf("Converged after %d outer iterations\n", p.lastIter);
        else if (diverged)
            std::printf("NOT converged: the water-flow run stopped without a solution (%s) after %d outer iterations\n",
                        flowStopText(m, log).c_str(), p.lastIter);
        else
            std::printf("NOT converged after %d outer iterations (limit K 1 = %d)\n", p.lastIter, p.limit);
        if (p.lastEq != 0 || p.lastLoop == 'W')
            std::printf("Largest residual %.2e (%s)\n", p.lastResMax, equationName(p.lastEq));
        printDischarges(m);
    } else {
        std::printf("No water-flow computation\n");
    }
    printSedimentDefect(m);
    std::printf("Wall time %s, exit code %d\n", duration(wall).c_str(), code);
    std::string names;
    for (const auto& n : written) names += (names.empty() ? "" : ", ") + n;
    std::printf("Files written: %s\n", names.empty() ? "none" : names.c_str());
    std::fflush(stdout);
}

// The stop request of the run, set by the first SIGINT or SIGTERM; the second one ends the program
// at once (the handler gives the signal back to its default action).
std::atomic<std::atomic<int>*> stopSignal{nullptr};

extern "C" void askToStop(int signal) {
    if (std::atomic<int>* stop = stopSignal.load()) stop->store(signal);
    std::signal(signal, SIG_DFL);
}

// Forgets the stop request of a model at the end of its run.
struct StopRequestOf {
    explicit StopRequestOf(std::atomic<int>& stop) { stopSignal.store(&stop); }
    ~StopRequestOf() { stopSignal.store(nullptr); }
    StopRequestOf(const StopRequestOf&) = delete;
    StopRequestOf& operator=(const StopRequestOf&) = delete;
};

int run() {
    // One run at a time in a case folder: a second one would take the first one's log and series
    // and both would append to them. Refused before any file is touched.
    const vemto::CaseFolderLock folder(".");
    if (folder.inUse()) {
        std::error_code ec;
        std::fprintf(stderr, "vemto-batch: the run ended with exit code -3\n");
        std::fprintf(stderr,
                     "vemto-batch: Error: another run is using the case folder %s (vemto-batch, or the desktop program"
                     " while it computes); this run did not start and changed no file\n",
                     fs::current_path(ec).c_str());
        return -3;
    }
    // A folder that cannot be locked (one the user may write but not read): the run goes on and
    // says so here and in "boogie".
    if (!folder.warning().empty()) {
        std::fprintf(stderr, "vemto-batch: %s", folder.warning().c_str());
        std::fflush(stderr);
    }
    const auto before = caseFiles();
    const auto start = Clock::now();
    vemto::Model m;
    m.run.FolderLockWarning = folder.warning();
    const StopRequestOf stopRequest(m.run.StopSignal);
    std::signal(SIGINT, askToStop);
    std::signal(SIGTERM, askToStop);
    m.it.OuterStepReport = printProgress;
    m.run.WarningReport = [](std::string_view text) {
        std::fprintf(stderr, "vemto-batch: %.*s", static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
    };
    vemto::StartupOutcome outcome;
    std::thread worker(vemto::InitialRunThread, &m, &outcome, &vemto::systemTasks());
    worker.join();
    int code = vemto::batchExitCode(outcome);
    // A water-flow run that diverged, broke continuity or stopped for debugging let the letters
    // go on, but it failed. The letter X ends the task list with code 0, not the report: a run that
    // failed before it still ends with kExitReturnedEarly.
    const bool finishedOrX = outcome.processEnded ? outcome.exitCode == 0 : outcome.end == vemto::StartupEnd::Finished;
    const bool flowFailed = finishedOrX && m.it.FlowDiverged != 0;
    if (flowFailed) code = vemto::kExitReturnedEarly;
    // A log that could not take every text (a full disk) is a file not written in full.
    const int logWriteError = m.run.log.writeError();
    if (code == 0 && logWriteError != 0) code = -3;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    printSummary(m, code, wall, filesWritten(before));
    if (code != 0) printReason(code, logWriteError, m.run.log.openError());
    // A failure is never reported as success: an early return and an unexpected error say why.
    if (!outcome.processEnded && outcome.end != vemto::StartupEnd::Finished)
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    if (flowFailed)
        std::fprintf(stderr, "The water-flow run stopped without a solution: %s; \"boogie\" says why\n",
                     flowStopText(m, readFile("boogie")).c_str());
    return code;
}

// The processors that other programs keep busy: the mean number of runnable tasks of the system
// (the running count of "/proc/loadavg", this process included) over ten samples 1 ms apart,
// less this process; -1 when it cannot be read. The count is the scheduler's own at the moment of
// each sample, so 10 ms tell what the processor times (counted in 10 ms ticks) tell only over a
// much longer wait at the start of every run.
double busyProcessors() {
    constexpr int kSamples = 10;
    long sum = 0;
    for (int i = 0; i < kSamples; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::FILE* f = std::fopen("/proc/loadavg", "r");
        if (!f) return -1.0;
        double a = 0.0, b = 0.0, c = 0.0;
        long running = 0, total = 0;
        const int n = std::fscanf(f, "%lf %lf %lf %ld/%ld", &a, &b, &c, &running, &total);
        std::fclose(f);
        if (n != 5 || running < 1) return -1.0;
        sum += running - 1;
    }
    return static_cast<double>(sum) / kSamples;
}

// The threads the case asks for: the value of the last line "F 206 <n>" of "control" in the
// working directory; 0 (the serial run) when there is none or the file cannot be read. "control"
// is opened as every input is: only a regular text file within its size limit is read, so a pipe,
// a device or an oversized file costs nothing here and the run then reports it.
int requestedThreads() {
    std::string refusal;
    const std::optional<vemto::FormattedReader> control =
        vemto::FormattedReader::openText("control", vemto::kControlFileBytes, refusal);
    if (!control) return 0;
    std::istringstream in{std::string(control->text())};
    int threads = 0;
    for (std::string line; std::getline(in, line);) {
        int set = 0, value = 0;
        if (std::sscanf(line.c_str(), " F %d %d", &set, &value) == 2 && set == 206) threads = value;
    }
    return threads;
}

// How waiting OpenMP threads wait, unless the user chose it (OMP_WAIT_POLICY or GOMP_SPINCOUNT).
// A threaded run's threads wait at every meeting of an iteration. Where the run's threads and the
// processors that other programs keep busy are more than the processors, threads that spin while
// they wait take the cores from the descheduled members every parallel region waits for (a
// threaded run many times slower than a serial one): there they sleep at once (passive).
// Otherwise they spin briefly before they sleep (10000 rounds, some microseconds), which keeps the
// short parallel regions of a flow iteration as fast as spinning does. A serial run (no F 206
// above 0) has no waiting threads and is left as it is. The OpenMP runtime reads its environment
// once, when the program is loaded, so the program starts itself again with the choice made; when
// that cannot be done, the run goes on with the runtime's default.
void chooseWaitPolicy(char** argv) {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
    const int threads = requestedThreads();
    if (threads <= 0) return;
    const long processors = std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L);
    const double spare = static_cast<double>(processors - std::min<long>(threads, processors));
    const double busy = busyProcessors();
    const int set = busy < 0.0 || busy >= spare + 1.0 ? setenv("OMP_WAIT_POLICY", "passive", 1)
                                                      : setenv("GOMP_SPINCOUNT", "10000", 1);
    if (set != 0) return;
    execv("/proc/self/exe", argv);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write beyond it fail with EFBIG instead of ending the
    // process: the writer then ends the run with its message and removes its temporary.
    std::signal(SIGXFSZ, SIG_IGN);
    chooseWaitPolicy(argv);
    if (argc > 1) {
        // One argument at most, --help (-h) or --version; otherwise the first word the program does
        // not take is named: an unknown one, or the second of two known ones.
        const auto known = [](std::string_view a) { return a == "--help" || a == "-h" || a == "--version"; };
        const std::string_view a = argv[1];
        if (argc == 2 && (a == "--help" || a == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argc == 2 && a == "--version") {
            std::printf("vemto-batch (VEMTO %s)\n", VEMTO_VERSION);
            return 0;
        }
        int word = 1;
        while (word < argc && known(argv[word])) ++word;
        if (word < argc)
            std::fprintf(stderr, "vemto-batch: unknown argument \"%s\"\n%s", argv[word], kUsage);
        else
            std::fprintf(stderr, "vemto-batch: one argument at most: \"%s\" follows \"%s\"\n%s", argv[2], argv[1],
                         kUsage);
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
