// Carrying the flow and sediment fields of the previous grid onto a regenerated grid, water
// column by water column, and filling the columns that have become wet.
#pragma once

namespace vemto {

struct Model;

// The fields of the new grid from those of the old one (the *Old arrays under the old cell
// numbers and the _old column index); then the new values become the previous ones.
void InterpolateToNewGrid(Model& m);
// Newly wet columns from their neighbours' new values (F 147 third value 2).
void FillWettedColumnsFromNeighbours(Model& m);
// Newly wet columns from their neighbours' old values (F 147 third value other than 2).
void FillWettedColumnsFromOldValues(Model& m);
// Reports, with the F 1 letter D, newly wet columns without a pressure and steep pressure
// gradients toward them; writes only to "boogie".
void ExtrapolatePressure(Model& m);

}  // namespace vemto
