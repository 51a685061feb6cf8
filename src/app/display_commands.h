// The menu commands that only change display state: display mode, plotted variable and its
// selection (level, size, bed layer, component, sieve fraction, stress and Shields components),
// zoom and shift of the current picture, curve scales, toggles, block selection. The caller
// redraws all views when told to.
#pragma once

namespace vemto {

struct Model;
struct ViewState;

enum class CommandEffect {
    NotHandled,  // the command is not a display-state command
    Ignored,     // handled; its condition failed or it changes nothing worth a redraw
    Redraw,      // handled; redraw all views
};

CommandEffect displayCommand(Model& m, ViewState& v, int id);

// True for the commands that displayCommand handles.
bool isDisplayCommand(int id);

}  // namespace vemto
