// Whether a measured bed point lies inside the plan outline of a grid cell (the bed-roughness fill
// from the measured points uses it).
#pragma once

namespace vemto {

struct Model;

// 1 when geodata point `point` lies strictly to the left of every edge of the outline of the
// cell's four lower corners taken in corner order (inside a counter-clockwise cell), else 0.
int PointInCell(const Model& m, int point, int cell);

}  // namespace vemto
