#include "sediment/sediment_range.h"

#include <algorithm>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

// Cells, surfaces and bed cells from 1 to the given last ones, every pass; the bed is active in
// the blocks 1..lastBlock of the structured grid (level 0).
void fromTheStart(Model& m, int cells, int surfaces, int bedCells, int lastBlock) {
    Grid& g = m.grid;
    g.CellRangeFirst = 1;
    g.CellRangeLast = cells;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = surfaces;
    m.sed.FirstBedCell = 1;
    m.sed.LastBedCell = bedCells;
    for (int b = 1; b <= lastBlock; ++b) record(g, b).BlockBedActive = block(g, b).BlockLevel == 0 ? 1 : 0;
}

}  // namespace

void SetWholeGridSedimentRange(Model& m) {
    const Grid& g = m.grid;
    fromTheStart(m, g.NoCells, g.NoSurfaces, g.NoBedCells, lastBlock(g));
}

bool SetSedimentRange(Model& m, int pass) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    SedimentState& s = m.sed;
    const int L = lastBlock(g);
    const int special = L >= 1 ? block(g, L).BlockSpecial : 0;
    if (p.NoComputeBlocks == 0 && special == 0) {
        fromTheStart(m, g.NoCells, g.NoSurfaces, g.NoBedCells, L);
        return true;
    }
    if (p.NoComputeBlocks == 0 && special > 0) {
        // The last block is the slide block of the groundwater and sand-slide computations: the
        // range ends with the block before it, and the slide block keeps its flag.
        const BlockRecord& b = block(g, L - 1);
        fromTheStart(m, b.BlockLastCell, b.BlockLastSurface, b.BlockLastBedCell, L - 1);
        return true;
    }
    for (int b = 1; b <= L; ++b) record(g, b).BlockBedActive = 0;
    // The range spans from the first block of the pass to its last, blocks between included.
    const int n = std::min({p.NoComputeBlocks, ParamsG::kMaxComputeBlocks, L});
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        if (p.ComputeBlocks[static_cast<std::size_t>(i)] != pass) continue;
        BlockRecord& r = record(g, i);
        if (first == 0) {
            first = r.BlockFirstCell;
            g.SurfRangeFirst = r.BlockFirstSurface;
            s.FirstBedCell = r.BlockFirstBedCell;
        }
        g.CellRangeLast = r.BlockLastCell;
        g.SurfRangeLast = r.BlockLastSurface;
        s.LastBedCell = r.BlockLastBedCell;
        r.BlockBedActive = 1;
    }
    if (first == 0) return false;
    g.CellRangeFirst = first;
    return true;
}

int sedimentPassCount(const Model& m) {
    const Parameters& p = m.par;
    int passes = 1;
    const int n = std::min(p.NoComputeBlocks, ParamsG::kMaxComputeBlocks);
    for (int i = 1; i <= n; ++i) passes = std::max(passes, p.ComputeBlocks[static_cast<std::size_t>(i)]);
    return passes;
}

}  // namespace vemto
