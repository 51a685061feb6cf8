/*
 * Out-of-line members of LayoutAccess: the steep cut of a column's cell count, the numbering of a
 * block's columns, and filling and handing over the cell buffer that the cell builder reads.
 */
#include "grid/layout_access.h"

#include <limits>

#include "grid/cell_builder.h"
#include "grid/grid_build.h"

namespace vemto {

int LayoutAccess::steepCut(int i, int j, int& n, double h) const {
    double D = -std::numeric_limits<double>::infinity(), dmin = std::numeric_limits<double>::infinity();
    int LD = 0, Lmax = 0, Lmin = std::numeric_limits<int>::max();
    for (int c = 1; c <= 4; ++c) {
        const double d = depth(gi(i, c), gj(j, c));
        const int L = levels(gi(i, c), gj(j, c));
        if (d > D) {
            D = d;
            LD = L;
        }
        dmin = std::min(dmin, d);
        Lmax = std::max(Lmax, L);
        Lmin = std::min(Lmin, L);
    }
    // w is how far the deepest corner is deeper than the shallowest, less h. For example, depths
    // 10 and 2 with h = 3 give w = 5; with LD = 8, v = 8 x 5 / 10 = 4, which is held to the spread
    // Lmax - Lmin (say 3) and then to n.
    const double w = D - h - dmin;
    int removed = 0;
    if (w > 0.0 && D > 0.0 && LD > 0) {
        const double v = LD * w / (D + 1e-20);
        removed = std::max(0, std::min(Lmax - Lmin, v >= nk_ ? nk_ : static_cast<int>(v)));
    }
    removed = std::min(removed, n);
    n -= removed;
    return removed;
}

void LayoutAccess::numberColumns(bool fromLevel2) {
    // Numbers continue after the cells already built. With NoCells = 10 and a column of 3 cells,
    // GridZ level 0 gets 11, and cells 11, 12 and 13 go to levels 2 to 4, or to levels 8 to 10
    // when nk is 10.
    int next = g_.NoCells;
    for (int j = JF_; j <= JL_; ++j)
        for (int i = IF_; i <= IL_; ++i) {
            const int n = cells(i, j);
            if (n <= 0 || !g_.GridZ.contains(i, j, 0)) continue;
            g_.GridZ(i, j, 0) = next + 1;
            const int first = fromLevel2 ? 2 : nk_ - n + 1;
            for (int k = first; k < first + n; ++k) setCellAt(i, j, k, ++next);
        }
}

void LayoutAccess::planCorners(int i, int j) {
    for (int c = 1; c <= 4; ++c) {
        const long pi = gi(i, c), pj = gj(j, c);
        // Corners 5 to 8 take the plan position of corners 1 to 4, so a cell's top lies straight
        // above its bottom.
        g_.NewCellX[c] = g_.NewCellX[c + 4] = x(pi, pj);
        g_.NewCellY[c] = g_.NewCellY[c + 4] = y(pi, pj);
    }
}

void LayoutAccess::attachNeighbourSurfaces(int i, int j, int k) {
    auto& nb = g_.NewCellNeighbour;
    auto& sf = g_.NewCellSurface;
    if (i > blk_.BlockIFirst && nb[SideWest] > 0 && nb[SideWest] <= g_.Csurfe.hi()) sf[SideWest] = g_.Csurfe[nb[SideWest]];
    if (j > blk_.BlockJFirst && nb[SideSouth] > 0 && nb[SideSouth] <= g_.Csurfn.hi())
        sf[SideSouth] = g_.Csurfn[nb[SideSouth]];
    if (k > 1 && nb[SideBottom] > 0 && nb[SideBottom] <= g_.Csurft.hi()) sf[SideBottom] = g_.Csurft[nb[SideBottom]];
}

int LayoutAccess::addBufferedCell(int cell, int i, int j, int k, bool share) {
    // A number the cell arrays cannot hold ends the build like full arrays do, before anything
    // of the cell is written.
    if (cell < 1 || cell > p_.MaxCeller - 1) return ReportFullGridArrays(m_);
    if (share)
        ShareNeighbourPoints(m_, cell, i, j, k);
    else
        AddCell(m_, cell);
    ++g_.NoCells;
    return GridArraysFull(m_) ? ReportFullGridArrays(m_) : 0;
}

}  // namespace vemto
