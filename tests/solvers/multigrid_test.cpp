#include "solvers/multigrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/multigrid_levels.h"
#include "solvers/gauss_seidel.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

// A block of ci x cj columns of n cells with its multigrid levels built (F 168 = level).
struct LevelCase : SolverCase {
    LevelCase(int ci, int cj, int n, int multigrid = 2, const std::function<void(Parameters&)>& more = {})
        : SolverCase(
              ci, cj, n,
              [&](Parameters& p) {
                  p.MultigridOn = multigrid;
                  if (more) more(p);
              },
              2 * ci * cj + 50) {
        m.grid.Blocks[1].BlockBedActive = 1;
        BuildMultigridLevels(m);
    }
    const BlockRecord& level(int k) const { return m.grid.Blocks[static_cast<std::size_t>(k)]; }
};

// Every link between level cells goes both ways, and every child names its parent.
void expectConsistentLevels(const Model& m) {
    const Grid& g = m.grid;
    const int first = g.NoCells + 1, last = g.Blocks[static_cast<std::size_t>(g.NoBlocks + g.NoMgLevels - 1)].BlockLastCell;
    for (int c = first; c <= last; ++c) {
        EXPECT_EQ(g.Ckind[c], 1) << c;
        EXPECT_EQ(g.Ccellt[c], 0) << c;
        EXPECT_EQ(g.Ccellb[c], 0) << c;
        if (g.Ccelle[c] > 0) {
            EXPECT_EQ(g.Ccellw[g.Ccelle[c]], c) << c;
        }
        if (g.Ccelln[c] > 0) {
            EXPECT_EQ(g.Ccells[g.Ccelln[c]], c) << c;
        }
        if (c > g.Blocks[static_cast<std::size_t>(g.NoBlocks + 1)].BlockLastCell)
            for (int q = 1; q <= 4; ++q)
                if (g.CmgCell(c, q) > 0) {
                    EXPECT_EQ(g.CmgCell(g.CmgCell(c, q), 0), c) << c;
                }
    }
}

// 20 x 12 columns: n = 21, ln 21 = 3.04, so six levels; the coarse levels have steps 2, 4, 8, 16.
TEST(MultigridLevels, HierarchyOfABlock) {
    LevelCase k(20, 12, 3);
    const Grid& g = k.m.grid;
    EXPECT_EQ(g.NoMgLevels, 6);
    EXPECT_EQ(g.NoCells, 720);
    const int counts[] = {240, 60, 15, 6, 2};
    int next = 721;
    for (int level = 2; level <= 6; ++level) {
        const BlockRecord& r = k.level(level);
        SCOPED_TRACE(level);
        EXPECT_EQ(r.BlockExtra, 2);
        EXPECT_EQ(r.BlockLevel, level);
        EXPECT_EQ(r.BlockFirstCell, next);
        EXPECT_EQ(r.BlockLastCell - r.BlockFirstCell + 1, counts[level - 2]);
        next = r.BlockLastCell + 1;
    }
    EXPECT_EQ(k.level(2).BlockBedActive, 0);
    // Column (1, 1): cells 1..3 under level cell 721.
    EXPECT_EQ(g.CmgCell(721, 1), 1);
    EXPECT_EQ(g.CmgCell(721, 2), 3);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.CmgCell(c, 0), 721);
    // The first level-3 cell groups columns (1,1), (1,2), (2,2), (2,1).
    const int w = k.level(3).BlockFirstCell;
    EXPECT_EQ(g.CmgCell(w, 1), 721);
    EXPECT_EQ(g.CmgCell(w, 2), 741);
    EXPECT_EQ(g.CmgCell(w, 3), 742);
    EXPECT_EQ(g.CmgCell(w, 4), 722);
    EXPECT_EQ(g.Ccelle[721], 722);
    EXPECT_EQ(g.Ccelln[721], 741);
    expectConsistentLevels(k.m);
}

