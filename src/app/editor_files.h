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
// the warning box), a redraw, and the end of the process with exitCode when `exits` is set.
struct FileOutcome {
    bool redraw = false;
    std::vector<std::string> warnings;
    bool exits = false;
    int exitCode = 0;
};

// The command numbers handled here.
const std::vector<int>& fileCommandIds();

// True for the commands that rebuild or re-read the grid or the fields a computation works on.
bool fileCommandChangesModel(int id);

// Carries out command id. A routine that ends the process (ProcessEnd) comes back as `exits`; any
// other exception as a warning.
FileOutcome fileCommand(Model& m, ViewState& v, int id);

// The line "Read unstruc file" appends to "boogie" for a result of ReadUnstructure (empty for 0
// or more).
std::string unstrucReadLogLine(int result);

}  // namespace vemto
