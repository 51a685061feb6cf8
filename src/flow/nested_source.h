// The coupling source of nested grids: the values of a nested block's cells taken from the
// enclosing coarser grid, added to the current equation.
#pragma once

namespace vemto {

struct Model;

// Adds the nested-grid coupling source of the current equation to Csource (NoNestItems > 0).
void ComputeNestedSource(Model& m);

}  // namespace vemto
