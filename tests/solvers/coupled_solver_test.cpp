#include "solvers/coupled_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solvers/failure_code.h"
#include "solvers/gauss_seidel.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

void fastDriver(Parameters& p) { p.FastSolverFlag = 1; }

// Each of the five coupled variables is solved as the scalar solver solves the same equation:
// the shared neighbour coefficients of the random system, source row v = (v + 1) x Csource - v,
// inverse central coefficient 1 / Cap, start values Cf. 7-point and 13-point forms.
TEST(GaussSeidelCoupled5, EachVariableSolvesItsScalarEquation) {
    for (int scheme : {0, 1}) {
        SCOPED_TRACE(scheme);
        SolverCase k(4, 3, 3, [scheme](Parameters& p) {
            p.FastSolverFlag = 1;
            p.EqScheme[1] = scheme;
        });
        Model& m = k.m;
        k.randomSystem(7, scheme == 1);
        EquationSystem& e = m.eq;
        const int n = m.grid.NoCells;
        const std::vector<double> start = k.values(), source = [&] {
            std::vector<double> s;
            for (int c = 0; c <= n; ++c) s.push_back(e.Csource[c]);
            return s;
        }();
        for (int v = 0; v < 5; ++v)
            for (int c = 1; c <= n; ++c) {
                e.CfCoupled(v, c) = start[static_cast<std::size_t>(c)];
                e.Csources(v, c) = (v + 1) * source[static_cast<std::size_t>(c)] - v;
                e.CinvApCoupled(v, c) = 1.0 / e.Cap[c];
            }
        GaussSeidelCoupled5(m, 1, n, 3);
        for (int v = 0; v < 5; ++v) {
            for (int c = 1; c <= n; ++c) {
                e.Cf[c] = start[static_cast<std::size_t>(c)];
                e.Csource[c] = (v + 1) * source[static_cast<std::size_t>(c)] - v;
            }
            GaussSeidel(m, 1, n, 3);
            for (int c = 1; c <= n; ++c) ASSERT_NEAR(e.CfCoupled(v, c), e.Cf[c], 1e-13) << v << " " << c;
        }
    }
}

// One cell without neighbours: the update pass finds d = b / aP - x and leaves the point-update
// value; the sweeps give x = b / aP; zero sweeps change nothing.
TEST(CoupledSolvers, OneCell) {
    SolverCase k(1, 1, 1, fastDriver);
    Model& m = k.m;
    EquationSystem& e = m.eq;
    e.ResidualNorm = {0, 2, 2, 2, 1, 4, 8};
    for (int v = 0; v < 5; ++v) {
        e.CfCoupled(v, 1) = 1.0;
        e.Csources(v, 1) = 6.0 * (v + 1);
        e.CinvApCoupled(v, 1) = 0.5;
    }
    e.MaxResidual[4] = 0.25;
    GaussSeidelCoupled5(m, 1, 1, 0);
    EXPECT_EQ(e.CfCoupled(2, 1), 1.0);
    UpdateCoupledUnknowns(m);
    const double expected[] = {2.0 / 2, 5.0 / 2, 8.0 / 2, 0.25, 11.0 / 4, 14.0 / 8};
    for (int eq = 1; eq <= 6; ++eq) EXPECT_DOUBLE_EQ(e.MaxResidual[static_cast<std::size_t>(eq)], expected[eq - 1]) << eq;
    EXPECT_DOUBLE_EQ(m.flow.Cu_res[1], 2.0);
    EXPECT_DOUBLE_EQ(m.flow.Cepsilon_res[1], 14.0);
    for (int v = 0; v < 5; ++v) EXPECT_DOUBLE_EQ(e.CfCoupled(v, 1), 3.0 * (v + 1));
    for (int v = 0; v < 5; ++v) e.CfCoupled(v, 1) = -1.0;
    GaussSeidelCoupled5(m, 1, 1, 1);
    for (int v = 0; v < 5; ++v) EXPECT_DOUBLE_EQ(e.CfCoupled(v, 1), 3.0 * (v + 1));
}

