// The stepped layout (F 64 = 9): level counts from the depth as the default layout, but where the
// bed climbs steeply between columns of very different cell counts the face between them is
// marked as a step. At a corner on a step the deeper column's cells step down below the corner's
// bed instead of squeezing together on it, and across a marked face the cells at the same level
// are neighbours.
//
// Marks: GridArm9A[i][j] on the face between columns (i, j) and (i + 1, j), GridArm9B[i][j] on the
// face between (i, j) and (i, j + 1), each the cell count of the second column minus the first;
// per grid point GridArm9C the smallest step at it and GridSteep the number of marked faces.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "grid/layout_access.h"
#include "grid/layout_variants.h"
#include "runcontrol/model_arrays.h"

namespace vemto {

namespace {

constexpr int kCleanUpPasses = 10;

class SteppedLayout : public LayoutAccess {
public:
    using LayoutAccess::LayoutAccess;

    int run() {
        if (blk_.BlockSpecial != 0) return 0;
        for (Array2<int>* a : {&g_.GridArm9A, &g_.GridArm9B, &g_.GridArm9C})
            if (!a->allocated() && !a->allocate(0, g_.GridX.hi1(), 0, g_.GridX.hi2())) {
                reportFailedAllocation(m_);
                return -1;
            }
        levelCounts();
        if (blk_.BlockKFirst != 1) return 0;
        cellCounts();
        numberColumns(false);
        stepMarks();
        pointCounts();
        if (p_.OptionF232b == 1) {
            for (int pass = 0; pass < kCleanUpPasses; ++pass) cleanUpPass();
            pointCounts();
        }
        markBetweenSteps();
        for (int j = JF_; j <= JL_ - 1; ++j)
            for (int i = IF_; i <= IL_ - 1; ++i)
                if (count(i, j) == 1) setLevels(i, j, levels(i, j) - 1);
        return buildCells();
    }

private:
    static int get(const Array2<int>& a, long i, long j) { return a.contains(i, j) ? a(i, j) : 0; }
    static void put(Array2<int>& a, long i, long j, int v) {
        if (a.contains(i, j)) a(i, j) = v;
    }
    int armA(long i, long j) const { return get(g_.GridArm9A, i, j); }
    int armB(long i, long j) const { return get(g_.GridArm9B, i, j); }
    int count(long i, long j) const { return get(g_.GridSteep, i, j); }

    void levelCounts() {
        countLevels([this](double d) {
            const int L = levelsByF94(d);
            return L > 0 ? L : std::max(2, depthLawCount(nk_ - 2, d, 0.6) + 2);
        });
    }

    void cellCounts() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) setCells(i, j, std::max(maxCornerLevels(i, j) - 1, 0));
    }

    // Half the difference of the mean beds of grid-point pairs a and b over the distance of their
    // midpoints.
    double pairSlope(long ai1, long aj1, long ai2, long aj2, long bi1, long bj1, long bi2, long bj2) const {
        const double za = 0.5 * (zb(ai1, aj1) + zb(ai2, aj2)), zbm = 0.5 * (zb(bi1, bj1) + zb(bi2, bj2));
        const double dx = 0.5 * (x(ai1, aj1) + x(ai2, aj2) - x(bi1, bj1) - x(bi2, bj2));
        const double dy = 0.5 * (y(ai1, aj1) + y(ai2, aj2) - y(bi1, bj1) - y(bi2, bj2));
        return 0.5 * (za - zbm) / (std::sqrt(dx * dx + dy * dy) + 1e-20);
    }

    bool isStep(int delta, double slope) const {
        const int jump = p_.OptionF232a;
        const double s0 = p_.ParamF232;
        return (delta < -jump && slope > s0) || (delta > jump && slope < s0);
    }

