/*
 * Gives the tests scratch case folders, in-process runs whose ProcessEnd is turned into an exit
 * code, checks of the start-up lines at the head of a run log, and runs of vemto-batch as a child
 * process. runBatch goes through a shell and reads the redirected output files once the run is
 * over. runBatchWatched spawns the shell itself and reads stdout through a pipe as it arrives, so
 * it can signal on a chosen line, and it reads the child's I/O counts between its end and its
 * reaping. Both runs report an end by signal as 1000 plus the signal number.
 */
#include "support/test_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

#include "runcontrol/control_reader.h"

namespace vemto::test {

ScratchDir::ScratchDir() {
    // Shared by every instance, so scratch folders of one test process get distinct names, while
    // the pid keeps parallel test processes apart. A name that already exists makes
    // create_directory return false, and the next counter value is tried.
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        auto p = base / ("vemto-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    // Reached only after 1000 names in a row already existed.
    throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    // A missing file leaves the stream failed, so the two iterators meet at once and the result is
    // empty.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::optional<int> endCodeOf(Model& m, const std::function<void(Model&)>& fn) {
    try {
        fn(m);
    } catch (const ProcessEnd& e) {
        // Only ProcessEnd is caught; any other exception goes on to the test.
        return e.code;
    }
    return std::nullopt;
}

std::optional<int> readControl(Model& m, const ScratchDir& dir, const std::string& control) {
    dir.write("control", control);
    m.run.dir = dir.path();
    return endCodeOf(m, kread);
}

namespace {

// A memory line "Have allocated <blanks><number with two decimals> Mbytes <what>\n" at pos; returns
// the position after it, or npos.
std::size_t memoryLine(const std::string& log, std::size_t pos, const std::string& what) {
    const std::string head = "Have allocated ";
    if (log.compare(pos, head.size(), head) != 0) return std::string::npos;
    pos += head.size();
    while (pos < log.size() && log[pos] == ' ') ++pos;
    const std::size_t digits = pos;
    while (pos < log.size() && std::isdigit(static_cast<unsigned char>(log[pos]))) ++pos;
    // Needs at least one digit before the point and exactly two after it. The pos + 3 check guards
    // the reads at pos + 1 and pos + 2, so "   12.3" ending the log fails instead of reading past
    // it.
    if (pos == digits || pos + 3 > log.size() || log[pos] != '.' || !std::isdigit(static_cast<unsigned char>(log[pos + 1])) ||
        !std::isdigit(static_cast<unsigned char>(log[pos + 2])))
        return std::string::npos;
    pos += 3;
    const std::string tail = " Mbytes " + what + "\n";
    // compare clips its count at the end of log, so a truncated tail simply does not match.
    return log.compare(pos, tail.size(), tail) == 0 ? pos + tail.size() : std::string::npos;
}

// An echo line "<head><integer><tail>" at pos; returns the position after it, or npos.
std::size_t echoLine(const std::string& log, std::size_t pos, const std::string& head, const std::string& tail) {
    if (log.compare(pos, head.size(), head) != 0) return std::string::npos;
    pos += head.size();
    // One optional minus sign, then at least one digit: "-3" and "12" pass, but a bare "-" does
    // not.
    if (pos < log.size() && log[pos] == '-') ++pos;
    const std::size_t digits = pos;
    while (pos < log.size() && std::isdigit(static_cast<unsigned char>(log[pos]))) ++pos;
    if (pos == digits || log.compare(pos, tail.size(), tail) != 0) return std::string::npos;
    return pos + tail.size();
}

}  // namespace

std::size_t startupLength(const std::string& log) {
    const std::string head = "VEMTO 2 2016 output file.\nIn kread \n\n";
    if (log.compare(0, head.size(), head) != 0) return std::string::npos;
    std::size_t pos = echoLine(log, head.size(), "TurbulenceModel = ", " (F 24)\n");
    // The threads line is tried only after the turbulence line matched. A failure leaves pos at
    // npos, which skips the loop and returns npos.
    if (pos != std::string::npos) pos = echoLine(log, pos, "Number of threads: ", " (F 206)\n");
    // Lines of the steps after reading, then the memory line of the model arrays and its empty line.
    while (pos != std::string::npos && pos < log.size()) {
        const std::size_t end = memoryLine(log, pos, "unstructured arrays");
        // The first unstructured-arrays memory line ends the start-up. It must be followed by an
        // empty line, and the length returned includes that empty line.
        if (end != std::string::npos) return log.compare(end, 1, "\n") == 0 ? end + 1 : std::string::npos;
        const std::size_t next = log.find('\n', pos);
        // A last line without a line end sets pos to npos, so the scan ends without a match.
        pos = next == std::string::npos ? next : next + 1;
    }
    return std::string::npos;
}

bool isStructuredMemoryLine(const std::string& line) {
    // The line end that memoryLine expects is added, and the match must end exactly on it, so any
    // text after "structured arrays" fails.
    return memoryLine(line + "\n", 0, "structured arrays") == line.size() + 1;
}

std::string logAfterStartup(const std::string& log) {
    const std::size_t n = startupLength(log);
    if (n == std::string::npos) {
        ADD_FAILURE() << "the log does not begin with the start-up lines:\n" << log;
        // The failure is non-fatal and the whole log is returned, so the test goes on and can
        // report more.
        return log;
    }
    return log.substr(n);
}

BatchResult runBatch(const std::filesystem::path& dir) {
    const std::string err = (dir / ".stderr").string(), out = (dir / ".stdout").string();
    const std::string cmd =
        "cd '" + dir.string() + "' && '" VEMTO_BATCH_EXE "' 2>'" + err + "' >'" + out + "' </dev/null";
    int status = std::system(cmd.c_str());
    BatchResult r;
    // WEXITSTATUS gives 0..255, and the signed char cast turns 252 back into -4. A run ended by a
    // signal gives 1000 plus the signal, for example 1009 for SIGKILL.
    if (WIFEXITED(status)) r.exitCode = static_cast<signed char>(WEXITSTATUS(status));
    else r.exitCode = 1000 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    auto take = [](const std::string& file, std::string& text) {
        std::ifstream in(file, std::ios::binary);
        text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // Each output file is removed after it is read, so it does not stay among the case's
        // files.
        std::filesystem::remove(file);
    };
    take(err, r.stderrText);
    take(out, r.stdoutText);
    return r;
}

namespace {

// The bytes that process `pid`, ended but not yet waited for, read in all ("rchar" of its
// /proc/<pid>/io); -1 when there is no such line.
long long bytesReadBy(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    // The io file is read as key and value pairs, stopping at the first pair that does not parse.
    // A missing file reads nothing and gives -1.
    for (std::string key; in >> key;) {
        long long value = -1;
        if (!(in >> value)) break;
        if (key == "rchar:") return value;
    }
    return -1;
}

}  // namespace

WatchedBatch runBatchWatched(const std::filesystem::path& dir, const std::string& event, int signal) {
    WatchedBatch r;
    const std::string err = (dir / ".stderr").string();
    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "no pipe for the output of vemto-batch";
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Only the child's fd 1 keeps the write end of the pipe; the child's copies of both pipe
    // descriptors are closed.
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // The shell goes to the case folder and becomes vemto-batch (exec keeps the process).
    const std::string cmd = "cd '" + dir.string() + "' && exec '" VEMTO_BATCH_EXE "' 2>'" + err + "' </dev/null";
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = 0;
    // environ passes the test's environment on to the shell.
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's write end is already closed, which is what lets read reach end of file once the
    // child closes its stdout.
    if (spawned != 0) {
        ::close(out[0]);
        ADD_FAILURE() << "vemto-batch cannot be started";
        return r;
    }
    // Reads stdout to its end; the signal goes once, when the first line with the event is complete.
    std::size_t scanned = 0;
    char buffer[4096];
    // read returns 0 only at end of file. An interrupted read is retried, and any other error
    // stops with what has come so far.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        r.stdoutText.append(buffer, static_cast<std::size_t>(n));
        if (event.empty() || r.signalled) continue;
        // scanned marks the first line not yet searched, so each complete line is searched once.
        // For "a\nbc", scanned ends at 2, and "bc" is searched only when its line end arrives.
        for (std::size_t end; (end = r.stdoutText.find('\n', scanned)) != std::string::npos; scanned = end + 1)
            if (r.stdoutText.substr(scanned, end - scanned).find(event) != std::string::npos) {
                // After the break, reading goes on to end of file, and the check above stops any
                // further searching.
                r.signalled = ::kill(pid, signal) == 0;
                break;
            }
    }
    ::close(out[0]);
    // The program's counts are read while it is ended but not yet waited for.
    siginfo_t info{};
    // WNOWAIT leaves the ended child unreaped, so its /proc entry and io counts still exist for
    // bytesReadBy. The waitpid below then reaps it.
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    r.bytesRead = bytesReadBy(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Same exit-code encoding as runBatch.
    if (WIFEXITED(status)) r.exitCode = static_cast<signed char>(WEXITSTATUS(status));
    else r.exitCode = 1000 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // stderr is read from the shell's redirect file after the child is reaped, then the file is
    // removed.
    std::ifstream in(err, std::ios::binary);
    r.stderrText.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(err);
    return r;
}

}  // namespace vemto::test
