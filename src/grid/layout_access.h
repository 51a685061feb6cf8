// Guarded access to the structured maps for the layouts of one block: reads outside a map give 0
// and writes outside it are dropped, so a layout may look one line beyond its block freely.
#pragma once

#include <algorithm>
#include <cmath>

#include "grid/cell_builder.h"
#include "model/model.h"

namespace vemto {

// The corner grid points of column (i, j), corners 1..4 (c1 = (i - 1, j - 1) .. c4 = (i - 1, j)).
inline constexpr int kLayoutCornerDi[5] = {0, -1, 0, 0, -1};
inline constexpr int kLayoutCornerDj[5] = {0, -1, -1, 0, 0};

class LayoutAccess {
public:
    LayoutAccess(Model& m, int b)
        : m_(m), g_(m.grid), p_(m.par), b_(b), blk_(m.grid.Blocks[static_cast<std::size_t>(b)]),
          nk_(m.par.NoGridLinesK) {
        IF_ = std::max(blk_.BlockIFirst, 1);
        IL_ = std::min<int>(blk_.BlockILast, g_.GridX.allocated() ? static_cast<int>(g_.GridX.hi1()) : 0);
        JF_ = std::max(blk_.BlockJFirst, 1);
        JL_ = std::min<int>(blk_.BlockJLast, g_.GridX.allocated() ? static_cast<int>(g_.GridX.hi2()) : 0);
    }

protected:
    double x(long i, long j) const { return g_.GridX.contains(i, j) ? g_.GridX(i, j) : 0.0; }
    double y(long i, long j) const { return g_.GridY.contains(i, j) ? g_.GridY(i, j) : 0.0; }
    double z(long i, long j, long k) const { return g_.GridZ.contains(i, j, k) ? g_.GridZ(i, j, k) : 0.0; }
    void setZ(long i, long j, long k, double v) {
        if (g_.GridZ.contains(i, j, k)) g_.GridZ(i, j, k) = v;
    }
    double zb(long i, long j) const { return z(i, j, 1); }
    double zs(long i, long j) const { return z(i, j, nk_); }
    double depth(long i, long j) const { return zs(i, j) - zb(i, j); }
    int levels(long i, long j) const { return g_.GridNoLevels.contains(i, j) ? g_.GridNoLevels(i, j) : 0; }
    void setLevels(long i, long j, int v) {
        if (g_.GridNoLevels.contains(i, j)) g_.GridNoLevels(i, j) = v;
    }
    int cells(long i, long j) const { return g_.GridNoCells.contains(i, j) ? g_.GridNoCells(i, j) : 0; }
    void setCells(long i, long j, int n) {
        if (g_.GridNoCells.contains(i, j)) g_.GridNoCells(i, j) = std::clamp(n, 0, nk_);
    }
    int cellAt(long i, long j, long k) const {
        return g_.GridCellIndex.contains(i, j, k) ? g_.GridCellIndex(i, j, k) : 0;
    }
    void setCellAt(long i, long j, long k, int c) {
        if (g_.GridCellIndex.contains(i, j, k)) g_.GridCellIndex(i, j, k) = c;
    }
    bool outflagged(long i, long j) const { return g_.GridOutflag.contains(i, j) && g_.GridOutflag(i, j) != 0; }
    bool inBlock(long i, long j) const { return i >= IF_ && i <= IL_ && j >= JF_ && j <= JL_; }
    long gi(long i, int c) const { return i + kLayoutCornerDi[c]; }
    long gj(long j, int c) const { return j + kLayoutCornerDj[c]; }

    // Clears the cell index of grid point (i, j) at levels 1..nk.
    void clearCellIndex(long i, long j) {
        for (int k = 1; k <= nk_; ++k) setCellAt(i, j, k, 0);
    }
    // The largest level count of the four corners of column (i, j), and their sum.
    int maxCornerLevels(int i, int j) const {
        int L = 0;
        for (int c = 1; c <= 4; ++c) L = std::max(L, levels(gi(i, c), gj(j, c)));
        return L;
    }
    int sumCornerLevels(int i, int j) const {
        int L = 0;
        for (int c = 1; c <= 4; ++c) L += levels(gi(i, c), gj(j, c));
        return L;
    }
    // Level count 1 or 2 by the two F 94 depths; 0 when the depth reaches beyond them.
    int levelsByF94(double d) const {
        if (d < p_.MinDepths[0]) return 1;
        if (d < p_.MinDepths[1]) return 2;
        return 0;
    }
    // int(factor x (d / ScannedMaxDepth)^exponent) for a ratio that may be negative, infinite or
    // not a number: 0 for no depth, at most nk.
    int depthLawCount(double factor, double d, double exponent) const {
        const double ratio = d / g_.ScannedMaxDepth;
        if (!(ratio > 0.0)) return 0;
        const double v = factor * std::pow(ratio, exponent);
        if (!(v > 0.0)) return 0;
        return v >= nk_ ? nk_ : static_cast<int>(v);
    }
    // Clears the cell index of every grid point of the block and sets its level count to
    // levelsOf(its depth), at most nk.
    template <class LevelsOf>
    void countLevels(LevelsOf levelsOf) {
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                clearCellIndex(i, j);
                setLevels(i, j, std::min(levelsOf(depth(i, j)), nk_));
            }
    }
    // The steep cut of the columns of layouts 1, 14, 15 and 31: n decreases by up to the spread of
    // the corner level counts when the deepest corner lies deeper than the column is wide.
    // Returns the number of cells removed.
    int steepCut(int i, int j, int& n, double h) const;

    // Numbers the cells of the block's columns, j outer, i inner: a column of n cells gets its
    // lowest number in GridZ level 0 and consecutive numbers from the bottom up, at levels
    // 2 .. n + 1 (`fromLevel2`) or at its top levels nk - n + 1 .. nk. The cells are numbered
    // before any is built, so the running number is not NoCells (the capacity test reads that).
    void numberColumns(bool fromLevel2);
    // Fills the plan corners of the cell buffer from the corners of column (i, j).
    void planCorners(int i, int j);
    // The surfaces that the cell at level k of column (i, j) takes from its west, south and lower
    // neighbour in the cell buffer (the neighbours must be set).
    void attachNeighbourSurfaces(int i, int j, int k);
    // Hands the cell in the buffer to the cell builder (ShareNeighbourPoints when `share`, else
    // AddCell) and counts it. 0, or the capacity report's result when the arrays are full.
    int addBufferedCell(int cell, int i, int j, int k, bool share);

    Model& m_;
    Grid& g_;
    Parameters& p_;
    int b_;
    BlockRecord& blk_;
    int nk_;
    int IF_ = 0, IL_ = 0, JF_ = 0, JL_ = 0;
};

}  // namespace vemto
