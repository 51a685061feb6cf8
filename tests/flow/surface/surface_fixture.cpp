/*
 * Builds the water-column maps of block 1 and a hydrostatic lake at rest; topCell follows Ccellt
 * up from the bottom cell stored in GridZ(i, j, 0), and prepareColumns uses it to find each
 * column's water level.
 */
#include "flow/surface/surface_fixture.h"

namespace vemto::test {

void prepareColumns(Model& m) {
    Grid& g = m.grid;
    const BlockRecord& r = g.Blocks[1];
    for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
            // GridZ at level 0 holds the column's bottom cell index; 0 or less means no column,
            // which is skipped.
            const int bottom = static_cast<int>(g.GridZ(i, j, 0));
            if (bottom <= 0) continue;
            const int bed = g.Cbedcell[bottom];
            g.pointbed(i, j) = bed;
            g.Bi[bed] = i;
            g.Bj[bed] = j;
            const int top = topCell(m, i, j);
            const double zs = g.Czcenter[top] + g.Ckdist[top];
            for (int c = bottom; c > 0; c = g.Ccellt[c]) {
                // With zs = 0, a cell centred at -0.75 m gets 9810 x 0.75 = 7357.5 Pa.
                m.flow.Cpres[c] = 9810.0 * (zs - g.Czcenter[c]);
                m.flow.Cu[c] = m.flow.Cv[c] = m.flow.Cw[c] = 0.0;
            }
        }
}

int topCell(const Model& m, int i, int j) {
    int c = static_cast<int>(m.grid.GridZ(i, j, 0));
    while (c > 0 && m.grid.Ccellt[c] > 0) c = m.grid.Ccellt[c];
    return c;
}

}  // namespace vemto::test