// A fixed k (inverse central coefficient 1e-15) is skipped: its value, residual entry and sum
// stay; the other variables of the cell are treated. Without per-cell residuals (F 153 = 0) the
// sums are still set.
TEST(UpdateCoupledUnknowns, SkipsFixedVariablesAndWorksWithoutCellResiduals) {
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        SolverCase k(2, 1, 1, [flag](Parameters& p) {
            p.FastSolverFlag = 1;
            p.CellResidualFlag = flag;
        });
        Model& m = k.m;
        EquationSystem& e = m.eq;
        k.randomSystem(3, false);
        for (int v = 0; v < 5; ++v)
            for (int c = 1; c <= 2; ++c) {
                e.CfCoupled(v, c) = 0.0;
                e.Csources(v, c) = 1.0;
                e.CinvApCoupled(v, c) = 1.0 / e.Cap[c];
            }
        e.CinvApCoupled(3, 2) = 1e-15;
        e.CfCoupled(3, 2) = 7.0;
        if (flag == 1) m.flow.Ckinen_res[2] = 9.0;
        UpdateCoupledUnknowns(m);
        EXPECT_EQ(e.CfCoupled(3, 2), 7.0);
        EXPECT_NE(e.CfCoupled(4, 2), 0.0);
        // Cell 1 is updated first, reading k = 7 of its only neighbour; k of cell 2 adds nothing.
        const double a1 = e.Cae[1] + e.Caw[1] + e.Can[1] + e.Cas[1] + e.Cat[1] + e.Cab[1];
        EXPECT_DOUBLE_EQ(e.MaxResidual[5], (7.0 * a1 + 1.0) / e.Cap[1]);
        EXPECT_DOUBLE_EQ(e.MaxResidual[1], std::fabs(e.CfCoupled(0, 1)) + std::fabs(e.CfCoupled(0, 2)));
        if (flag == 1) {
            EXPECT_EQ(m.flow.Ckinen_res[2], 9.0);
            EXPECT_DOUBLE_EQ(m.flow.Cepsilon_res[2], e.CfCoupled(4, 2));
        } else {
            EXPECT_FALSE(m.flow.Cu_res.allocated());
        }
    }
}

// A normalising value that was never set ends the process with a failure code (not 0), naming
// the first such equation, even the pressure correction's.
TEST(UpdateCoupledUnknowns, MissingNormEndsWithAFailureCode) {
    SolverCase k(1, 1, 1, fastDriver);
    k.m.eq.ResidualNorm[4] = 0.0;
    k.m.eq.ResidualNorm[6] = 0.0;
    EXPECT_EQ(test::endCodeOf(k.m, UpdateCoupledUnknowns), kSolverFailureExit);
    EXPECT_EQ(k.dir.read("boogie"), "Error, residual not set for equation no. 4\n");
}

// Split faces with the 7-point scheme ask for the far terms; without their arrays the sweeps
// take the 7-point form instead of reading arrays that do not exist.
TEST(GaussSeidelCoupled5, FarTermsOnlyWhereTheirArraysExist) {
    SolverCase k(3, 2, 2, fastDriver);
    Model& m = k.m;
    ASSERT_FALSE(m.eq.Caee.allocated());
    k.randomSystem(5, false);
    m.par.SplitFaceFlag = 1;
    EquationSystem& e = m.eq;
    const int n = m.grid.NoCells;
    for (int c = 1; c <= n; ++c) {
        e.CfCoupled(0, c) = e.Cf[c];
        e.Csources(0, c) = e.Csource[c];
        e.CinvApCoupled(0, c) = 1.0 / e.Cap[c];
    }
    GaussSeidelCoupled5(m, 1, n, 2);
    m.par.SplitFaceFlag = 0;
    GaussSeidel(m, 1, n, 2);
    for (int c = 1; c <= n; ++c) EXPECT_NEAR(e.CfCoupled(0, c), e.Cf[c], 1e-13) << c;
}

}  // namespace
}  // namespace vemto
