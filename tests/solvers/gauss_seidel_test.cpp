#include "solvers/gauss_seidel.h"

#include <gtest/gtest.h>

#include <vector>

#include "solvers/partitions.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"
#include "solvers/solver_fixture.h"
#include "solvers/stencil.h"

namespace vemto {
namespace {

using test::SolverCase;

// A chain of cells from west to east with unit conductances and both ends held by the 1e30
// technique: the values between them follow the straight line.
TEST(GaussSeidel, DiffusionChainWithFixedEndsConvergesToTheLinearProfile) {
    SolverCase k(20, 1, 1);
    Model& m = k.m;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    std::vector<int> chain;
    int c = 1;
    while (g.Ccellw[c] > 0) c = g.Ccellw[c];
    for (; c > 0; c = g.Ccelle[c]) chain.push_back(c);
    ASSERT_EQ(chain.size(), 20u);
    for (int cell : chain) {
        e.Cae[cell] = g.Ccelle[cell] > 0 ? 1.0 : 0.0;
        e.Caw[cell] = g.Ccellw[cell] > 0 ? 1.0 : 0.0;
        e.Cap[cell] = e.Cae[cell] + e.Caw[cell];
        e.Csource[cell] = 0.0;
        e.Cf[cell] = 0.0;
    }
    const double left = 1.0, right = 3.0;
    e.Cap[chain.front()] += 1e30;
    e.Csource[chain.front()] += 1e30 * left;
    e.Cap[chain.back()] += 1e30;
    e.Csource[chain.back()] += 1e30 * right;

    m.par.EqIterations[1] = 200;
    for (int call = 0; call < 10; ++call) solver(m);

    EXPECT_DOUBLE_EQ(e.Cf[chain.front()], left);
    EXPECT_DOUBLE_EQ(e.Cf[chain.back()], right);
    for (std::size_t q = 0; q < chain.size(); ++q)
        EXPECT_NEAR(e.Cf[chain[q]], left + (right - left) * static_cast<double>(q) / 19.0, 1e-10) << q;
}

TEST(GaussSeidel, ThirteenPointFormWithZeroFarCoefficientsEqualsTheSevenPointForm) {
    SolverCase k(5, 4, 4, [](Parameters& p) { p.EqScheme[1] = 1; });
    Model& m = k.m;
    k.randomSystem(11, false);
    const std::vector<double> start = k.values();
    GaussSeidel(m, 1, m.grid.NoCells, 3);
    const std::vector<double> thirteen = k.values();

    for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = start[static_cast<std::size_t>(c)];
    m.par.EqScheme[1] = 0;
    GaussSeidel(m, 1, m.grid.NoCells, 3);
    EXPECT_EQ(k.values(), thirteen);
    EXPECT_NE(thirteen, start);
}

// Converged sweeps satisfy the system: its residual vanishes in both stencils.
TEST(GaussSeidel, ConvergedSweepsLeaveNoResidual) {
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far);
        SolverCase k(5, 4, 4, [far](Parameters& p) {
            p.EqScheme[1] = far ? 1 : 0;
            p.CellResidualFlag = 0;
        });
        k.randomSystem(5, far);
        ComputeResidual(k.m, 1, k.m.grid.NoCells);
        EXPECT_GT(k.m.eq.MaxResidual[1], 0.1);
        GaussSeidel(k.m, 1, k.m.grid.NoCells, 100);
        k.m.eq.MaxResidual[1] = 0.0;
        ComputeResidual(k.m, 1, k.m.grid.NoCells);
        EXPECT_LT(k.m.eq.MaxResidual[1], 1e-12);
    }
}

TEST(GaussSeidel, SweepCountAndRange) {
    SolverCase k(4, 3, 3, [](Parameters& p) { p.SplitFaceFlag = 1; });
    Model& m = k.m;
    k.randomSystem(3, false);
    const std::vector<double> start = k.values();

    // Without split lists: no sweeps leave the values; an empty range does nothing.
    m.par.SplitFaceFlag = 0;
    GaussSeidel(m, 1, m.grid.NoCells, 0);
    GaussSeidel(m, 5, 4, 3);
    EXPECT_EQ(k.values(), start);

    // Only the cells of the range change.
    GaussSeidel(m, 10, 20, 1);
    const std::vector<double> part = k.values();
    for (int c = 0; c <= m.grid.NoCells; ++c)
        if (c < 10 || c > 20) {
            EXPECT_EQ(part[static_cast<std::size_t>(c)], start[static_cast<std::size_t>(c)]) << c;
        }

    // The split-face form makes exactly one iteration, whatever the sweep count; with every
    // split count 0 it is the 7-point form.
    for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = start[static_cast<std::size_t>(c)];
    GaussSeidel(m, 1, m.grid.NoCells, 1);
    const std::vector<double> once = k.values();
    for (const int sweeps : {0, 5}) {
        for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = start[static_cast<std::size_t>(c)];
        m.par.SplitFaceFlag = 1;
        GaussSeidel(m, 1, m.grid.NoCells, sweeps);
        std::vector<double> split = k.values();
        for (std::size_t c = 0; c < split.size(); ++c) EXPECT_NEAR(split[c], once[c], 1e-15) << sweeps << " " << c;
    }
}

