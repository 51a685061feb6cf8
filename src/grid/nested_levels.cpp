/*
 * Links nested blocks to the level one coarser. MapNestedBedCells fills two maps. Bparent gives
 * each nested column the parent-level water column nearest in plan. GridParentIJ gives each grid
 * point of the blocks below nest level 2 the nearest grid point of the next finer level. Both
 * searches accept only matches closer than a per-block tolerance. SetNestedWaterLevels reads
 * Bparent to set each nested grid point's water level from a parent column's top cell, then
 * smooths it, so unless F 238 is 5 Bparent must already be filled. Cell numbers are read from
 * GridZ level 0; levels are written to GridZ level NoGridLinesK.
 */
#include "grid/nested_levels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

// The grid's own blocks; the records of appended levels are left out.
bool ownBlock(const Grid& g, int b) { return block(g, b).BlockExtra == 0; }

// The lowest cell of column (i, j), kept in GridZ level 0; 0 when none.
int lowestCell(const Grid& g, long i, long j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const double v = g.GridZ(i, j, 0);
    // GridZ level 0 holds a cell number as a double. Values below 1, or beyond NoCells or
    // Cbedcell's range, count as no cell and give 0.
    return (v >= 1.0 && v <= static_cast<double>(std::min<long>(g.NoCells, g.Cbedcell.hi()))) ? static_cast<int>(v) : 0;
}

// The water column of column (i, j); 0 for a dry column.
int bedCellOf(const Grid& g, long i, long j) {
    const int c = lowestCell(g, i, j);
    return c > 0 ? g.Cbedcell[c] : 0;
}

int parentOf(const Grid& g, long i, long j) {
    const int n = bedCellOf(g, i, j);
    return (n > 0 && n <= g.Bparent.hi()) ? g.Bparent[n] : 0;
}

// The matching tolerance of a parent-level block: the plan size of the cell of its middle column,
// or the side of the plan cell (IL / 2 + 1, JL - JF + 1) when that is larger. `dry` tells whether
// the middle column has no cell.
double tolerance(const Grid& g, const BlockRecord& r, bool& dry) {
    // Block I 3..9, J 2..6 has middle column (6, 4) and area cell (9 / 2 + 1, 6 - 2 + 1) = (5, 5).
    // Cidist + Cjdist of 10 and an area of 64 give max(10, 8) = 10. A dry middle column gives 8.
    const int c = lowestCell(g, (r.BlockIFirst + r.BlockILast) / 2, (r.BlockJFirst + r.BlockJLast) / 2);
    const long ai = r.BlockILast / 2 + 1, aj = r.BlockJLast - r.BlockJFirst + 1;
    const double area = g.GridCellArea.contains(ai, aj) ? g.GridCellArea(ai, aj) : 0.0;
    dry = c <= 0;
    return std::max(dry ? 0.0 : g.Cidist[c] + g.Cjdist[c], std::sqrt(std::max(area, 0.0)));
}

double planDistance(const Grid& g, long i, long j, long m, long n) {
    return std::hypot(g.GridX(i, j) - g.GridX(m, n), g.GridY(i, j) - g.GridY(m, n));
}

void parentColumns(Model& m) {
    Grid& g = m.grid;
    // Every parent is cleared first, so a column without a match within tolerance ends with 0.
    for (long n = 1; n <= std::min<long>(g.NoBedCells, g.Bparent.hi()); ++n) g.Bparent[n] = 0;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& rb = block(g, b);
        if (!ownBlock(g, b) || rb.BlockNestLevel < 1) continue;
        for (int i = rb.BlockIFirst; i <= rb.BlockILast; ++i)
            for (int j = rb.BlockJFirst; j <= rb.BlockJLast; ++j) {
                const int own = bedCellOf(g, i, j);
                if (own <= 0 || own > g.Bparent.hi() || !g.GridX.contains(i, j)) continue;
                // Each block one level coarser starts from its own tolerance, and a hit overwrites
                // the entry. With several such blocks, the last one with a match decides, not the
                // nearest overall.
                for (int l = 1; l <= lastBlock(g); ++l) {
                    const BlockRecord& rl = block(g, l);
                    if (!ownBlock(g, l) || rl.BlockNestLevel != rb.BlockNestLevel - 1) continue;
                    bool dry = false;
                    double best = tolerance(g, rl, dry);
                    int found = 0;
                    for (int mi = rl.BlockIFirst; mi <= rl.BlockILast; ++mi)
                        for (int nj = rl.BlockJFirst; nj <= rl.BlockJLast; ++nj) {
                            const int parent = bedCellOf(g, mi, nj);
                            if (parent <= 0 || !g.GridX.contains(mi, nj)) continue;
                            const double d = planDistance(g, i, j, mi, nj);
                            // The test is strict, so a column exactly at the tolerance is not
                            // taken, and on a tie the first in I-then-J order stays.
                            if (d < best) {
                                best = d;
                                found = parent;
                            }
                        }
                    if (found > 0) g.Bparent[own] = found;
                }
            }
    }
}

