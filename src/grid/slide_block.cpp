#include "grid/blocks.h"
#include "grid/slide_block.h"

#include <algorithm>
#include <cmath>

#include "grid/active_range.h"
#include "grid/cell_builder.h"
#include "grid/grid_build.h"
#include "model/model.h"

namespace vemto {

namespace {

// Field numbers of GridPointFields: the lowest level the bed may reach, and the slide surface.
constexpr int kLowestBed = 3;
constexpr int kSlideSurface = 5;

// Columns around a grid point (i, j): (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1).
constexpr int kAroundDi[4] = {0, 1, 0, 1};
constexpr int kAroundDj[4] = {0, 0, 1, 1};
// Corner grid points of column (i, j), corners 1..4 (5..8 above them).
constexpr int kCornerDi[5] = {0, -1, 0, 0, -1};
constexpr int kCornerDj[5] = {0, -1, -1, 0, 0};

struct Side {
    int code, di, dj;
};
constexpr Side kSides[4] = {{SideSouth, 0, -1}, {SideEast, 1, 0}, {SideNorth, 0, 1}, {SideWest, -1, 0}};

// The slide block of source block a: record a + 1, a copy of a's plan grid placed beside it in j,
// from a lower level up to a's bed. `checked` selects the full builder (bottom cell under the
// slide surface, upper cells above it); otherwise the simpler one (cells from the copy bed up).
class SlideBlock {
public:
    SlideBlock(Model& m, int a, bool checked)
        : m_(m), g_(m.grid), p_(m.par), a_(a), checked_(checked), nk_(m.par.NoGridLinesK) {}

    // 0 when built; a negative number when it could not be built (after the report).
    int run();

private:
    // --- items read and written, bounds checked once in fits() ---
    double& z(long i, long j, long k) { return g_.GridZ(i, j, k); }
    double& field5(long i, long j) {
        return hasField5_ ? g_.GridPointFields(kSlideSurface, i, j) : g_.SlideSurfaceWork(i, j);
    }
    // The lowest level the bed may reach; the bed itself in a run without the plan fields.
    double field3(long i, long j) const {
        return g_.GridPointFields.contains(kLowestBed, i, j) ? g_.GridPointFields(kLowestBed, i, j) : g_.GridZ(i, j, 1);
    }
    int bedCell(long i, long j) const {
        if (!g_.pointbed.contains(i, j)) return 0;
        const int b = g_.pointbed(i, j);
        return (b > 0 && b <= g_.Bcellb.hi()) ? b : 0;
    }
    double slideLevel(int b) const {
        const Array1<double>& v = m_.bed.BslideLevel;
        return (v.allocated() && b <= v.hi()) ? v[b] : 0.0;
    }
    int slideLabel(int b) const {
        const Array1<int>& v = m_.bed.BslideLabel;
        return (v.allocated() && b <= v.hi()) ? v[b] : 0;
    }
    int& cellIndex(long i, long j, long k) { return g_.GridCellIndex(i, j, k); }
    int cellAt(long i, long j, long k) const {
        return g_.GridCellIndex.contains(i, j, k) ? g_.GridCellIndex(i, j, k) : 0;
    }
    bool inCopy(long i, long j) const { return i >= IF_ && i <= IL_ && j >= JF_ && j <= JL_; }
    int cells(long i, long j) const { return inCopy(i, j) ? g_.GridNoCells(i, j) : 0; }

    bool fits();
    void blockTable();
    void slideSurface();
    void slideSurfaceNoCheck();
    void gridPoints();
    void levels();
    void columns();
    void number();
    int buildCells();
    void planCorners(int i, int j);
    void addBottomCell(int i, int j);
    int addUpperCell(int i, int j, int n, int f);
    double cornerLevel(int i, int j, int c, int P, int f, bool upper);
    void givenSurfaces(int i, int j);
    int full();

