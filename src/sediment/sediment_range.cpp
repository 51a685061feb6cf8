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

namespace {

// Whether F 188 puts block n into the sediment part.
bool inSedimentPart(const Grid& g, int choice, int n) {
    return choice > 0 ? n == choice : block(g, n).BlockNestLevel >= 1;
}

}  // namespace

SedimentPartRange sedimentPartRange(const Model& m) {
    const Grid& g = m.grid;
    const int choice = m.par.OptionF188;
    SedimentPartRange r{1, g.NoCells, 1, g.NoSurfaces, 1, g.NoBedCells};
    if (choice == 0) return r;
    int first = 0, last = 0;
    for (int n = 1; n <= lastBlock(g); ++n)
        if (inSedimentPart(g, choice, n)) {
            if (first == 0) first = n;
            last = n;
        }
    if (first == 0) return r;  // refused at start
    const BlockRecord& a = block(g, first);
    const BlockRecord& z = block(g, last);
    return {a.BlockFirstCell, z.BlockLastCell, a.BlockFirstSurface, z.BlockLastSurface, a.BlockFirstBedCell,
            z.BlockLastBedCell};
}

void SetSedimentPartRange(Model& m) {
    Grid& g = m.grid;
    const int choice = m.par.OptionF188;
    if (choice == 0) return SetWholeGridSedimentRange(m);
    bool any = false;
    for (int n = 1; n <= lastBlock(g); ++n) {
        const bool on = inSedimentPart(g, choice, n);
        record(g, n).BlockBedActive = on ? 1 : 0;
        any = any || on;
    }
    if (!any) return;  // refused at start
    const SedimentPartRange r = sedimentPartRange(m);
    g.CellRangeFirst = r.firstCell;
    g.CellRangeLast = r.lastCell;
    g.SurfRangeFirst = r.firstSurface;
    g.SurfRangeLast = r.lastSurface;
    m.sed.FirstBedCell = r.firstBedCell;
    m.sed.LastBedCell = r.lastBedCell;
}

int sedimentPassCount(const Model& m) {
    const Parameters& p = m.par;
    int passes = 1;
    const int n = std::min(p.NoComputeBlocks, ParamsG::kMaxComputeBlocks);
    for (int i = 1; i <= n; ++i) passes = std::max(passes, p.ComputeBlocks[static_cast<std::size_t>(i)]);
    return passes;
}

}  // namespace vemto
