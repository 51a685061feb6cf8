// The grid build: turns the structured blocks into the unstructured cells, surfaces and
// points.
#pragma once

namespace vemto {

struct Model;

// Builds the whole unstructured grid from the block table and the structured grid. Returns 1 when
// the grid is built; -1 when the arrays cannot be allocated; -46 when the nested-grid item list is
// full; minus the largest of NoCells, NoSurfaces and NoPoints when the cell, surface or point
// arrays became full (after the capacity report).
int Unstructure(Model& m);

// The capacity report of the grid builders when the cell, surface or point arrays are full: writes
// the grid points of the last block ("koosurf.1" ...), the advice to enlarge F 65 and
// "control.new". Returns minus the largest of NoCells, NoSurfaces and NoPoints.
int ReportFullGridArrays(Model& m);

}  // namespace vemto
