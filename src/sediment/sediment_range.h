// The computation range of one sediment pass: the cells, surfaces and water columns of the blocks
// that "G 25" gives that pass (or the whole grid), and the blocks whose bed is computed.
#pragma once

namespace vemto {

struct Model;

// Sets CellRangeFirst..CellRangeLast, SurfRangeFirst..SurfRangeLast, FirstBedCell..LastBedCell
// and the BlockBedActive flags for computation pass `pass`. Returns false, with every range left
// as it was and no bed active, when "G 25" gives no block that pass: the caller skips the pass.
bool SetSedimentRange(Model& m, int pass);

// The whole grid: cells 1..NoCells, surfaces 1..NoSurfaces, bed cells 1..NoBedCells, and the
// beds of the blocks of the three-dimensional grid (level 0) active.
void SetWholeGridSedimentRange(Model& m);

// The number of computation passes: the largest pass of "G 25", 1 without it.
int sedimentPassCount(const Model& m);

// The ranges of the sediment part of a step by F 188: block n (n > 0), the nested blocks (-1:
// from the first of them to the last), else the whole grid. The start masses and the books of the
// run are kept over the same cells and bed cells.
struct SedimentPartRange {
    int firstCell = 0, lastCell = 0, firstSurface = 0, lastSurface = 0, firstBedCell = 0, lastBedCell = 0;
};
SedimentPartRange sedimentPartRange(const Model& m);
// Sets those ranges, with the beds of those blocks active (the whole grid: as
// SetWholeGridSedimentRange).
void SetSedimentPartRange(Model& m);

}  // namespace vemto
