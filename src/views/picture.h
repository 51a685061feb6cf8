// The drawing dispatch of the view: which picture DisplayMode draws, on the screen, the printer
// and the clipboard copy, with the print scale and the grid-editing guard of F 112.
//
// A new picture is a function `void DrawX(Canvas& c, Model& m, ViewState& v)` in views/ that
// draws only through the Canvas (so that the tests record it and every device shows it alike). A
// plan picture begins with beginPlanDrawing (views/transform.h) with its own PlanFrame and draws
// world points through worldToLogical; it reads v.picture.PrintScale and ClipboardDrawing where it
// draws differently for the printer or the clipboard, and leaves its results in v.picture. Its
// case goes into drawPicture.
#pragma once

#include <string>

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

// Draws the picture of DisplayMode: 1 map, 2 profile, 3 text page, 4 grid editor, 5 discharge
// editor, 7 contour profile, 9 roughness editor; any other value draws nothing. Until the
// profile drawings exist, the profiles draw nothing.
void drawPicture(Canvas& c, Model& m, ViewState& v);

// The grid-editing guard of the screen drawing: with F 112 1 and a grid file of a version below 3,
// the grid and discharge editors may not be shown.
bool f112GuardApplies(const Model& m, const ViewState& v);
inline constexpr const char* kF112Message =
    "Remove the F 112 1 option in the control file before editing the grid or adding discharges";

// The screen drawing: PrintScale 0; when the F 112 guard applies, StatusText takes its message,
// DisplayMode becomes 1 and the map is drawn (the caller shows the warning after the paint and
// is told so by the result); then the dispatch.
bool drawScreen(Canvas& c, Model& m, ViewState& v);

// The warning a screen drawing of DisplayMode leaves to be shown after the paint (StatusText holds
// it too), or nullptr: the roughness editor's without roughness data.
const char* pictureWarning(const Model& m, const ViewState& v);

// The printer drawing: PrintScale = half the printable height, then the dispatch (no guard).
// PrintScale keeps its value until the next screen drawing.
void drawPrinted(Canvas& c, Model& m, ViewState& v, double printableHeight);

// The clipboard copy: modes 1 to 8 draw with ClipboardDrawing 1 (Bezier parts as straight lines);
// mode 9 and any other value draw nothing.
void drawClipboard(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
