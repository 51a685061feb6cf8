/*
 * Lays out the vertical cells of one grid block for the layouts that take their level counts from
 * water depth, then builds those cells. LayOutDepthLawBlock maps GridAlgorithm to a DepthLaw and
 * runs BlockLayout. run goes through fixed steps: nested water levels, level counts per grid
 * point, cell counts per column (with the dry-column rules), numbering, optional steep marks, and
 * finally buildCells. buildCells fills the cell buffer with each cell's corner heights and
 * neighbours, then adds the cell and tests capacity. Numbering covers the whole block before any
 * cell is built, so every neighbour number already exists when a cell is filled. Steep marks in
 * GridSteep are written before cornerHeight and neighbours read them.
 */
#include "grid/column_layouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "grid/cell_builder.h"
#include "grid/column_rules.h"
#include "grid/grid_build.h"
#include "grid/layout_access.h"
#include "grid/point_coordinates.h"
#include "grid/wet_region.h"
#include "model/model.h"

namespace vemto {

// The thirties map to the same laws as their units, and any code of 100 or more uses the default
// law. Every other code, for example 34 or 9, gives None, and LayOutDepthLawBlock then builds
// nothing.
DepthLaw depthLawOf(int a) {
    switch (a) {
        case 2: case 32: return DepthLaw::Law2;
        case 3: case 33: return DepthLaw::Law3;
        case 4: return DepthLaw::Law4;
        case 5: case 35: return DepthLaw::Law5;
        case 6: case 36: return DepthLaw::Law6;
        case 7: case 37: return DepthLaw::Law7;
        case 10: return DepthLaw::Law10;
        case 12: return DepthLaw::Law12;
        case 8: case 11: case 13: case 38: return DepthLaw::Default;
        default: return a >= 100 ? DepthLaw::Default : DepthLaw::None;
    }
}

namespace {



// Sides of a column: neighbour column offset and the two corners on the side.
struct Side {
    int code, di, dj, c1, c2;
};
// The side codes index NewCellNeighbour, and c1 and c2 are the corner numbers 1 to 4 that the side
// joins, as passed to gi and gj.
constexpr Side kSides[4] = {
    {SideSouth, 0, -1, 2, 1},
    {SideEast, 1, 0, 3, 2},
    {SideNorth, 0, 1, 3, 4},
    {SideWest, -1, 0, 1, 4},
};

// int(v) for a level count that may be huge or not a number: 0 for NaN and below 0, at most cap.
int truncatedCount(double v, int cap) {
    // The negated test also sends NaN to 0; 1e30 with cap 12 gives 12.
    if (!(v > 0.0)) return 0;
    if (v >= cap) return cap;
    return static_cast<int>(v);
}

// (nk - 2) x ratio^exponent for a depth ratio that may be negative, infinite or not a number.
double depthLaw(int nk, double ratio, double exponent) {
    // The negated test sends negative, zero and NaN ratios to 0 extra levels, so the caller still
    // adds its base of 2.
    if (!(ratio > 0.0)) return 0.0;
    return (nk - 2) * std::pow(ratio, exponent);
}

class BlockLayout : public LayoutAccess {
public:
    BlockLayout(Model& m, int b) : LayoutAccess(m, b), law_(depthLawOf(m.par.GridAlgorithm)) {
        // A block whose first level is not 1 is a box block, laid out between BlockBoxTop and
        // BlockBoxTop - BlockBoxDepth.
        box_ = blk_.BlockKFirst != 1;
        // Layouts 3 and 4 place cells from level 1 upward; all others hang a column of n cells
        // from level nk_ downward.
        bottomUp_ = law_ == DepthLaw::Law3 || law_ == DepthLaw::Law4;
        shared_ = law_ == DepthLaw::Law2 || law_ == DepthLaw::Law7;
        levelNeighbours_ = law_ == DepthLaw::Law2 || law_ == DepthLaw::Law3 || law_ == DepthLaw::Law4 ||
                           law_ == DepthLaw::Law5;
        defaultHeights_ = !levelNeighbours_;
        const int variant = p_.GridArmOption2;
        tilted_ = defaultHeights_ && law_ != DepthLaw::Law7 && variant == 4;
        steepBeds_ = defaultHeights_ && law_ != DepthLaw::Law7 && variant == 3;
    }

    int run();

private:
    // --- structured maps, read as 0 outside (see LayoutAccess) --------------------------------
    int steep(long i, long j) const { return g_.GridSteep.contains(i, j) ? g_.GridSteep(i, j) : 0; }
    void setSteep(long i, long j, int v) {
        if (g_.GridSteep.contains(i, j)) g_.GridSteep(i, j) = v;
    }