// A cell whose east side touches three split neighbours starting at cell 10 sums the terms of
// cells 10, 11 and 12; a negative count gives no term; count 0 the ordinary neighbour term.
TEST(GaussSeidel, SplitListTermsUseConsecutiveCells) {
    SolverCase k(4, 3, 3, [](Parameters& p) {
        p.SplitFaceFlag = 1;
        p.EqScheme[1] = 1;
    });
    Model& m = k.m;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    for (int c = 0; c <= g.NoCells; ++c) e.Cf[c] = 100.0 * c;
    const int i = 2;
    g.CsplitCountE[i] = 3;
    g.CsplitFirstE(i, 0) = 10;
    for (int j = 0; j < 3; ++j) {
        e.CsplitCaE(i, j) = j + 1.0;
        e.CsplitSouE(i, j) = 0.5;
    }
    g.CsplitCountW[i] = -1;
    e.Caw[i] = 7.0;
    e.Can[i] = 2.0;
    e.Cann[i] = 1.0;
    e.Catt[i] = 1.0;  // not used by the split-face forms
    e.Csource[i] = 3.0;
    const Stencil s = stencilOf(m);
    const OwnValues v{e.Cf.cells()};
    const double north = 2.0 * e.Cf[g.Ccelln[i]];
    EXPECT_DOUBLE_EQ(numeratorSplit<false>(s, v, i), 3.0 + (1000.0 + 2 * 1100.0 + 3 * 1200.0) + north);
    const double farEast = 0.5 * (e.Cf[g.Ccelle[10]] + e.Cf[g.Ccelle[11]] + e.Cf[g.Ccelle[12]]);
    const double farNorth = e.Cf[g.Ccelln[g.Ccelln[i]]];
    EXPECT_DOUBLE_EQ(numeratorSplit<true>(s, v, i),
                     3.0 + (1000.0 + 2 * 1100.0 + 3 * 1200.0) + farEast + north + farNorth);
}

// Split lists that repeat the ordinary neighbours give the 7-point and (without the vertical far
// terms) the 13-point results.
TEST(GaussSeidel, SplitFormsWithOneNeighbourPerSideMatchThePlainForms) {
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        auto configure = [second](Parameters& p) {
            p.SplitFaceFlag = 1;
            p.EqScheme[1] = second ? 1 : 0;
        };
        SolverCase split(5, 4, 3, configure), plain(5, 4, 3, configure);
        split.randomSystem(9, second);
        plain.randomSystem(9, second);
        Model& m = split.m;
        Grid& g = m.grid;
        EquationSystem& e = m.eq;
        struct Side {
            Array1<int>& count;
            Array2<int>& first;
            Array2<double>& ca;
            Array2<double>& sou;
            Array1<double>& a;
            Array1<double>& aFar;
            Array1<int>& nb;
        };
        Side sides[] = {{g.CsplitCountE, g.CsplitFirstE, e.CsplitCaE, e.CsplitSouE, e.Cae, e.Caee, g.Ccelle},
                        {g.CsplitCountW, g.CsplitFirstW, e.CsplitCaW, e.CsplitSouW, e.Caw, e.Caww, g.Ccellw},
                        {g.CsplitCountN, g.CsplitFirstN, e.CsplitCaN, e.CsplitSouN, e.Can, e.Cann, g.Ccelln},
                        {g.CsplitCountS, g.CsplitFirstS, e.CsplitCaS, e.CsplitSouS, e.Cas, e.Cass, g.Ccells}};
        for (int c = 1; c <= g.NoCells; ++c) {
            if (second) {
                plain.m.eq.Catt[c] = e.Catt[c] = 0.0;
                plain.m.eq.Cabb[c] = e.Cabb[c] = 0.0;
            }
            for (Side& s : sides) {
                if (s.nb[c] == 0) continue;
                s.count[c] = 1;
                s.first(c, 0) = s.nb[c];
                s.ca(c, 0) = s.a[c];
                s.a[c] = 0.0;
                if (second) {
                    s.sou(c, 0) = s.aFar[c];
                    s.aFar[c] = 0.0;
                }
            }
        }
        plain.m.par.SplitFaceFlag = 0;
        GaussSeidel(split.m, 1, g.NoCells, 1);
        GaussSeidel(plain.m, 1, g.NoCells, 1);
        const std::vector<double> a = split.values(), b = plain.values();
        for (std::size_t c = 0; c < a.size(); ++c) EXPECT_NEAR(a[c], b[c], 1e-13) << c;
    }
}