// A dry column has no level-2 cell; the group above it is still made from its other columns. A
// level of one cell is taken back.
TEST(MultigridLevels, DryColumnsAndASingleCoarsestCell) {
    SolverCase k(4, 4, 2, [](Parameters& p) { p.MultigridOn = 2; }, 100);
    Model& m = k.m;
    m.grid.Blocks[1].BlockBedActive = 1;
    BuildMultigridLevels(m);  // 16 columns; levels 2..4 (4 and 1 cells): the last is taken back
    EXPECT_EQ(m.grid.NoMgLevels, 3);
    EXPECT_EQ(m.grid.Blocks[4].BlockExtra, 0);

    test::ScratchDir dir;
    Model dm;
    dm.par.MultigridOn = 2;
    test::prepareModel(dm, dir, test::GridSize{7, 7, 4, 200, 1000, 1000});
    ASSERT_TRUE(test::buildChannel(dm, 4, 4, [](int i, int j) { return i == 1 && j == 1 ? 0 : 2; },
                                   [](int, int) { return 1.0; }));
    dm.grid.Blocks[1].BlockBedActive = 1;
    BuildMultigridLevels(dm);
    const BlockRecord& col = dm.grid.Blocks[2];
    EXPECT_EQ(col.BlockLastCell - col.BlockFirstCell + 1, 15);
    const int w = dm.grid.Blocks[3].BlockFirstCell;
    EXPECT_EQ(dm.grid.CmgCell(w, 1), 0);
    EXPECT_GT(dm.grid.CmgCell(w, 2), 0);
    expectConsistentLevels(dm);
}

TEST(MultigridLevels, TooFewCellsEndTheRun) {
    SolverCase k(4, 3, 2, [](Parameters& p) { p.MultigridOn = 1; }, 5);
    k.m.grid.Blocks[1].BlockBedActive = 1;
    EXPECT_EQ(test::endCodeOf(k.m, [](Model& x) { BuildMultigridLevels(x); }), -1);
    EXPECT_EQ(k.dir.read("boogie"),
              "Error: Number of cells in the unstructured arrays are too small\n"
              "when using the multi-grid solver, as it needs extra arrays. \n"
              "Increase the array sizes on the F 65 data set.\n"
              "Current value that needs increase: 29\n");
}

// U equation, one column of four cells with scaled residuals 0.1, 0.1, 0.2, 0.2 and horizontal
// coefficients summing to 8: the column cell gets Csource 0.6 / 4 * 8 = 1.2 and Cap 2 * 8.
TEST(AlgMGSolve, ColumnEquationOfTheMeanResidual) {
    LevelCase k(1, 1, 4, 1);
    Model& m = k.m;
    EquationSystem& e = m.eq;
    const double r[] = {0.1, 0.1, 0.2, 0.2};
    for (int c = 1; c <= 4; ++c) {
        e.Cae[c] = 2.0;
        e.Cap[c] = 10.0;
        e.Csource[c] = r[c - 1] * 10.0;
        e.Cf[c] = 0.0;
    }
    AlgMGSolve(m);
    const int col = k.level(2).BlockFirstCell;
    EXPECT_NEAR(e.Csource[col], 1.2, 1e-14);
    EXPECT_DOUBLE_EQ(e.Cap[col], 16.0);
    // The correction is added to every cell of the column.
    for (int c = 1; c <= 4; ++c) EXPECT_DOUBLE_EQ(e.Cf[c], 1.2 / 16.0);
}

// The pressure correction takes its column's value in every cell; with F 36 = 16 the source of a
// fixed cell is left out of the column's source.
TEST(AlgMGSolve, PressureCorrectionTakesTheColumnValue) {
    for (const int option : {0, 16}) {
        LevelCase k(6, 5, 3, 2, [&](Parameters& p) { p.FreeSurfaceOption = option; });
        Model& m = k.m;
        k.randomSystem(7, false);
        m.eq.iEquation = 4;
        m.eq.Cap[3] = 1e20;
        const double src3 = m.eq.Csource[3];
        double expected = m.eq.Csource[1] + m.eq.Csource[2] + (option == 16 ? 0.0 : src3);
        AlgMGSolve(m);
        const Grid& g = m.grid;
        const int col = g.CmgCell(1, 0);
        EXPECT_DOUBLE_EQ(m.eq.Csource[col], expected);
        for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(m.eq.Cf[c], m.eq.Cf[g.CmgCell(c, 0)]) << c;
    }
}