    // Level of the q-th cell from the bottom of a column of n cells.
    int levelOf(int n, int q) const { return bottomUp_ ? q : nk_ - n + q; }
    // The cell at position q from the bottom of column (i, j), 0 when there is none.
    int cellAtPosition(long i, long j, int q) const {
        const int n = cells(i, j);
        return (q >= 1 && q <= n) ? cellAt(i, j, levelOf(n, q)) : 0;
    }

    // --- the layout steps ---------------------------------------------------------------------
    void nestedWaterLevels();
    int levelCount(double d) const;
    void levelCounts();
    void cellCounts();
    void steepCut(int i, int j, int& n) const;
    void adjustForF231();
    void outBlocksAndWetArea();
    void boxLevels(int i, int j);
    void number();
    void steepMarks(double threshold, int iFrom, int jFrom, int iTo, int jTo, int pairFromI, int pairFromJ);
    void tiltMarks(int i, int j);
    int buildCells();
    void fillCell(int i, int j, int n, int q, int k);
    double cornerHeight(int i, int j, int n, int q, int k, int c, bool upper);
    int cornerLevels(int i, int j, int c) const;
    void neighbours(int i, int j, int n, int q, int k);
    void moveShorelineCorners(int i, int j);

    DepthLaw law_;
    bool box_ = false;
    bool bottomUp_ = false;
    bool shared_ = false;
    bool levelNeighbours_ = false;
    bool defaultHeights_ = false;
    bool tilted_ = false;
    bool steepBeds_ = false;
    std::array<int, 5> tilt_{};  // marks of the corners of the column being built (tilted bed)
};

int BlockLayout::run() {
    // A negative ParamF387 is overwritten in the parameters themselves, so later blocks already
    // see MinDepths[0].
    if (p_.ParamF387 < 0.0) p_.ParamF387 = p_.MinDepths[0];
    nestedWaterLevels();
    if (box_) {
        // Only layouts 2, 3, 4, 7 and their 30s make cells in a box block.
        if (law_ != DepthLaw::Law2 && law_ != DepthLaw::Law3 && law_ != DepthLaw::Law4 &&
            law_ != DepthLaw::Law7)
            return 0;
    }
    // A box block of layout 2 has no level counts; cornerLevels then uses the cell count plus 1
    // instead.
    if (!(box_ && law_ == DepthLaw::Law2)) levelCounts();
    cellCounts();
    number();
    if (steepBeds_) steepMarks(0.37, IF_, JF_, IL_, JL_, IF_, JF_);
    // The slope pairs here start one row and one column lower than for threshold 0.37, so sides on
    // the block's lower edges are tested too.
    if (law_ == DepthLaw::Law7) steepMarks(2.0, IF_, JF_ - 1, IL_, JL_, IF_ - 1, JF_);
    return buildCells();
}

void BlockLayout::nestedWaterLevels() {
    // Only nested blocks under option 1 or 2 change: option 1 sets the top level nk_ of every grid
    // point to NestLevelParam, option 2 the bottom level 1.
    if (blk_.BlockNestLevel <= 0 || (p_.NestLevelOption != 1 && p_.NestLevelOption != 2)) return;
    const int k = p_.NestLevelOption == 1 ? nk_ : 1;
    for (long j = JF_ - 1; j <= JL_; ++j)
        for (long i = IF_ - 1; i <= IL_; ++i)
            if (g_.GridZ.contains(i, j, k)) g_.GridZ(i, j, k) = p_.NestLevelParam;
}

// Depths below MinDepths[0] give 1 level and below MinDepths[1] give 2; otherwise the count is 2
// plus the truncated depth law, capped at nk_. For example, Law2 with nk_ = 12, MaxDepth 20, d = 5
// and exponent 1 gives 10 x 0.25 = 2.5, so L = 4.
int BlockLayout::levelCount(double d) const {
    const double A = p_.MinDepths[0], B = p_.MinDepths[1];
    const double expo = p_.CellCountExponent;
    const double scanned = g_.ScannedMaxDepth;
    auto byF94 = [&](int& L) {
        if (d < A) L = 1;
        else if (d < B) L = 2;
        else return false;
        return true;
    };
    int L = 0;
    switch (law_) {
        case DepthLaw::Default: {
            if (byF94(L)) break;
            // A nested block scales by 1 instead of DepthScale192, and the min below keeps L at
            // most nk_ even before the final cap.
            const double s = (blk_.BlockNestLevel > 0 ? 1.0 : p_.DepthScale192) / (g_.MaxDepth + 1e-10);
            const double v = std::min(depthLaw(nk_, d * s, expo), static_cast<double>(nk_ - 2));
            L = truncatedCount(v, nk_) + 2;
            break;
        }
        case DepthLaw::Law2:
            if (!byF94(L)) L = truncatedCount(depthLaw(nk_, d / (g_.MaxDepth + 1e-10), expo), nk_) + 2;
            break;
        case DepthLaw::Law3:
        case DepthLaw::Law4:
        case DepthLaw::Law12:
            if (!byF94(L)) L = truncatedCount(depthLaw(nk_, d / scanned, expo), nk_) + 2;
            break;
        case DepthLaw::Law5:
            if (!byF94(L)) L = truncatedCount(depthLaw(nk_, d / scanned, 0.6), nk_) + 2;
            break;
        case DepthLaw::Law6:
            // Here MinDepth alone decides the single-level case, and any deeper point gets at
            // least 3 levels.
            L = d < p_.MinDepth ? 1 : std::max(3, truncatedCount(depthLaw(nk_, d / scanned, 0.6), nk_) + 2);
            break;
        case DepthLaw::Law7:
            // Layout 7 never gives a point deeper than MinDepths[1] fewer than 2 levels.
            if (!byF94(L)) L = std::max(2, truncatedCount(depthLaw(nk_, d / scanned, expo), nk_) + 2);
            break;
        case DepthLaw::Law10:
            L = d < p_.MinDepth ? 1 : truncatedCount(depthLaw(nk_, d / scanned, expo), nk_) + 2;
            break;
        case DepthLaw::None: break;
    }
    // A grid point never has more levels than the grid has lines.
    return std::min(L, nk_);
}

void BlockLayout::levelCounts() {
    for (long j = JF_ - 1; j <= JL_; ++j)
        for (long i = IF_ - 1; i <= IL_; ++i) {
            // All cell indices of the point are cleared, so a level that number() does not fill
            // reads 0 afterwards.
            for (int k = 1; k <= nk_; ++k)
                if (g_.GridCellIndex.contains(i, j, k)) g_.GridCellIndex(i, j, k) = 0;
            setLevels(i, j, levelCount(depth(i, j)));
        }
}

// The cut length is the shorter of the two grid sides meeting at (i, j) from below; a side with an
// end outside GridX counts as 0.
void BlockLayout::steepCut(int i, int j, int& n) const {
    auto length = [&](long ai, long aj, long bi, long bj) {
        if (!g_.GridX.contains(ai, aj) || !g_.GridX.contains(bi, bj)) return 0.0;
        return std::hypot(g_.GridX(ai, aj) - g_.GridX(bi, bj), g_.GridY(ai, aj) - g_.GridY(bi, bj));
    };
    LayoutAccess::steepCut(i, j, n, std::min(length(i, j, i - 1, j), length(i, j, i, j - 1)));
}

// A column gets one cell less than the largest level count among its four corners; corners with 1,
// 3, 4 and 2 levels give 3 cells.
void BlockLayout::cellCounts() {
    const bool limited = law_ == DepthLaw::Default || law_ == DepthLaw::Law3 || law_ == DepthLaw::Law4 ||
                         law_ == DepthLaw::Law7;
    if (limited) LimitShallowCornerCells(m_, IF_, IL_, JF_, JL_);

    for (int j = JF_; j <= JL_; ++j)
        for (int i = IF_; i <= IL_; ++i) {
            if (box_ && law_ == DepthLaw::Law2) {
                setCells(i, j, blk_.BlockKLast);
                boxLevels(i, j);
                continue;
            }
            int Lmax = 0, Lsum = 0;
            double dsum = 0.0;
            for (int c = 1; c <= 4; ++c) {
                Lmax = std::max(Lmax, levels(gi(i, c), gj(j, c)));
                Lsum += levels(gi(i, c), gj(j, c));
                dsum += depth(gi(i, c), gj(j, c));
            }
            int n = std::max(Lmax - 1, 0);
            switch (law_) {
                case DepthLaw::Default: {
                    const int old = g_.GridBedCellOld.contains(i, j) ? g_.GridBedCellOld(i, j) : 0;
                    // Under GridAlgorithm 13, a column that had no bed cell before and whose mean
                    // corner depth is below DryDepthLimit stays dry.
                    if (p_.GridAlgorithm == 13 && old == 0 && 0.25 * dsum < p_.DryDepthLimit) n = 0;
                    if (Lsum <= 1) n = 0;
                    if (g_.GridOutflag.contains(i, j) && g_.GridOutflag(i, j) != 0) n = 0;
                    break;
                }
                case DepthLaw::Law2: steepCut(i, j, n); break;
                case DepthLaw::Law10:
                case DepthLaw::Law12:
                    if (Lsum <= 1) n = 0;
                    break;
                default: break;
            }
            setCells(i, j, n);
        }

    // The dry-column rules run only after every column has its first count, because they compare a
    // column with its neighbours.
    if (law_ == DepthLaw::Default) {
        RemoveDryColumns(m_, IF_, IL_, JF_, JL_);
        if (p_.WetFillPasses > 0) MarkConnectedWetCells(m_);
        outBlocksAndWetArea();
    } else if (law_ == DepthLaw::Law3 || law_ == DepthLaw::Law4) {
        if (p_.OptionF231 == 1) adjustForF231();
        RemoveDryColumns(m_, IF_, IL_, JF_, JL_);
    } else if (law_ == DepthLaw::Law7 && box_) {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i)
                if (cells(i, j) > 0) {
                    setCells(i, j, blk_.BlockKLast);
                    boxLevels(i, j);
                }
    }
}

void BlockLayout::boxLevels(int i, int j) {
    if (g_.GridZ.contains(i, j, nk_) && g_.GridZ.contains(i, j, 1)) {
        g_.GridZ(i, j, nk_) = blk_.BlockBoxTop;
        g_.GridZ(i, j, 1) = blk_.BlockBoxTop - blk_.BlockBoxDepth;
    }
}

// For each side shared by two columns, N is the smaller of the two cell counts. If N is at least
// the side's largest level count, the deeper end point is raised to N levels, and the columns are
// then recounted as largest corner levels minus 1. For example, cells 5 and 4 with side levels 3
// and 2 give the deeper point 4 levels.
void BlockLayout::adjustForF231() {
    for (int j = JF_; j <= JL_ - 1; ++j)
        for (int i = IF_; i <= IL_ - 1; ++i) {
            // The side shared with the next column in i, then the one shared with the next in j.
            const int pairs[2][4] = {{i, j, i, j - 1}, {i, j, i - 1, j}};
            const int next[2][2] = {{i + 1, j}, {i, j + 1}};
            for (int s = 0; s < 2; ++s) {
                const int N = std::min(cells(i, j), cells(next[s][0], next[s][1]));
                const int ai = pairs[s][0], aj = pairs[s][1], bi = pairs[s][2], bj = pairs[s][3];
                if (N < std::max(levels(ai, aj), levels(bi, bj))) continue;
                const bool firstDeeper = depth(ai, aj) >= depth(bi, bj);
                const int di = firstDeeper ? ai : bi, dj = firstDeeper ? aj : bj;
                setLevels(di, dj, std::max(levels(di, dj), N));
            }
        }
    for (int j = JF_; j <= JL_; ++j)
        for (int i = IF_; i <= IL_; ++i) {
            int Lmax = 0;
            for (int c = 1; c <= 4; ++c) Lmax = std::max(Lmax, levels(gi(i, c), gj(j, c)));
            setCells(i, j, std::max(Lmax - 1, 0));
        }
}

void BlockLayout::outBlocksAndWetArea() {
    // Blocked-out areas of G 13, within this block.
    for (int r = 1; r <= p_.NoOutBlocks && r < static_cast<int>(p_.OutBlocks.size()); ++r) {
        const OutBlock& o = p_.OutBlocks[static_cast<std::size_t>(r)];
        for (int j = std::max(o.JFirst, JF_); j <= std::min(o.JLast, JL_); ++j)
            for (int i = std::max(o.IFirst, IF_); i <= std::min(o.ILast, IL_); ++i) setCells(i, j, 0);
    }
    // Wet area of F 371: the columns of block 1 that the wet-area search found wet keep a cell.
    // Done while block 1 itself is laid out, so that the counts of a block already built stay.
    if (p_.WetAreaOption > 50 && g_.NoBedCells > 0 && b_ == 1 && m_.flow.Bwetlevel.allocated()) {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int bc = g_.pointbed.contains(i, j) ? g_.pointbed(i, j) : 0;
                if (bc > 0 && bc <= m_.flow.Bwetlevel.hi() && m_.flow.Bwetlevel[bc] > -10.0 && cells(i, j) < 1)
                    setCells(i, j, 1);
            }
    }
}

