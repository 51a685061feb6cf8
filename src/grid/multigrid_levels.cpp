/*
 * Builds the coarse levels of the multi-grid solver on top of the built cells: level 2 has one
 * cell per water column, and each further level groups up to two by two cells of the level below.
 * Level cells are numbered after NoCells and use the same Ccelle/Ccellw/Ccelln/Ccells links as
 * grid cells. Each level cell holds its parent in CmgCell(c, 0) and its children in CmgCell(c,
 * 1..4). GridCellIndex is cleared and reused to find a level's cell at a grid point, and one block
 * record per level holds its cell range. Each level reads the one below, so the order of the
 * builders matters, and connecting links come last.
 */
#include "grid/multigrid_levels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

// The blocks whose columns the levels cover: the grid's own blocks with an active bed that are
// not the slide block.
bool multigridBlock(const BlockRecord& b) { return b.BlockExtra == 0 && b.BlockBedActive == 1 && b.BlockSpecial == 0; }

// Hands out the level cell numbers behind the grid's cells.
struct CellCounter {
    Model& m;
    int last;  // the last number given

    // Ends the process once the next number would reach MaxCeller, so level cells stay below it.
    int next() {
        const int c = last + 1;
        if (c >= m.par.MaxCeller) {
            logText(m, "Error: Number of cells in the unstructured arrays are too small\n");
            logText(m, "when using the multi-grid solver, as it needs extra arrays. \n");
            logText(m, "Increase the array sizes on the F 65 data set.\n");
            logf(m, "Current value that needs increase: %d\n", m.par.MaxCeller);
            endProcess(m, -1);
        }
        last = c;
        return c;
    }
};

// A new level cell: no vertical links and no horizontal links yet.
void startLevelCell(Grid& g, int c) {
    // Links start at 0, so a side that columnLinks or groupLevel never sets stays unlinked.
    g.Ckind[c] = 1;
    g.Ccellb[c] = g.Ccellt[c] = 0;
    g.Ccelle[c] = g.Ccellw[c] = g.Ccelln[c] = g.Ccells[c] = 0;
}

// Level L is held at structured index L - 1, so level 2 sits at index 1.
int& levelIndex(Grid& g, int i, int j, int level) { return g.GridCellIndex(i, j, level - 1); }

// Level 2: one cell per water column of the multigrid blocks.
void columnLevel(Model& m, CellCounter& count) {
    Grid& g = m.grid;
    const bool slide = m.par.SlideSwitch > 5 && m.bed.CslideState.allocated();
    for (int k = 1; k <= g.NoBlocks; ++k) {
        const BlockRecord b = record(g, k);
        if (!multigridBlock(b)) continue;
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
            for (int i = b.BlockIFirst; i <= b.BlockILast; ++i) {
                // GridZ level 0 holds the column's lowest cell number set by numberColumns; the
                // cell index itself has just been cleared.
                int bottom = static_cast<int>(g.GridZ(i, j, 0));
                levelIndex(g, i, j, 2) = 0;
                if (bottom <= 0) continue;
                // With the slide model active, cells whose slide state is 1 or less are skipped
                // from the bottom up, and a column with nothing above them gets no level cell.
                if (slide) {
                    while (bottom > 0 && m.bed.CslideState[bottom] <= 1) bottom = g.Ccellt[bottom];
                    if (bottom <= 0) continue;
                }
                const int c = count.next();
                levelIndex(g, i, j, 2) = c;
                startLevelCell(g, c);
                int top = bottom;
                // Each cell of the column gets c as its parent. A level-2 cell keeps the column's
                // bottom and top cells in slots 1 and 2 instead of four children.
                for (int q = bottom;; q = g.Ccellt[q]) {
                    g.CmgCell(q, 0) = c;
                    top = q;
                    if (g.Ccellt[q] <= 0) break;
                }
                g.CmgCell(c, 1) = bottom;
                g.CmgCell(c, 2) = top;
                g.CmgCell(c, 3) = g.CmgCell(c, 4) = 0;
            }
    }
}

