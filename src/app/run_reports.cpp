/*
 * Turns the run log "boogie" and the run state into the texts the desktop program shows when
 * something fails. A caller takes logMark before an action and then passes that mark to
 * failureReason, failureWithDetails or flowStopStatus, which read only what was logged after it.
 * DesktopTasks wraps the start-up readers so that an end of the process they raise ends only the
 * reading. Thread-local state shares the base tasks, the latest mark and the not-found notices
 * between runStartup and those wrappers.
 */
#include "app/run_reports.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "grid/line_files.h"
#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "runcontrol/text_file.h"

namespace vemto {

namespace {

// The status of a result file that could not be read.
constexpr const char* kResultReadError = " Error reading result file        ";
// What a failure's lines are read of at most: the text logged since the mark, from its end.
constexpr std::uintmax_t kReasonWindow = 1 << 16;

// A line of nothing but blanks gives an empty string. Otherwise the kept text is capped at 199
// characters.
std::string trimmedLine(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, std::min<std::size_t>(last - first + 1, 199)));
}

// The text of "boogie" logged since the mark (its last kReasonWindow bytes).
std::string loggedSince(const Model& m, std::uintmax_t mark) {
    std::fflush(nullptr);  // the run log may be open and buffered
    const std::optional<FormattedReader> in = FormattedReader::open(m.run.file("boogie"));
    if (!in) return {};
    const std::string_view text = in->text();
    const std::uintmax_t size = text.size();
    // A mark at or past the log's size, as after the log was shortened or rewritten, gives
    // nothing.
    if (size <= mark) return {};
    // Only the tail is read: with size 100000 and mark 10000, from is max(10000, 100000 - 65536) =
    // 34464.
    const std::uintmax_t from = std::max(mark, size - std::min(size, kReasonWindow));
    return std::string(text.substr(static_cast<std::size_t>(from)));
}

// The lines logged since the mark, blanks around each dropped; with `keepBlank` a blank line stays
// as an empty entry (it ends a message of several lines).
std::vector<std::string> loggedLines(const Model& m, std::uintmax_t mark, bool keepBlank = false) {
    std::vector<std::string> lines;
    std::istringstream in(loggedSince(m, mark));
    for (std::string l; std::getline(in, l);)
        if (std::string t = trimmedLine(l); keepBlank || !t.empty()) lines.push_back(std::move(t));
    return lines;
}

// True when `next`, the line logged right after `text`, carries on its sentence: a message of
// "boogie" goes on over lines that start with a small letter until a sentence ends.
bool carriesOn(const std::string& text, const std::string& next) {
    // An empty next line, the blank kept by loggedLines, ends a message. So does a line that ends
    // with '.', '!' or '?'.
    if (text.empty() || next.empty()) return false;
    const char last = text.back();
    if (last == '.' || last == '!' || last == '?') return false;
    return std::islower(static_cast<unsigned char>(next.front())) != 0;
}

// "rror" matches both "Error" and "error".
bool reportsError(const std::string& l) {
    return l.find("rror") != std::string::npos || l.find("cannot") != std::string::npos ||
           l.find("diverged") != std::string::npos;
}

// startupBase is set only while runStartup runs, and the marked readers dereference it, so they
// may only be called from inside it. Being thread_local, each thread that runs a start-up keeps
// its own mark and notices.
thread_local const TaskEntryPoints* startupBase = nullptr;
thread_local std::uintmax_t startupMark = 0;
thread_local std::vector<std::string> startupNotices;

// The mark is taken after "control" is read, so its lines are not blamed on a later failure.
void kreadMarked(Model& m) {
    startupBase->kread(m);
    startupMark = logMark(m);
}

// The mark comes before the reader, and a code of 1 (file not found) queues a notice instead of a
// failure.
int readUnstrucMarked(Model& m) {
    startupMark = logMark(m);
    const int code = readUnstrucInWindow(m, startupBase->ReadUnstructure);
    if (code == 1) startupNotices.push_back(notReadWarning(m, unstrucFileName(m)));
    return code;
}

int readResultMarked(Model& m) {
    startupMark = logMark(m);
    const int code = readResultInWindow(m, startupBase->readres);
    if (code == 1) startupNotices.push_back(notReadWarning(m, resultFileName(m)));
    return code;
}

}  // namespace

