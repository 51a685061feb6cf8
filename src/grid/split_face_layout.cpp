// The split-face layout: every column is counted from the bottom (levels 2 .. n + 1); the faces
// below the top interval of the shortest column at a corner are equally spaced, and that top
// interval is divided among the taller columns' upper cells. A top cell then faces several cells
// of a taller neighbour column across one side, listed in the split-face lists.

#include <algorithm>

#include "grid/blocks.h"
#include "grid/layout_access.h"
#include "grid/layout_variants.h"

namespace vemto {

namespace {

struct SplitSide {
    int code, di, dj;
};
constexpr SplitSide kSplitSides[4] = {{SideSouth, 0, -1}, {SideEast, 1, 0}, {SideNorth, 0, 1}, {SideWest, -1, 0}};

class SplitFaceLayout : public LayoutAccess {
public:
    using LayoutAccess::LayoutAccess;

    int run() {
        if (blk_.BlockKFirst != 1) return 0;
        levelCounts();
        cellCounts();
        cornerBounds();
        numberColumns(true);
        return buildCells();
    }

private:
    void levelCounts() {
        countLevels([this](double d) {
            const int L = levelsByF94(d);
            return L > 0 ? L : depthLawCount(nk_ - 2, d, p_.CellCountExponent) + 2;
        });
    }

    void cellCounts() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                int n = std::max(maxCornerLevels(i, j) - 1, 0);
                if (sumCornerLevels(i, j) <= 1) n = 0;
                n = std::min(n, nk_ - 1);
                if (outflagged(i, j)) n = 0;
                setCells(i, j, n);
            }
    }

    void cornerBounds() {
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                int lo = 0, hi = 0;
                for (const auto& [ci, cj] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
                    const int n = cells(ci, cj);
                    if (n <= 0) continue;
                    lo = lo == 0 ? n : std::min(lo, n);
                    hi = std::max(hi, n);
                }
                if (g_.GridMinCells.contains(i, j)) g_.GridMinCells(i, j) = lo;
                if (g_.GridMaxCells.contains(i, j)) g_.GridMaxCells(i, j) = hi;
            }
    }

    // Height of corner c of column (i, j) of n cells, on the face with m cells of the column below.
    double cornerHeight(int i, int j, int n, int k, int m, int c) const {
        const long pi = gi(i, c), pj = gj(j, c);
        const int minc = g_.GridMinCells.contains(pi, pj) ? g_.GridMinCells(pi, pj) : 0;
        const int maxc = g_.GridMaxCells.contains(pi, pj) ? g_.GridMaxCells(pi, pj) : 0;
        double f;
        if (levels(pi, pj) <= 1 || m == n)
            f = 1.0;
        else if (k > minc && minc < n)
            f = 1.0 - static_cast<double>(maxc - m) / (minc * (maxc - minc + 1.0));
        else
            f = m / (minc + 1e-10);
        if (f > 0.99999) f = 1.0;
        if (f < 1e-10) f = 0.0;
        return (1.0 - f) * zb(pi, pj) + f * zs(pi, pj);
    }

    int buildCells() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int n = cells(i, j);
                for (int k = 2; k <= n + 1; ++k) {
                    clearCellBuffer(m_);
                    planCorners(i, j);
                    for (int c = 1; c <= 4; ++c) {
                        g_.NewCellZ[c] = cornerHeight(i, j, n, k, k - 2, c);
                        g_.NewCellZ[c + 4] = cornerHeight(i, j, n, k, k - 1, c);
                    }
                    neighbours(i, j, n, k);
                    if (const int full = addBufferedCell(cellAt(i, j, k), i, j, k, false); full < 0) return full;
                }
            }
        return 0;
    }

    void neighbours(int i, int j, int n, int k) {
        auto& nb = g_.NewCellNeighbour;
        auto& sf = g_.NewCellSurface;
        nb[SideBottom] = cellAt(i, j, k - 1);
        nb[SideTop] = k < nk_ ? cellAt(i, j, k + 1) : 0;
        int other[7] = {};
        for (const SplitSide& s : kSplitSides) {
            const int ni = i + s.di, nj = j + s.dj;
            const int nn = inBlock(ni, nj) ? cells(ni, nj) : 0;
            other[s.code] = nn;
            if (nn > 0) nb[s.code] = cellAt(ni, nj, k > nn ? nn + 1 : k);
        }
        // A side surface is shared only where both cells span the same interval.
        const bool top = k == n + 1;
        auto shares = [&](int nn) { return nn == n || (nn > n && !top) || (nn < n && k <= nn); };
        if (i > blk_.BlockIFirst && nb[SideWest] > 0 && shares(other[SideWest])) sf[SideWest] = g_.Csurfe[nb[SideWest]];
        if (j > blk_.BlockJFirst && nb[SideSouth] > 0 && shares(other[SideSouth]))
            sf[SideSouth] = g_.Csurfn[nb[SideSouth]];
        if (nb[SideBottom] > 0) sf[SideBottom] = g_.Csurft[nb[SideBottom]];
    }
};

