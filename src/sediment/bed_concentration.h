// Bed concentrations and bed load of the sediment size fractions: the potential bed concentration
// of every size at every water column by the transport formulas, with bed forms and roughness.
#pragma once

#include <algorithm>
#include <cstddef>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

// The potential bed concentration BpotentialConc of every size at every wet column of the blocks
// with an active bed, by the family of F 84; also Bd90, BbedFormHeight and Broughness.
void concRijn(Model& m);

// Inflow bottom cells of the inflow groups take k from their inward neighbour (F 320).
void CopyInflowBedKinen(Model& m);

// One wet water column as the bed-concentration routines see it.
struct BedColumn {
    int b = 0, c = 0, i = 0, j = 0;
    int t = 1;                // top bed layer
    int nd = 0;               // dry side columns
    double h = 0.0;           // depth: twice the half heights of the column
    double d90 = 0.0, d50 = 0.0, dm = 0.0;
    double top = 0.0;         // thickness of the top layer
    double bottom = 0.0;      // thickness of layer 0
    double f[kMaxSizeEntries] = {};  // top-layer fractions of sizes 1..NoSizes
};

// Which routine's texts the fraction checks write.
enum class FractionCheckTexts { Formula, Library };

// Fills `col` for bed cell b of block r (bottom cell above 0) and writes the fraction checks;
// stores Bd90.
void prepareBedColumn(Model& m, const BlockRecord& r, int b, BedColumn& col, FractionCheckTexts texts);

// Calls f(block record, bed cell) for every bed cell with a bottom cell of every block whose bed
// is active, blocks in order.
template <class F>
void forEachActiveBedCell(Model& m, F&& f) {
    const Grid& g = m.grid;
    const int last = lastBlock(g);
    for (int n = 1; n <= last; ++n) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(n)];
        if (r.BlockBedActive != 1) continue;
        for (int b = r.BlockFirstBedCell; b <= r.BlockLastBedCell && b > 0; ++b)
            if (g.Bcellb[b] > 0) f(r, b);
    }
}

}  // namespace vemto