// Level-2 neighbours from the structured index, then across block joins through the bed cells of
// the three-dimensional neighbours of each column's lowest cell.
void columnLinks(Model& m) {
    Grid& g = m.grid;
    for (int k = 1; k <= g.NoBlocks; ++k) {
        const BlockRecord b = record(g, k);
        if (!multigridBlock(b)) continue;
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
            for (int i = b.BlockIFirst; i <= b.BlockILast; ++i) {
                const int c = levelIndex(g, i, j, 2);
                if (c <= 0) continue;
                g.Ccelle[c] = levelIndex(g, i + 1, j, 2);
                g.Ccellw[c] = levelIndex(g, i - 1, j, 2);
                g.Ccells[c] = levelIndex(g, i, j - 1, 2);
                g.Ccelln[c] = levelIndex(g, i, j + 1, 2);
            }
    }
    // Across block joins, a side that is still unlinked takes the level cell of the column whose
    // bed cell neighbours this column's lowest cell on that side, located through Bi and Bj.
    if (g.NoBlocks <= 1 || !g.Bi.allocated()) return;
    Array1<int>* sides[] = {&g.Ccells, &g.Ccelle, &g.Ccelln, &g.Ccellw};
    for (int k = 1; k <= g.NoBlocks; ++k) {
        const BlockRecord b = record(g, k);
        if (b.BlockExtra != 0 || b.BlockBedActive != 1) continue;
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
            for (int i = b.BlockIFirst; i <= b.BlockILast; ++i) {
                const int c = levelIndex(g, i, j, 2);
                if (c <= 0) continue;
                const int bottom = g.CmgCell(c, 1);
                for (Array1<int>* side : sides) {
                    const int nb = (*side)[bottom];
                    if ((*side)[c] != 0 || nb <= 0) continue;
                    const int bed = g.Cbedcell[nb];
                    if (!g.Bi.contains(bed)) continue;
                    const int bi = g.Bi[bed], bj = g.Bj[bed];
                    if (g.GridCellIndex.contains(bi, bj, 1)) (*side)[c] = levelIndex(g, bi, bj, 2);
                }
            }
    }
}

// Level k (3 and up): cells of up to two by two cells of level k - 1, at the grid lines of step s.
void groupLevel(Model& m, CellCounter& count, int level) {
    Grid& g = m.grid;
    // s is this level's grid-line step: level 3 has s = 2 with children at i and i + 1, and level
    // 4 has s = 4 with children at i and i + 2, where the level-3 cells lie.
    const int s = static_cast<int>(std::pow(2.0f, static_cast<float>(level - 2)));
    const int h = s / 2;
    for (int k = 1; k <= g.NoBlocks; ++k) {
        const BlockRecord b = record(g, k);
        if (!multigridBlock(b)) continue;
        for (int j = b.BlockJFirst; j <= b.BlockJLast; j += s)
            for (int i = b.BlockIFirst; i <= b.BlockILast; i += s) {
                const bool jIn = j + h <= b.BlockJLast, iIn = i + h <= b.BlockILast;
                const int c1 = levelIndex(g, i, j, level - 1);
                const int c2 = jIn ? levelIndex(g, i, j + h, level - 1) : 0;
                const int c3 = jIn && iIn ? levelIndex(g, i + h, j + h, level - 1) : 0;
                const int c4 = iIn ? levelIndex(g, i + h, j, level - 1) : 0;
                levelIndex(g, i, j, level) = 0;
                if (c1 + c2 + c3 + c4 <= 0) continue;
                const int w = count.next();
                levelIndex(g, i, j, level) = w;
                startLevelCell(g, w);
                // Slot order: 1 is (i, j), 2 is (i, j + h), 3 is (i + h, j + h), 4 is (i + h, j).
                const int children[] = {c1, c2, c3, c4};
                for (int q = 0; q < 4; ++q) {
                    g.CmgCell(w, q + 1) = children[q];
                    if (children[q] > 0) g.CmgCell(children[q], 0) = w;
                }
                // Linked west only across a pair of facing children: this cell's slot 1 with the
                // neighbour's slot 4, or slot 2 with its slot 3. The east link is set here as the
                // reverse link.
                if (i - s > 0) {
                    const int n = levelIndex(g, i - s, j, level);
                    if (n > 0 && ((c1 > 0 && g.CmgCell(n, 4) > 0) || (c2 > 0 && g.CmgCell(n, 3) > 0))) {
                        g.Ccellw[w] = n;
                        g.Ccelle[n] = w;
                    }
                }
                // South in the same way: slot 1 against the neighbour's slot 2, or slot 4 against
                // its slot 3.
                if (j - s > 0) {
                    const int n = levelIndex(g, i, j - s, level);
                    if (n > 0 && ((c1 > 0 && g.CmgCell(n, 2) > 0) || (c4 > 0 && g.CmgCell(n, 3) > 0))) {
                        g.Ccells[w] = n;
                        g.Ccelln[n] = w;
                    }
                }
            }
    }
}