// Numbers continue from NoCells, and GridZ(i, j, 0) keeps the first number of the column. For
// example, NoCells 100, nk_ = 10 and a top-down column of 3 cells gives GridZ(i, j, 0) = 101 and
// levels 8, 9, 10 numbered 101, 102, 103.
void BlockLayout::number() {
    // The running number of the numbering pass: the cells are numbered before any of them is
    // built, so this is not the count of built cells (NoCells), which the capacity test reads.
    int next = g_.NoCells;
    const bool reverse = law_ == DepthLaw::Default && p_.OptionF165 != 0;
    for (int jj = JF_; jj <= JL_; ++jj) {
        // With OptionF165 under the default law, the rows are numbered from JL_ down to JF_.
        const int j = reverse ? JL_ - (jj - JF_) : jj;
        for (int i = IF_; i <= IL_; ++i) {
            const int n = cells(i, j);
            // A column without a level-0 entry in GridZ gets no numbers at all, so its cells read
            // as 0 to neighbours.
            if (n <= 0 || !g_.GridZ.contains(i, j, 0)) continue;
            g_.GridZ(i, j, 0) = next + 1;
            for (int q = 1; q <= n; ++q) {
                const int k = levelOf(n, q);
                if (g_.GridCellIndex.contains(i, j, k)) g_.GridCellIndex(i, j, k) = ++next;
            }
        }
    }
}

