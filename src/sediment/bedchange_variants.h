// The bed change of F 255 = 3: every grid point moves by the mean change of the water columns
// around it, followed by the smoothing, nested copy, outflow levels, slide and grid update.
#pragma once

namespace vemto {

struct Model;

// Called once per time step by the sediment time loop in place of bedchange.
void bedchangeGridUpdateNoCells(Model& m);
// The point moves alone: each grid point of the active blocks by the mean Bmove of the wet
// columns that share it (on a block's outer line also those beyond it), not below field 3.
void MoveBedPointsByColumnMean(Model& m);

}  // namespace vemto
