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

// True at the steps of a grid update: 1, 1 + interval, 1 + 2 interval, ...
bool GridUpdateDue(int iter, int interval);

}  // namespace vemto