// A pair is steep when the bed rises by more than threshold per unit of horizontal distance; only
// the uphill point gets mark 1, and no mark is cleared here.
void BlockLayout::steepMarks(double threshold, int iFrom, int jFrom, int iTo, int jTo, int pairFromI,
                             int pairFromJ) {
    auto slope = [&](long ai, long aj, long bi, long bj) {
        if (!g_.GridX.contains(ai, aj) || !g_.GridX.contains(bi, bj)) return 0.0;
        const double dx = g_.GridX(bi, bj) - g_.GridX(ai, aj), dy = g_.GridY(bi, bj) - g_.GridY(ai, aj);
        // The 1e-20 keeps coincident points from dividing by zero.
        return (zb(bi, bj) - zb(ai, aj)) / std::sqrt(dx * dx + dy * dy + 1e-20);
    };
    // Pairs (i - 1, j) - (i, j), then (i, j - 1) - (i, j): the higher point is marked.
    for (int j = jFrom; j <= jTo; ++j)
        for (int i = iFrom; i <= iTo; ++i) {
            const double s = slope(i - 1, j, i, j);
            if (s > threshold) setSteep(i, j, 1);
            else if (s < -threshold) setSteep(i - 1, j, 1);
        }
    for (int j = pairFromJ; j <= jTo; ++j)
        for (int i = pairFromI; i <= iTo; ++i) {
            const double s = slope(i, j - 1, i, j);
            if (s > threshold) setSteep(i, j, 1);
            else if (s < -threshold) setSteep(i, j - 1, 1);
        }
}

