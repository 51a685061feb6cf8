/*
 * Builds the channel models the flow tests start from: each constructor lets `configure` set the
 * parameters, sizes every model array in prepare, builds the channel grid and then computes the
 * geometry and the water columns in finish. A channel that cannot be built or a geometry pass that
 * ends with a code throws std::runtime_error. westGroup then fills a discharge group from the grid
 * that finish numbered.
 */
#include "flow/flow_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"

namespace vemto::test {

FlowCase::FlowCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure, double depth,
                   double dx, double dy) {
    prepare(ci, cj, n, configure);
    if (!buildChannel(m, ci, cj, n, depth, dx, dy)) throw std::runtime_error("channel not built");
    finish();
}

FlowCase::FlowCase(int ci, int cj, const std::function<int(int, int)>& cellsOf,
                   const std::function<void(Parameters&)>& configure) {
    // n is the tallest column over all (i, j), so the arrays sized in prepare fit every column;
    // with only dry columns n stays 0.
    int n = 0;
    for (int i = 1; i <= ci; ++i)
        for (int j = 1; j <= cj; ++j) n = std::max(n, cellsOf(i, j));
    prepare(ci, cj, n, configure);
    if (!buildChannel(m, ci, cj, cellsOf, [](int, int) { return 1.0; })) throw std::runtime_error("channel not built");
    finish();
}

void FlowCase::prepare(int ci, int cj, int n, const std::function<void(Parameters&)>& configure) {
    if (configure) configure(m.par);
    // Ten spare cells above the block's own cells; for example 3 x 2 columns of 2 cells give 22,
    // and 176 for the last two sizes.
    const int cells = ci * cj * n + 10;
    prepareModel(m, dir, GridSize{ci + 3, cj + 3, n + 2, cells, 8 * cells, 8 * cells});
}

void FlowCase::finish() {
    // metric runs through endCodeOf, so a code it ends with turns into an exception here instead
    // of ending the test process.
    if (endCodeOf(m, [](Model& x) { metric(x); })) throw std::runtime_error("geometry not computed");
    Grid& g = m.grid;
    g.CellRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = g.NoSurfaces;
    // Equation 1 with Cf on Cu is the state tests get when they set neither.
    m.eq.iEquation = 1;
    m.eq.Cf = m.flow.Cu;
    // Water columns in the order of their bottom cells.
    int col = 0;
    // A bed cell has no cell below; each is walked upward through Ccellt until 0, and Bdepth adds
    // twice each half height Ckdist.
    for (int b = 1; b <= g.NoCells; ++b) {
        if (g.Ccellb[b] != 0) continue;
        g.Bcellb[++col] = b;
        g.Barea[col] = g.Farea[g.Csurfb[b]];
        g.Bdepth[col] = 0.0;
        for (int c = b; c > 0; c = g.Ccellt[c]) {
            g.Cbedcell[c] = col;
            g.Bdepth[col] += 2.0 * g.Ckdist[c];
        }
    }
    g.NoBedCells = col;
}

void FlowCase::fill(Array1<double>& a, const std::function<double(int)>& f) {
    for (int c = 1; c <= m.grid.NoCells; ++c) a[c] = f(c);
}

bool FlowCase::interior(int c) const {
    const Grid& g = m.grid;
    for (const Array1<int>* nb : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb})
        if ((*nb)[c] == 0) return false;
    return true;
}

std::vector<double> FlowCase::copy(const Array1<double>& a, int n) {
    std::vector<double> v;
    // Element 0 is included, so index c of the vector is cell c.
    for (int i = 0; i <= n; ++i) v.push_back(a[i]);
    return v;
}

DischargeGroup& westGroup(Model& m, int gr, int inflow, double Q) {
    const Grid& g = m.grid;
    DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
    // Resetting first keeps a repeated call from adding the faces twice.
    d = DischargeGroup{};
    d.DgInflow = inflow;
    d.GroupQ = Q;
    for (int col = 1; col <= g.NoBedCells; ++col) {
        const int b = g.Bcellb[col];
        // Only columns with no west neighbour, those on the west boundary, give faces.
        if (g.Ccellw[b] != 0) continue;
        int top = b;
        while (g.Ccellt[top] != 0) top = g.Ccellt[top];
        // Faces go from the top cell down, with level 1 at the bed cell.
        for (int c = top; c >= 1; c = g.Ccellb[c]) {
            d.DgFaces.push_back(g.Csurfw[c]);
            d.DgFaceLevel.push_back(c - b + 1);
            d.GroupArea += g.Farea[g.Csurfw[c]];
        }
    }
    d.DgNoFaces = static_cast<int>(d.DgFaces.size());
    return d;
}

}  // namespace vemto::test
