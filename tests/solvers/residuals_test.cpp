/*
 * Tests ComputeResidual and ComputeResidualPart on channel grids built by SolverCase. A system
 * built to hold exactly gives residual 0 in every configured form, and a known source offset gives
 * a known value scaled by the norm. The pressure correction sums the continuity defect, and
 * partition sums match the whole range. A residual norm of 0.5e-10 ends the run with a failure
 * code and a message in the "boogie" file, where large residuals are also reported. Parameters are
 * set in the SolverCase callback before the arrays are made; the tests then fill the coefficient
 * arrays directly.
 */
#include "solvers/residuals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solvers/partitions.h"
#include "solvers/failure_code.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

// A system in small integers whose exact solution is Cf: every product and sum is exact. The far
// coefficients take part when they exist, the vertical ones not with split faces on (the split
// forms leave them out).
void exactSystem(Model& m) {
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    // An allocated Caee is taken to mean that all six far arrays exist.
    const bool far = e.Caee.allocated();
    // Cf[c] = c % 5 - 2 lies in -2..2; for example c = 8 gives 1 and c = 7 gives 0.
    for (int c = 1; c <= g.NoCells; ++c) e.Cf[c] = c % 5 - 2.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        double sum = 0.0;
        const std::pair<Array1<double>*, Array1<int>*> sides[] = {{&e.Cae, &g.Ccelle}, {&e.Caw, &g.Ccellw},
                                                                  {&e.Can, &g.Ccelln}, {&e.Cas, &g.Ccells},
                                                                  {&e.Cat, &g.Ccellt}, {&e.Cab, &g.Ccellb}};
        for (auto [a, nb] : sides) {
            (*a)[c] = (*nb)[c] > 0 ? 1.0 + c % 3 : 0.0;
            sum += (*a)[c] * e.Cf[(*nb)[c]];
        }
        if (far) {
            const std::pair<Array1<double>*, Array1<int>*> farSides[] = {
                {&e.Caee, &g.Ccelle}, {&e.Caww, &g.Ccellw}, {&e.Cann, &g.Ccelln},
                {&e.Cass, &g.Ccells}, {&e.Catt, &g.Ccellt}, {&e.Cabb, &g.Ccellb}};
            for (auto [a, nb] : farSides) {
                const bool vertical = a == &e.Catt || a == &e.Cabb;
                (*a)[c] = (*nb)[(*nb)[c]] > 0 && !(vertical && m.par.SplitFaceFlag > 0) ? -1.0 : 0.0;
                sum += (*a)[c] * e.Cf[(*nb)[(*nb)[c]]];
            }
        }
        // With Cap 40 and Csource = 40 Cf minus the neighbour sum, Cap Cf equals the neighbour
        // terms plus Csource exactly in every row.
        e.Cap[c] = 40.0;
        e.Csource[c] = 40.0 * e.Cf[c] - sum;
    }
}

// One residual configuration: CellResidualFlag, the scheme of equation 2 (EqScheme[2]) and
// SplitFaceFlag.
struct Form {
    const char* name;
    int cellResidual, scheme, split;
};
const Form kForms[] = {{"per cell, 7-point", 1, 0, 0},    {"per cell, 13-point", 1, 1, 0},
                       {"per cell with split faces", 1, 0, 1}, {"7-point", 0, 0, 0},
                       {"13-point", 0, 1, 0},             {"split faces", 0, 0, 1},
                       {"second-order split faces", 0, 1, 1}, {"F 153 2", 2, 0, 0}};

// This must run inside the SolverCase callback so that the arrays are allocated to match these
// flags.
void configureForm(Parameters& p, const Form& f) {
    p.CellResidualFlag = f.cellResidual;
    p.EqScheme[2] = f.scheme;
    p.SplitFaceFlag = f.split;
}