// A plane with the bed's normal is laid through the lowest corner. Each corner's height above it
// is counted in level intervals of depth / (L - 1) and kept in tilt_, and the largest count
// becomes the column's mark in GridSteep. For example, a height of 3 with depth 6 and L = 4 gives
// interval 2 and mark 1.
void BlockLayout::tiltMarks(int i, int j) {
    tilt_.fill(0);
    struct P {
        double x, y, z;
    };
    std::array<P, 5> c{};
    for (int k = 1; k <= 4; ++k) {
        const long pi = gi(i, k), pj = gj(j, k);
        c[k] = {g_.GridX.contains(pi, pj) ? g_.GridX(pi, pj) : 0.0, g_.GridY.contains(pi, pj) ? g_.GridY(pi, pj) : 0.0,
                zb(pi, pj)};
    }
    // Normal of the bed: the cross product of the diagonals c3 - c1 and c2 - c4.
    const P a{c[3].x - c[1].x, c[3].y - c[1].y, c[3].z - c[1].z};
    const P e{c[2].x - c[4].x, c[2].y - c[4].y, c[2].z - c[4].z};
    P nrm{a.y * e.z - a.z * e.y, a.z * e.x - a.x * e.z, a.x * e.y - a.y * e.x};
    const double len = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z) + 1e-20;
    nrm = {nrm.x / len, nrm.y / len, nrm.z / len};
    int highest = 0;
    // A bed with vertical normal part of 0.93969 or more gets no marks, and the 1e-12 test keeps
    // the division by nrm.z finite.
    if (nrm.z < 0.93969 && std::fabs(nrm.z) > 1e-12) {
        int low = 1;
        for (int k = 2; k <= 4; ++k)
            if (c[k].z < c[low].z) low = k;
        for (int k = 1; k <= 4; ++k) {
            const double plane = c[low].z - (nrm.x * (c[k].x - c[low].x) + nrm.y * (c[k].y - c[low].y)) / nrm.z;
            const double h = std::max(0.0, c[k].z - plane);
            const long pi = gi(i, k), pj = gj(j, k);
            const int L = levels(pi, pj);
            const double interval = L >= 2 ? depth(pi, pj) / (L - 1) : 0.0;
            tilt_[static_cast<std::size_t>(k)] = interval > 0.0 ? truncatedCount(h / interval, nk_) : 0;
            highest = std::max(highest, tilt_[static_cast<std::size_t>(k)]);
        }
    }
    setSteep(i, j, highest);
}

