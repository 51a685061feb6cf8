// Strengthened central coefficients of the momentum, k and epsilon equations: damping of
// dead-end cells, doubling in degenerate and thin cells, face losses, resistance zones, cells
// with few neighbours and the bed diffusion of the slide block.
#pragma once

namespace vemto {

struct Model;

// F 96 = 1: Cap += 1000 Cvolume in every dead-end cell (CdampFlag 1) of first..last; no source,
// so the value is pulled towards 0.
void DampDeadEndCells(Model& m, int first, int last);
// F 235 = 11: Cap doubled in the degenerate cells (Ctrekant > 0) of first..last, with the source
// raised so that the current value still solves the equation.
void DoubleDegenerateCells(Model& m, int first, int last);
// Second value of F 291 (1, 2, 3): the same doubling in the cells whose bed-cell area exceeds
// 1.1 times the vertical area of their bottom face, by the mode; runs over the current range in
// increasing cell order (mode 3 reaches the horizontal neighbours).
void DoubleColumnCells(Model& m);
// True when DoubleColumnCells does something (F 291 second value 1, 2 or 3).
bool DoubleColumnCellsWork(const Model& m);
// F 341 > 0: losses at the partly blocked faces of block 1.
void AddFaceLossAp(Model& m);
// G 22: the resistance of the zones.
void AddZoneResistance(Model& m);
// F 382 > 0: raises Cap of the cells of first..last with fewer than three horizontal neighbours
// from their neighbours' central coefficients, in cell order and in place (a neighbour of lower
// number raised before is read raised); the threaded step runs it on one thread too.
void FixApFewNeighbours(Model& m, int first, int last);
// Slide runs: the bed diffusion of the slide block added to Cap.
void AddBedDiffusionAp(Model& m);

}  // namespace vemto
