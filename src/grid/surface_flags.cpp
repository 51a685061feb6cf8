/*
 * Gives every surface its flow flag Fflagflow (1 between two cells, -1 a wall, 0 neither) and its
 * sign Fsign. Later passes turn some walls or tiny faces into 0 and store the cell levels of
 * inflow faces. A last pass marks the cells that touch a wall. SetSurfaceFlags runs these in a
 * fixed order: the base flags must exist before the passes that reset them, and MarkWallCells
 * comes last so it sees only the final -1 flags.
 */
#include "grid/surface_flags.h"

#include <algorithm>
#include <cstddef>

#include "grid/cell_index.h"
#include "model/model.h"

namespace vemto {

namespace {

// The first rule that applies gives the flag; a cell number of 0 or less is an empty side.
int flowFlag(const Grid& g, const Parameters& p, int s) {
    // Cell numbers of 1 or more count as present.
    const bool has1 = g.Fcell1[s] >= 1, has2 = g.Fcell2[s] >= 1;
    const int t1 = g.Ftype1[s], t2 = g.Ftype2[s], W = p.WallLawSides;
    if (has1 && has2) return 1;
    // With WallLawSides 5, only an open top face (no cell above) is a wall, and every other
    // one-sided face gets 0.
    if (W == 5) return t1 == SideTop && !has2 ? -1 : 0;
    // Otherwise an open top face is a wall only under WallLawSides 4.
    if (t1 == SideTop && !has2 && W != 4) return 0;
    if (t2 == SideBottom && !has1) return -1;
    // A small one-sided face that is not a bed face carries neither flow nor a wall.
    if (g.Farea[s] < p.MinFaceArea) return 0;
    // WallLawSides 0, 3 and 4 make every remaining one-sided face a wall, but 1 does so only when
    // Ftype1 is 0 and Ftype2 is SideBottom. For example, W = 1, Fcell1 5, Fcell2 0 and Ftype1
    // SideEast give 0.
    if (W == 0 || W == 3 || W == 4 || (W == 1 && t1 == 0 && t2 == SideBottom)) return -1;
    return 0;
}

void flagsAndSigns(Model& m) {
    Grid& g = m.grid;
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        g.Fflagflow[s] = flowFlag(g, m.par, s);
        const int t2 = g.Ftype2[s];
        // Fsign is +1 when the second cell sees the face as its south, west or bottom side, and -1
        // otherwise.
        g.Fsign[s] = (t2 == SideSouth || t2 == SideWest || t2 == SideBottom) ? 1 : -1;
    }
}

// The column (i, j) from its bottom cell upward.
template <class Visit>
void walkColumn(const Grid& g, long i, long j, Visit&& visit) {
    if (i < g.GridZ.lo1() || i > g.GridZ.hi1() || j < g.GridZ.lo2() || j > g.GridZ.hi2()) return;
    // GridZ(i, j, 0) holds the bottom cell number, and the step cap ends the walk after NoCells
    // cells even if the Ccellt links loop.
    int c = static_cast<int>(g.GridZ(i, j, 0));
    for (int steps = 0; isCell(g, c) && steps < g.NoCells; ++steps) {
        visit(c);
        c = g.Ccellt[c];
    }
}

// A partition of a larger run exchanges water with its neighbours across the first and last
// grid lines of block 1: those sides are no walls.
void openPartitionSides(Model& m) {
    Grid& g = m.grid;
    // Only the west faces of column BlockIFirst and the east faces of BlockILast are opened, and
    // only walls (-1) change.
    if (m.par.MpiNumber <= 0 || g.NoBlocks < 1 || !g.GridZ.allocated()) return;
    const BlockRecord& b = g.Blocks[1];
    auto open = [&](int s) {
        if (isSurface(g, s) && g.Fflagflow[s] < 0) g.Fflagflow[s] = 0;
    };
    for (long j = b.BlockJFirst; j <= b.BlockJLast; ++j)
        walkColumn(g, b.BlockIFirst, j, [&](int c) { open(g.Csurfw[c]); });
    for (long j = b.BlockJFirst; j <= b.BlockJLast; ++j)
        walkColumn(g, b.BlockILast, j, [&](int c) { open(g.Csurfe[c]); });
}

// Removes the neighbour link of cell c across its side `type` (1 to 4).
void unlink(Grid& g, int c, int type) {
    switch (type) {
        case SideSouth: g.Ccells[c] = 0; break;
        case SideEast: g.Ccelle[c] = 0; break;
        case SideNorth: g.Ccelln[c] = 0; break;
        case SideWest: g.Ccellw[c] = 0; break;
        default: break;
    }
}

void cutTinyFaces(Model& m) {
    Grid& g = m.grid;
    // Only grid-arm options 5 and 6 cut faces.
    if (m.par.GridArmOption2 != 5 && m.par.GridArmOption2 != 6) return;
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s], t1 = g.Ftype1[s], t2 = g.Ftype2[s];
        // Only lateral faces between two cells that are smaller than MinFaceArea are cut. Both
        // cells lose their link across the face, and the face loses its cells and its flow.
        if (!(g.Farea[s] < m.par.MinFaceArea) || c1 < 1 || c2 < 1) continue;
        if (t1 == SideBottom || t1 == SideTop || t2 == SideBottom || t2 == SideTop) continue;
        unlink(g, c1, t1);
        g.Fflagflow[s] = 0;
        g.Fcell1[s] = 0;
        unlink(g, c2, t2);
        g.Fcell2[s] = 0;
    }
}