// Each cell's number is read before the buffer is filled, and NoCells grows by one per added cell.
// The first full-capacity report stops the whole block and returns its result.
int BlockLayout::buildCells() {
    for (int j = JF_; j <= JL_; ++j)
        for (int i = IF_; i <= IL_; ++i) {
            const int n = cells(i, j);
            if (n <= 0) continue;
            if (tilted_) tiltMarks(i, j);
            for (int q = 1; q <= n; ++q) {
                const int k = levelOf(n, q);
                const int cell = cellAt(i, j, k);
                fillCell(i, j, n, q, k);
                // A number the cell arrays cannot hold ends the build like full arrays do.
                if (cell < 1 || cell > m_.par.MaxCeller - 1) return ReportFullGridArrays(m_);
                // Layouts 2 and 7 add the cell through ShareNeighbourPoints, passing its column
                // and level; all others go through AddCell.
                if (shared_)
                    ShareNeighbourPoints(m_, cell, i, j, k);
                else
                    AddCell(m_, cell);
                ++g_.NoCells;
                if (GridArraysFull(m_)) return ReportFullGridArrays(m_);
            }
        }
    return 0;
}

int BlockLayout::cornerLevels(int i, int j, int c) const {
    // A box block of layouts 2 and 32 has no level counts: its columns are divided evenly.
    if (box_ && law_ == DepthLaw::Law2) return cells(i, j) + 1;
    return levels(gi(i, c), gj(j, c));
}

// g is the fraction of the way from the surface down to the bed for the lower face (upper false)
// or upper face of the cell at level k. rounded snaps values near 1 or 0 to exactly 1 or 0.
double BlockLayout::cornerHeight(int i, int j, int n, int q, int k, int c, bool upper) {
    const long pi = gi(i, c), pj = gj(j, c);
    const double bed = zb(pi, pj), top = zs(pi, pj);
    const int L = cornerLevels(i, j, c);
    auto rounded = [](double g) {
        if (g > 0.99999) return 1.0;
        if (g < 1e-10) return 0.0;
        return g;
    };
    switch (law_) {
        case DepthLaw::Law2: {
            const double m = upper ? nk_ - k : nk_ + 1 - k;
            const double g = rounded(m / (L - 1 + 1e-20));
            return std::min(bed, top) * g + (1 - g) * top;
        }
        case DepthLaw::Law3:
        case DepthLaw::Law4: {
            const double m = upper ? q : q - 1;
            // Counted from the bed: the lower face of q = 1 has g = 1, on the bed, and the upper
            // face of q = L - 1 has g = 0, at the surface. The result never lies above the
            // surface.
            double g = rounded(1.0 - m / (L - 1 + 1e-10));
            if (law_ == DepthLaw::Law4 && L > 2 && (!upper || !(q == n || q <= L - 2)))
                g = std::max(g, 1.0 / (L - 1));
            return std::min(top, bed * g + (1 - g) * top);
        }
        case DepthLaw::Law5: {
            const double m = upper ? nk_ - k : nk_ + 1 - k;
            double g = rounded(m / (L - 1 + 1e-10));
            if (bed > top) g = 0.0;
            return bed * g + (1 - g) * top;
        }
        default: break;
    }

    // The default rule: L levels equally spaced from the water surface to the bed; the lowest
    // face of the column on the bed, every other face at least one interval above it.
    const double m = upper ? nk_ - k : nk_ + 1 - k;
    const double L1 = L - 1 + 1e-10;
    const bool lowestFace = q == 1 && !upper;
    double g = m / L1;
    if (law_ == DepthLaw::Law7) {
        // Steep corners: the levels of a marked corner go on below the bed; an unmarked corner is
        // capped once one of its lower faces would reach below the bed, and stays capped.
        int mark = steep(pi, pj);
        if (mark == 1) {
            if (g < 1e-10) g = 0.0;
        } else {
            // The -1 is written to the grid point in GridSteep, so later cells of every column
            // sharing this corner are capped too.
            if (!upper && g > 1.0 && mark == 0) {
                mark = -1;
                setSteep(pi, pj, -1);
            }
            if (mark == -1) g = lowestFace ? std::min(g, 1.0) : std::min(g, 1.0 - 1.0 / L1);
            g = rounded(g);
        }
    } else {
        if (!lowestFace) g = std::min(g, 1.0 - 1.0 / L1);
        g = rounded(g);
    }
    // Where the bed is above the surface, every face of the corner lies at the surface.
    if (bed > top) g = 0.0;
    double used = bed;
    if (p_.GridArmOption2 == 2) used = std::min(bed, top - p_.ParamF387);
    // With steepBeds_, a marked corner's bed is taken at least MinDepths[1] below the surface.
    if (steepBeds_ && steep(pi, pj) != 0) used = std::min(bed, top - p_.MinDepths[1]);
    double h = used * g + (1 - g) * top;
    if (tilted_) {
        const int M = tilt_[static_cast<std::size_t>(c)];
        // A corner marked M at or above position q is lowered by whole steps of depth / L; for
        // example, M = 2, q = 1, L = 4 and depth 8 give step 2, so the lower face goes down 4 and
        // the upper face 2.
        if (M > 0 && M >= q && L > 0) {
            const double step = std::max(0.0, top - bed) / L;
            h -= (upper ? M - q : M - q + 1) * step;
        }
    }
    return h;
}

