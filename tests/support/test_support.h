// Helpers of the tests: scratch case directories, in-process runs that catch the end of the
// process, and runs of vemto-batch as a separate program.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "model/model.h"

namespace vemto::test {

// A fresh temporary directory, removed again at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;  // empty when missing
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Runs fn(m) and returns the exit code of a ProcessEnd it raised, or nullopt when it returned.
std::optional<int> endCodeOf(Model& m, const std::function<void(Model&)>& fn);

// Reads "control" in dir with the control reader: returns the ProcessEnd code or nullopt.
std::optional<int> readControl(Model& m, const ScratchDir& dir, const std::string& control);

// The log of a run after its start-up lines (the head of the control reader, its echo lines, the
// boundary-file lines and the memory lines of the arrays, which end with an empty line); a log
// without them is reported as a test failure.
std::string logAfterStartup(const std::string& log);
// Length of those start-up lines at the beginning of the log, or npos when they are not there.
std::size_t startupLength(const std::string& log);
// True for a line "Have allocated <n>.<dd> Mbytes structured arrays" (without its line end).
bool isStructuredMemoryLine(const std::string& line);

struct BatchResult {
    int exitCode = 0;  // as a signed byte: -4 for a run that ended with -4
    std::string stderrText;
    std::string stdoutText;  // the progress lines
};

// Runs vemto-batch in dir.
BatchResult runBatch(const std::filesystem::path& dir);

// A run of vemto-batch watched while it runs: its stdout is read as it comes, and when `event` is
// given, `signal` goes to the program as soon as a line of stdout contains it (the event, not a
// delay, decides when: a slow or busy machine only makes the run reach it later). `signalled`
// says whether it went; `bytesRead` is what the program read from files and pipes in all (-1 when
// the system does not say).
struct WatchedBatch : BatchResult {
    bool signalled = false;
    long long bytesRead = -1;
};
WatchedBatch runBatchWatched(const std::filesystem::path& dir, const std::string& event = {}, int signal = 0);

}  // namespace vemto::test
