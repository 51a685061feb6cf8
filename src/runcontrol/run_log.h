// The run log "boogie": created anew by the control reader, appended to by every message of the
// run, and the process end that follows a message which stops the run.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace vemto {

struct Model;

// Thrown by endProcess; caught by vemto-batch, the worker threads and the tests. Carries the exit
// code that ends the process and, for an end caused by a file of the case (an input that is missing,
// cannot be opened or does not read, a file that cannot be made), that file's name: the desktop
// program ends only the computation on such an end.
struct ProcessEnd {
    int code;
    std::string file{};
};

class RunLog {
public:
    RunLog() = default;
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
    ~RunLog() { close(); }

    // Replaces the log with an empty file and keeps it open until close(). False when it cannot
    // be created.
    bool create(const std::filesystem::path& file);
    // Opens the existing log for appending and keeps it open until close().
    bool openAppend(const std::filesystem::path& file);

    enum class Append { Written, NotOpened, NotWritten };
    // Writes the text: into the open log, or by opening the given file for appending, writing and
    // closing it again. Every text reaches the file before it returns, so that a full disk is
    // found at the message it cuts short.
    Append write(const std::filesystem::path& file, std::string_view text);
    // write(), true when the text was written.
    bool append(const std::filesystem::path& file, std::string_view text) {
        return write(file, text) == Append::Written;
    }
    void close();
    bool isOpen() const;
    // The system's error number of the first text that could not be written into the log (a full
    // disk), 0 while every text went in.
    int writeError() const;
    // The error number of the first time the log could not be opened or created (a folder by the
    // name, a file of other names in a folder the user may not change), 0 while it always opened.
    int openError() const;

private:
    bool put(std::FILE* f, std::string_view text);

    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    int writeError_ = 0;
    int openError_ = 0;
};

// Appends the text to "boogie". When the log cannot be opened the status text becomes
// "cannot open file 'boogie' " and the process ends with exit code -3; when the text cannot be
// written into it (a full disk), "cannot write file 'boogie' " and -3.
void logText(Model& m, std::string_view text);
// Appends a warning (input passed over, a task that is missing) to "boogie" like logText and
// hands it to the run's WarningReport; the run goes on.
void logWarning(Model& m, std::string_view text);
// printf-style form of logText.
void logf(Model& m, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Opens "boogie" for appending and keeps it open until m.run.log.close(). When it cannot be
// opened the status text becomes "cannot open file 'boogie' " and the process ends with -3.
void openLogOrEnd(Model& m);

// Appends the text to the log file that this process opened last, if there is one, after
// flushing the open output streams. For the reports of program faults, which have no model at
// hand; never throws and never waits for another thread.
void appendToLastLog(std::string_view text) noexcept;

// Ends the whole process with the given exit code: closes the log and throws ProcessEnd.
// Never call it inside an OpenMP region: record the code, leave the region, then end.
[[noreturn]] void endProcess(Model& m, int code);

// logText for code that may run inside an OpenMP region: when the log cannot be opened it sets
// the status text and calls endOrDefer(m, -3); false then (only inside a region does it return).
bool logTextOrDefer(Model& m, std::string_view text);

// Ends the process with the code; inside an OpenMP region it records the code instead (the first
// recorded wins) and returns, and the code that forked the region calls endIfDeferred after it.
void endOrDefer(Model& m, int code);
// Ends the process with the code recorded inside a region, if any.
void endIfDeferred(Model& m);
// Appends text to the log and ends the process with code (-3 when the log cannot be opened), by
// endOrDefer. Inside an OpenMP region only the first thread to get here writes and records its
// end; the others return at once, so the log holds the text once whatever the thread count.
void logOnceAndEnd(Model& m, std::string_view text, int code);

// Appends the text to the log, then ends the process with the code.
[[noreturn]] void failWith(Model& m, std::string_view text, int code);

// As endProcess and failWith, for an end caused by the file `file` of the case.
[[noreturn]] void endOnFile(Model& m, std::string_view file, int code);
[[noreturn]] void failOnFile(Model& m, std::string_view file, std::string_view text, int code);

// While it lives, the ends of the process are ones caused by the file `name` (ProcessEnd::file):
// held by the readers of the input files and the writers of the files a computation opens, so that
// the desktop program ends only the computation on a file that is missing, cannot be opened or does
// not read. The file held before is restored at the end of the scope.
class FileAtWork {
public:
    FileAtWork(Model& m, std::string_view name);
    ~FileAtWork();
    FileAtWork(const FileAtWork&) = delete;
    FileAtWork& operator=(const FileAtWork&) = delete;

private:
    Model& m_;
    std::string before_;
};

// Formats like printf into a std::string ("C" numeric locale is the process default).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vemto