    void stepMarks() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_ - 1; ++i) {
                const int delta = cells(i + 1, j) - cells(i, j);
                const double s = pairSlope(i + 1, j - 1, i + 1, j, i - 1, j - 1, i - 1, j);
                put(g_.GridArm9A, i, j, isStep(delta, s) ? delta : 0);
            }
        for (int j = JF_; j <= JL_ - 1; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int delta = cells(i, j + 1) - cells(i, j);
                const double s = pairSlope(i - 1, j + 1, i, j + 1, i - 1, j - 1, i, j - 1);
                put(g_.GridArm9B, i, j, isStep(delta, s) ? delta : 0);
            }
    }

    // The marks of the four faces that meet at grid point (i, j).
    std::array<int, 4> marksAt(long i, long j) const {
        return {armA(i, j), armA(i, j + 1), armB(i, j), armB(i + 1, j)};
    }

    // Per grid point: the number of marked faces (1 on the block's boundary lines counts 2) and
    // the smallest step among them.
    void pointCounts() {
        for (long j = JF_ - 1; j <= JL_; ++j)
            for (long i = IF_ - 1; i <= IL_; ++i) {
                int marked = 0, smallest = 0;
                for (int mark : marksAt(i, j)) {
                    if (mark == 0) continue;
                    ++marked;
                    smallest = smallest == 0 ? std::abs(mark) : std::min(smallest, std::abs(mark));
                }
                const bool boundary = i == IF_ - 1 || i == IL_ || j == JF_ - 1 || j == JL_;
                if (marked == 1 && boundary) marked = 2;
                put(g_.GridSteep, i, j, marked);
                put(g_.GridArm9C, i, j, smallest);
            }
    }

    void cleanUpPass() {
        for (int j = JF_; j <= JL_ - 1; ++j)
            for (int i = IF_; i <= IL_ - 1; ++i) {
                if (count(i, j) != 1) continue;
                // Two neighbouring single-mark points: the face between them is no step.
                if (count(i + 1, j) == 1) {
                    put(g_.GridSteep, i, j, 0);
                    put(g_.GridSteep, i + 1, j, 0);
                    put(g_.GridArm9B, i + 1, j, 0);
                    continue;
                }
                if (count(i, j + 1) == 1) {
                    put(g_.GridSteep, i, j, 0);
                    put(g_.GridSteep, i, j + 1, 0);
                    put(g_.GridArm9A, i, j + 1, 0);
                    continue;
                }
                // A step that ends at this point goes on along its grid line while the cell
                // counts across the next face still differ by more than one.
                const std::array<int, 4> was = marksAt(i, j);
                auto extend = [&](Array2<int>& arm, long ai, long aj, int delta) {
                    if (std::abs(delta) > 1) put(arm, ai, aj, delta);
                };
                if (was[0] != 0) extend(g_.GridArm9A, i, j + 1, cells(i + 1, j + 1) - cells(i, j + 1));
                if (was[1] != 0) extend(g_.GridArm9A, i, j, cells(i + 1, j) - cells(i, j));
                if (was[2] != 0) extend(g_.GridArm9B, i + 1, j, cells(i + 1, j + 1) - cells(i + 1, j));
                if (was[3] != 0) extend(g_.GridArm9B, i, j, cells(i, j + 1) - cells(i, j));
            }
        pointCounts();
    }

    // Unmarked faces between columns of different counts whose parallel faces on both columns
    // are steps of more than one cell become steps too.
    void markBetweenSteps() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_ - 1; ++i) {
                const int delta = cells(i + 1, j) - cells(i, j);
                if (armA(i, j) != 0 || delta == 0) continue;
                if ((armB(i, j) > 1 && armB(i + 1, j) > 1) || (armB(i, j - 1) < -1 && armB(i + 1, j - 1) < -1))
                    put(g_.GridArm9A, i, j, delta);
            }
        for (int j = JF_; j <= JL_ - 1; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int delta = cells(i, j + 1) - cells(i, j);
                if (armB(i, j) != 0 || delta == 0) continue;
                if ((armA(i, j) > 1 && armA(i, j + 1) > 1) || (armA(i - 1, j) < -1 && armA(i - 1, j + 1) < -1))
                    put(g_.GridArm9B, i, j, delta);
            }
    }

    // The marks of the column's sides and whether the column is at least two cells deeper than
    // the neighbour across each.
    struct SideMark {
        int mark;
        bool deeper;
    };
    SideMark sideMark(int i, int j, int side) const {
        switch (side) {
            case SideSouth: return {armB(i, j - 1), armB(i, j - 1) >= 2};
            case SideEast: return {armA(i, j), armA(i, j) <= -2};
            case SideNorth: return {armB(i, j), armB(i, j) <= -2};
            default: return {armA(i - 1, j), armA(i - 1, j) >= 2};
        }
    }

    // Exactly one of the column's two sides through corner c is a step down from this column,
    // and the other side is no step.
    bool stepsDownAt(int i, int j, int c) const {
        static constexpr int kCornerSides[5][2] = {
            {0, 0}, {SideSouth, SideWest}, {SideSouth, SideEast}, {SideEast, SideNorth}, {SideNorth, SideWest}};
        const SideMark a = sideMark(i, j, kCornerSides[c][0]), b = sideMark(i, j, kCornerSides[c][1]);
        return (a.deeper && b.mark == 0) || (b.deeper && a.mark == 0);
    }

    double cornerHeight(int i, int j, int q, int k, int c, bool upper) {
        const long pi = gi(i, c), pj = gj(j, c);
        const double bed = zb(pi, pj), top = zs(pi, pj);
        const double L1 = levels(pi, pj) - 1 + 1e-20;
        const double m = upper ? nk_ - k : nk_ + 1 - k;
        double g = m / L1;
        const int marks = count(pi, pj);
        const int M = get(g_.GridArm9C, pi, pj);
        const bool stepDown = marks == 2 && M > 1 && stepsDownAt(i, j, c);
        if (!upper) {
            if (g > 1.0) {
                if (marks == 1)
                    g = 1.0;
                else if (stepDown)
                    g = std::min(g, 1.0 + (q == 1 ? M : M - 1) / L1);
                else if (marks <= 0) {
                    put(g_.GridSteep, pi, pj, -1);
                    g = std::min(g, q == 1 ? 1.0 : 1.0 - 1.0 / L1);
                }
            }
        } else {
            if (marks == 1)
                g = std::min(g, 1.0);
            else if (stepDown)
                g = std::min(g, 1.0 + (M - 1) / L1);
            else if (marks <= 0)
                g = std::min(g, 1.0 - 1.0 / L1);
        }
        if (g < 1e-10 || bed > top) g = 0.0;
        return bed * g + (1.0 - g) * top;
    }

    void neighbours(int i, int j, int n, int q, int k) {
        auto& nb = g_.NewCellNeighbour;
        nb[SideBottom] = cellAt(i, j, k - 1);
        nb[SideTop] = k < nk_ ? cellAt(i, j, k + 1) : 0;
        static constexpr int kSides[4][3] = {{SideSouth, 0, -1}, {SideEast, 1, 0}, {SideNorth, 0, 1}, {SideWest, -1, 0}};
        for (const auto& s : kSides) {
            const int ni = i + s[1], nj = j + s[2];
            const int nn = inBlock(ni, nj) ? cells(ni, nj) : 0;
            int cell = 0;
            if (nn > 0) {
                if (sideMark(i, j, s[0]).mark != 0 || nn == n)
                    cell = cellAt(ni, nj, k);
                else if (q > 1)
                    cell = (n - nn < 1 || n - nn + 1 < q) ? cellAt(ni, nj, k) : 0;
                else
                    cell = cellAt(ni, nj, nk_ - nn + 1);
            }
            nb[s[0]] = cell;
        }
    }

    int buildCells() {
        for (int j = JF_; j <= JL_; ++j)
            for (int i = IF_; i <= IL_; ++i) {
                const int n = cells(i, j);
                for (int q = 1; q <= n; ++q) {
                    const int k = nk_ - n + q;
                    clearCellBuffer(m_);
                    planCorners(i, j);
                    for (int c = 1; c <= 4; ++c) {
                        g_.NewCellZ[c] = cornerHeight(i, j, q, k, c, false);
                        g_.NewCellZ[c + 4] = cornerHeight(i, j, q, k, c, true);
                    }
                    neighbours(i, j, n, q, k);
                    attachNeighbourSurfaces(i, j, k);
                    if (const int full = addBufferedCell(cellAt(i, j, k), i, j, k, true); full < 0) return full;
                }
            }
        return 0;
    }
};

}  // namespace

int LayOutSteppedBlock(Model& m, int b) {
    SteppedLayout layout(m, b);
    return layout.run();
}

}  // namespace vemto
