// The desktop program's commands that read or write the model's files or rebuild its grid: the
// File menu's readers and writers with their log lines and warnings, "&3D Grid", "Bed levels",
// "Geodata points", "Write geodata file" ("geodata.new") and "Add block" from a partition's
// "koordina.mpi%d.m". The shell runs them under the model lock; those that rebuild or re-read the
// grid are refused while a computation runs.
#pragma once

#include <string>
#include <vector>

namespace vemto {

struct Model;
struct ViewState;

// What a file command asks the interface to do afterwards, in this order: the warnings (each in
// the warning box, which sets the status text), the failures (a box each, the status text as the
// routine left it), a redraw, and the end of the process with exitCode when `exits` is set.
struct FileOutcome {
    bool redraw = false;
    std::vector<std::string> warnings;
    std::vector<std::string> failures;
    bool exits = false;
    int exitCode = 0;
};

// The command numbers handled here.
const std::vector<int>& fileCommandIds();

// True for the commands that rebuild or re-read the grid or the fields a computation works on.
bool fileCommandChangesModel(int id);

// Carries out command id. The readers and writers of the File menu report their failures and the
// program goes on: "Read unstruc file" and "Read result file" that cannot read their file show the
// reason from "boogie" (status " Error reading unstruc file  ", " Error reading result file "), and
// any other routine of the File menu that ends the process (ProcessEnd) shows the reason as a
// warning. A grid file that the reading door refuses (not text, too large) leaves the grid as it
// was. The other readers ("Bed levels", "Geodata points", "Add block" and the block imports from
// "koosurf") that end the process show the reason in a box, the model as it was. "&3D Grid" on a
// grid that cannot be measured (a cell of zero volume) shows the failure's line in a box and keeps
// the grid points. Elsewhere an end of the process comes back as `exits`; any other exception as
// a warning.
FileOutcome fileCommand(Model& m, ViewState& v, int id);

// The line "Read unstruc file" appends to "boogie" for a result of ReadUnstructure (empty for 0
// or more).
std::string unstrucReadLogLine(int result);

}  // namespace vemto