void BlockLayout::neighbours(int i, int j, int n, int q, int k) {
    auto& nb = g_.NewCellNeighbour;
    nb.fill(0);
    nb[SideBottom] = cellAt(i, j, k - 1);
    nb[SideTop] = k < nk_ ? cellAt(i, j, k + 1) : 0;

    // Layouts 2 to 5 simply join cells at the same level k; only layout 4 changes this for cells
    // above the lowest.
    if (levelNeighbours_) {
        for (const Side& s : kSides) nb[s.code] = cellAt(i + s.di, j + s.dj, k);
        if (law_ == DepthLaw::Law4 && q > 1) {
            // The top cells of neighbouring columns are joined; cells beyond the height of the
            // neighbour column get no neighbour.
            for (const Side& s : kSides) {
                const int ni = i + s.di, nj = j + s.dj;
                if (!inBlock(ni, nj)) continue;
                const int nn = cells(ni, nj);
                if (q == n)
                    nb[s.code] = cellAtPosition(ni, nj, nn);
                else if (q >= nn)
                    nb[s.code] = 0;
            }
        }
        return;
    }

    for (const Side& s : kSides) {
        const int ni = i + s.di, nj = j + s.dj;
        const int nn = inBlock(ni, nj) ? cells(ni, nj) : 0;
        int cell = 0;
        // Equal columns join at the same level. Otherwise the lowest cell joins the neighbour's
        // lowest cell, and a higher cell joins at level k only when q > n - nn + 1; for example, n
        // = 5 and nn = 3 give neighbours for q = 4 and 5 but none for q = 2 and 3.
        if (nn > 0) {
            if (nn == n)
                cell = cellAt(ni, nj, k);
            else if (q > 1)
                cell = (n - nn < 1 || n - nn + 1 < q) ? cellAt(ni, nj, k) : 0;
            else
                cell = cellAtPosition(ni, nj, 1);
        }
        if (tilted_ && nn > 0) {
            const int M = steep(i, j), Mn = steep(ni, nj);
            if (q - 1 == M || (M >= q && Mn >= q))
                cell = cellAtPosition(ni, nj, Mn + 1);  // 0 when the marks reach above the column
            else if (M >= q)
                cell = 0;
        }
        // In layout 7, a side with a corner marked 1 always joins the cell at the same level,
        // overriding the rules above.
        if (law_ == DepthLaw::Law7 && inBlock(ni, nj) &&
            (steep(gi(i, s.c1), gj(j, s.c1)) == 1 || steep(gi(i, s.c2), gj(j, s.c2)) == 1))
            cell = cellAt(ni, nj, k);
        nb[s.code] = cell;
    }

    // Cut sides: both grid points of a side shallower than the threshold.
    const int cut = p_.GridArmOption;
    if (cut == 9 || cut == 10 || cut == 13) {
        const double t = cut == 9 ? p_.MinDepths[0] : cut == 10 ? 0.0 : p_.MinDepths[1];
        for (const Side& s : kSides)
            if (depth(gi(i, s.c1), gj(j, s.c1)) < t && depth(gi(i, s.c2), gj(j, s.c2)) < t) nb[s.code] = 0;
    }
}

