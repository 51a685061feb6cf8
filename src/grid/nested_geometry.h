// The coupling geometry of nested blocks, rebuilt by every geometry pass: the coarse cells around
// each nested-grid item with their directions, and each nested cell's partner in the parent grid.
#pragma once

namespace vemto {

struct Model;

// Clears the partners, then computes the item entries (when there are two items or more; through
// the nested-grid library when F 126 is 1 or more and the library is loaded) and the partners
// (when F 66, F 261 or F 238 ask for them).
void NestedGridCoupling(Model& m);

// The partner of every cell of a nested block: the nearest cell of the parent level, by water
// column when the columns are numbered, else by a search over the parent blocks' cells.
void computeCinterpolnest(Model& m);

}  // namespace vemto
