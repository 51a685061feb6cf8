/*
 * Fills the term context for one assembly, hands out component values with a zero field for
 * numbers that name no component, reads the light and air-temperature series, and walks each water
 * column down from its surface cell to set cell depths.
 */
#include "waterquality/wq_rules.h"

namespace vemto::wq {

TermContext::TermContext(Model& model) : m(model) {
    comp = m.eq.iEquation - 8;
    dt = m.par.TimeStep;
    // At least 1, so exponentialStep never divides by zero.
    n = std::max(m.par.InnerIterMax, 1);
    Csource = m.eq.Csource.data();
    Cap = m.eq.Cap.data();
    const std::size_t cells = static_cast<std::size_t>(m.grid.NoCells) + 1;
    // Grown, never shrunk, so the zero field covers every cell index.
    if (m.wq.ZeroField.size() < cells) m.wq.ZeroField.assign(cells, 0.0);
    own = values(comp);
    auto& mine = m.wq.ComponentRecords;
    // Rebuilt for each context; records() reads this shared list.
    mine.clear();
    const int records = std::min<int>(m.par.NoQRecords, static_cast<int>(m.par.QRecords.size()));
    for (int k = 0; k < records; ++k)
        if (m.par.QRecords[static_cast<std::size_t>(k)].component == comp) mine.push_back(k);
}

const double* TermContext::values(int k) const {
    const auto& C = m.wq.Ccomponent;
    if (k < 0 || k >= m.par.NoComponents || !C.contains(k, m.grid.NoCells)) return m.wq.ZeroField.data();
    return &C(k, 0);
}

double lightAt(const Model& m) {
    if (!m.bc.TimeiWqValue2.allocated()) return 0.0;
    return seriesAt(m, [&](int r) { return m.bc.TimeiWqValue2[r]; });
}

double airTemperatureAt(const Model& m) {
    if (!m.bc.TimeiWqValue1.allocated()) return 0.0;
    return seriesAt(m, [&](int r) { return m.bc.TimeiWqValue1[r]; });
}

void computeCellDepths(Model& m) {
    const Grid& g = m.grid;
    auto& D = m.wq.CellDepth;
    if (D.size() < static_cast<std::size_t>(g.NoCells) + 1) D.assign(static_cast<std::size_t>(g.NoCells) + 1, 0.0);
    // A cell that no walk from a surface cell reaches keeps its own half height.
    for (int c = 1; c <= g.NoCells; ++c) D[static_cast<std::size_t>(c)] = g.Ckdist[c];
    for (int top = 1; top <= g.NoCells; ++top) {
        if (g.Ccellt[top] > 0) continue;
        double above = 0.0;
        int c = top;
        // The walk takes at most NoCells steps and ends where Ccellb leaves 1..NoCells.
        for (int steps = 0; steps < g.NoCells && c >= 1 && c <= g.NoCells; ++steps) {
            // Ckdist is a half height: with halves 0.5 then 1.0 down a column, the depths are 0.5
            // and 1.0 + 1.0 = 2.0.
            D[static_cast<std::size_t>(c)] = above + g.Ckdist[c];
            above += 2.0 * g.Ckdist[c];
            c = g.Ccellb[c];
        }
    }
}

}  // namespace vemto::wq