// The order matters: corner heights first, then neighbours. moveShorelineCorners then reads those
// neighbours, and only after it do the neighbours' surfaces get attached.
void BlockLayout::fillCell(int i, int j, int n, int q, int k) {
    clearCellBuffer(m_);
    planCorners(i, j);
    for (int c = 1; c <= 4; ++c) {
        g_.NewCellZ[c] = cornerHeight(i, j, n, q, k, c, false);
        g_.NewCellZ[c + 4] = cornerHeight(i, j, n, q, k, c, true);
    }
    neighbours(i, j, n, q, k);
    if (law_ == DepthLaw::Law10 && q == 1) moveShorelineCorners(i, j);
    attachNeighbourSurfaces(i, j, k);
}

// A dry corner (negative depth) of the lowest cell moves toward a wet adjacent corner, by the
// fraction where depth interpolates to zero, capped at LevelFactor89. This happens only where the
// diagonal column is empty. For example, depths -1 and 3 give 0.25. With both sides open and both
// adjacent corners dry, the corner snaps onto the nearer of them. Lower and upper faces move
// together.
void BlockLayout::moveShorelineCorners(int i, int j) {
    // For each corner: the side towards each adjacent corner and the diagonal column.
    struct Corner {
        int sideA, adjA, sideB, adjB, di, dj;
    };
    static constexpr Corner kCorners[5] = {
        {},
        {SideSouth, 2, SideWest, 4, -1, -1},
        {SideSouth, 1, SideEast, 3, 1, -1},
        {SideEast, 2, SideNorth, 4, 1, 1},
        {SideNorth, 3, SideWest, 1, -1, 1},
    };
    std::array<double, 5> d{}, x{}, y{};
    for (int c = 1; c <= 4; ++c) {
        d[c] = depth(gi(i, c), gj(j, c));
        x[c] = g_.NewCellX[c];
        y[c] = g_.NewCellY[c];
    }
    const auto& nb = g_.NewCellNeighbour;
    for (int c = 1; c <= 4; ++c) {
        if (!(d[c] < 0.0)) continue;
        const Corner& k = kCorners[c];
        const int di = i + k.di, dj = j + k.dj;
        if (inBlock(di, dj) && cells(di, dj) > 0) continue;
        const bool hasA = nb[k.sideA] != 0, hasB = nb[k.sideB] != 0;
        const bool wetA = d[k.adjA] > 0.0, wetB = d[k.adjB] > 0.0;
        int toward = 0;
        bool snap = false;
        if (hasA && !hasB) {
            if (wetA) toward = k.adjA;
        } else if (hasB && !hasA) {
            if (wetB) toward = k.adjB;
        } else if (!hasA && !hasB) {
            if (wetA != wetB) {
                toward = wetA ? k.adjA : k.adjB;
            } else if (!wetA) {
                const double la = std::hypot(x[k.adjA] - x[c], y[k.adjA] - y[c]);
                const double lb = std::hypot(x[k.adjB] - x[c], y[k.adjB] - y[c]);
                toward = la <= lb ? k.adjA : k.adjB;
                snap = true;
            }
        }
        if (toward == 0) continue;
        const double f = snap ? 1.0 : std::min(p_.LevelFactor89, d[c] / (d[c] - d[toward]));
        const double nx = x[c] + f * (x[toward] - x[c]), ny = y[c] + f * (y[toward] - y[c]);
        g_.NewCellX[c] = g_.NewCellX[c + 4] = nx;
        g_.NewCellY[c] = g_.NewCellY[c + 4] = ny;
    }
}

}  // namespace

// Block records are taken from index 1; an index outside Blocks or a code with no depth law
// returns 0 and changes nothing.
int LayOutDepthLawBlock(Model& m, int b) {
    if (b < 1 || b >= static_cast<int>(m.grid.Blocks.size()) || depthLawOf(m.par.GridAlgorithm) == DepthLaw::None)
        return 0;
    BlockLayout layout(m, b);
    return layout.run();
}

}  // namespace vemto
