/*
 * Tests the checks on the assembled coefficients. CheckNeighbourCoefficients reports the -10
 * marker and clearly negative neighbour coefficients to the "boogie" file, but only with F 223 at
 * 1. ResetNeighbourCoefficients writes the marker over a cell range, and reaches the far
 * coefficients only with option 2 and the 13-point scheme. FormInvAp forms 1/Cap and ends the run
 * with a cell description when Cap is out of range. Inside a parallel region that end is held back
 * until endIfDeferred runs.
 */
#include "solvers/coefficient_checks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flow/steps/equation_assembly.h"
#include "solvers/partitions.h"
#include "solvers/failure_code.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

// With F 223 1 the marker -10 is reported where the assembly left it; -0.005 is not reported,
// -0.02 is.
TEST(CoefficientChecks, UnsetAndNegativeNeighbourCoefficientsAreReported) {
    SolverCase k(2, 2, 2, [](Parameters& p) { p.ResetCoeffOption = 1; });
    Model& m = k.m;
    m.run.Iter = 7;
    // Clearing first and then filling leaves -10 only in Cat of cell 3, as if the assembly never
    // assigned that coefficient.
    ClearNeighbourCoefficients(m, 1, m.grid.NoCells);
    for (int c = 1; c <= m.grid.NoCells; ++c)
        for (Array1<double>* a : {&m.eq.Cae, &m.eq.Caw, &m.eq.Cas, &m.eq.Can, &m.eq.Cat, &m.eq.Cab})
            (*a)[c] = c == 3 && a == &m.eq.Cat ? -10.0 : 0.0;  // the assembly set all but Cat of cell 3
    m.eq.Cab[2] = -0.005;
    m.eq.Cae[5] = -0.02;
    // Cells 3 and 5 both lie at or after the range start of 2, and the expected text lists them in
    // cell order.
    m.grid.CellRangeFirst = 2;
    CheckNeighbourCoefficients(m);
    EXPECT_EQ(k.dir.read("boogie"),
              "Error in setting coefficients: Cat[3] = -10.000000 for Iter = 7\n"
              "Error in setting coefficients: Cae[5] = -0.020000 for Iter = 7\n");

    // Only F 223 1 checks.
    k.dir.write("boogie", "");
    m.par.ResetCoeffOption = 2;
    CheckNeighbourCoefficients(m);
    EXPECT_EQ(k.dir.read("boogie"), "");
}

TEST(CoefficientChecks, ResetMarksTheFarCoefficientsOnlyWithOption2AndTheSecondOrderU) {
    for (const int option : {1, 2}) {
        SolverCase k(2, 2, 2, [option](Parameters& p) {
            p.ResetCoeffOption = option;
            p.EqScheme[1] = 1;
        });
        Model& m = k.m;
        // Only cells 2 to 4 are reset; cells 1 and 5 keep 0, so both ends of the range are
        // included and nothing outside it is touched.
        ResetNeighbourCoefficients(m, 2, 4);
        for (int c = 1; c <= 5; ++c) {
            const bool inside = c >= 2 && c <= 4;
            for (const Array1<double>* a : {&m.eq.Cae, &m.eq.Caw, &m.eq.Cas, &m.eq.Can, &m.eq.Cat, &m.eq.Cab})
                EXPECT_EQ((*a)[c], inside ? -10.0 : 0.0) << option << " " << c;
            for (const Array1<double>* a : {&m.eq.Caee, &m.eq.Caww, &m.eq.Cass, &m.eq.Cann, &m.eq.Catt, &m.eq.Cabb})
                EXPECT_EQ((*a)[c], inside && option == 2 ? -10.0 : 0.0) << option << " " << c;
        }
    }
}

// getline drops the empty piece after a trailing newline, so "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Cap exactly 1e20 (a pinned cell) passes; just above it, or 0, ends the run after the cell's
// description.
TEST(CoefficientChecks, CentralCoefficientOutOfRangeEndsTheRun) {
    // A positive 1e-31 fails as well, so the accepted range has a lower bound above zero.
    for (const double ap : {1.0000001e20, 0.0, 1e-31}) {
        SolverCase k(3, 2, 3);
        Model& m = k.m;
        // Pinned cell 8 gets 1/1e20 = 1e-20 and every other cell gets 1/2 = 0.5.
        for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cap[c] = c == 8 ? 1e20 : 2.0;
        ASSERT_TRUE(FormInvAp(m, 1, m.grid.NoCells));
        EXPECT_EQ(m.eq.CinvAp[8], 1e-20);
        EXPECT_EQ(m.eq.CinvAp[3], 0.5);

        const int c = 5;  // the middle cell of a column of three
        m.eq.Cap[c] = ap;
        // These grid values fix the description lines: block 4 at i = 2, j = 1, and water level
        // -0.25 + 0.125 = -0.125, printed as -1.250000e-01.
        m.grid.Cbedcell[m.grid.Ccellb[c]] = 4;
        m.grid.Bi[4] = 2;
        m.grid.Bj[4] = 1;
        m.grid.Czcenter[m.grid.Ccellt[c]] = -0.25;
        m.grid.Ckdist[m.grid.Ccellt[c]] = 0.125;
        EXPECT_EQ(test::endCodeOf(m, [](Model& x) { FormInvAp(x, 1, x.grid.NoCells); }), kSolverFailureExit);
        EXPECT_EQ(m.run.StatusText.get(), format("Error, Cap(%d) = %e\n", c, ap));
        EXPECT_EQ(m.it.FlowDiverged, 1);
        const std::vector<std::string> got = lines(k.dir.read("boogie"));
        ASSERT_EQ(got.size(), 16u);  // no far coefficients: no "Neighbour anbb" line
        EXPECT_EQ(got[0], format("Error 2, Cap(%d) = %e", c, ap));
        const Grid& g = m.grid;
        EXPECT_EQ(got[3], format("Neighbour indexes: %d %d %d %d %d %d", g.Ccellt[c], g.Ccellb[c], g.Ccelle[c],
                                 g.Ccelln[c], g.Ccellw[c], g.Ccells[c]));
        EXPECT_EQ(got[14], "b = 4, i = 2, j = 1");
        EXPECT_EQ(got[15], "Water level: -1.250000e-01");
    }
}

// Forming 1/Cap per partition inside a parallel region: the end waits for the region.
TEST(CoefficientChecks, CentralCoefficientFailureInsideARegionEndsAfterIt) {
    SolverCase k(3, 2, 3);
    Model& m = k.m;
    // Only cell 10 is negative, so exactly one of the three partitions fails and the reduction
    // sums to 1.
    for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cap[c] = c == 10 ? -1.0 : 1.0;
    const int cells = m.grid.NoCells;
    int failed = 0;
#pragma omp parallel for num_threads(3) reduction(+ : failed)
    for (int p = 1; p <= 3; ++p) {
        const CellSpan r = partitionOf(1, cells, 3, p);
        failed += FormInvAp(m, r.first, r.last) ? 0 : 1;
    }
    EXPECT_EQ(failed, 1);
    // The failure inside the region was only recorded; endIfDeferred is what ends the run with the
    // solver failure code.
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { endIfDeferred(x); }), kSolverFailureExit);
    EXPECT_EQ(lines(k.dir.read("boogie"))[0], "Error 2, Cap(10) = -1.000000e+00");
}

}  // namespace
}  // namespace vemto