// Flushing first counts buffered log text in the size. A missing log gives 0, so a later read
// takes the log from its start.
std::uintmax_t logMark(const Model& m) {
    std::fflush(nullptr);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m.run.file("boogie"), ec);
    return ec ? 0 : size;
}

// Blank lines are kept so that carriesOn stops a message at a paragraph end. With no error line,
// the last non-blank line is used, and with no lines at all, the status text.
std::string failureReason(const Model& m, std::uintmax_t mark) {
    const std::vector<std::string> lines = loggedLines(m, mark, true);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!reportsError(lines[k])) continue;
        // The whole message, also where "boogie" gives it over several lines.
        std::string text = lines[k];
        for (std::size_t n = k + 1; n < lines.size() && carriesOn(text, lines[n]); ++n) text += " " + lines[n];
        return text;
    }
    for (auto l = lines.rbegin(); l != lines.rend(); ++l)
        if (!l->empty()) return *l;
    return trimmedLine(m.run.StatusText.get());
}

std::string failureWithDetails(const Model& m, std::uintmax_t mark) {
    const std::vector<std::string> lines = loggedLines(m, mark);
    const auto first = std::find_if(lines.begin(), lines.end(), reportsError);
    if (first == lines.end()) return failureReason(m, mark);
    std::string text = *first;
    for (auto l = first + 1; l != lines.end(); ++l) text += (l == first + 1 ? ": " : "; ") + *l;
    return text;
}

// Restore copies the earlier reporter before it is replaced, and its destructor puts it back even
// when body throws. This keeps the lambda, which holds warnings by reference, from outliving this
// call.
void collectWarnings(Model& m, std::vector<std::string>& warnings, const std::function<void()>& body) {
    struct Restore {
        RunState& run;
        std::function<void(std::string_view)> earlier;
        ~Restore() { run.WarningReport = std::move(earlier); }
    } restore{m.run, m.run.WarningReport};
    m.run.WarningReport = [&warnings](std::string_view text) {
        while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        warnings.emplace_back(text);
    };
    body();
}

// When both messages were logged, the later one wins. For example, "Solution diverged" at offset
// 500 and "Error in continuity" at 300 give "Solution diverged  ".
std::string flowStopStatus(const Model& m, std::uintmax_t mark) {
    if (m.it.FlowDiverged == 0) return {};
    const std::string logged = loggedSince(m, mark);
    const auto diverged = logged.rfind("Solution diverged"), continuity = logged.rfind("Error in continuity");
    if (diverged != std::string::npos && (continuity == std::string::npos || diverged > continuity))
        return "Solution diverged  ";
    if (continuity != std::string::npos) return "Error in continuity  ";
    if (m.par.DumpOption == 99) return "Stopped for debug info    ";
    return {};
}

std::string letterTask(char letter) {
    // Any letter other than W or S is named water quality.
    const char* what = letter == 'W' ? "water flow" : letter == 'S' ? "sediment transport" : "water quality";
    return format("task letter %c (%s)", letter, what);
}

// Both texts go through fixed buffers; snprintf cuts a longer text rather than overrunning.
NoGridRefusal noGridRefusal(char letter) {
    char b[400];
    std::snprintf(b, sizeof b,
                  "Error: %s needs a grid, but there is none yet: put U (read \"unstruc\"), Y (make the grid from "
                  "\"koosurf\") or B (read \"alldata\") before it in F 2",
                  letterTask(letter).c_str());
    char s[64];
    std::snprintf(s, sizeof s, " No grid for task letter %c  ", letter);
    return {b, s};
}

// A file name starting with "alldata" points the user to the alldata read command, and any other
// name to unstruc.
NoGridRefusal incompleteGridRefusal(std::string_view what, const std::string& file) {
    char b[400];
    if (file == kFailedGridBuild) {
        std::snprintf(b, sizeof b,
                      "Error: %.*s needs a whole grid, but the last 3D Grid failed and left its cells unfinished: mend "
                      "the grid points and generate the grid again (Generate > 3D Grid)",
                      static_cast<int>(what.size()), what.data());
        return {b, " Grid not whole: the last 3D Grid failed  "};
    }
    std::snprintf(b, sizeof b,
                  "Error: %.*s needs a whole grid, but the grid file '%s' did not read in full: mend it and read it "
                  "again (File > Read %s file)",
                  static_cast<int>(what.size()), what.data(), file.c_str(), file.rfind("alldata", 0) == 0 ? "alldata" : "unstruc");
    return {b, " Grid file '" + file + "' not read in full  "};
}