TEST(GaussSeidel, SlicedSolveOnOneThreadIsTheSerialSolve) {
    SolverCase k(8, 6, 5);
    Model& m = k.m;
    k.randomSystem(21, false);
    const std::vector<double> start = k.values();
    m.par.EqIterations[1] = 4;
    solver(m);
    const std::vector<double> serial = k.values();

    for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = start[static_cast<std::size_t>(c)];
    m.par.NoThreads = 1;
    ASSERT_EQ(chooseSolver(m).routine, SolverRoutine::SolverParSlices);
    solver(m);
    EXPECT_EQ(k.values(), serial);
}

// The sliced solve converges, over repeated calls as the drivers make them, to the serial
// solution.
TEST(GaussSeidel, SlicedSolveOnSeveralThreadsReachesTheSerialSolution) {
    SolverCase k(8, 6, 5);
    Model& m = k.m;
    k.randomSystem(23, false);
    const std::vector<double> start = k.values();
    m.par.EqIterations[1] = 10;
    for (int call = 0; call < 60; ++call) solver(m);
    const std::vector<double> serial = k.values();

    for (const int threads : {3, 4, 8}) {
        for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = start[static_cast<std::size_t>(c)];
        m.par.NoThreads = threads;
        for (int call = 0; call < 60; ++call) solver(m);
        const std::vector<double> sliced = k.values();
        for (std::size_t c = 0; c < sliced.size(); ++c) EXPECT_NEAR(sliced[c], serial[c], 1e-8) << threads << " " << c;
    }
}

// In each pass (a forward, then a backward one, per iteration of the sweep count) every slice is
// swept alone in cell order, with the cells of the other slices at their values from before the
// pass: the sliced solve gives exactly the values of that sequence of serial passes (made here
// slice by slice on one thread), whatever the threads' timing, in every call; in the 7- and
// 13-point forms (whose far terms reach two cells into the other slices).
TEST(GaussSeidel, SlicedSolveReadsTheOtherSlicesFromBeforeEachIteration) {
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far);
        SolverCase k(9, 5, 4, [far](Parameters& p) { p.EqScheme[1] = far ? 1 : 0; });
        Model& m = k.m;
        k.randomSystem(far ? 32 : 31, far);
        const std::vector<double> start = k.values();
        const int first = m.grid.CellRangeFirst, last = m.grid.CellRangeLast;
        constexpr int kSweeps = 3;
        m.par.EqIterations[1] = kSweeps;
        auto setValues = [&m](const std::vector<double>& v) {
            for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = v[static_cast<std::size_t>(c)];
        };
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            const Stencil s = stencilOf(m);
            const OwnValues v{m.eq.Cf.cells()};
            auto update = [&](int i) { v.set(i, (far ? numerator13(s, v, i) : numerator7(s, v, i)) / s.ap[i]); };
            std::vector<double> expected = start;
            for (int pass = 0; pass < 2 * kSweeps; ++pass) {
                const std::vector<double> before = expected;
                for (int p = 1; p <= threads; ++p) {
                    const CellSpan r = partitionOf(first, last, threads, p);
                    setValues(before);
                    if (pass % 2 == 0)
                        for (int i = r.first; i <= r.last; ++i) update(i);
                    else
                        for (int i = r.last; i >= r.first; --i) update(i);
                    for (int c = r.first; c <= r.last; ++c) expected[static_cast<std::size_t>(c)] = m.eq.Cf[c];
                }
            }
            m.par.NoThreads = threads;
            for (int call = 0; call < 20; ++call) {
                setValues(start);
                solver(m);
                ASSERT_EQ(k.values(), expected) << "call " << call;
            }
        }
    }
}

}  // namespace
}  // namespace vemto