// The split sides of the top cell T of one column towards side s, whose column has nn cells
// (nn above n): the facing cells from level n + 1 up, their facing surfaces linked to T, and T's
// own side surface linked to the middle one.
void listSplitSide(Grid& g, int T, int side, int n, int nn, int ni, int nj) {
    Array1<int>* count = nullptr;
    Array2<int>* list = nullptr;
    Array1<int>* facing = nullptr;  // the surface of a listed cell that faces T
    Array1<int>* own = nullptr;     // T's surface on the side
    bool tIsFirst = false;          // T takes Fcell1 of the facing surfaces (else Fcell2)
    switch (side) {
        case SideSouth: count = &g.CsplitCountS, list = &g.CsplitFirstS, facing = &g.Csurfn, own = &g.Csurfs; break;
        case SideEast:
            count = &g.CsplitCountE, list = &g.CsplitFirstE, facing = &g.Csurfw, own = &g.Csurfe, tIsFirst = true;
            break;
        case SideNorth:
            count = &g.CsplitCountN, list = &g.CsplitFirstN, facing = &g.Csurfs, own = &g.Csurfn, tIsFirst = true;
            break;
        default: count = &g.CsplitCountW, list = &g.CsplitFirstW, facing = &g.Csurfe, own = &g.Csurfw; break;
    }
    if (!count->allocated() || !list->allocated() || T > count->hi() || T > list->hi1()) return;
    const int entries = std::min<int>(nn - n + 1, static_cast<int>(list->hi2() - list->lo2() + 1));
    const Array3<int>& index = g.GridCellIndex;
    (*count)[T] = entries;
    for (int e = 0; e < entries; ++e) {
        const long k = n + 1 + e;
        const int cell = index.contains(ni, nj, k) ? index(ni, nj, k) : 0;
        (*list)(T, e) = cell;
        const int s = cell > 0 ? (*facing)[cell] : 0;
        if (s <= 0) continue;
        (tIsFirst ? g.Fcell1 : g.Fcell2)[s] = T;
    }
    const int middle = (*list)(T, entries / 2);
    const int s = (*own)[T];
    if (s <= 0) return;
    (tIsFirst ? g.Fcell2 : g.Fcell1)[s] = middle;
    g.Fjoined[s] = 1;
}

}  // namespace

int LayOutSplitFaceBlock(Model& m, int b) {
    SplitFaceLayout layout(m, b);
    return layout.run();
}

void MakeSplitFaceLists(Model& m) {
    Grid& g = m.grid;
    const int last = lastBlock(g);
    const Array3<int>& index = g.GridCellIndex;
    auto cellsOf = [&](long i, long j) { return g.GridNoCells.contains(i, j) ? g.GridNoCells(i, j) : 0; };
    for (int b = 1; b <= last; ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra == 1) continue;
        for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j)
            for (int i = r.BlockIFirst; i <= r.BlockILast; ++i) {
                const int n = cellsOf(i, j);
                if (n <= 0 || !index.contains(i, j, n + 1)) continue;
                const int T = index(i, j, n + 1);
                if (T <= 0) continue;
                for (const SplitSide& s : kSplitSides) {
                    const int ni = i + s.di, nj = j + s.dj;
                    const bool inside = ni >= r.BlockIFirst && ni <= r.BlockILast && nj >= r.BlockJFirst &&
                                        nj <= r.BlockJLast;
                    const int nn = inside ? cellsOf(ni, nj) : 0;
                    if (nn > n) listSplitSide(g, T, s.code, n, nn, ni, nj);
                }
            }
    }
}

}  // namespace vemto
