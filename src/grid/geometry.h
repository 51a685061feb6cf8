// Cell and surface geometry of the unstructured grid: edge vectors, half sizes, centres, areas and
// volumes of the cells; areas, normals, side codes, far cells and weights of the surfaces.
#pragma once

namespace vemto {

struct Model;

// Computes the whole geometry of cells 1..NoCells and surfaces 1..NoSurfaces from the corner
// points, applies the degenerate-cell, split-face, side-normal and connecting-surface variants,
// sets the surface flow flags, runs the diagnostics chosen by F 212 and rewrites Ci_level as the
// column-order list. Ends the process with exit code -1 on a cell of zero volume, a skewed cell or
// a grid whose maps name cells or points that do not exist.
void metric(Model& m);

}  // namespace vemto