// Links the level cells above the two sides of each connecting surface that lies at a column's
// lowest cell, level by level up to the coarsest.
void connectingLinks(Grid& g) {
    if (g.NoMgLevels <= 0 || !g.ConnectSurfaces.allocated()) return;
    for (int e = 1; e <= g.NoConnectSurfaces && e <= g.ConnectSurfaces.hi1(); ++e) {
        const int s = g.ConnectSurfaces(e, 0);
        if (s <= 0 || s > g.NoSurfaces) continue;
        int L = g.Fcell1[s], M = g.Fcell2[s];
        // Only a surface where at least one side is a column's lowest cell is linked.
        if (L <= 0 || M <= 0 || (g.Ccellb[L] != 0 && g.Ccellb[M] != 0)) continue;
        // Level 2 up to the coarsest level: NoMgLevels - 1 parents.
        for (int n = 1; n < g.NoMgLevels; ++n) {
            // The first step moves from grid cells to their level-2 cells, and each further step
            // goes one level up; a missing parent ends the climb.
            L = g.CmgCell(L, 0);
            M = g.CmgCell(M, 0);
            if (L <= 0 || M <= 0) break;
            if (g.Ftype1[s] >= SideSouth && g.Ftype1[s] <= SideWest) neighbourMap(g, g.Ftype1[s])[L] = M;
            if (g.Ftype2[s] >= SideSouth && g.Ftype2[s] <= SideWest) neighbourMap(g, g.Ftype2[s])[M] = L;
        }
    }
}

}  // namespace

void BuildMultigridLevels(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    if (!g.CmgCell.allocated() || g.CmgCell.hi2() < 4 || !g.GridCellIndex.allocated()) return;
    int n = 0;
    for (int k = 1; k <= g.NoBlocks && k < static_cast<int>(g.Blocks.size()); ++k) {
        const BlockRecord& b = record(g, k);
        if (multigridBlock(b))
            n = std::max({n, b.BlockILast - b.BlockIFirst + 2, b.BlockJLast - b.BlockJFirst + 2});
    }
    g.NoMgLevels = 0;
    if (n <= 0) return;
    // Natural logarithm: a span n = 50 gives int(3.91) + 3 = 6, so levels 2 to 6 are built.
    int levels = static_cast<int>(std::log(static_cast<float>(n))) + 3;
    // The structured index holds the level cells of levels 2 .. levels at indices 1 .. levels - 1.
    levels = std::min(levels, static_cast<int>(g.GridCellIndex.hi3()) + 1);
    g.NoMgLevels = levels;
    // Levels 2 to levels use records NoBlocks + 1 to NoBlocks + levels - 1; for example, NoBlocks
    // = 3 with 6 levels gives records 4 to 8.
    const std::size_t lastRecord = static_cast<std::size_t>(g.NoBlocks + levels);
    if (g.Blocks.size() <= lastRecord) g.Blocks.resize(lastRecord + 1);

    // The whole index is cleared, the grid cells' own numbers included, before levels are written
    // into it.
    for (long k = 0; k <= g.GridCellIndex.hi3(); ++k)
        for (long j = g.GridCellIndex.lo2(); j <= g.GridCellIndex.hi2(); ++j)
            for (long i = g.GridCellIndex.lo1(); i <= g.GridCellIndex.hi1(); ++i) g.GridCellIndex(i, j, k) = 0;

    CellCounter count{m, g.NoCells};
    const int a = g.NoBlocks + 1;
    BlockRecord& col = record(g, a);
    col.BlockExtra = 2;
    col.BlockLevel = 2;
    col.BlockBedActive = 0;
    col.BlockNestLevel = 0;
    col.BlockFirstCell = g.NoCells + 1;
    col.BlockFirstSurface = g.NoSurfaces + 1;
    // Level records own no surfaces or points: each range is empty, with its first entry one past
    // its last.
    col.BlockLastSurface = g.NoSurfaces;
    col.BlockFirstPoint = g.NoPoints;
    col.BlockLastPoint = g.NoPoints;
    columnLevel(m, count);
    columnLinks(m);
    record(g, a).BlockLastCell = count.last;

    for (int level = 3; level <= levels; ++level) {
        BlockRecord& r = record(g, a + level - 2);
        r.BlockFirstCell = count.last + 1;
        groupLevel(m, count, level);
        BlockRecord& done = record(g, a + level - 2);
        done.BlockLastCell = count.last;
        done.BlockExtra = 2;
        done.BlockLevel = level;
    }
    BlockRecord& coarsest = record(g, a + levels - 2);
    // A coarsest level of a single cell is dropped: its record stops counting as a level and
    // NoMgLevels shrinks by one.
    if (levels > 2 && coarsest.BlockFirstCell == coarsest.BlockLastCell) {
        coarsest.BlockExtra = 0;
        coarsest.BlockLevel = 0;
        --g.NoMgLevels;
    }
    // Records of a deeper hierarchy built before are no levels any more.
    for (std::size_t r = static_cast<std::size_t>(a + g.NoMgLevels - 1); r < g.Blocks.size(); ++r)
        if (g.Blocks[r].BlockExtra == 2) g.Blocks[r].BlockExtra = g.Blocks[r].BlockLevel = 0;
    // Links across connecting surfaces climb through the parents of all levels, so this step comes
    // last.
    connectingLinks(g);
}

}  // namespace vemto
