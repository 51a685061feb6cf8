// The bed change of a time step: the column changes Bmove placed on the corner points of the
// structured blocks, the follow-up routines, and the grid rebuilt with the new bed.
#pragma once

namespace vemto {

struct Model;

// Moves the bed points by the Bmove of every wet column (corner weighting of F 205, limits of
// F 163, distribution over at most F 242 passes, copies at joined block lines), runs smoothing,
// bank failure, the nested-block copy, the outflow bed levels and the critical-slope slide as
// set, and every F 99 steps rebuilds the grid. Unplaced change is booked in m.bed.BedMoveDefect.
void bedchange(Model& m);

// The column pass of bedchange alone (after the F 144 = 5 smoothing of the column changes): every
// wet column of the active blocks moves its corner points by its Bmove.
void MoveBedPoints(Model& m);

// One column of the per-column bed change (F 255 = 1): column (i, j) with bed cell b of the block
// spanning iFirst..iLast, jFirst..jLast moves its four corner points by its Bmove (four-column
// areas, F 205 modes 1 to 6, limits of F 163, stop at 1e-10 left for an odd reference cell and
// 1e-9 for an even one), then keeps the corner depths at the Froude number of F 132 (above 0.5)
// or, with F 105 above 10000, relaxes the corner water levels.
void bedchangeCell(Model& m, int i, int j, int b, int iFirst, int iLast, int jFirst, int jLast);

// True at the steps of a grid update: 1, 1 + interval, 1 + 2 interval, ...
bool GridUpdateDue(int iter, int interval);

}  // namespace vemto
