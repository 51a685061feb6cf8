// The grid editor's commands that need no dialog: the generators of the Generate menu, the block
// rotation, the NoMove, connection and geodata modes, the "delete last" commands, and the steps of
// the removal triangle.
// The shell runs them under the model lock and refuses those that change the grid while a
// computation runs.
#pragma once

#include <vector>

#include "app/editor_mouse.h"

namespace vemto {

struct Model;
struct ViewState;

// The command numbers handled here.
const std::vector<int>& editorCommandIds();

// True for the commands that change the grid or its lists.
bool editorCommandEditsGrid(int id);

// Carries out command id; what to show comes back as for a click.
MouseOutcome editorCommand(Model& m, ViewState& v, int id);

}  // namespace vemto
