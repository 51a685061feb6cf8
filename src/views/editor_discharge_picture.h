// The discharge editor's picture (display mode 5): the wet cells of the blocks, the geodata, the
// faces of the nine discharge groups by inflow or outflow, the cells of the surface-source groups,
// edge indexes, the editor's mode line and the reference cells of the free-surface computation.
#pragma once

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

// Draws the discharge editor; leaves the transform in v.picture.
void DrawDischargeEditor(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
