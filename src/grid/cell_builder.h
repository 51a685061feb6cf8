// Adding one hexahedral cell at a time from the cell buffer, taking every surface and point that a
// neighbour has already made, and matching two cell sides in plan.
#pragma once

namespace vemto {

struct Model;

// Gives cell `cell` its six surfaces and eight corner points from the cell buffer (NewCellX/Y/Z,
// NewCellNeighbour, NewCellSurface): attaches the given surfaces, creates the others, reuses the
// points of the attached surfaces and creates the rest. Ends the process with exit code -1 when the
// arrays have no room for the cell; the grid is then left as it was.
void AddCell(Model& m, int cell);

// As AddCell for the cell at column (i, j) and level k of GridCellIndex, with the point sharing of
// the level layouts: upper corners from the next level of the west and south columns, and with
// grid algorithm 2 the points of the neighbour columns at the same height.
void ShareNeighbourPoints(Model& m, int cell, int i, int j, int k);

// Compares segment a (xa1, ya1)-(xa2, ya2) with segment b in plan: 1 when they meet end to end in
// the same direction, 2 in the opposite direction, 0 otherwise (tolerance F 191, strict).
int MatchSegments(const Model& m, double xa1, double xa2, double xb1, double xb2, double ya1,
                  double ya2, double yb1, double yb2);

// Clears the cell buffer.
void clearCellBuffer(Model& m);

// The capacity test of the builders after each cell: true when NoPoints, NoSurfaces or NoCells
// has reached its F 65 capacity minus one.
bool GridArraysFull(const Model& m);
// The largest of NoCells, NoSurfaces and NoPoints (the builders return it negated when full).
int LargestGridCount(const Model& m);

}  // namespace vemto
