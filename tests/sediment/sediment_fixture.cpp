/*
 * Builds sediment test cases on the flow fixture. The constructor links each plan column's bottom
 * cell to its bed cell, makes block 1's bed active over every bed cell, and fills bed layers 0 and
 * 1. flow() then sets one velocity and turbulence value in every cell, and sizes() returns the
 * configure callback for diameters and fall velocities.
 */
#include "sediment/sediment_fixture.h"

namespace vemto::test {

SedimentCase::SedimentCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure, double depth,
                           const std::vector<double>& fractions)
    : FlowCase(ci, cj, n, configure, depth) {
    Grid& g = m.grid;
    for (int i = 1; i <= ci; ++i)
        for (int j = 1; j <= cj; ++j) {
            const int c = static_cast<int>(g.GridZ(i, j, 0));
            // A plan column whose layer-0 entry is zero or negative has no bottom cell, so it gets
            // no bed cell.
            if (c <= 0) continue;
            const int b = g.Cbedcell[c];
            g.Bi[b] = i;
            g.Bj[b] = j;
            g.pointbed(i, j) = b;
        }
    BlockRecord& r = g.Blocks[1];
    r.BlockBedActive = 1;
    r.BlockFirstBedCell = 1;
    r.BlockLastBedCell = g.NoBedCells;
    m.sed.FirstBedCell = 1;  // the range of the loop's start-up
    m.sed.LastBedCell = g.NoBedCells;
    const int sizes = m.par.NoSizes;
    for (int b = 1; b <= g.NoBedCells; ++b)
        for (int l = 0; l <= 1; ++l) {
            // Index 0 is the layer thickness. Indices 1..sizes are fractions: four sizes with no
            // fractions give 0.25 each. A non-empty vector needs at least NoSizes entries.
            m.bed.BSedDistrib(l, 0, b) = 1.0;
            for (int k = 1; k <= sizes; ++k)
                m.bed.BSedDistrib(l, k, b) =
                    fractions.empty() ? 1.0 / sizes : fractions[static_cast<std::size_t>(k - 1)];
        }
}

void SedimentCase::flow(double u, double v, double shear) {
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        m.flow.Cu[c] = u;
        m.flow.Cv[c] = v;
        // Turbulent kinetic energy is derived from shear, so 3 Pa gives 0.01.
        m.flow.Ckinen[c] = shear / 300.0;
    }
}

int SedimentCase::cell(int i, int j) const { return static_cast<int>(m.grid.GridZ(i, j, 0)); }
int SedimentCase::column(int i, int j) const { return m.grid.pointbed(i, j); }

std::function<void(Parameters&)> sizes(const std::vector<double>& d, const std::vector<double>& w) {
    return [d, w](Parameters& p) {
        p.NoSizes = static_cast<int>(d.size());
        for (std::size_t k = 0; k < d.size(); ++k) {
            p.SedDiameter[k + 1] = d[k];
            // Sizes beyond w's length get fall velocity 0.01. The parameter arrays are indexed
            // from 1.
            p.FallVelocity[k + 1] = k < w.size() ? w[k] : 0.01;
        }
    };
}

}  // namespace vemto::test
