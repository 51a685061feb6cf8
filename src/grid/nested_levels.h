// What ties a nested block to its parent level: the water level of its grid points from the
// parent's top cells, the parent water column of each of its columns, and for the coarser
// levels' grid points the nearest grid point of the next finer level.
#pragma once

namespace vemto {

struct Model;

// Sets the water level of the nested blocks' grid points from the parent cells and smooths it
// (F 238 = 5 maps the parents first).
void SetNestedWaterLevels(Model& m);
// Fills the parent map of the bed cells (Bparent) and the map from the grid points of the coarser
// levels to the nearest grid point of the next finer level (GridParentIJ).
void MapNestedBedCells(Model& m);

}  // namespace vemto
