// The fixed-level layouts: the columns are cut by the horizontal levels of G 3. Layouts 0 and 30
// move the bed of every grid point onto the level just below it and lay the columns out in flat
// layers (shared points); layouts 1 and 31 keep the bed, so the lower levels of a shallow corner
// meet on its bed. A box block is divided evenly from its box top down over its box depth.

#include <algorithm>
#include <cmath>

#include "grid/layout_access.h"
#include "grid/layout_variants.h"

namespace vemto {

namespace {

class FixedLevelLayout : public LayoutAccess {
public:
    FixedLevelLayout(Model& m, int b) : LayoutAccess(m, b) {
        const int a = m.par.GridAlgorithm;
        moveBed_ = a == 0 || a == 30;
    }

    int run() {
        if (blk_.BlockKFirst != 1)
            boxLevels();
        else if (moveBed_)
            levelsOnBedLevel();
        else
            levelsAboveBed();
        cellCounts();
        if (moveBed_ && blk_.BlockKFirst == 1) matchLevels();
        numberColumns(false);
        return buildCells();
    }

private:
    double level(int k) const {
        return k >= 0 && k < static_cast<int>(p_.zdistrib.size()) ? p_.zdistrib[static_cast<std::size_t>(k)] : 0.0;
    }

    // Layouts 0 and 30: the G 3 levels from the top down to the first one not above the bed,
    // which becomes the bed.
    void levelsOnBedLevel() {
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                clearCellIndex(i, j);
                int L = 0, k0 = 1;
                for (int k = nk_; k >= 1; --k) {
                    setZ(i, j, k, level(k));
                    ++L;
                    k0 = k;
                    if (!(level(k) - zb(i, j) >= 1e-8)) break;
                }
                setLevels(i, j, L);
                for (int k = 1; k <= k0; ++k) setZ(i, j, k, level(k0));
            }
    }

    // Layouts 1 and 31: the G 3 levels from the top down to the first one below the bed; the
    // levels from there down are put on the bed.
    void levelsAboveBed() {
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                clearCellIndex(i, j);
                const double bed = zb(i, j);
                int L = 0, k0 = 0;
                for (int k = nk_; k >= 2; --k) {
                    setZ(i, j, k, level(k));
                    ++L;
                    if (level(k) < bed + 1e-6) {
                        k0 = k;
                        break;
                    }
                }
                setLevels(i, j, L);
                for (int k = 2; k <= k0; ++k) setZ(i, j, k, bed);
            }
    }

    int boxCells() const { return std::clamp(blk_.BlockKLast, 0, nk_ - 1); }

    void boxLevels() {
        const int n = boxCells();
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                clearCellIndex(i, j);
                setLevels(i, j, n + 1);
                for (int k = nk_ - n; k <= nk_; ++k)
                    setZ(i, j, k, blk_.BlockBoxTop - (nk_ - k) * blk_.BlockBoxDepth / std::max(n, 1));
            }
    }

    // Half the cross product of the column's diagonals c1 -> c3 and c2 -> c4.
    double planArea(int i, int j) const {
        const double ax = x(gi(i, 3), gj(j, 3)) - x(gi(i, 1), gj(j, 1));
        const double ay = y(gi(i, 3), gj(j, 3)) - y(gi(i, 1), gj(j, 1));
        const double bx = x(gi(i, 4), gj(j, 4)) - x(gi(i, 2), gj(j, 2));
        const double by = y(gi(i, 4), gj(j, 4)) - y(gi(i, 2), gj(j, 2));
        return 0.5 * std::fabs(ax * by - ay * bx);
    }

    void cellCounts() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                if (blk_.BlockKFirst != 1) {
                    setCells(i, j, boxCells());
                    continue;
                }
                int n = std::max(maxCornerLevels(i, j) - 1, 0);
                if (moveBed_) {
                    if (outflagged(i, j)) n = 0;
                } else {
                    steepCut(i, j, n, std::sqrt(planArea(i, j)));
                }
                setCells(i, j, std::min(n, nk_ - 1));
            }
    }

    // Layouts 0 and 30: at every level of a column the four corners take the lowest of their
    // levels, so the column's faces are flat.
    void matchLevels() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int n = cells(i, j);
                for (int k = nk_; k >= nk_ - n && k >= 1; --k) {
                    double low = z(gi(i, 1), gj(j, 1), k);
                    for (int c = 2; c <= 4; ++c) low = std::min(low, z(gi(i, c), gj(j, c), k));
                    for (int c = 1; c <= 4; ++c) setZ(gi(i, c), gj(j, c), k, low);
                }
            }
    }

    int buildCells() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int n = cells(i, j);
                for (int k = nk_ - n + 1; k <= nk_; ++k) {
                    clearCellBuffer(m_);
                    planCorners(i, j);
                    for (int c = 1; c <= 4; ++c) {
                        g_.NewCellZ[c] = z(gi(i, c), gj(j, c), k - 1);
                        g_.NewCellZ[c + 4] = z(gi(i, c), gj(j, c), k);
                    }
                    auto& nb = g_.NewCellNeighbour;
                    nb[SideSouth] = cellAt(i, j - 1, k);
                    nb[SideEast] = cellAt(i + 1, j, k);
                    nb[SideNorth] = cellAt(i, j + 1, k);
                    nb[SideWest] = cellAt(i - 1, j, k);
                    nb[SideBottom] = cellAt(i, j, k - 1);
                    nb[SideTop] = k < nk_ ? cellAt(i, j, k + 1) : 0;
                    attachNeighbourSurfaces(i, j, k);
                    if (const int full = addBufferedCell(cellAt(i, j, k), i, j, k, moveBed_); full < 0) return full;
                }
            }
        return 0;
    }

    bool moveBed_ = false;
};

}  // namespace

int LayOutFixedLevelBlock(Model& m, int b) {
    FixedLevelLayout layout(m, b);
    return layout.run();
}

}  // namespace vemto
