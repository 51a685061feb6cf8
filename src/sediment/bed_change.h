// The bed change of a time step by F 255: the column changes Bmove placed on the grid points of
// the structured blocks (0: the corners of each column at once, 1: column by column, 3: each point
// by the mean change of its columns), then the follow-up that the three share: smoothing, the
// nested copy, the outflow bed levels, the critical-slope slide and the grid rebuilt with the new
// bed.
#pragma once

namespace vemto {

struct Model;

// The bed change of F 255 = 0, called once per time step by the sediment time loop: moves the bed
// points by the Bmove of every wet column (corner weighting of F 205, limits of F 163,
// distribution over at most F 242 passes, copies at joined block lines), runs smoothing, bank
// failure, the nested-block copy, the outflow bed levels and the critical-slope slide as set, and
// every F 99 steps rebuilds the grid. Unplaced change is booked in m.bed.BedMoveDefect.
void bedchange(Model& m);
// The bed change of F 255 = 1: the column moves of MoveBedPointsByColumn, then the follow-up
// (without bank failure; the parent grid points follow the nested blocks, and the grid rebuild
// neither moves the wet area nor checks the links).
void bedchangeGridUpdate(Model& m);
// The bed change of F 255 = 3: the point moves of MoveBedPointsByColumnMean, then the follow-up
// of F 255 = 1 (smoothing only for F 144 modes 1 and 3).
void bedchangeGridUpdateNoCells(Model& m);

// The column pass of bedchange alone (after the F 144 = 5 smoothing of the column changes): every
// wet column of the active blocks moves its corner points by its Bmove.
void MoveBedPoints(Model& m);

// The column moves of F 255 = 1 alone: in every active block three passes over the columns
// (Bmove above 1e-12; below -1e-12 eroding more than 0.9 of the top two layers; the other
// erosion), each column through bedchangeCell, later columns seeing the corners moved by earlier
// ones.
void MoveBedPointsByColumn(Model& m);

// One column of the per-column bed change (F 255 = 1): column (i, j) with bed cell b of the block
// spanning iFirst..iLast, jFirst..jLast moves its four corner points by its Bmove (four-column
// areas, F 205 modes 1 to 6, limits of F 163, stop at 1e-10 left for an odd reference cell and
// 1e-9 for an even one), then keeps the corner depths at the Froude number of F 132 (above 0.5)
// or, with F 105 above 10000, relaxes the corner water levels.
void bedchangeCell(Model& m, int i, int j, int b, int iFirst, int iLast, int jFirst, int jLast);

// The point moves of F 255 = 3 alone: each grid point of the active blocks by the mean Bmove of
// the wet columns that share it (on a block's outer line also those beyond it), not below field 3.
void MoveBedPointsByColumnMean(Model& m);

// True at the steps of a grid update: 1, 1 + interval, 1 + 2 interval, ...
bool GridUpdateDue(int iter, int interval);

}  // namespace vemto
