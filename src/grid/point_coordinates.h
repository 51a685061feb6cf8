// The point levels at the edge of the wet area: sliding, cutting and aligning the corner points of
// boundary columns after the cells are built, and limiting the level counts of shallow corners
// before they are built.
#pragma once

namespace vemto {

struct Model;

// Runs the rules of the built grid in their order, when the grid algorithm (F 64) is one of the
// depth-law layouts, the water-column map exists and the minimum-depth rule (F 102) is above 0:
// SetPointCoordinates, ApplyDepthRuleColumns or ApplyDepthRulePoints, AlignInflowPoints.
void ApplyDepthRules(Model& m);

// Slides the corner points of boundary columns along the grid lines to where the depth equals the
// threshold depth, and the further stages chosen by F 102 and F 159.
void SetPointCoordinates(Model& m);
// Cuts shallow corners of boundary columns, marks open-corner cells in Ctrekant and applies the
// F 235, F 245 and F 391 variants.
void ApplyDepthRuleColumns(Model& m);
// Moves one open corner of an inner boundary column to a fixed weighted mean of its corners.
void ApplyDepthRulePoints(Model& m);
// Puts the points of the inflow edge of block 1 back on its first grid line.
void AlignInflowPoints(Model& m);
// Limits the level counts (GridNoLevels) of shallow and isolated grid points of one block's
// window of columns i0..i1, j0..j1 (grid points i0 - 1 .. i1, j0 - 1 .. j1).
void LimitShallowCornerCells(Model& m, int i0, int i1, int j0, int j1);

}  // namespace vemto
