/*
 * Writes run-log text to a file and ends the run by throwing ProcessEnd. RunLog either keeps one
 * handle open (create, openAppend) or opens the given file, appends and closes it on every write,
 * and it keeps the first errno of a failed open and of a failed write. The free functions log to
 * the "boogie" file of the run and stop at the first failure. Inside an OpenMP parallel region the
 * end is deferred: the first thread to claim DeferredEnd stores a code, and endIfDeferred throws
 * it later. appendToLastLog needs no Model; it reuses the path that the last successful open
 * recorded.
 */
#include "runcontrol/text_file.h"
#include "runcontrol/run_log.h"

#include <cerrno>
#include <cstdarg>
#include <vector>

#if defined(_OPENMP)
#include <omp.h>
#endif

#include "model/model.h"

namespace vemto {

namespace {

// The log file that this process opened last, for appendToLastLog.
std::mutex lastLogMutex;
// Empty until some open succeeds; while it is empty, appendToLastLog writes nothing.
std::string lastLogFile;

void rememberLogFile(const std::filesystem::path& file) {
    std::lock_guard lock(lastLogMutex);
    if (lastLogFile != file.native()) lastLogFile = file.native();
}

}  // namespace

bool RunLog::put(std::FILE* f, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0) return true;
    // Only the first error is kept; a short write can leave errno at 0, so EIO stands in.
    if (writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
    return false;
}

bool RunLog::create(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // A handle that is already open is closed first, so calling create twice switches files
    // without leaking the first one.
    if (file_) std::fclose(file_);
    file_ = openCaseFile(file.c_str(), "wb");
    if (file_) rememberLogFile(file);
    else if (openError_ == 0) openError_ = errno != 0 ? errno : EIO;
    return file_ != nullptr;
}

bool RunLog::openAppend(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = openCaseFile(file.c_str(), "ab");
    if (file_) rememberLogFile(file);
    else if (openError_ == 0) openError_ = errno != 0 ? errno : EIO;
    return file_ != nullptr;
}

RunLog::Append RunLog::write(const std::filesystem::path& file, std::string_view text) {
    std::lock_guard lock(mutex_);
    // While a handle is held, the text goes there and the file argument is ignored.
    if (file_) return put(file_, text) ? Append::Written : Append::NotWritten;
    std::FILE* f = openCaseFile(file.c_str(), "ab");
    if (!f) {
        if (openError_ == 0) openError_ = errno != 0 ? errno : EIO;
        return Append::NotOpened;
    }
    rememberLogFile(file);
    bool written = put(f, text);
    // A failed close turns a good write into NotWritten and records errno if no earlier write
    // error was kept.
    if (std::fclose(f) != 0 && written) {
        if (writeError_ == 0) writeError_ = errno;
        written = false;
    }
    return written ? Append::Written : Append::NotWritten;
}

void RunLog::close() {
    std::lock_guard lock(mutex_);
    if (file_) {
        if (std::fclose(file_) != 0 && writeError_ == 0) writeError_ = errno;
        file_ = nullptr;
    }
}

bool RunLog::isOpen() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

int RunLog::writeError() const {
    std::lock_guard lock(mutex_);
    return writeError_;
}

int RunLog::openError() const {
    std::lock_guard lock(mutex_);
    return openError_;
}

namespace {

// The status text of a log that took no text: it could not be opened, or not written.
void setLogStatus(Model& m, RunLog::Append result) {
    setStatus(m, result == RunLog::Append::NotOpened ? "cannot open file 'boogie' " : "cannot write file 'boogie' ");
}

}  // namespace

void logText(Model& m, std::string_view text) {
    const RunLog::Append result = m.run.log.write(m.run.file("boogie"), text);
    if (result != RunLog::Append::Written) {
        setLogStatus(m, result);
        // This throws -3 without closing the log or naming FileAtWork, unlike endProcess.
        throw ProcessEnd{-3};
    }
}

void logWarning(Model& m, std::string_view text) {
    logText(m, text);
    // The callback runs only after the text was logged; a failed log throws before it is reached.
    if (m.run.WarningReport) m.run.WarningReport(text);
}

static std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    // The copy leaves ap unused for a second pass: a 700-character result gives n = 700, which
    // does not fit in 512, so big gets 701 bytes.
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

void logf(Model& m, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    logText(m, s);
}

void openLogOrEnd(Model& m) {
    if (!m.run.log.openAppend(m.run.file("boogie"))) {
        setStatus(m, "cannot open file 'boogie' ");
        endProcess(m, -3);
    }
}

void appendToLastLog(std::string_view text) noexcept {
    std::fflush(nullptr);
    // try_to_lock keeps this noexcept path from blocking; if another thread holds the mutex, the
    // text is dropped. The earlier fflush pushes out buffered output from other streams first.
    std::unique_lock lock(lastLogMutex, std::try_to_lock);
    if (!lock || lastLogFile.empty()) return;
    if (std::FILE* f = openCaseFile(lastLogFile.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void endProcess(Model& m, int code) {
    m.run.log.close();
    throw ProcessEnd{code, m.run.FileAtWork};
}

void endOrDefer(Model& m, int code) {
#if defined(_OPENMP)
    if (omp_in_parallel()) {
        int expected = 0;
        // The exchange from 0 to 2 lets only the first thread claim the end; 1 is stored after the
        // code, and later callers return without a new code.
        if (m.run.DeferredEnd.compare_exchange_strong(expected, 2)) {
            m.run.DeferredEndCode = code;
            m.run.DeferredEnd = 1;
        }
        return;
    }
#endif
    endProcess(m, code);
}

bool logTextOrDefer(Model& m, std::string_view text) {
    const RunLog::Append result = m.run.log.write(m.run.file("boogie"), text);
    if (result == RunLog::Append::Written) return true;
    setLogStatus(m, result);
    endOrDefer(m, -3);
    return false;
}

void logOnceAndEnd(Model& m, std::string_view text, int code) {
#if defined(_OPENMP)
    if (omp_in_parallel()) {
        int expected = 0;
        // A thread that loses the claim returns without writing, so the text reaches the log once.
        if (!m.run.DeferredEnd.compare_exchange_strong(expected, 2)) return;
        const RunLog::Append result = m.run.log.write(m.run.file("boogie"), text);
        if (result != RunLog::Append::Written) {
            setLogStatus(m, result);
            code = -3;
        }
        m.run.DeferredEndCode = code;
        m.run.DeferredEnd = 1;
        return;
    }
#endif
    // If the write fails, endOrDefer has already thrown -3, so endProcess runs only after a good
    // write.
    if (logTextOrDefer(m, text)) endProcess(m, code);
}

void endIfDeferred(Model& m) {
    if (m.run.DeferredEnd.load() == 0) return;
    const int code = m.run.DeferredEndCode.load();
    // The flag is cleared before the throw, so a second call does not end the run again.
    m.run.DeferredEnd = 0;
    endProcess(m, code);
}

void failWith(Model& m, std::string_view text, int code) {
    logText(m, text);
    endProcess(m, code);
}

void endOnFile(Model& m, std::string_view file, int code) {
    m.run.log.close();
    // The same as endProcess, but the given file is reported in place of FileAtWork.
    throw ProcessEnd{code, std::string(file)};
}

void failOnFile(Model& m, std::string_view file, std::string_view text, int code) {
    logText(m, text);
    endOnFile(m, file, code);
}

// The previous name is saved and the destructor restores it, so nested scopes give back the outer
// name.
FileAtWork::FileAtWork(Model& m, std::string_view name) : m_(m), before_(std::move(m.run.FileAtWork)) {
    m_.run.FileAtWork = name;
}

FileAtWork::~FileAtWork() { m_.run.FileAtWork = std::move(before_); }

}  // namespace vemto
