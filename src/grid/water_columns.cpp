/*
 * Builds the water columns (bed cells) of the grid's blocks and links each cell to its column.
 * RebuildColumnsAndInterpolate drives the sequence. On the first call (NoBedCells 0),
 * numberColumns numbers the columns through pointbed. Every call then refills each column by
 * walking up from GridZ(i, j, 0) through Ccellt, maps the appended two-dimensional level,
 * interpolates, builds the discharge-group bed-cell lists and saves geometry for the next
 * regeneration. keepOldIndex must run before fillColumns overwrites the column data.
 */
#include "grid/water_columns.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "grid/discharge_groups.h"
#include "grid/new_grid_transfer.h"
#include "model/model.h"
#include "grid/nested_levels.h"

namespace vemto {

bool waterColumnArraysExist(const Grid& g) {
    // Checks only allocation and that the cell-indexed arrays reach NoCells. The column arrays are
    // measured against the column count later, in numberColumns.
    bool ok = g.pointbed.allocated() && g.GridZ.allocated() && g.Cbedcell.allocated() && g.Ccellt.allocated() &&
              g.Ckdist.allocated() && g.NoCells <= g.Cbedcell.hi() && g.NoCells <= g.Ccellt.hi() &&
              g.NoCells <= g.Ckdist.hi();
    for (const Array1<int>* a : {&g.Bi, &g.Bj, &g.Bcellb, &g.Bnocells, &g.Bcellb_old, &g.Bnocells_old})
        ok = ok && a->allocated();
    for (const Array1<double>* a : {&g.Barea, &g.Bdepth, &g.Bdepth_old}) ok = ok && a->allocated();
    return ok;
}

namespace {

// Records of the three-dimensional grid's own blocks: these have water columns.
bool hasColumns(const BlockRecord& b) { return b.BlockExtra == 0 && b.BlockLevel == 0; }

void requireArrays(Model& m) {
    if (!waterColumnArraysExist(m.grid)) failWith(m, "Error: the water-column arrays are not allocated\n", -1);
}

// A block's columns must lie inside the structured maps before they index them.
void checkBlockColumns(Model& m, int b) {
    const Grid& g = m.grid;
    const BlockRecord& r = block(g, b);
    // A block with first > last has no columns, so there is nothing to check.
    if (r.BlockIFirst > r.BlockILast || r.BlockJFirst > r.BlockJLast) return;
    if (r.BlockIFirst < 1 || r.BlockJFirst < 1 || r.BlockILast > g.pointbed.hi1() || r.BlockJLast > g.pointbed.hi2() ||
        r.BlockILast > g.GridZ.hi1() || r.BlockJLast > g.GridZ.hi2())
        failWith(m,
                 format("Error: block %d has columns i=%d..%d, j=%d..%d outside the grid of G 1\n", b, r.BlockIFirst,
                        r.BlockILast, r.BlockJFirst, r.BlockJLast),
                 -1);
}

long columnsOf(const BlockRecord& r) {
    // Computed as long so the product cannot overflow int. For example, i 1..10 and j 1..20 give
    // 200 columns; an inverted range gives 0.
    const long ni = r.BlockILast - r.BlockIFirst + 1L, nj = r.BlockJLast - r.BlockJFirst + 1L;
    return ni > 0 && nj > 0 ? ni * nj : 0;
}

void numberColumns(Model& m) {
    Grid& g = m.grid;
    const int blocks = lastBlock(g);
    long total = 0;
    for (int b = 1; b <= blocks; ++b)
        if (hasColumns(block(g, b))) {
            checkBlockColumns(m, b);
            total += columnsOf(block(g, b));
        }
    // room is the smallest upper index of the nine column arrays. Columns are numbered from 1, so
    // a total of up to room fits.
    const long room = std::min({g.Bi.hi(), g.Bj.hi(), g.Barea.hi(), g.Bcellb.hi(), g.Bnocells.hi(), g.Bdepth.hi(),
                                g.Bcellb_old.hi(), g.Bnocells_old.hi(), g.Bdepth_old.hi()});
    if (total > room)
        failWith(m, format("Error: the blocks hold %ld water columns, more than the %ld that the arrays hold\n", total,
                           room),
                 -1);
    g.NoBedCells = static_cast<int>(total);
    // Points outside the column blocks stay 0, which fillColumns and twoDimensionalLevelBedCells
    // skip.
    g.pointbed.fill(0);

    int n = 0;
    for (int b = 1; b <= blocks; ++b) {
        BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        // Every block gets a bed-cell range, even one without columns. After 200 columns, such a
        // block gets 201..200, an empty range.
        r.BlockFirstBedCell = n + 1;
        if (hasColumns(r))
            for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
                for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                    ++n;
                    g.pointbed(i, j) = n;
                    g.Barea[n] = g.GridCellArea.allocated() ? g.GridCellArea(i, j) : 0.0;
                    g.Bi[n] = i;
                    g.Bj[n] = j;
                    g.Bnocells[n] = 0;
                    g.Bcellb[n] = 0;
                    g.Bdepth[n] = 0.0;
                }
        r.BlockLastBedCell = n;
    }
    g.Cbedcell[0] = 0;
    for (Array1<double>* a : {&m.bed.BInflowDischarge})
        if (a->allocated())
            for (long k = 1; k <= std::min<long>(g.NoBedCells, a->hi()); ++k) (*a)[k] = 0.0;
    if (m.bed.BslideLabel.allocated())
        for (long k = 1; k <= std::min<long>(g.NoBedCells, m.bed.BslideLabel.hi()); ++k) m.bed.BslideLabel[k] = 0;
}

void keepOldIndex(Grid& g) {
    for (int n = 1; n <= g.NoBedCells; ++n) {
        g.Bcellb_old[n] = g.Bcellb[n];
        g.Bnocells_old[n] = g.Bnocells[n];
        g.Bdepth_old[n] = g.Bdepth[n];
    }
}

void fillColumns(Model& m) {
    Grid& g = m.grid;
    const int blocks = lastBlock(g);
    for (int b = 1; b <= blocks; ++b) {
        const BlockRecord& r = block(g, b);
        if (!hasColumns(r)) continue;
        checkBlockColumns(m, b);
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                // A block appended after the columns were numbered has no bed cells.
                const int n = g.pointbed(i, j);
                if (n < 1 || n > g.NoBedCells) continue;
                // The column's lowest cell is stored as a double in GridZ(i, j, 0); 0 means a
                // column with no cells.
                int c = static_cast<int>(g.GridZ(i, j, 0));
                if (c != 0 && !isCell(g, c))
                    failWith(m,
                             format("Error: the water column (%d,%d) starts at cell %d, outside 1..%d\n", i, j, c,
                                    g.NoCells),
                             -1);
                g.Bcellb[n] = c;
                g.Bnocells[n] = 0;
                g.Bdepth[n] = 0.0;
                // The walk climbs through Ccellt until it leaves the cell range. The step bound
                // ends it after NoCells steps, even if the top links form a loop.
                for (int steps = 0; isCell(g, c) && steps < g.NoCells; ++steps) {
                    g.Cbedcell[c] = n;
                    ++g.Bnocells[n];
                    g.Bdepth[n] += g.Ckdist[c];
                    c = g.Ccellt[c];
                }
                // The stored depth is twice the sum of Ckdist. For example, three cells with
                // Ckdist 0.5 give 3.0.
                g.Bdepth[n] = 2.0 * g.Bdepth[n];
            }
    }
    g.Cbedcell[0] = 0;
}

