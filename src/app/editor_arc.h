// The circle arc by radius of the grid editor: its dialog and the editor state around the arc of
// grid/circle_arc.h (the grid points between the last two NoMove points bent onto a circular arc).
#pragma once

#include <string>

#include "app/dialog_forms.h"
#include "app/editor_mouse.h"

namespace vemto {

struct Model;
struct ViewState;

inline constexpr int kCmdCircleArc = 32988;

// The radius text of the dialog read as one number (as a formatted "%lf" scan reads it); text
// that holds no number gives 0.
double arcRadiusFromText(const std::string& text);

// Bends the grid line between the last two NoMove points: a radius of 0 or more puts the arc's
// centre left of the direction from the start (the smaller index) to the end, a negative radius
// right of it; a radius below half the chord gives the half circle. With fixedPoints the placed
// points are appended to the NoMove list. Warns (EditorMode 10, nothing moved) with fewer than two
// NoMove points or when the last two do not lie on one grid line.
MouseOutcome circleArcByRadius(Model& m, ViewState& v, double radius, bool fixedPoints);

// The command after its dialog: ArcFixedPoints and ArcRadius reset, then, after OK, the arc from
// the dialog's text (control 1050) and check box (1049); after Cancel only a redraw.
MouseOutcome circleArcCommand(Model& m, ViewState& v, const DialogForm* accepted);

}  // namespace vemto