// The column sums and the hand-back to the cells run on the partitions of F 206: the correction
// cycle gives the serial bits on any thread count, and the pressure cycle the serial column
// equations (its column sweep is sliced on threads) with every cell taking its column's value.
TEST(AlgMGSolve, ColumnLoopsGiveTheSerialValuesOnThreads) {
    for (const int eq : {1, 4}) {
        std::vector<double> serialCf, serialSource, serialAp;
        for (const int threads : {0, 3, 4}) {
            LevelCase k(7, 5, 3, 2, [&](Parameters& p) { p.NoThreads = threads; });
            Model& m = k.m;
            k.randomSystem(11, false);
            m.eq.iEquation = eq;
            AlgMGSolve(m);
            const Grid& g = m.grid;
            const BlockRecord& col = k.level(2);
            std::vector<double> cf, source, ap;
            for (int c = 1; c <= g.NoCells; ++c) cf.push_back(m.eq.Cf[c]);
            for (int i = col.BlockFirstCell; i <= col.BlockLastCell; ++i) {
                source.push_back(m.eq.Csource[i]);
                ap.push_back(m.eq.Cap[i]);
            }
            if (threads == 0) {
                serialCf = cf;
                serialSource = source;
                serialAp = ap;
                continue;
            }
            EXPECT_EQ(source, serialSource) << eq << " " << threads;
            EXPECT_EQ(ap, serialAp) << eq << " " << threads;
            if (eq != 4) {
                EXPECT_EQ(cf, serialCf) << threads;
            }
            for (int c = 1; c <= g.NoCells && eq == 4; ++c) EXPECT_EQ(m.eq.Cf[c], m.eq.Cf[g.CmgCell(c, 0)]) << c;
        }
    }
}

// A column without horizontal coupling gets no correction instead of a division by zero.
TEST(AlgMGSolve, UncoupledColumnGetsNoCorrection) {
    for (const int eq : {1, 4}) {
        LevelCase k(1, 1, 3, 1);
        Model& m = k.m;
        m.eq.iEquation = eq;
        for (int c = 1; c <= 3; ++c) {
            m.eq.Cap[c] = 2.0;
            m.eq.Csource[c] = 1.0;
            m.eq.Cf[c] = 0.5;
        }
        AlgMGSolve(m);
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(m.eq.Cf[c], eq == 4 ? 0.0 : 0.5) << eq;
    }
}

// A Poisson system with unit coefficients towards every existing neighbour (the vertical ones only
// when `vertical`), the cells without a west neighbour held through an extra hold in Cap, a
// uniform source and zero values.
void poissonSystem(Model& m, bool vertical, double hold, double source) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    for (int c = 1; c <= g.NoCells; ++c) {
        e.Cae[c] = g.Ccelle[c] > 0 ? 1.0 : 0.0;
        e.Caw[c] = g.Ccellw[c] > 0 ? 1.0 : 0.0;
        e.Can[c] = g.Ccelln[c] > 0 ? 1.0 : 0.0;
        e.Cas[c] = g.Ccells[c] > 0 ? 1.0 : 0.0;
        e.Cat[c] = vertical && g.Ccellt[c] > 0 ? 1.0 : 0.0;
        e.Cab[c] = vertical && g.Ccellb[c] > 0 ? 1.0 : 0.0;
        e.Cap[c] = e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.Cat[c] + e.Cab[c] + (g.Ccellw[c] == 0 ? hold : 0.0);
        e.Csource[c] = source;
        e.Cf[c] = 0.0;
    }
}

