#include "app/run_reports.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "runcontrol/formatted_reader.h"

namespace vemto {

namespace {

// The status of a result file that could not be read.
constexpr const char* kResultReadError = " Error reading result file        ";
// What a failure's lines are read of at most: the text logged since the mark, from its end.
constexpr std::uintmax_t kReasonWindow = 1 << 16;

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
    if (size <= mark) return {};
    const std::uintmax_t from = std::max(mark, size - std::min(size, kReasonWindow));
    return std::string(text.substr(static_cast<std::size_t>(from)));
}

std::vector<std::string> loggedLines(const Model& m, std::uintmax_t mark) {
    std::vector<std::string> lines;
    std::istringstream in(loggedSince(m, mark));
    for (std::string l; std::getline(in, l);)
        if (std::string t = trimmedLine(l); !t.empty()) lines.push_back(std::move(t));
    return lines;
}

bool reportsError(const std::string& l) {
    return l.find("rror") != std::string::npos || l.find("cannot") != std::string::npos ||
           l.find("diverged") != std::string::npos;
}

thread_local const TaskEntryPoints* startupBase = nullptr;
thread_local std::uintmax_t startupMark = 0;

void kreadMarked(Model& m) {
    startupBase->kread(m);
    startupMark = logMark(m);
}

int readUnstrucMarked(Model& m) {
    startupMark = logMark(m);
    return readUnstrucInWindow(m, startupBase->ReadUnstructure);
}

int readResultMarked(Model& m) {
    startupMark = logMark(m);
    return readResultInWindow(m, startupBase->readres);
}

}  // namespace

std::uintmax_t logMark(const Model& m) {
    std::fflush(nullptr);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m.run.file("boogie"), ec);
    return ec ? 0 : size;
}

std::string failureReason(const Model& m, std::uintmax_t mark) {
    const std::vector<std::string> lines = loggedLines(m, mark);
    for (const std::string& l : lines)
        if (reportsError(l)) return l;
    if (!lines.empty()) return lines.back();
    return trimmedLine(m.run.StatusText.get());
}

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

NoGridRefusal noGridRefusal(char letter) {
    const char* what = letter == 'W' ? "water flow" : letter == 'S' ? "sediment transport" : "water quality";
    char b[400];
    std::snprintf(b, sizeof b,
                  "Error: task letter %c (%s) needs a grid, but there is none yet: put U (read \"unstruc\"), Y (make "
                  "the grid from \"koosurf\") or B (read \"alldata\") before it in F 2",
                  letter, what);
    char s[64];
    std::snprintf(s, sizeof s, " No grid for task letter %c  ", letter);
    return {b, s};
}

int readUnstrucInWindow(Model& m, int (*read)(Model&)) {
    try {
        return read(m);
    } catch (const ProcessEnd&) {
        return -1;
    }
}

int readResultInWindow(Model& m, int (*read)(Model&)) {
    try {
        return read(m);
    } catch (const ProcessEnd&) {
        setStatus(m, kResultReadError);
        return -1;
    }
}

DesktopTasks::DesktopTasks(const TaskEntryPoints& base) : base_(base), tasks_(base) {
    tasks_.kread = kreadMarked;
    tasks_.ReadUnstructure = readUnstrucMarked;
    tasks_.readres = readResultMarked;
}

void DesktopTasks::runStartup(Model& m, StartupOutcome& outcome) const {
    startupBase = &base_;
    startupMark = 0;
    InitialRunThread(&m, &outcome, &tasks_);
    startupBase = nullptr;
}

std::uintmax_t DesktopTasks::lastMark() { return startupMark; }

}  // namespace vemto
