// The grid editor's mouse: the left button's press and release at a client pixel, acting on the
// editor sub-mode (pick, NoMove points, block corners, geodata points, surface points, triangle
// corners, roughness brush) and finishing a drag (move the picked point and its connected partners,
// or join it to the points it was dropped on). Clicks convert with the picture drawn last.
#pragma once

#include <string>

namespace vemto {

struct Model;
struct ViewState;

struct MouseOutcome {
    bool redraw = false;   // the view shows the new state at once
    std::string warning;   // shown in the warning box when not empty
};

// True when a press in the current sub-mode, or the release after it, may change the model (the
// caller then takes the model lock and refuses while a computation runs).
bool pressEditsModel(const ViewState& v);
bool releaseEditsModel(const ViewState& v);

// The press at client pixel (px, py) (y downward) in a client area of w x h pixels, which first
// sets DrawWidth and DrawHeight as the drawings do.
MouseOutcome editorMouseDown(Model& m, ViewState& v, int px, int py, int w, int h);

// The release at client pixel (px, py).
MouseOutcome editorMouseUp(Model& m, ViewState& v, int px, int py);

// The geodata point nearest to world point (x, y), removed points included; -1 without points.
int nearestGeodataPoint(const Model& m, double x, double y);

}  // namespace vemto
