// Geodata removal by triangle: marks every geodata point inside or on the triangle of the grid
// editor's three corners as removed (one parallel loop over the points).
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