// The exact solution gives 0 in every form, also with a fixed cell whose row does not hold; the
// fixed cell keeps its old per-cell entry.
TEST(Residual, ExactSolutionHasResidualZeroAndFixedCellsAreLeftOut) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        SolverCase k(4, 3, 3, [&f](Parameters& p) { configureForm(p, f); });
        Model& m = k.m;
        m.eq.iEquation = 2;
        // Equation 2 works on Cv, and with per-cell residuals the results go to Cv_res.
        m.eq.Cf = m.flow.Cv;
        exactSystem(m);
        // Cap 1e30 makes cell 7 fixed: its broken row (Csource 12345) must not raise the maximum,
        // and its old Cv_res of 9 must survive.
        m.eq.Cap[7] = 1e30;
        m.eq.Csource[7] = 12345.0;
        if (f.cellResidual == 1) m.flow.Cv_res[7] = 9.0;
        m.eq.MaxResidual[2] = 0.0;
        ComputeResidual(m, 1, m.grid.NoCells);
        EXPECT_EQ(m.eq.MaxResidual[2], 0.0);
        if (f.cellResidual == 1) {
            EXPECT_EQ(m.flow.Cv_res[7], 9.0);
            EXPECT_EQ(m.flow.Cv_res[8], 0.0);
        }
        // The same system off by 0.5 in the source of cell 8: R = 0.5 there.
        m.eq.Csource[8] += 0.5;
        m.eq.ResidualNorm[2] = 4.0;
        ComputeResidual(m, 1, m.grid.NoCells);
        // The 0.5 defect in cell 8 divided by ResidualNorm 4 gives 0.125; the per-cell entry is
        // 0.5 / Cap 40 = 0.0125.
        EXPECT_EQ(m.eq.MaxResidual[2], 0.125);
        if (f.cellResidual == 1) {
            EXPECT_EQ(m.flow.Cv_res[8], 0.5 / 40.0);
        }
    }
}

// The pressure correction sums |Csource| of every cell, fixed or not; with per-cell residuals the
// signed sources are kept and the continuity term is subtracted once.
TEST(Residual, PressureCorrectionSumsTheContinuityDefect) {
    for (const int cellResidual : {0, 1}) {
        SolverCase k(3, 2, 2, [cellResidual](Parameters& p) { p.CellResidualFlag = cellResidual; });
        Model& m = k.m;
        m.eq.iEquation = 4;
        // The pressure correction works on CfStorage rather than a velocity array.
        m.eq.Cf = m.eq.CfStorage;
        m.eq.ResidualNorm[4] = 2.0;
        m.flow.ContinuitySourceSum = 0.5;
        for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Csource[c] = c % 2 ? 1.0 : -1.0;
        m.eq.Cap[3] = 1e30;
        ComputeResidual(m, 1, m.grid.NoCells);
        // 3 x 2 x 2 = 12 cells of |±1| sum to 12, including fixed cell 3; the per-cell form
        // subtracts ContinuitySourceSum 0.5 once, giving 11.5, and dividing by norm 2 gives 5.75.
        const double sum = m.grid.NoCells - (cellResidual == 1 ? 0.5 : 0.0);
        EXPECT_EQ(m.eq.MaxResidual[4], sum / 2.0);
        if (cellResidual == 1) {
            // Cell 2 is even, so its source is -1, and the per-cell entry keeps that sign.
            EXPECT_EQ(m.flow.Cpres_res[2], -1.0);
        }

        // An empty range: minus the continuity term in the per-cell form.
        m.eq.MaxResidual[4] = 0.0;
        // First 5 > last 4 gives an empty range; only the per-cell form still subtracts 0.5, and
        // 0.5 / 2 gives -0.25.
        ComputeResidual(m, 5, 4);
        EXPECT_EQ(m.eq.MaxResidual[4], cellResidual == 1 ? -0.25 : 0.0);
    }
}

