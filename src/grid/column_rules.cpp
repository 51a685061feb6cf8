#include "grid/column_rules.h"

#include <algorithm>
#include <array>

#include "model/model.h"

namespace vemto {

namespace {

// Passes of the dead-end rule, and the most passes of the island rule.
constexpr int kDeadEndPasses = 30;
constexpr int kIslandPasses = 30;


class Rules {
public:
    explicit Rules(Model& m) : g_(m.grid), p_(m.par), nk_(m.par.NoGridLinesK) {
        A_ = p_.MinDepths[0];
        B_ = p_.MinDepths[1];
    }

    int cells(long x, long y) const { return g_.GridNoCells.contains(x, y) ? g_.GridNoCells(x, y) : 0; }
    void setCells(long x, long y, int n) {
        if (g_.GridNoCells.contains(x, y)) g_.GridNoCells(x, y) = n;
    }
    bool wet(long x, long y) const { return cells(x, y) > 0; }
    int levels(long x, long y) const { return g_.GridNoLevels.contains(x, y) ? g_.GridNoLevels(x, y) : 0; }
    void setLevels(long x, long y, int n) {
        if (g_.GridNoLevels.contains(x, y)) g_.GridNoLevels(x, y) = n;
    }
    bool hasLevels(long x, long y) const {
        const Array3<double>& z = g_.GridZ;
        return z.allocated() && x >= z.lo1() && x <= z.hi1() && y >= z.lo2() && y <= z.hi2() && nk_ >= 1 &&
               nk_ <= z.hi3();
    }
    double depth(long x, long y) const { return hasLevels(x, y) ? g_.GridZ(x, y, nk_) - g_.GridZ(x, y, 1) : 0.0; }
    // The bed of grid point p comes to lie at least d below its top level.
    void deepen(long x, long y, double d) {
        if (hasLevels(x, y)) g_.GridZ(x, y, 1) = std::min(g_.GridZ(x, y, 1), g_.GridZ(x, y, nk_) - d);
    }

    // Corner depths and level counts of column (x, y): corners (x-1, y-1), (x, y-1), (x, y),
    // (x-1, y).
    double depthSum(long x, long y) const {
        return depth(x - 1, y - 1) + depth(x, y - 1) + depth(x, y) + depth(x - 1, y);
    }

    // A side is connected when the column beyond it is wet and one of the side's two corners has
    // two levels or more.
    bool connected(long nx, long ny, long ax, long ay, long bx, long by) const {
        return wet(nx, ny) && (levels(ax, ay) >= 2 || levels(bx, by) >= 2);
    }
    int connectedSides(long x, long y) const {
        return connected(x + 1, y, x, y, x, y - 1) + connected(x - 1, y, x - 1, y - 1, x - 1, y) +
               connected(x, y + 1, x, y, x - 1, y) + connected(x, y - 1, x - 1, y - 1, x, y - 1);
    }

