// The own-point layouts (F 64 = 14 and 15): every grid point gets its own column of points,
// equally spaced from its bed to its water level, and the lower levels of a shallow grid point all
// refer to its bed point. The cells take their corners from these points and make their surfaces
// directly; a side whose vertical edge has collapsed to one point gets no surface. Layout 15 also
// lifts the inner faces of a column off a collapsed bed corner and joins the lowest cells of
// neighbouring columns of different cell counts.

#include <algorithm>

#include "grid/grid_build.h"
#include "grid/layout_access.h"
#include "grid/layout_variants.h"
#include "runcontrol/model_arrays.h"

namespace vemto {

namespace {

// Which corner of the cell each Fpoint slot (1..4) of a surface on a side takes.
constexpr int kSlotCorner[7][5] = {
    {0, 0, 0, 0, 0}, {0, 2, 1, 5, 6}, {0, 6, 2, 3, 7}, {0, 3, 4, 8, 7},
    {0, 5, 1, 4, 8}, {0, 4, 1, 2, 3}, {0, 8, 5, 6, 7},
};

class OwnPointLayout : public LayoutAccess {
public:
    OwnPointLayout(Model& m, int b) : LayoutAccess(m, b), lift_(m.par.GridAlgorithm == 15) {}

    int run() {
        if (!g_.GridPointIndex.allocated() &&
            !g_.GridPointIndex.allocate(0, g_.GridX.hi1(), 0, g_.GridX.hi2(), 0, nk_ + 1)) {
            reportFailedAllocation(m_);
            return -1;
        }
        if (const int full = makePoints(); full < 0) return full;
        cellCounts();
        if (const int full = buildCells(); full < 0) return full;
        if (lift_) joinLowestCells();
        return 0;
    }

private:
    int pointAt(long i, long j, long k) const {
        return g_.GridPointIndex.contains(i, j, k) ? g_.GridPointIndex(i, j, k) : 0;
    }
    void setPointAt(long i, long j, long k, int p) {
        if (g_.GridPointIndex.contains(i, j, k)) g_.GridPointIndex(i, j, k) = p;
    }
    int steep(long i, long j) const { return g_.GridSteep.contains(i, j) ? g_.GridSteep(i, j) : 0; }

    int makePoints() {
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                for (int k = 1; k <= nk_; ++k) {
                    setCellAt(i, j, k, 0);
                    setPointAt(i, j, k, 0);
                }
                const double d = depth(i, j);
                int L = levelsByF94(d);
                if (L == 0) L = depthLawCount(nk_ - 1, d, p_.CellCountExponent) + 1;
                L = std::clamp(L, 1, nk_);
                setLevels(i, j, L);
                const double bed = zb(i, j), top = zs(i, j);
                for (int v = 0; v < L; ++v) {
                    if (g_.NoPoints + 1 > g_.Px.hi()) return ReportFullGridArrays(m_);
                    const int p = ++g_.NoPoints;
                    g_.Px[p] = x(i, j);
                    g_.Py[p] = y(i, j);
                    // A grid point with a single level has one point, at its water level.
                    g_.Pz[p] = L == 1 ? top : bed + (top - bed) * v / (L - 1);
                    setPointAt(i, j, nk_ - L + 1 + v, p);
                    // The capacity test after every point: the points of a block are all made
                    // before its first cell.
                    if (GridArraysFull(m_)) return ReportFullGridArrays(m_);
                }
                const int lowest = pointAt(i, j, nk_ - L + 1);
                for (int k = 1; k <= nk_ - L; ++k) setPointAt(i, j, k, lowest);
            }
        return 0;
    }

    // The length of the side from grid point a to grid point b of column (i, j).
    double sideLength(int i, int j, int a, int b) const {
        return std::hypot(x(gi(i, a), gj(j, a)) - x(gi(i, b), gj(j, b)), y(gi(i, a), gj(j, a)) - y(gi(i, b), gj(j, b)));
    }

    void cellCounts() {
        int next = g_.NoCells;
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                if (lift_ && g_.GridSteep.contains(i, j)) g_.GridSteep(i, j) = 0;
                int n = 0;
                if (sumCornerLevels(i, j) > 1) {
                    n = std::max(maxCornerLevels(i, j) - 1, 0);
                    const int removed = steepCut(i, j, n, std::min(sideLength(i, j, 3, 4), sideLength(i, j, 3, 2)));
                    if (lift_ && g_.GridSteep.contains(i, j)) g_.GridSteep(i, j) = removed;
                }
                n = std::min(n, nk_ - 1);
                setCells(i, j, n);
                if (n > 0 && g_.GridZ.contains(i, j, 0)) g_.GridZ(i, j, 0) = next + 1;
                for (int k = nk_ - n + 1; k <= nk_; ++k) setCellAt(i, j, k, ++next);
            }
    }

    // The point of corner c of column (i, j) at level k; in layout 15, for a face other than the
    // column's lowest and a column that lost no cells to the steep cut, the higher of that point
    // and the corner's second point from the bed.
    int cornerPoint(int i, int j, int c, int k, bool lowestFace) const {
        const long pi = gi(i, c), pj = gj(j, c);
        const int p = pointAt(pi, pj, k);
        if (!lift_ || lowestFace || steep(i, j) != 0) return p;
        const int L = levels(pi, pj);
        if (L < 2) return p;
        const int second = pointAt(pi, pj, nk_ - L + 2);
        if (p <= 0 || second <= 0) return p;
        return g_.Pz[second] > g_.Pz[p] ? second : p;
    }