std::string notReadWarning(const Model& m, const std::string& name) {
    // The reading door says why, as it would have for the reader.
    std::string why;
    // When the door opens the file, it was there after all, so the reason becomes generic and the
    // descriptor is closed.
    if (const int fd = openRegularFile(m.run.file(name), why); fd >= 0) {
        ::close(fd);
        why = "it could not be read";
    }
    return "Warning: the file '" + name + "' was not read: " + why;
}

std::string writeFailureReport(Model& m) {
    const FailedWrite f = takeWriteFailure();
    if (f.file.empty()) return {};
    // The name is given relative to the case folder. An empty result, or one leading outside the
    // folder (".."), falls back to the full path.
    std::string name = f.file.lexically_relative(m.run.dir).string();
    if (name.empty() || name.rfind("..", 0) == 0) name = f.file.string();
    const std::string why = f.error != 0 ? writeErrorText(f.error) : "the system gave no reason";
    const std::string report = "Error: cannot write the file '" + name + "': " + why;
    m.run.log.append(m.run.file("boogie"), report + "\n");
    return report;
}

// The mark is taken before the write, so failureReason reads only this writer's lines.
std::string writeReported(Model& m, const std::function<void()>& write) {
    const std::uintmax_t mark = logMark(m);
    takeWriteFailure();  // a failure of an earlier action is not this writer's
    std::string box;
    try {
        write();
    } catch (const ProcessEnd&) {
        box = failureReason(m, mark);
    }
    // The file that could not be written, with the system's reason.
    if (std::string report = writeFailureReport(m); !report.empty()) box = std::move(report);
    return box;
}

std::string logRefusal(Model& m, const NoGridRefusal& r) {
    m.run.log.append(m.run.file("boogie"), r.message + "\n\n");
    setStatus(m, r.status);
    return r.message;
}

bool refusedAtTheDoor(const Model& m, const std::string& name) {
    return m.run.StatusText.get() == inputRefusedStatus(name);
}

std::string unstrucFileName(const Model& m) { return partitionFileName(m, "unstruc"); }

// ResultFileCode 15 gives "resultb"; otherwise MpiNumber 2 gives "result.mpi2", and 0 or less
// gives "result".
std::string resultFileName(const Model& m) {
    if (m.par.ResultFileCode == 15) return "resultb";
    return m.par.MpiNumber > 0 ? format("result.mpi%d", m.par.MpiNumber) : std::string("result");
}

// A thrown ProcessEnd counts as -1. Negative codes mark the grid incomplete, 0 clears the mark,
// and 1 or higher changes neither the mark nor ReadingInput.
int readUnstrucInWindow(Model& m, int (*read)(Model&)) {
    int code = -1;
    try {
        code = read(m);
    } catch (const ProcessEnd&) {
        code = -1;
    }
    if (code < 0) {
        m.grid.IncompleteFrom = unstrucFileName(m);
    } else if (code == 0) {
        m.grid.IncompleteFrom.clear();
        // The views draw again: a failed read at start-up left them blocked.
        m.run.ReadingInput = 0;
    }
    return code;
}

int readResultInWindow(Model& m, int (*read)(Model&)) {
    try {
        return read(m);
    } catch (const ProcessEnd&) {
        setStatus(m, kResultReadError);
        return -1;
    }
}

// tasks_ starts as a copy of base, and only the three readers are replaced. base_ keeps a
// reference, so base must outlive this object.
DesktopTasks::DesktopTasks(const TaskEntryPoints& base) : base_(base), tasks_(base) {
    tasks_.kread = kreadMarked;
    tasks_.ReadUnstructure = readUnstrucMarked;
    tasks_.readres = readResultMarked;
}

// The mark and the notices are reset before the run and persist after it until lastMark and
// takeNotices read them. Only the base pointer is cleared at the end.
void DesktopTasks::runStartup(Model& m, StartupOutcome& outcome) const {
    startupBase = &base_;
    startupMark = 0;
    startupNotices.clear();
    InitialRunThread(&m, &outcome, &tasks_);
    startupBase = nullptr;
}

std::uintmax_t DesktopTasks::lastMark() { return startupMark; }

// The exchange leaves the list empty, so each notice is taken once.
std::vector<std::string> DesktopTasks::takeNotices() { return std::exchange(startupNotices, {}); }

}  // namespace vemto
