#include "solvers/line_corrections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

// The residual of cell c with the 7-point stencil.
double residual(const Model& m, int c) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    return e.Cae[c] * e.Cf[g.Ccelle[c]] + e.Caw[c] * e.Cf[g.Ccellw[c]] + e.Can[c] * e.Cf[g.Ccelln[c]] +
           e.Cas[c] * e.Cf[g.Ccells[c]] + e.Cat[c] * e.Cf[g.Ccellt[c]] + e.Cab[c] * e.Cf[g.Ccellb[c]] + e.Csource[c] -
           e.Cap[c] * e.Cf[c];
}

// Makes the current values the exact solution: the source is set so that every residual is 0.
std::vector<double> makeExact(SolverCase& k) {
    Model& m = k.m;
    for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Csource[c] -= residual(m, c);
    return k.values();
}

// A system whose solution is known, its values shifted by a constant per line of constant j
// (columns built j outer, i inner: cell c lies in line (c - 1) / (ci * n) + 1).
struct ShiftedLines {
    SolverCase k;
    std::vector<double> exact;
    ShiftedLines(int ci, int cj, int n) : k(ci, cj, n) {
        k.m.grid.Blocks[1].BlockBedActive = 1;
        k.randomSystem(21, false);
        exact = makeExact(k);
        for (int c = 1; c <= k.m.grid.NoCells; ++c) k.m.eq.Cf[c] += 0.3 * ((c - 1) / (ci * n)) - 0.7;
    }
    double maxError() const {
        double d = 0.0;
        for (int c = 1; c <= k.m.grid.NoCells; ++c)
            d = std::max(d, std::fabs(k.m.eq.Cf[c] - exact[static_cast<std::size_t>(c)]));
        return d;
    }
};

// An error that is constant along each j-line is removed by one application, in both modes; in
// mode 1 also when the lines belong to two blocks joined along j.
TEST(BlockCorrection, RemovesAConstantErrorPerLine) {
    for (const int mode : {0, 1}) {
        for (const bool twoBlocks : {false, true}) {
            if (mode == 0 && twoBlocks) continue;
            SCOPED_TRACE(testing::Message() << "mode " << mode << (twoBlocks ? " two blocks" : ""));
            ShiftedLines s(6, 7, 3);
            Model& m = s.k.m;
            m.par.BlockCorrectionMode = mode;
            if (twoBlocks) {
                m.grid.NoBlocks = 2;
                m.grid.Blocks[2] = m.grid.Blocks[1];
                m.grid.Blocks[1].BlockJLast = 3;
                m.grid.Blocks[2].BlockJFirst = 4;
            }
            BlockCorrection(m);
            EXPECT_LT(s.maxError(), 1e-10);
        }
    }
}

TEST(BlockCorrection, OptionsThatSkipIt) {
    for (const auto& [mode, split] : {std::pair{2, 0}, std::pair{0, 1}}) {
        ShiftedLines s(3, 3, 2);
        s.k.m.par.BlockCorrectionMode = mode;
        s.k.m.par.SplitFaceFlag = split;
        const std::vector<double> before = s.k.values();
        BlockCorrection(s.k.m);
        EXPECT_EQ(s.k.values(), before);
    }
}

// A line whose cells are all fixed gets no correction (its recurrence divisor becomes 1e30), and
// the fixed cells receive the corrections of their lines like the others.
TEST(BlockCorrection, FixedLineGetsNoCorrection) {
    ShiftedLines s(4, 4, 2);
    Model& m = s.k.m;
    for (int c = 1; c <= 8; ++c) m.eq.Cap[c] = 1e30;  // the whole first j-line
    const std::vector<double> before = s.k.values();
    m.par.BlockCorrectionMode = 0;
    BlockCorrection(m);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_TRUE(std::isfinite(m.eq.Cf[c])) << c;
    EXPECT_NE(s.k.values(), before);
}

