// Geodata removal by triangle on the grid editor's three corners: the removal of
// grid/triangle_removal.h with the corners of the editor state.
#pragma once

namespace vemto {

struct Model;
struct EditorState;

// 0 after marking; -1 (nothing marked) when the corners turn clockwise (world y up). Closes the
// triangle (entry 3 = corner 0). threads > 0 sets the size of the parallel team, else the default.
int delGeodataValues(Model& m, EditorState& e, int threads = 0);

// 1 when geodata point n lies inside or on the closed counter-clockwise triangle, else 0.
int PointInTriangle(const Model& m, const EditorState& e, int n);

}  // namespace vemto