    Grid& g_;
    const Parameters& p_;
    int nk_;
    double A_ = 0.0, B_ = 0.0;
};

template <class F>
void forColumns(int i0, int i1, int j0, int j1, F&& f) {
    for (int y = j0; y <= j1; ++y)
        for (int x = i0; x <= i1; ++x) f(x, y);
}

// Channel deepening of F 159's second value over the grid lines between two wet columns.
void deepenChannels(Rules& r, int i0, int i1, int j0, int j1) {
    const int option = r.p_.GridArmOption;
    if (option != 1 && !(option >= 4 && option <= 8)) return;
    const double A = option == 8 ? r.B_ : r.A_;
    auto s = [&](long x, long y) { return r.depthSum(x, y) / 16.0; };
    // One line between columns c1 (lower index) and c2, with end points p1, p2 and the columns
    // beyond c1 and c2 on the far sides.
    auto line = [&](long c1x, long c1y, long c2x, long c2y, long p1x, long p1y, long p2x, long p2y,
                    long b1x, long b1y, long b2x, long b2y) {
        if (!r.wet(c1x, c1y) || !r.wet(c2x, c2y)) return;
        const double d1 = r.depth(p1x, p1y), d2 = r.depth(p2x, p2y);
        double target = 0.0;
        bool act = false;
        switch (option) {
            case 1: act = d1 + d2 < 1.6 * A; target = 0.8 * A; break;
            case 4: act = d1 + d2 < 4.0 * A; target = 2.0 * A; break;
            case 7: act = d1 + d2 < r.B_; target = r.B_; break;
            case 6: target = std::max(s(c2x, c2y), std::max(s(c1x, c1y), A)); act = 0.5 * (d1 + d2) < target; break;
            default: {  // 5 and 8
                const double s1 = s(c1x, c1y), s2 = s(c2x, c2y);
                const double g1 = (!r.wet(b1x, b1y) && r.cells(c1x, c1y) == 1 && s1 > A) ? s1 : A;
                target = (!r.wet(b2x, b2y) && r.cells(c2x, c2y) == 1 && s2 > g1) ? s2 : g1;
                act = 0.5 * (d1 + d2) < target;
                break;
            }
        }
        if (!act) return;
        for (auto [px, py] : {std::array<long, 2>{p1x, p1y}, std::array<long, 2>{p2x, p2y}})
            if (option != 8 || r.levels(px, py) > 1) r.deepen(px, py, target);
    };
    for (int y = j0; y <= j1 - 1; ++y)
        for (int x = i0; x <= i1; ++x) line(x, y, x, y + 1, x - 1, y, x, y, x, y - 1, x, y + 2);
    for (int y = j0; y <= j1; ++y)
        for (int x = i0; x <= i1 - 1; ++x) line(x, y, x + 1, y, x, y - 1, x, y, x - 1, y, x + 2, y);
}

}  // namespace

void RemoveDryColumns(Model& m, int i0, int i1, int j0, int j1) {
    Rules r(m);
    const Parameters& p = m.par;

    // Dry-sum and mean-depth rules.
    if (p.GridAlgorithm == 111 || p.GridAlgorithm == 113)
        forColumns(i0, i1, j0, j1, [&](int x, int y) {
            if (r.wet(x, y) && r.depthSum(x, y) < 0.0) r.setCells(x, y, 0);
        });
    if (p.GridAlgorithm == 112)
        forColumns(i0, i1, j0, j1, [&](int x, int y) {
            if (r.wet(x, y) && r.depthSum(x, y) * 0.25 < p.DryDepthLimit) r.setCells(x, y, 0);
        });

    // Diagonal-dry rule.
    if (p.OptionF380 == 1)
        forColumns(i0, i1, j0, j1, [&](int x, int y) {
            if (!r.wet(x, y)) return;
            if ((r.depth(x, y) < 0.0 && r.depth(x - 1, y - 1) < 0.0) ||
                (r.depth(x - 1, y) < 0.0 && r.depth(x, y - 1) < 0.0))
                r.setCells(x, y, 0);
        });

    // Shallow-side rule: a column with three or more single-level corners dries out next to a
    // dry column whose shared side has two single-level corners.
    if (p.DryColumnOption == 5)
        forColumns(i0, i1, j0, j1, [&](int x, int y) {
            if (!r.wet(x, y)) return;
            auto low = [&](long px, long py) { return r.levels(px, py) < 2; };
            const int lowCorners = low(x - 1, y - 1) + low(x, y - 1) + low(x, y) + low(x - 1, y);
            if (lowCorners < 3) return;
            const bool east = !r.wet(x + 1, y) && low(x, y) && low(x, y - 1);
            const bool west = !r.wet(x - 1, y) && low(x - 1, y - 1) && low(x - 1, y);
            const bool north = !r.wet(x, y + 1) && low(x, y) && low(x - 1, y);
            const bool south = !r.wet(x, y - 1) && low(x - 1, y - 1) && low(x, y - 1);
            if (east || west || north || south) r.setCells(x, y, 0);
        });

    // Dead-end rule: always its full number of passes.
    if (p.SlideGapOption == 1)
        for (int pass = 0; pass < kDeadEndPasses; ++pass)
            forColumns(i0, i1, j0, j1, [&](int x, int y) {
                if (r.connectedSides(x, y) <= 1) r.setCells(x, y, 0);
            });

    // Island rule: until a pass changes nothing.
    if (p.DryColumnOption == 1 || p.DryColumnOption >= 5) {
        auto wetSum = [&] {
            long sum = 0;
            forColumns(i0, i1, j0, j1, [&](int x, int y) {
                if (r.wet(x, y)) sum += r.cells(x, y);
            });
            return sum;
        };
        long before = wetSum();
        for (int pass = 0; pass < kIslandPasses; ++pass) {
            forColumns(i0, i1, j0, j1, [&](int x, int y) {
                if (r.wet(x, y) && r.connectedSides(x, y) == 0) r.setCells(x, y, 0);
            });
            const long after = wetSum();
            if (after == before) break;
            before = after;
        }
    }

    deepenChannels(r, i0, i1, j0, j1);

    // Corner deepening.
    if (p.GridArmOption2 == 1)
        forColumns(i0, i1, j0, j1, [&](int x, int y) {
            if (!r.wet(x, y)) return;
            const long cx[4] = {x, x - 1, x - 1, x}, cy[4] = {y, y, y - 1, y - 1};
            for (int c = 0; c < 4; ++c)
                if (r.levels(cx[c], cy[c]) > 1) r.deepen(cx[c], cy[c], r.B_);
        });

    // Corner cut: a single column reaching into dry land with one deep corner.
    if (p.DryColumnRule > 0)
        forColumns(i0, i1, j0, j1, [&](int x, int y) {
            if (!r.wet(x, y)) return;
            struct Test {
                long ax, ay, bx, by;  // the two dry neighbour columns
                long cx, cy;          // the corner between them
            };
            const Test tests[4] = {
                {x + 1, y, x, y + 1, x, y},
                {x - 1, y, x, y - 1, x - 1, y - 1},
                {x + 1, y, x, y - 1, x, y - 1},
                {x - 1, y, x, y + 1, x - 1, y},
            };
            const long px[4] = {x - 1, x, x, x - 1}, py[4] = {y - 1, y - 1, y, y};
            for (const Test& t : tests) {
                if (r.wet(t.ax, t.ay) || r.wet(t.bx, t.by) || r.levels(t.cx, t.cy) <= 2) continue;
                bool othersLow = true;
                for (int c = 0; c < 4; ++c)
                    if (!(px[c] == t.cx && py[c] == t.cy) && r.levels(px[c], py[c]) >= 3) othersLow = false;
                if (!othersLow) continue;
                r.setLevels(t.cx, t.cy, 2);
                r.setCells(x, y, 1);
            }
        });
}

}  // namespace vemto