// Many blocks joined in mode 1 have more j-lines than the grid has lines: the work arrays take
// them all.
TEST(BlockCorrection, JoinedBlocksOutnumberTheGridLines) {
    SolverCase k(8, 10, 1);
    Model& m = k.m;
    k.randomSystem(3, false);
    m.grid.NoBlocks = 8;
    for (int b = 1; b <= 8; ++b) {
        BlockRecord& r = m.grid.Blocks[static_cast<std::size_t>(b)];
        r = m.grid.Blocks[1];
        r.BlockIFirst = r.BlockILast = b;
        r.BlockBedActive = 1;
    }
    m.par.BlockCorrectionMode = 1;
    BlockCorrection(m);
    EXPECT_GE(m.eq.BlockCorrWork1.hi(), 81);
    EXPECT_GE(m.eq.BlockCorrWork2.hi(), 81);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_TRUE(std::isfinite(m.eq.Cf[c])) << c;
}

// ColumnTDMA solves every column of its range exactly for the horizontal neighbours' values; it
// needs its recurrence arrays even when the run did not ask for them.
TEST(ColumnTDMA, SolvesEachColumnExactly) {
    SolverCase k(3, 2, 5);
    Model& m = k.m;
    k.randomSystem(6, false);
    ASSERT_FALSE(m.eq.TdmaP.allocated());
    const std::vector<double> before = k.values();
    ColumnTDMA(m);
    // The horizontal neighbours' values were those before the call: restore them per cell.
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        const Grid& g = m.grid;
        const EquationSystem& e = m.eq;
        const double horizontal = e.Cae[c] * before[static_cast<std::size_t>(g.Ccelle[c])] +
                                  e.Caw[c] * before[static_cast<std::size_t>(g.Ccellw[c])] +
                                  e.Can[c] * before[static_cast<std::size_t>(g.Ccelln[c])] +
                                  e.Cas[c] * before[static_cast<std::size_t>(g.Ccells[c])];
        const double vertical = e.Cat[c] * e.Cf[g.Ccellt[c]] + e.Cab[c] * e.Cf[g.Ccellb[c]];
        EXPECT_NEAR(horizontal + vertical + e.Csource[c] - e.Cap[c] * e.Cf[c], 0.0, 1e-12) << c;
    }
}

// BlockColumnTDMA solves the columns of more than four cells, one after the other, and leaves
// the shorter ones.
TEST(BlockColumnTDMA, SolvesLongColumnsOnly) {
    for (const int n : {4, 6}) {
        SolverCase k(3, 3, n);
        Model& m = k.m;
        k.randomSystem(8, false);
        const std::vector<double> before = k.values();
        BlockColumnTDMA(m);
        if (n == 4) {
            EXPECT_EQ(k.values(), before);
            continue;
        }
        // The last column solved (i = 1, j = 3 holds cells 37..42) satisfies its equations with
        // the current values of all neighbours.
        for (int c = 37; c <= 42; ++c) EXPECT_NEAR(residual(m, c), 0.0, 1e-12) << c;
    }
}

// The cross-section correction of the water-level equation in the bottom cells of block 1: an
// error constant in the last section is removed there.
TEST(BlockCorrectionSections, LastSectionGetsItsOwnCorrection) {
    SolverCase k(6, 4, 1);
    Model& m = k.m;
    k.randomSystem(13, false);
    for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cat[c] = m.eq.Cab[c] = 0.0;
    const std::vector<double> exact = makeExact(k);
    for (int j = 1; j <= 4; ++j) m.eq.Cf[(j - 1) * 6 + 6] += 0.25;  // section i = 6
    BlockCorrectionSections(m);
    for (int j = 1; j <= 4; ++j) {
        const int c = (j - 1) * 6 + 6;
        EXPECT_NEAR(m.eq.Cf[c], exact[static_cast<std::size_t>(c)], 1e-12) << c;
    }
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_TRUE(std::isfinite(m.eq.Cf[c]));
}

}  // namespace
}  // namespace vemto