// Sum of |residual| over the cells of the grid.
double residualSum(Model& m) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    double s = 0.0;
    for (int c = 1; c <= g.NoCells; ++c)
        s += std::fabs(e.Cae[c] * e.Cf[g.Ccelle[c]] + e.Caw[c] * e.Cf[g.Ccellw[c]] + e.Can[c] * e.Cf[g.Ccelln[c]] +
                       e.Cas[c] * e.Cf[g.Ccells[c]] + e.Cat[c] * e.Cf[g.Ccellt[c]] + e.Cab[c] * e.Cf[g.Ccellb[c]] +
                       e.Csource[c] - e.Cap[c] * e.Cf[c]);
    return s;
}

// A Poisson problem on a wide, shallow grid held at its west end: the multigrid correction before
// each sweep reaches a residual of 1e-6 of the start in fewer sweeps than the sweeps alone.
TEST(AlgMGSolve, PoissonProblemConvergesInFewerSweeps) {
    LevelCase k(32, 32, 2, 2);
    Model& m = k.m;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    poissonSystem(m, true, 2.0, 0.001);
    const double start = residualSum(m);
    auto sweepsToConverge = [&](bool multigrid) {
        for (int c = 1; c <= g.NoCells; ++c) e.Cf[c] = 0.0;
        for (int n = 1; n <= 20000; ++n) {
            if (multigrid) AlgMGSolve(m);
            GaussSeidel(m, 1, g.NoCells, 1);
            if (residualSum(m) < 1e-6 * start) return n;
        }
        return 20001;
    };
    const int plain = sweepsToConverge(false);
    const int withLevels = sweepsToConverge(true);
    EXPECT_LT(withLevels, plain) << withLevels << " " << plain;
}

// Gauss2D with solver number 27 runs Jacobi pairs: the same bits on any number of threads, and the
// solution of the serial sweeps; 29 relaxes ranges of up to 301 cells serially.
TEST(Gauss2D, VariantsByTheSolverNumber) {
    SolverCase k(20, 16, 1);
    Model& m = k.m;
    k.randomSystem(12, false);
    for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cat[c] = m.eq.Cab[c] = 0.0;
    const std::vector<double> start = k.values();
    Gauss2D(m, 1, m.grid.NoCells, 300);
    const std::vector<double> exact = k.values();
    auto jacobi = [&](int threads, int sweeps) {
        for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = start[static_cast<std::size_t>(c)];
        m.par.SolverNumber = 27;
        m.par.NoThreads = threads;
        Gauss2D(m, 1, m.grid.NoCells, sweeps);
        return k.values();
    };
    const std::vector<double> solved = jacobi(1, 300);
    for (std::size_t c = 1; c < exact.size(); ++c) EXPECT_NEAR(solved[c], exact[c], 1e-10);
    const std::vector<double> few = jacobi(1, 5);
    EXPECT_EQ(jacobi(2, 5), few);
    EXPECT_EQ(jacobi(7, 5), few);

    m.par.SolverNumber = 29;
    for (const auto& [last, parallel] : {std::pair{301, false}, std::pair{302, true}}) {
        m.eq.Cfold.fill(-5.0);
        Gauss2D(m, 1, last, 1);
        EXPECT_EQ(m.eq.Cfold[1] != -5.0, parallel) << last;
    }
}

// The surface levels: with F 168 = 1 nothing changes; with more levels the correction brings the
// water levels in the bottom cells closer to the solution of their equation.
TEST(AlgMGSurf, CorrectsTheBottomCells) {
    for (const int level : {1, 4}) {
        LevelCase k(24, 24, 1, level);
        Model& m = k.m;
        poissonSystem(m, false, 1.0, 0.01);
        GaussSeidel(m, 1, m.grid.NoCells, 5000);
        const std::vector<double> exact = k.values();
        for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = 0.0;
        AlgMGSurf(m);
        double before = 0.0, after = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            before = std::max(before, std::fabs(exact[static_cast<std::size_t>(c)]));
            after = std::max(after, std::fabs(exact[static_cast<std::size_t>(c)] - m.eq.Cf[c]));
        }
        if (level == 1) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_LT(after, 0.7 * before);
        }
    }
}

}  // namespace
}  // namespace vemto