    Model& m_;
    Grid& g_;
    Parameters& p_;
    int a_;
    bool checked_;
    int nk_;
    int o_ = 0;  // copy offset in j
    int IF_ = 0, IL_ = 0, JF_ = 0, JL_ = 0;
    bool hasField5_ = false;
};

bool SlideBlock::fits() {
    if (a_ < 1 || a_ + 1 >= static_cast<int>(g_.Blocks.size()) || nk_ < 3) return false;
    const BlockRecord& s = block(g_, a_);
    o_ = s.BlockJLast - s.BlockJFirst + 3;
    IF_ = s.BlockIFirst;
    IL_ = s.BlockILast;
    JF_ = s.BlockJLast + 3;
    JL_ = JF_ + s.BlockJLast - s.BlockJFirst;
    if (IF_ < 1 || IL_ < IF_ || s.BlockJFirst < 1 || JL_ < JF_) return false;
    // The structured maps reach the copy's last grid line and level.
    if (!g_.GridX.contains(IL_, JL_) || !g_.GridZ.contains(IL_, JL_, nk_) || !g_.GridCellIndex.contains(IL_, JL_, nk_) ||
        !g_.GridNoLevels.contains(IL_, JL_) || !g_.GridNoCells.contains(IL_, JL_) || !g_.GridMaxCells.contains(IL_, JL_) ||
        !g_.GridMinCells.contains(IL_, JL_))
        return false;
    hasField5_ = g_.GridPointFields.contains(kSlideSurface, IL_, JL_);
    if (!hasField5_ && !g_.SlideSurfaceWork.contains(IL_, JL_) &&
        !g_.SlideSurfaceWork.allocate(0, g_.GridX.hi1(), 0, g_.GridX.hi2()))
        return false;
    return true;
}

// The slide record takes its place after the source block.
void SlideBlock::blockTable() {
    if (g_.Blocks[static_cast<std::size_t>(a_ + 1)].BlockSpecial == 1) {
        if (g_.NoBlocks == a_) g_.NoBlocks = a_ + 1;
    } else {
        ++g_.NoBlocks;
        g_.NoBedCells = 0;  // the water columns, the copy's included, are numbered anew
    }
}

// The slide surface at the copy's grid points from the slide computations.
void SlideBlock::slideSurface() {
    const BlockRecord& s = block(g_, a_);
    auto mean = [&](long i, long j, bool labelled, int& count, int& labels) {
        double sum = 0.0;
        count = labels = 0;
        for (int k = 0; k < 4; ++k) {
            const int b = bedCell(i + kAroundDi[k], j + kAroundDj[k]);
            if (b == 0) continue;
            ++count;
            if (labelled && slideLabel(b) > 0) ++labels;
            sum += slideLevel(b);
        }
        return sum / (count + 1e-20);
    };
    int count = 0, labels = 0;
    if (s.BlockJLast == s.BlockJFirst) {
        for (long i = IF_ - 1; i <= IL_; ++i)
            for (long j = JF_ - 1; j <= JL_; ++j) field5(i, j) = mean(i, j, false, count, labels);
        return;
    }
    for (long i = IF_; i <= IL_ - 1; ++i)
        for (long j = JF_; j <= JL_ - 1; ++j) {
            const double v = mean(i, j, true, count, labels);
            field5(i, j) = std::max(labels >= 3 ? v : z(i, j - o_, 1), field3(i, j - o_));
        }
    for (long i = IF_ - 1; i <= IL_; ++i) {
        field5(i, JF_ - 1) = std::max(field5(i, JF_ - 1), field3(i, s.BlockJFirst - 1));
        field5(i, JL_) = std::max(field5(i, JL_), field3(i, s.BlockJLast));
    }
    for (long j = JF_; j <= JL_; ++j)
        for (long i : {static_cast<long>(IF_ - 1), static_cast<long>(IL_)}) field5(i, j) = std::max(z(i, j - o_, 1), field3(i, j));
}

// The simpler builder: every copy grid point takes the mean slide level of the columns
// around it that have cells.
void SlideBlock::slideSurfaceNoCheck() {
    for (long i = IF_ - 1; i <= IL_; ++i)
        for (long j = JF_ - 1; j <= JL_; ++j) {
            double sum = 0.0;
            int count = 0;
            for (int k = 0; k < 4; ++k) {
                const int b = bedCell(i + kAroundDi[k], j + kAroundDj[k]);
                if (b == 0 || g_.Bcellb[b] <= 0) continue;
                ++count;
                sum += slideLevel(b);
            }
            field5(i, j) = sum / (count + 1e-20);
        }
}

// Plan positions and top from the source; the slide surface no higher than the top,
// mirrored to the source point; the copy bed.
void SlideBlock::gridPoints() {
    const BlockRecord& s = block(g_, a_);
    for (long i = IF_ - 1; i <= IL_; ++i)
        for (long j = s.BlockJFirst - 1; j <= s.BlockJLast; ++j) {
            const long cj = j + o_;
            g_.GridX(i, cj) = g_.GridX(i, j);
            g_.GridY(i, cj) = g_.GridY(i, j);
            const double top = z(i, j, 1);
            z(i, cj, nk_) = top;
            double& f5 = field5(i, cj);
            if (checked_ && g_.SlideSurfaceReady == 0)
                f5 = top;
            else
                f5 = std::min(f5, top);
            field5(i, j) = f5;
            z(i, cj, 1) = checked_ ? std::min(field3(i, j), f5 - 0.1) : field3(i, j);
        }
    if (checked_) g_.SlideSurfaceReady = 1;
}

// The level counts of the copy's grid points.
void SlideBlock::levels() {
    const double scale = (checked_ ? 7.0 : 1.0) * p_.DepthScale192 / (g_.MaxDepth + 1e-10);
    const int cap = checked_ ? nk_ - 3 : nk_ - 2;
    for (long i = IF_ - 1; i <= IL_; ++i)
        for (long j = JF_ - 1; j <= JL_; ++j) {
            for (long k = 1; k <= nk_; ++k) cellIndex(i, j, k) = 0;
            const double top = z(i, j, nk_);
            const double d = top - (checked_ ? field5(i, j) : z(i, j, 1));
            int L;
            if (checked_ && d < p_.MinDepths[0])
                L = 1;
            else if (checked_ && d < p_.MinDepths[1])
                L = 2;
            else {
                const double r = d * scale;
                const double law = r > 0.0 ? std::pow(r, p_.CellCountExponent) * cap : 0.0;
                L = static_cast<int>(std::min(law, static_cast<double>(cap))) + 2;
            }
            g_.GridNoLevels(i, j) = L;
            if (checked_) g_.GridMinCells(i, j) = 2;
        }
}

// The cell counts of the copy's columns; removed columns get none.
void SlideBlock::columns() {
    for (long j = JF_; j <= JL_; ++j)
        for (long i = IF_; i <= IL_; ++i) {
            int L = 0;
            for (int c = 1; c <= 4; ++c) L = std::max(L, g_.GridNoLevels(i + kCornerDi[c], j + kCornerDj[c]));
            g_.GridNoCells(i, j) = std::max(L - 1, 0);
            if (checked_) g_.GridMaxCells(i, j) = 1;
            if (g_.GridOutflag.contains(i, j) && g_.GridOutflag(i, j) == 1) {
                g_.GridNoCells(i, j) = 0;
                if (checked_) g_.GridMaxCells(i, j) = 0;
            }
        }
    // The copy columns under a blocked-out area (G 13) of the source block.
    const int records = std::min(p_.NoOutBlocks, static_cast<int>(p_.OutBlocks.size()) - 1);
    for (int r = 1; r <= records; ++r) {
        const OutBlock& ob = p_.OutBlocks[static_cast<std::size_t>(r)];
        for (long i = std::max(ob.IFirst, IF_); i <= std::min(ob.ILast, IL_); ++i)
            for (long j = std::max<long>(ob.JFirst + o_, JF_); j <= std::min<long>(ob.JLast + o_, JL_); ++j) {
                g_.GridNoCells(i, j) = 0;
                if (checked_) g_.GridMaxCells(i, j) = 0;
            }
    }
}

// Cell numbers, columns j outer and i inner. A removed column gets no number, so no
// neighbour names a cell that is not built.
void SlideBlock::number() {
    int next = g_.NoCells;
    auto upper = [&](long i, long j) {
        const int n = g_.GridNoCells(i, j);
        for (int k = nk_ - n + 1; k <= nk_; ++k) cellIndex(i, j, k) = ++next;
    };
    auto bottom = [&](long i, long j) {
        cellIndex(i, j, 2) = ++next;
        z(i, j, 0) = next;
    };
    if (!checked_) {
        for (long j = JF_; j <= JL_; ++j)
            for (long i = IF_; i <= IL_; ++i)
                if (g_.GridNoCells(i, j) > 0) {
                    z(i, j, 0) = next + 1;
                    upper(i, j);
                }
    } else {
        auto kept = [&](long i, long j) { return g_.GridMaxCells(i, j) >= 1 || g_.GridNoCells(i, j) >= 1; };
        for (long j = JF_; j <= JL_; ++j)
            for (long i = IF_; i <= IL_; ++i) {
                if (!kept(i, j)) {
                    z(i, j, 0) = 0.0;
                    continue;
                }
                bottom(i, j);
                if (p_.InterpOption339 == 0) upper(i, j);
            }
        if (p_.InterpOption339 != 0)
            for (long j = JF_; j <= JL_; ++j)
                for (long i = IF_; i <= IL_; ++i)
                    if (kept(i, j)) upper(i, j);
    }
    g_.NoCells = next;
}

int SlideBlock::full() {
    const int result = ReportFullGridArrays(m_);
    return result < 0 ? result : -1;
}

void SlideBlock::planCorners(int i, int j) {
    clearCellBuffer(m_);
    for (int c = 1; c <= 4; ++c) {
        const long pi = i + kCornerDi[c], pj = j + kCornerDj[c];
        g_.NewCellX[c] = g_.NewCellX[c + 4] = g_.GridX(pi, pj);
        g_.NewCellY[c] = g_.NewCellY[c + 4] = g_.GridY(pi, pj);
    }
}

// The west and south surfaces made by the neighbours built before; the bottom surface of the
// cell below.
void SlideBlock::givenSurfaces(int i, int j) {
    auto& nb = g_.NewCellNeighbour;
    auto& sf = g_.NewCellSurface;
    sf.fill(0);
    if (i > IF_ && nb[SideWest] > 0) sf[SideWest] = g_.Csurfe[nb[SideWest]];
    if (j > JF_ && nb[SideSouth] > 0) sf[SideSouth] = g_.Csurfn[nb[SideSouth]];
    if (nb[SideBottom] > 0) sf[SideBottom] = g_.Csurft[nb[SideBottom]];
}

// The bottom cell, from the copy bed up to the slide surface.
void SlideBlock::addBottomCell(int i, int j) {
    planCorners(i, j);
    for (int c = 1; c <= 4; ++c) {
        const long pi = i + kCornerDi[c], pj = j + kCornerDj[c];
        g_.NewCellZ[c] = z(pi, pj, 1);
        g_.NewCellZ[c + 4] = field5(pi, pj);
    }
    auto& nb = g_.NewCellNeighbour;
    nb.fill(0);
    for (const Side& s : kSides) nb[s.code] = inCopy(i + s.di, j + s.dj) ? cellAt(i + s.di, j + s.dj, 2) : 0;
    nb[SideTop] = cellAt(i, j, 3);
    givenSurfaces(i, j);
    AddCell(m_, cellAt(i, j, 2));
}

// Height of corner c of upper cell f (P = this cell and those above it): the layer between the
// slide surface (the copy bed in the simpler builder) and the top cut into g - 1 equal parts.
double SlideBlock::cornerLevel(int i, int j, int c, int P, int f, bool upper) {
    const long pi = i + kCornerDi[c], pj = j + kCornerDj[c];
    const double top = z(pi, pj, nk_);
    const double low = checked_ ? field5(pi, pj) : z(pi, pj, 1);
    const double q = g_.GridNoLevels(pi, pj) - 1 + 1e-10;
    double w = upper ? std::min((P - 1) / q, 1.0 - 1.0 / q) : P / q;
    if (!upper && f > 1) w = std::min(w, 1.0 - 1.0 / q);
    if (w > 0.99999) w = 1.0;
    if (w < 1e-10 || low > top) w = 0.0;
    return w * low + (1.0 - w) * top;
}

// Upper cell f of the n cells of column (i, j). 0, or the result of full
// arrays.
int SlideBlock::addUpperCell(int i, int j, int n, int f) {
    const int L = nk_ - n + f;
    const int P = nk_ - L + 1;
    planCorners(i, j);
    for (int c = 1; c <= 4; ++c) {
        g_.NewCellZ[c] = cornerLevel(i, j, c, P, f, false);
        g_.NewCellZ[c + 4] = cornerLevel(i, j, c, P, f, true);
    }
    auto& nb = g_.NewCellNeighbour;
    nb.fill(0);
    for (const Side& s : kSides) {
        const int ni = i + s.di, nj = j + s.dj;
        const int mn = cells(ni, nj);
        const int D = n - mn;
        int cell = 0;
        if (mn > 0) {
            if (D == 0)
                cell = cellAt(ni, nj, L);
            else if (f == 1)
                cell = cellAt(ni, nj, nk_ - mn + 1);  // the neighbour's lowest upper cell
            else if (D < 0 || f > D + 1)
                cell = cellAt(ni, nj, L);
        }
        nb[s.code] = cell;
    }
    nb[SideTop] = L < nk_ ? cellAt(i, j, L + 1) : 0;
    // The lowest upper cell has no cell below it: the bottom cell of the full builder only
    // names it as its top neighbour, and no surface joins the two.
    if (f == 1) {
        nb[SideBottom] = 0;
        if (checked_)
            if (const int b = cellAt(i, j, 2)) g_.Ccellt[b] = cellAt(i, j, L);
    } else {
        nb[SideBottom] = cellAt(i, j, L - 1);
    }
    givenSurfaces(i, j);
    AddCell(m_, cellAt(i, j, L));
    return GridArraysFull(m_) ? full() : 0;
}

// The cells of the copy, columns j outer and i inner, each tested against the
// capacities after it is built.
int SlideBlock::buildCells() {
    for (int j = JF_; j <= JL_; ++j)
        for (int i = IF_; i <= IL_; ++i) {
            const int n = g_.GridNoCells(i, j);
            if (checked_) {
                if (g_.GridMaxCells(i, j) < 1 && n < 1) continue;
                addBottomCell(i, j);
                if (GridArraysFull(m_)) return full();
            } else if (n < 1) {
                continue;
            }
            for (int f = 1; f <= n; ++f)
                if (const int r = addUpperCell(i, j, n, f)) return r;
        }
    return 0;
}

int SlideBlock::run() {
    if (!fits()) {
        logf(m_, "Error: the slide block of block %d does not fit the grid arrays. Increase the numbers on G 1.\n", a_);
        return -1;
    }
    blockTable();
    const BlockRecord& s = block(g_, a_);
    if (checked_) {
        g_.NoCells = s.BlockLastCell;
        g_.NoSurfaces = s.BlockLastSurface;
        g_.NoPoints = s.BlockLastPoint;
    }
    BlockRecord& r = g_.Blocks[static_cast<std::size_t>(a_ + 1)];
    r.BlockIFirst = IF_;
    r.BlockILast = IL_;
    r.BlockJFirst = JF_;
    r.BlockJLast = JL_;
    r.BlockFirstCell = g_.NoCells + 1;
    r.BlockFirstSurface = g_.NoSurfaces + 1;
    r.BlockFirstPoint = g_.NoPoints + 1;
    r.BlockSpecial = 1;
    if (checked_ && a_ + 1 < static_cast<int>(p_.BlockSurfaceFlag.size()))
        p_.BlockSurfaceFlag[static_cast<std::size_t>(a_ + 1)] = 0;

    if (checked_)
        slideSurface();
    else
        slideSurfaceNoCheck();
    gridPoints();
    levels();
    columns();
    number();
    // Every cell number is handed out now: the cells must fit before the first one is built.
    if (GridArraysFull(m_)) return full();
    if (const int result = buildCells(); result < 0) return result;

    r.BlockLastCell = g_.NoCells;
    r.BlockLastSurface = g_.NoSurfaces;
    r.BlockLastPoint = g_.NoPoints;
    if (checked_) SetActiveCellRange(m_);
    return 0;
}

}  // namespace

int BuildBlockCells(Model& m, int a) {
    neighbourMapsChanged(m.grid);
    return SlideBlock(m, a, true).run();
}

void BuildBlockCellsNoCheck(Model& m, int a) {
    neighbourMapsChanged(m.grid);
    if (SlideBlock(m, a, false).run() != 0) endProcess(m, -1);
}

}  // namespace vemto