// The cells of the appended two-dimensional level take the bed cells of the wet columns of block
// 1: the level's cell of column (i, j) is the one its builder recorded at level 1 of the cell
// index, and only cells of the last block record are given one.
void twoDimensionalLevelBedCells(Model& m) {
    Grid& g = m.grid;
    // Requires at least two blocks, block 1 belonging to the three-dimensional grid (BlockExtra 0)
    // and a cell index that has a level 1.
    if (lastBlock(g) < 2 || block(g, 1).BlockExtra != 0 || !g.GridCellIndex.allocated() || g.GridCellIndex.hi3() < 1)
        return;
    const BlockRecord& b1 = block(g, 1);
    const BlockRecord& level = block(g, lastBlock(g));
    checkBlockColumns(m, 1);
    for (int i = b1.BlockIFirst; i <= b1.BlockILast; ++i)
        for (int j = b1.BlockJFirst; j <= b1.BlockJLast; ++j) {
            const int n = g.pointbed(i, j);
            // Only columns with a lowest cell (wet ones) pass their number on to the level cell.
            if (n < 1 || n > g.NoBedCells || g.Bcellb[n] <= 0) continue;
            if (i > g.GridCellIndex.hi1() || j > g.GridCellIndex.hi2()) continue;
            const int c = g.GridCellIndex(i, j, 1);
            if (isCell(g, c) && c >= level.BlockFirstCell && c <= level.BlockLastCell) g.Cbedcell[c] = n;
        }
}

