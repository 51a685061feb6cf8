// The bed change variants of F 255: 1 moves each column's corners by its change, column by column
// (deposition first, then strong erosion, then the rest); 3 moves every grid point by the mean
// change of the water columns around it. Both are followed by the smoothing, nested copy, outflow
// levels, slide and grid update.
#pragma once

namespace vemto {

struct Model;

// Called once per time step by the sediment time loop in place of bedchange.
void bedchangeGridUpdate(Model& m);
void bedchangeGridUpdateNoCells(Model& m);
// The column moves alone: in every active block three passes over the columns (Bmove above
// 1e-12; below -1e-12 eroding more than 0.9 of the top two layers; the other erosion), each
// column through bedchangeCell, later columns seeing the corners moved by earlier ones.
void MoveBedPointsByColumn(Model& m);
// What both variants do after the point moves and the smoothing: the parent grid points follow the
// nested blocks, the outflow bed levels, the critical-slope slide, the results before the update,
// and every F 99 steps the grid rebuilt, with the suspended volume it changes booked as defect.
void BedChangeFollowUp(Model& m);
// The point moves alone: each grid point of the active blocks by the mean Bmove of the wet
// columns that share it (on a block's outer line also those beyond it), not below field 3.
void MoveBedPointsByColumnMean(Model& m);

}  // namespace vemto