    // A new surface on `side` of `cell`, between cells first and second.
    int newSurface(int cell, int side, int first, int second) {
        const int s = ++g_.NoSurfaces;
        g_.Fcell1[s] = first;
        g_.Fcell2[s] = second;
        for (int slot = 1; slot <= 4; ++slot) surfacePointMap(g_, slot)[s] = cornerMap(g_, kSlotCorner[side][slot])[cell];
        return s;
    }

    bool collapsed(int cell, int a, int b) { return cornerMap(g_, a)[cell] == cornerMap(g_, b)[cell]; }

    int buildCells() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int n = cells(i, j);
                for (int k = nk_ - n + 1; k <= nk_; ++k) {
                    const int cell = cellAt(i, j, k);
                    // Room for the cell and its six surfaces before anything is written.
                    if (cell < 1 || cell > p_.MaxCeller - 1 || cell > g_.Cpoint1.hi() ||
                        g_.NoSurfaces + kSurfacesPerCell > g_.Fcell1.hi())
                        return ReportFullGridArrays(m_);
                    buildCell(i, j, k, cell, k == nk_ - n + 1);
                    ++g_.NoCells;
                    if (GridArraysFull(m_)) return ReportFullGridArrays(m_);
                }
            }
        return 0;
    }

    void buildCell(int i, int j, int k, int cell, bool lowest) {
        for (int c = 1; c <= 4; ++c) {
            cornerMap(g_, c)[cell] = cornerPoint(i, j, c, k - 1, lowest);
            cornerMap(g_, c + 4)[cell] = cornerPoint(i, j, c, k, false);
        }
        const int below = cellAt(i, j, k - 1), above = k < nk_ ? cellAt(i, j, k + 1) : 0;
        const int south = cellAt(i, j - 1, k), east = cellAt(i + 1, j, k);
        const int north = cellAt(i, j + 1, k), west = cellAt(i - 1, j, k);
        g_.Ccellb[cell] = below;
        g_.Ccellt[cell] = above;
        g_.Ccells[cell] = south;
        g_.Ccelle[cell] = east;
        g_.Ccelln[cell] = north;
        g_.Ccellw[cell] = west;
        for (int side = 1; side <= 6; ++side) surfaceMap(g_, side)[cell] = 0;

        const int bottom = newSurface(cell, SideBottom, below, cell);
        g_.Csurfb[cell] = bottom;
        if (below > 0) g_.Csurft[below] = bottom;
        if (!collapsed(cell, 1, 5) && !collapsed(cell, 4, 8)) {
            const int s = newSurface(cell, SideWest, west, cell);
            g_.Csurfw[cell] = s;
            if (west > 0) g_.Csurfe[west] = s;
        }
        if (!collapsed(cell, 1, 5) && !collapsed(cell, 2, 6)) {
            const int s = newSurface(cell, SideSouth, south, cell);
            g_.Csurfs[cell] = s;
            if (south > 0) g_.Csurfn[south] = s;
        }
        if (k == nk_) g_.Csurft[cell] = newSurface(cell, SideTop, cell, 0);
        if (east == 0 && !collapsed(cell, 2, 6) && !collapsed(cell, 3, 7))
            g_.Csurfe[cell] = newSurface(cell, SideEast, cell, 0);
        if (north == 0 && !collapsed(cell, 3, 7) && !collapsed(cell, 4, 8))
            g_.Csurfn[cell] = newSurface(cell, SideNorth, cell, 0);
    }

    int lowestCell(int i, int j) const {
        const int n = cells(i, j);
        return n > 0 ? cellAt(i, j, nk_ - n + 1) : 0;
    }

    // Layout 15: the lowest cells of neighbouring columns of different cell counts (neither cut)
    // become neighbours across their side, towards the west and then the south column.
    void joinLowestCells() {
        struct Towards {
            int di, dj;
            Array1<int>&ownNb, &facingNb, &ownSurf, &facingSurf;
        };
        const Towards sides[2] = {{-1, 0, g_.Ccellw, g_.Ccelle, g_.Csurfw, g_.Csurfe},
                                  {0, -1, g_.Ccells, g_.Ccelln, g_.Csurfs, g_.Csurfn}};
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int n = cells(i, j);
                if (n <= 0 || steep(i, j) != 0) continue;
                for (const Towards& t : sides) {
                    const int oi = i + t.di, oj = j + t.dj;
                    const int no = cells(oi, oj);
                    if (no <= 0 || no == n || steep(oi, oj) != 0) continue;
                    const int A = lowestCell(i, j), B = lowestCell(oi, oj);
                    if (A <= 0 || B <= 0) continue;
                    if (n < no) {
                        const int old = t.ownNb[A];
                        if (old > 0) t.facingNb[old] = 0;
                        const int s = t.facingSurf[B];
                        t.ownSurf[A] = s;
                        if (s > 0) g_.Fcell2[s] = A;
                    } else {
                        const int old = t.facingNb[B];
                        if (old > 0) t.ownNb[old] = 0;
                        const int s = t.ownSurf[A];
                        t.facingSurf[B] = s;
                        if (s > 0) g_.Fcell1[s] = B;
                    }
                    t.ownNb[A] = B;
                    t.facingNb[B] = A;
                }
            }
    }

    bool lift_ = false;
};

}  // namespace

int LayOutOwnPointBlock(Model& m, int b) {
    neighbourMapsChanged(m.grid);
    OwnPointLayout layout(m, b);
    return layout.run();
}

}  // namespace vemto
