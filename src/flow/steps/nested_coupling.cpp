#include "flow/steps/nested_coupling.h"

#include <algorithm>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "model/model.h"

namespace vemto {

namespace {

// The central coefficient of a value fixed in its equation.
constexpr double kFixed = 1e20;

struct Blocks {
    const Grid& g;
    int count() const { return lastBlock(g); }
    const BlockRecord& at(int b) const { return g.Blocks[static_cast<std::size_t>(b)]; }
    // Calls fn(c) for the cells of blocks first..last whose nest level passes `wanted`, blocks in
    // increasing order, cells in increasing order.
    template <class W, class F>
    void cells(int first, int last, W wanted, F fn) const {
        for (int b = first; b <= std::min(last, count()); ++b) {
            const BlockRecord& r = at(b);
            if (!wanted(r.BlockNestLevel)) continue;
            for (int c = std::max(r.BlockFirstCell, 1); c <= std::min(r.BlockLastCell, g.NoCells); ++c) fn(c);
        }
    }
    // The coarse cell at the place of fine cell c; 0 for none.
    int partner(int c) const { return cellOrZero(g, g.CnestPartner[c]); }
};

// Values 11 to 15: each fine cell scales its partner's central coefficient by 1 / (1 - F) and
// adds F times the fine value with the new coefficient to the partner's source. As F goes to 1
// the partner's equation tends to the fine value alone: from F = 1 on the partner takes the
// fine value as a fixed value (the last fine cell's, as in the limit), with no division by 1 - F.
void scalePartners(Model& m, const Blocks& blocks, double F) {
    EquationSystem& e = m.eq;
    const CellField& f = e.Cf;
    blocks.cells(1, blocks.count(), [](int nest) { return nest >= 1; }, [&](int c) {
        const int p = blocks.partner(c);
        if (p == 0) return;
        if (F >= 1.0) {
            e.Cap[p] = kFixed;
            e.Csource[p] = kFixed * f[c];
            return;
        }
        e.Cap[p] /= 1.0 - F;
        e.Csource[p] += F * f[c] * e.Cap[p];
    });
}

// Values 16 and 17: each fine cell adds its volume's share of the partner's central coefficient
// (as raised by the fine cells before it), with F times the fine value in the source.
void addVolumeShares(Model& m, const Blocks& blocks, double F, int minNest) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const CellField& f = e.Cf;
    blocks.cells(1, blocks.count(), [minNest](int nest) { return nest >= minNest; }, [&](int c) {
        const int p = blocks.partner(c);
        // A coarse cell without volume has no share to give.
        if (p == 0 || !(g.Cvolume[p] > 0.0)) return;
        const double d = g.Cvolume[c] * e.Cap[p] / g.Cvolume[p];
        e.Cap[p] += d;
        e.Csource[p] += F * d * f[c];
    });
}

// Value 18: the coarse cells named by nested-grid items are drawn to the mean of the items'
// outer-side values.
void drawToItemMeans(Model& m, const Blocks& blocks, double F) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const CellField& f = e.Cf;
    Array1<double>& P = e.NestSumP;
    Array1<double>& Q = e.NestSumQ;
    const bool several = blocks.count() >= 2;
    auto receives = [&g](int nest) { return nest < g.MaxNestLevel; };
    if (several) blocks.cells(1, blocks.count() - 1, receives, [&](int c) { P[c] = Q[c] = 0.0; });
    for (int n = 0; n < g.NoNestItems; ++n) {
        if (!g.NestItemSideCell.contains(n) || !g.NestEntryCell.contains(n, 0) || !g.NestEntryWeight.contains(n, 0))
            break;
        const int c = g.NestEntryCell(n, 0), s = g.NestItemSideCell[n];
        if (!(g.NestEntryWeight(n, 0) < -1e-20) || c <= 0 || s <= 0 || c > g.NoCells || s > g.NoCells) continue;
        P[c] += f[s];
        Q[c] += 1.0;
    }
    if (!several) return;
    blocks.cells(1, blocks.count() - 1, receives, [&](int c) {
        if (Q[c] > 0.5) e.Csource[c] += F * e.Cap[c] * (P[c] / Q[c] - f[c]);
    });
}

// Value 19: the share of a coarse cell's source that fine cells cover is replaced by the sum of
// their sources.
void replaceCoveredSources(Model& m, const Blocks& blocks) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    Array1<double>& P = e.NestSumP;
    Array1<double>& Q = e.NestSumQ;
    const bool several = blocks.count() >= 2;
    auto coarse = [](int nest) { return nest <= 0; };
    if (several) blocks.cells(1, blocks.count() - 1, coarse, [&](int c) { P[c] = Q[c] = 0.0; });
    blocks.cells(1, blocks.count(), [](int nest) { return nest >= 2; }, [&](int c) {
        const int p = blocks.partner(c);
        if (p == 0) return;
        P[p] += e.Csource[c];
        Q[p] += g.Cvolume[c];
    });
    if (!several) return;
    blocks.cells(1, blocks.count() - 1, coarse, [&](int c) {
        // A cell without volume has no covered share.
        if (g.Cvolume[c] > 0.0) e.Csource[c] = e.Csource[c] + P[c] - e.Csource[c] * Q[c] / g.Cvolume[c];
    });
}

}  // namespace

void CoupleNestedBlocks(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const Blocks blocks{g};
    const double F = p.BlockCouplingFactor;
    const int option = p.BlockCoupling;
    const bool partners = g.CnestPartner.allocated();
    const bool sums = m.eq.NestSumP.allocated() && m.eq.NestSumQ.allocated();
    if (option >= 11 && option <= 15) {
        if (partners) scalePartners(m, blocks, F);
    } else if (option == 16 || option == 17) {
        if (partners) addVolumeShares(m, blocks, F, option == 16 ? 1 : 2);
    } else if (option == 18) {
        if (sums && g.NestEntryCell.allocated() && g.NestEntryWeight.allocated()) drawToItemMeans(m, blocks, F);
    } else if (option == 19) {
        if (sums && partners) replaceCoveredSources(m, blocks);
    }
}

}  // namespace vemto
