#include "flow/surface/pressure_clamp.h"

#include "model/model.h"

namespace vemto {

void ClampPressure(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int j = p.ClampOptions[1];
    if (j == 0) return;
    // The reference column must be a column of the structured grid with cells; a line outside the
    // grid or a dry column would make cell 0 (pressure 0) the reference and clamp every cell.
    const int i = g.Blocks[1].BlockIFirst;
    if (i < 0 || i > p.NoGridLinesI + 1 || j < 0 || j > p.NoGridLinesJ + 1) return;
    const int ref = static_cast<int>(g.GridZ(i, j, 0));
    if (ref < 1 || ref > g.NoCells) return;
    Array1<double>& P = m.flow.Cpres;
    const double pref = P[ref];
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        if (P[c] > pref + 9810.0) P[c] = pref;
}

}  // namespace vemto