void openNestItems(Model& m) {
    Grid& g = m.grid;
    if (!g.NestItemSurface.allocated() || !g.NestItemBlock.allocated()) return;
    // The loop stops at the smallest of NoNestItems and the two array ends.
    const long last = std::min<long>(g.NoNestItems, std::min(g.NestItemSurface.hi(), g.NestItemBlock.hi()));
    for (long k = 1; k <= last; ++k) {
        const int s = g.NestItemSurface[k], b = g.NestItemBlock[k];
        if (!isSurface(g, s)) continue;
        const bool bottom = g.Ftype1[s] == SideBottom || g.Ftype2[s] == SideBottom;
        const bool fromDepth = b >= 1 && b < static_cast<int>(g.Blocks.size()) &&
                               g.Blocks[static_cast<std::size_t>(b)].BlockKFirst == 1;
        // A nest item's face keeps its flag only when it is a bed face of a block starting at
        // level 1, and every other one becomes 0.
        if (!(bottom && fromDepth)) g.Fflagflow[s] = 0;
    }
}

// The faces of a group's list that exist on this grid (a list read from a file may be longer
// than what it stores, or name surfaces of another grid).
int storedFaces(const DischargeGroup& d) {
    return std::clamp(d.DgNoFaces, 0, static_cast<int>(d.DgFaces.size()));
}

void openGroupFaces(Model& m) {
    Grid& g = m.grid;
    // Groups 1 to 9 are read, and entry 0 is not used here.
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        const int n = storedFaces(d);
        for (int k = 0; k < n; ++k) {
            const int s = d.DgFaces[static_cast<std::size_t>(k)];
            if (isSurface(g, s)) g.Fflagflow[s] = 0;
        }
    }
}

void inflowColumnCounts(Model& m) {
    Grid& g = m.grid;
    if (m.par.MetricOption174 <= 0 && m.bc.InflowMaxI <= 0) return;
    for (int gr = 1; gr <= 9; ++gr) {
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        const int n = storedFaces(d);
        if (n < 1 || d.DgInflow != 1) continue;
        if (d.DgFaceLevel.size() < static_cast<std::size_t>(n)) d.DgFaceLevel.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const int s = d.DgFaces[static_cast<std::size_t>(k)];
            int level = 0;
            if (isSurface(g, s)) {
                const int c = g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s];
                if (isCell(g, c)) {
                    level = 1;
                    // The level counts the cell and every cell below it, so a face whose cell has
                    // two cells beneath stores 3. A level of 0 means no valid surface or cell, and
                    // the NoCells cap ends a looping Ccellb chain.
                    for (int below = g.Ccellb[c]; isCell(g, below) && level <= g.NoCells; below = g.Ccellb[below])
                        ++level;
                }
            }
            d.DgFaceLevel[static_cast<std::size_t>(k)] = level;
        }
    }
}

}  // namespace

bool searchWallSurfaces(const Grid& g, int c) {
    for (const Array1<int>* side : {&g.Csurfe, &g.Csurfw, &g.Csurfs, &g.Csurfn, &g.Csurft, &g.Csurfb})
        if (g.Fflagflow[(*side)[c]] == -1) return true;
    return false;
}

void MarkWallCells(Grid& g) {
    const int n = std::max(g.NoCells, 0);
    // CwallCell gets NoCells + 1 entries, starting from cell 0, and is rebuilt from scratch on
    // each call.
    g.CwallCell.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int c = 0; c <= n; ++c) g.CwallCell[static_cast<std::size_t>(c)] = searchWallSurfaces(g, c) ? 1 : 0;
}

void SetSurfaceFlags(Model& m) {
    flagsAndSigns(m);
    openPartitionSides(m);
    cutTinyFaces(m);
    openNestItems(m);
    openGroupFaces(m);
    inflowColumnCounts(m);
    MarkWallCells(m.grid);
}

}  // namespace vemto