// The count is clamped to the stored faces, so a DgNoFaces above the list size never reads past
// it.
int storedFaces(const DischargeGroup& d) { return std::clamp(d.DgNoFaces, 0, static_cast<int>(d.DgFaces.size())); }

// Element 0 of GroupBedCells holds the number of entries after it.
bool listEmpty(const DischargeGroup& d) { return d.GroupBedCells.empty() || d.GroupBedCells[0] == 0; }

// The bed cells of the columns whose lowest cell carries a face of the group.
void groupBedCellLists(Model& m) {
    Grid& g = m.grid;
    auto& groups = m.bc.DischargeGroups;
    // The lists are built once. They are built only when WetFillPasses is positive and group 1's
    // list is still empty; otherwise all nine lists are left as they are.
    if (m.par.WetFillPasses <= 0 || !listEmpty(groups[1])) return;
    for (int gr = 1; gr <= 9; ++gr) {
        DischargeGroup& d = groups[static_cast<std::size_t>(gr)];
        d.GroupBedCells.assign(1, 0);
        const int n = storedFaces(d);
        for (int k = 0; k < n; ++k) {
            const int s = d.DgFaces[static_cast<std::size_t>(k)];
            if (!isSurface(g, s)) continue;
            const int c = g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s];
            // The face's cell is Fcell1, or Fcell2 when Fcell1 is 0. Only a cell with no lower
            // neighbour (Ccellb 0), the bottom of a column, adds its column.
            if (!isCell(g, c) || g.Ccellb[c] != 0) continue;
            // The size includes element 0, so at most kMaxGroupBedCells - 1 bed cells fit, as the
            // message says.
            if (static_cast<int>(d.GroupBedCells.size()) >= kMaxGroupBedCells)
                failWith(m,
                         format("Error: more than %d bed cells in the list of discharge group %d\n\n",
                                kMaxGroupBedCells - 1, gr),
                         -1);
            d.GroupBedCells.push_back(g.Cbedcell[c]);
        }
        d.GroupBedCells[0] = static_cast<int>(d.GroupBedCells.size()) - 1;
    }
}

// The geometry of the present grid, for the transfer at the next regeneration.
void keepOldGeometry(Model& m) {
    Grid& g = m.grid;
    const int option = m.par.OldGridCopy;
    // OldGridCopy 0 keeps Czcenter and 2 keeps Ckdist; any other value keeps nothing.
    if (option != 0 && option != 2) return;
    Array1<double>& kept = option == 0 ? g.Czcenter_old : g.Ckdist_old;
    const Array1<double>& now = option == 0 ? g.Czcenter : g.Ckdist;
    // The kept array is allocated only when it is missing or shorter than NoCells. Its size is the
    // larger of the source's upper index and NoCells.
    if ((!kept.allocated() || kept.hi() < g.NoCells) && !kept.allocate(0, std::max<long>(now.hi(), g.NoCells)))
        failWith(m, "Error: no memory for the geometry of the previous grid\n", -1);
    for (int c = 1; c <= g.NoCells; ++c) kept[c] = now[c];
}

}  // namespace

void RebuildColumnsAndInterpolate(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    requireArrays(m);
    // With no bed cells yet, the columns are numbered. Later calls keep that numbering and only
    // refill the columns.
    const bool first = g.NoBedCells == 0;

    pausePoint(m, 5, "PauseFlag = 5, before interpolation");
    if (first) numberColumns(m);
    // After a regeneration, the column data are copied before fillColumns overwrites them, so the
    // previous values survive the refill.
    if (g.GridRegenerated == 1) keepOldIndex(g);
    g.Cbedcell.fill(0);
    fillColumns(m);
    if (first && g.Bparent.allocated() && g.NoNestItems > 1) MapNestedBedCells(m);
    if (p.Hydrostatic == 1 || p.Hydrostatic >= 3) twoDimensionalLevelBedCells(m);
    if (m.flow.Bsurflevel.allocated())
        for (long n = 1; n <= std::min<long>(g.NoBedCells, m.flow.Bsurflevel.hi()); ++n) m.flow.Bsurflevel[n] = 0.0;

    // Interpolation to the new grid needs both a regeneration and existing old flow values;
    // InterpolateBoundary runs on every call.
    if (g.GridRegenerated == 1 && m.flow.CuOld.allocated()) InterpolateToNewGrid(m);
    InterpolateBoundary(m);

    groupBedCellLists(m);
    pausePoint(m, 6, "PauseFlag = 6, after interpolation");
    keepOldGeometry(m);
}

}  // namespace vemto
