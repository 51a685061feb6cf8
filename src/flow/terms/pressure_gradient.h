// The pressure force of the momentum equations: per cell the pressure differences across the
// cell in the three grid directions times the mean areas of the faces that close it in each
// direction, subtracted from the source. The form of the differences is chosen by F 114.
#pragma once

namespace vemto {

struct Model;

// Csource -= the pressure force of the current equation (1 x, 2 y, any other the vertical
// component) for the cells first..last, by the form of F 114. Writes only the rows of its range.
void PressureGradientSource(Model& m, int first, int last);
// The fast driver's twin: subtracts the x, y and vertical force from the coupled sources rows 0,
// 1 and 2 over the current cell range, with second-order edge differences in i and j when the
// fifth value of F 69 is non-zero.
void PressureGradientSourceFast(Model& m);

// The pressure force of cell c for equation eq taken with level differences: the pressure of
// each horizontal neighbour's water column at the level of c's centre (F 114 = 6).
double CellDifference(const Model& m, int eq, int c);
// The same blending grid-line and level differences by the bed slope across the cell (F 114 = 9).
double CellDifferenceArea(const Model& m, int eq, int c);
// The same blending by the slope of the cell's top face (F 114 = 10).
double CellDifferenceArea2(const Model& m, int eq, int c);
// The pressure of x's water column at the level of c's centre, interpolated linearly between the
// two cells of that column around the level (extrapolated beyond its lowest or top centre).
double ColumnLevelSearch(const Model& m, int c, int x);

}  // namespace vemto
