/*
 * Clears the cell counts of block 1 columns that no chain of wet neighbours links to a discharge
 * group. Bed cells listed by groups 1 to 9 seed a mark array. The marks then spread to wet
 * four-way neighbours in alternating sweeps, and the columns left unmarked get zero cells.
 */
#include "grid/wet_region.h"

#include <algorithm>
#include <cstddef>

#include "model/model.h"

namespace vemto {

namespace {

struct Block1 {
    int iFirst, iLast, jFirst, jLast;
};

}  // namespace

// The columns of block 1 reached through wet columns from the bed cells of the discharge
// groups' boundary columns, spread by forward and backward sweeps; every other column of block 1
// gets no cells.
void MarkConnectedWetCells(Model& m) {
    Grid& g = m.grid;
    auto& groups = m.bc.DischargeGroups;
    const auto& seeds1 = groups[1].GroupBedCells;
    // Group 1 must list at least one bed cell (element 0 is the count), else the cell counts stay
    // as they are.
    if (seeds1.empty() || seeds1[0] == 0) return;
    if (g.NoBlocks < 1 || !g.pointbed.allocated() || !g.GridNoCells.allocated()) return;

    // The mark array is grown only when it cannot index every bed cell 1..NoBedCells.
    if ((!g.Bconnected.allocated() || g.Bconnected.hi() < g.NoBedCells) &&
        !g.Bconnected.allocate(0, std::max<long>(bedCellArrayLength(m.par) - 1, g.NoBedCells)))
        failWith(m, "Error: no memory for the marks of the connected wet region\n", -1);
    for (long n = 0; n <= g.NoBedCells; ++n) g.Bconnected[n] = 0;

    auto isBedCell = [&](long n) { return n >= 1 && n <= g.NoBedCells; };
    for (int gr = 1; gr <= 9; ++gr) {
        const auto& list = groups[static_cast<std::size_t>(gr)].GroupBedCells;
        if (list.empty()) continue;
        // Element 0 counts the entries, and the clamp keeps reads inside the list: a count of 5 in
        // a list of size 3 reads 2 entries.
        const long count = std::clamp<long>(list[0], 0, static_cast<long>(list.size()) - 1);
        for (long e = 1; e <= count; ++e)
            if (isBedCell(list[static_cast<std::size_t>(e)])) g.Bconnected[list[static_cast<std::size_t>(e)]] = 1;
    }

    const BlockRecord& b = g.Blocks[1];
    const Block1 r{std::max(b.BlockIFirst, 0), std::min<int>(b.BlockILast, g.pointbed.hi1()),
                   std::max(b.BlockJFirst, 0), std::min<int>(b.BlockJLast, g.pointbed.hi2())};
    auto inMaps = [&](int i, int j) {
        return i >= 0 && j >= 0 && i <= g.pointbed.hi1() && j <= g.pointbed.hi2() && i <= g.GridNoCells.hi1() &&
               j <= g.GridNoCells.hi2();
    };
    auto bedCell = [&](int i, int j) { return g.pointbed(i, j); };
    // A neighbour joins only when it is a bed cell whose column still holds cells, so dry columns
    // stop the spread.
    auto markNeighbour = [&](int i, int j) {
        if (!inMaps(i, j)) return;
        const int n = bedCell(i, j);
        if (isBedCell(n) && g.GridNoCells(i, j) > 0) g.Bconnected[n] = 1;
    };
    auto spread = [&](int i, int j) {
        const int n = bedCell(i, j);
        if (!isBedCell(n) || g.Bconnected[n] != 1) return;
        markNeighbour(i + 1, j);
        markNeighbour(i - 1, j);
        markNeighbour(i, j + 1);
        markNeighbour(i, j - 1);
    };
    // A forward sweep carries marks towards higher i and j within one pass, and the backward sweep
    // carries them towards lower. A path that turns back needs further passes, so WetFillPasses
    // bounds how winding a connection can be.
    for (int pass = 0; pass < m.par.WetFillPasses; ++pass) {
        for (int j = r.jFirst; j <= r.jLast; ++j)
            for (int i = r.iFirst; i <= r.iLast; ++i) spread(i, j);
        for (int j = r.jLast; j >= r.jFirst; --j)
            for (int i = r.iLast; i >= r.iFirst; --i) spread(i, j);
    }
    for (int i = r.iFirst; i <= r.iLast; ++i)
        for (int j = r.jFirst; j <= r.jLast; ++j) {
            if (!inMaps(i, j)) continue;
            const int n = bedCell(i, j);
            // Unmarked columns, and map points without a bed cell, lose all their cells.
            if (!isBedCell(n) || g.Bconnected[n] != 1) g.GridNoCells(i, j) = 0;
        }
}

}  // namespace vemto
