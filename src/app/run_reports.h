// What the desktop program tells the user when a reader, a task letter or a computation fails:
// the reason as the run log "boogie" gives it, the status a stopped water-flow run ends with, the
// refusal of a computation without cells, and the start-up tasks whose readers end the letter
// instead of the process (the window stays with the model as the reader left it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "program/initial_run.h"

namespace vemto {

struct Model;

// The size of "boogie" now (0 when there is none): the mark from which a failure's lines are read.
std::uintmax_t logMark(const Model& m);

// Why an action failed, for a message box: the first line logged since the mark that reports an
// error ("rror", "cannot", "diverged") with the lines that carry on its sentence (the message's
// next lines that start with a small letter, until a sentence or a paragraph ends), joined by a
// blank; else the last line logged since the mark, else the status text; blanks around each line
// dropped, each line at most 199 characters.
std::string failureReason(const Model& m, std::uintmax_t mark);

// The failure's line of failureReason followed by the lines logged after it (the numbers that a
// reader gives below its error line), "<line>: <next>; <next>".
std::string failureWithDetails(const Model& m, std::uintmax_t mark);

// The status that a water-flow run that stopped without a solution ends with ("Solution diverged  ",
// "Error in continuity  ", "Stopped for debug info    "), found from what the run logged since the
// mark (the debug stop of F 183 99); empty when the run did not stop so (FlowDiverged 0, or a flag
// left from an earlier run).
std::string flowStopStatus(const Model& m, std::uintmax_t mark);

// A computation of the Compute menu on a model without cells: the log line and the status of the
// start-up's refusal of the task letter (W water flow, S sediment transport, C water quality).
struct NoGridRefusal {
    std::string message;  // without the line end
    std::string status;
};
NoGridRefusal noGridRefusal(char letter);
// Appends the refusal's line to "boogie" and sets its status; returns its message for the box.
std::string logRefusal(Model& m, const NoGridRefusal& r);
// The task letter with what it computes: "task letter W (water flow)".
std::string letterTask(char letter);

// Grid::IncompleteFrom after a "3D Grid" of the desktop program that could not measure its cells
// (a cell of zero volume): the cells and surfaces are those of a build that did not finish, while
// the grid points are the editor's.
inline constexpr const char* kFailedGridBuild = "3D Grid";

// A command that needs the whole grid while the grid holds what a failed read of the grid file
// `file` left, or what a failed 3D Grid left (kFailedGridBuild) (Grid::IncompleteFrom): the log
// line and the status of its refusal. `what` names the command ("task letter W (water flow)",
// "3D Grid").
NoGridRefusal incompleteGridRefusal(std::string_view what, const std::string& file);

// The warning of an input file that a reader did not find (missing, a folder, a pipe, a file that
// cannot be opened): "Warning: the file '<name>' was not read: <why>".
std::string notReadWarning(const Model& m, const std::string& name);

// The report of the first file that the interface thread could not write since the last
// takeWriteFailure (runcontrol/text_file.h): "Error: cannot write the file '<name>': <the system's
// reason>", the name as the case folder has it, also appended to "boogie"; empty when nothing
// failed. Takes the failure.
std::string writeFailureReport(Model& m);

// Carries out a writer of the interface (an export) whose failure does not end the program: the
// report of the file it could not write (writeFailureReport, also in "boogie"), else the reason of
// an end of the process it raised (failureReason); empty when it wrote everything. Runs on the
// calling thread: a computation's worker for an export asked for during a run.
std::string writeReported(Model& m, const std::function<void()>& write);

// Runs `body` with the run's WarningReport collecting the text of each warning that logWarning
// gives (a table skipped, an input passed over), without its line end, into `warnings`; the
// earlier WarningReport is put back after it, also when it ends by an exception. A computation of
// the desktop program shows them in boxes: the user sees no stderr there.
void collectWarnings(Model& m, std::vector<std::string>& warnings, const std::function<void()>& body);

// True when the end of the process that a reader raised was the reading door's refusal of the file
// `name` itself (openInput: a byte that is not text, a file too large for its format), which comes
// before anything of the file is read; told by the status text the door leaves.
bool refusedAtTheDoor(const Model& m, const std::string& name);

// The names of the grid file and of the flow result file that the letters U and R read.
std::string unstrucFileName(const Model& m);
std::string resultFileName(const Model& m);

// The readers as the desktop program calls them: an end of the process that the reader raises ends
// only the reading, with -1. "result" then takes the status " Error reading result file "; the
// letter U sets its own status for a negative code. The reason stays in "boogie". A negative code
// of the grid reader marks the grid incomplete (Grid::IncompleteFrom names the grid file); a
// whole read (0) clears the mark and ReadingInput (which a failed read at start-up leaves at 1, to
// keep the views blank), and a missing file (1) leaves the grid and the mark as they were.
int readUnstrucInWindow(Model& m, int (*read)(Model&));
int readResultInWindow(Model& m, int (*read)(Model&));

// The start-up's tasks in the desktop program: those of `base`, except that the readers of the
// letters U and R read as readUnstrucInWindow and readResultInWindow do.
class DesktopTasks {
public:
    explicit DesktopTasks(const TaskEntryPoints& base);
    // Runs the start-up worker with these tasks on the calling thread.
    void runStartup(Model& m, StartupOutcome& outcome) const;
    // The log mark taken after "control" was read and before each reader ran (0 before any).
    static std::uintmax_t lastMark();
    // The warnings of the readers of the letters U and R that found no file (notReadWarning), in
    // the order met, taken on the thread that ran the start-up.
    static std::vector<std::string> takeNotices();

private:
    const TaskEntryPoints& base_;
    TaskEntryPoints tasks_;
};

}  // namespace vemto
