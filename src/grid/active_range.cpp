/*
 * Sets the cell and surface ranges a run computes, and the water columns for per-column flow work.
 * SetActiveCellRange picks one case: every block but a special last one, the envelope of the
 * chosen compute blocks, or the whole grid. With NoLevels nonzero it changes nothing.
 */
#include "grid/active_range.h"

#include <algorithm>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

void SetActiveCellRange(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    if (p.NoLevels != 0) return;
    // L is NoBlocks held inside the block table, so block(g, L) reads a stored record.
    const int L = std::clamp(g.NoBlocks, 0, static_cast<int>(g.Blocks.size()) - 1);
    const BlockRecord& last = block(g, L);
    // A special last block in a compute-block or sediment run: with blocks 1..3 and block 3
    // special, the ranges end at block 2's last cell and surface.
    if (L >= 1 && last.BlockSpecial > 0 && (p.NoComputeBlocks != 0 || p.TransientSediment != 0)) {
        const BlockRecord& b = block(g, L - 1);
        g.CellRangeFirst = 1;
        g.CellRangeLast = b.BlockLastCell;
        g.SurfRangeFirst = 1;
        g.SurfRangeLast = b.BlockLastSurface;
        return;
    }
    if (p.NoComputeBlocks == 0) {
        // Otherwise the ranges keep their earlier values.
        if (p.TransientSediment == 0 || last.BlockSpecial == 0) {
            g.CellRangeFirst = 1;
            g.CellRangeLast = g.NoCells;
            g.SurfRangeFirst = 1;
            g.SurfRangeLast = g.NoSurfaces;
        }
        return;
    }
    // Starts inverted so min and max close in on the chosen blocks; with none chosen the cell
    // range stays NoCells..1, empty.
    int cf = g.NoCells, cl = 1, sf = g.NoSurfaces, sl = 1;
    // Reads no more entries than the array holds or blocks exist.
    const int n = std::min({p.NoComputeBlocks, ParamsG::kMaxComputeBlocks, g.NoBlocks});
    for (int b = 1; b <= n; ++b) {
        // A block whose entry is zero or less is not computed.
        if (p.ComputeBlocks[static_cast<std::size_t>(b)] <= 0) continue;
        const BlockRecord& r = block(g, b);
        cf = std::min(cf, r.BlockFirstCell);
        cl = std::max(cl, r.BlockLastCell);
        sf = std::min(sf, r.BlockFirstSurface);
        sl = std::max(sl, r.BlockLastSurface);
    }
    g.CellRangeFirst = cf;
    g.CellRangeLast = cl;
    g.SurfRangeFirst = sf;
    g.SurfRangeLast = sl;
}

ColumnRange ActiveWaterColumns(const Model& m) {
    const int columns = m.grid.NoBedCells;
    // The sediment state starts with FirstBedCell 0; every range the sediment loop sets begins at
    // the first water column of a block, 1 or more.
    const bool sedimentRange = m.par.TransientSediment != 0 && m.sed.FirstBedCell >= 1;
    if (!sedimentRange) return {1, columns};
    return {m.sed.FirstBedCell, std::min(m.sed.LastBedCell, columns)};
}

}  // namespace vemto