// The residual of each partition, summed as the parallel regions sum them, equals the residual
// of the whole range, for the pressure correction too.
TEST(Residual, PartitionsSumToTheWholeRange) {
    struct Case {
        const char* name;
        int equation, cellResidual, scheme;
    };
    for (const Case& c : {Case{"U per cell", 1, 1, 0}, Case{"U", 1, 0, 0}, Case{"U 13-point", 1, 0, 1},
                          Case{"pressure correction per cell", 4, 1, 0}, Case{"pressure correction", 4, 0, 0}}) {
        SCOPED_TRACE(c.name);
        SolverCase k(6, 4, 4, [&c](Parameters& p) {
            p.CellResidualFlag = c.cellResidual;
            p.EqScheme[1] = c.scheme;
            p.EqScheme[4] = c.scheme;
        });
        Model& m = k.m;
        // Far coefficients are drawn only for the 13-point scheme, which is the only case where
        // they are used.
        k.randomSystem(4, c.scheme == 1);
        m.eq.iEquation = c.equation;
        m.eq.ResidualNorm[static_cast<std::size_t>(c.equation)] = 3.0;
        m.flow.ContinuitySourceSum = 1.25;
        // The range starts at 3 and ends two cells before the last, so partitions that do not
        // start at cell 1 are covered.
        m.grid.CellRangeFirst = 3;
        m.grid.CellRangeLast = m.grid.NoCells - 2;
        ComputeResidual(m, m.grid.CellRangeFirst, m.grid.CellRangeLast);
        const double whole = m.eq.MaxResidual[static_cast<std::size_t>(c.equation)];
        for (const int parts : {1, 3, 7}) {
            double sum = 0.0;
#pragma omp parallel for num_threads(parts) reduction(+ : sum) schedule(static)
            for (int p = 1; p <= parts; ++p) {
                // partitionOf splits the range into `parts` spans, and the OpenMP reduction adds
                // their partial residuals as the parallel regions do.
                const CellSpan r = partitionOf(m.grid.CellRangeFirst, m.grid.CellRangeLast, parts, p);
                sum += ComputeResidualPart(m, r.first, r.last);
            }
            // The tolerance is relative because the order of summation changes with the number of
            // parts.
            EXPECT_NEAR(sum, whole, 1e-12 * whole) << parts;
        }
    }
}

TEST(Residual, MissingNormEndsTheRunWithAFailureCode) {
    SolverCase k(3, 2, 2);
    Model& m = k.m;
    // A norm this small counts as unset; endCodeOf runs the call and returns the code the run
    // ended with.
    m.eq.ResidualNorm[1] = 0.5e-10;
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { ComputeResidual(x, 1, x.grid.NoCells); }), kSolverFailureExit);
    EXPECT_EQ(k.dir.read("boogie"),
              "Error, residual not set for Equation no. 1\nThis error often occur when inflow discharges are not set.\n\n");

    // Inside a parallel region the end waits for the region to be left.
    k.dir.write("boogie", "");
    double sum = 0.0;
    const int cells = m.grid.NoCells;
#pragma omp parallel for num_threads(2) reduction(+ : sum)
    for (int p = 1; p <= 2; ++p) {
        const CellSpan r = partitionOf(1, cells, 2, p);
        sum += ComputeResidualPart(m, r.first, r.last);
    }
    // Inside the region the failure is only recorded; endIfDeferred ends the run afterwards, and
    // its message differs in wording from the serial one.
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { endIfDeferred(x); }), kSolverFailureExit);
    EXPECT_NE(k.dir.read("boogie").find("Error residual not set\nThis error often occurs when the inflow discharge is "
                                        "not set\n\n"),
              std::string::npos);
}

// Splits text at newlines; the newline characters are not kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The label is everything before the first ':' or '='; for example, "Source, ap, anb = 1 2" gives
// "Source, ap, anb ", trailing space included.
std::string labelOf(const std::string& line) {
    const std::size_t colon = line.find_first_of(":=");
    return colon == std::string::npos ? line : line.substr(0, colon);
}