void finerGridPoints(Model& m) {
    Grid& g = m.grid;
    auto eachPoint = [&](const BlockRecord& r, auto&& visit) {
        // Points run from one before the first column to the last, covering both corners of each
        // column. Points outside GridParentIJ or GridX are skipped.
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j)
                if (g.GridParentIJ.contains(i, j, 1) && g.GridX.contains(i, j)) visit(i, j);
    };
    // Every own block's points are cleared, so points without a finer match end with (0, 0).
    for (int b = 1; b <= lastBlock(g); ++b)
        if (ownBlock(g, b))
            eachPoint(block(g, b), [&](int i, int j) { g.GridParentIJ(i, j, 0) = g.GridParentIJ(i, j, 1) = 0; });
    for (int pb = 1; pb <= lastBlock(g); ++pb) {
        const BlockRecord& rp = block(g, pb);
        // Only blocks below level 2 look for finer points. A block whose middle column is dry is
        // skipped whole, and its points stay cleared.
        if (!ownBlock(g, pb) || rp.BlockNestLevel >= 2) continue;
        bool dry = false;
        const double e = tolerance(g, rp, dry);
        if (dry) continue;
        eachPoint(rp, [&](int i, int j) {
            for (int l = 1; l <= lastBlock(g); ++l) {
                const BlockRecord& rl = block(g, l);
                if (!ownBlock(g, l) || rl.BlockNestLevel != rp.BlockNestLevel + 1) continue;
                double best = e;
                std::pair<int, int> found{0, 0};
                eachPoint(rl, [&](int fi, int fj) {
                    const double d = planDistance(g, i, j, fi, fj);
                    if (d < best) {
                        best = d;
                        found = {fi, fj};
                    }
                });
                // (0, 0) means no match, so a pair is written only when an index is nonzero. A
                // later finer block with a match overwrites an earlier one.
                if (found.first > 0 || found.second > 0) {
                    g.GridParentIJ(i, j, 0) = found.first;
                    g.GridParentIJ(i, j, 1) = found.second;
                }
            }
        });
    }
}

// The parent water surface over grid point (i, j) of a nested block: from the column's parent,
// else from the parent of its east, west, north or south neighbour column.
void levelFromParent(Model& m, const BlockRecord& r, int i, int j) {
    Grid& g = m.grid;
    // Points at index First - 1 use the column at First.
    const int ic = std::max(i, r.BlockIFirst), jc = std::max(j, r.BlockJFirst);
    int p = 0;
    // The column itself is tried first, then east, west, north and south. The first nonzero parent
    // ends the search.
    for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        p = parentOf(g, ic + di, jc + dj);
        if (p != 0) break;
    }
    // Without a valid lowest cell of the parent column, the point keeps its earlier level.
    if (p <= 0 || p > g.Bcellb.hi() || g.Bcellb[p] <= 0 || g.Bcellb[p] > g.NoCells) return;
    int t = g.Bcellb[p];
    // Climbs Ccellt to the top cell, stopping after NoCells steps. The level is that cell's
    // Czcenter plus its Ckdist.
    for (int steps = 0; g.Ccellt[t] > 0 && steps < g.NoCells; ++steps) t = g.Ccellt[t];
    g.GridZ(i, j, m.par.NoGridLinesK) = g.Czcenter[t] + g.Ckdist[t];
}

void smoothLevel(Grid& g, int nk, int i, int j) {
    double& z = g.GridZ(i, j, nk);
    // Half the point's own level plus an eighth of each of its four neighbours. The weights total
    // 1, so level 10 with neighbours all at 12 becomes 5 + 6 = 11. It updates in place, so later
    // points see already smoothed neighbours.
    z = 0.5 * z + 0.125 * (g.GridZ(i - 1, j, nk) + g.GridZ(i, j - 1, nk) + g.GridZ(i + 1, j, nk) + g.GridZ(i, j + 1, nk));
}

}  // namespace

void MapNestedBedCells(Model& m) {
    Grid& g = m.grid;
    // Both maps need the grid coordinates and the cell-to-column map. Each map is built only when
    // its own array exists.
    if (!g.GridX.allocated() || !g.Cbedcell.allocated()) return;
    if (g.Bparent.allocated()) parentColumns(m);
    if (g.GridParentIJ.allocated()) finerGridPoints(m);
}

void SetNestedWaterLevels(Model& m) {
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    if (g.Bparent.allocated()) g.Bparent[0] = 0;
    if (m.par.NestLevelOption == 5) MapNestedBedCells(m);
    if (g.NoBlocks < 2 || !g.Bparent.allocated() || !g.Cbedcell.allocated() || !g.GridZ.allocated()) return;
    // Block 1 is never given levels. From block 2 on, own blocks of nest level 1 or more take
    // theirs from their parents.
    for (int b = 2; b <= lastBlock(g); ++b) {
        const BlockRecord r = block(g, b);
        if (!ownBlock(g, b) || r.BlockNestLevel < 1) continue;
        for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j)
            for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
                if (g.GridZ.contains(i, j, nk)) levelFromParent(m, r, i, j);
        // Two sweeps over the interior grid points, the second in the opposite direction.
        const int i0 = std::max(r.BlockIFirst, 1), j0 = std::max(r.BlockJFirst, 1);
        // The upper bounds stay one below both the block's last index and GridZ's, and the lower
        // bounds are at least 1, so every neighbour i ± 1, j ± 1 stays inside GridZ.
        const int i1 = std::min<int>(r.BlockILast - 1, g.GridZ.hi1() - 1), j1 = std::min<int>(r.BlockJLast - 1, g.GridZ.hi2() - 1);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) smoothLevel(g, nk, i, j);
        for (int i = i1; i >= i0; --i)
            for (int j = j1; j >= j0; --j) smoothLevel(g, nk, i, j);
    }
}

}  // namespace vemto