// With F 38 0 the threshold is 0.01: the one cell off by 0.5 is reported, and with F 1 E its
// data follow in the form of the stencil.
TEST(Residual, LargeResidualsAreReportedWithTheirDump) {
    struct Case {
        const char* name;
        int equation, scheme;
        std::vector<std::string> labels;
    };
    // The empty last label stands for a blank final line of the dump.
    const std::vector<std::string> tail = {"TurbDensFlag",       "Eps-data central", "Eps-data west",
                                           "Eps-data east",      "Eps-data north",   "Eps-data south", ""};
    auto with = [&tail](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"7-point", 1, 0,
         with({"Source, ap, anb ", "Vol, Ckdist, areas", "InvAp", "Fluxes", "X-velocities", "Y-velocities",
               "Z-velocities", "kinen", "epsilon", "gamma", "Pressure"})},
        {"13-point", 1, 1,
         with({"Source, ap, anb ", "anbb ", "Vol, Ckdist, areas", "InvAp", "Fluxes", "X-velocities", "Y-velocities",
               "Z-velocities", "kinen", "epsilon", "epsilon,nbb", "gamma", "Pressure"})},
        {"pressure correction", 4, 0,
         with({"Source, ap, anb ", "Vol, Ckdist, areas", "InvAp", "Fluxes", "X-velocities", "Y-velocities",
               "Z-velocities", "kinen", "epsilon", "gamma"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolverCase k(4, 3, 3, [&c](Parameters& p) {
            p.CellResidualFlag = 0;
            p.EqScheme[1] = c.scheme;
            p.ResidualReportFactor = 0.0;
        });
        Model& m = k.m;
        exactSystem(m);
        if (c.equation == 4) {
            m.eq.iEquation = 4;
            // For the pressure correction every source is 0.005, so cell 8 reports 0.505 after the
            // 0.5 offset below.
            for (int i = 1; i <= m.grid.NoCells; ++i) m.eq.Csource[i] = 0.005;
        }
        m.eq.Csource[8] += 0.5;
        ComputeResidual(m, 1, m.grid.NoCells);
        const std::string value = c.equation == 4 ? "0.505" : "0.5";
        EXPECT_EQ(k.dir.read("boogie"), format("Large residual for f(8,%d) : %s, value: %lf\n", c.equation,
                                                     value.c_str(), m.eq.Cf[8]));

        k.dir.write("boogie", "");
        // With F 1 set to E, the report line is followed by the dump lines; got[0] is the report
        // and got[1] onward are matched against the labels.
        m.par.OptionLetterF1 = 'E';
        ComputeResidual(m, 1, m.grid.NoCells);
        const std::vector<std::string> got = lines(k.dir.read("boogie"));
        ASSERT_EQ(got.size(), c.labels.size() + 1);
        for (std::size_t n = 0; n < c.labels.size(); ++n) EXPECT_EQ(labelOf(got[n + 1]), c.labels[n]) << n;
        EXPECT_EQ(got[1], format("Source, ap, anb = %lg %lg %lg %lg %lg %lg %lg %lg", m.eq.Csource[8],
                                       m.eq.Cap[8], m.eq.Caw[8], m.eq.Cae[8], m.eq.Can[8], m.eq.Cas[8], m.eq.Cat[8],
                                       m.eq.Cab[8]));
    }
}

// The default F 38 makes the threshold huge: only residuals above 10000 are reported.
TEST(Residual, DefaultThresholdReportsOnlyResidualsAbove10000) {
    SolverCase k(3, 2, 2, [](Parameters& p) { p.CellResidualFlag = 0; });
    Model& m = k.m;
    exactSystem(m);
    // Cell 3 stays at 9999, below the threshold, while cell 5 at 10001 is reported.
    m.eq.Csource[3] += 9999.0;
    m.eq.Csource[5] += 10001.0;
    ComputeResidual(m, 1, m.grid.NoCells);
    EXPECT_EQ(k.dir.read("boogie"), format("Large residual for f(5,1) : 10001, value: %lf\n", m.eq.Cf[5]));
}

}  // namespace
}  // namespace vemto
