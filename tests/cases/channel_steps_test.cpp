// The example channel (examples/channel: 100 m x 10 m, 1 m deep, 10 m3/s) for a few outer steps:
// the progress lines of vemto-batch, and the residual report of the coupling variant without a
// pressure correction.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::ScratchDir;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s

// vemto-batch prints one progress line per outer step of the water-flow run; outer steps without
// inner iterations (F 33 second value 0) still end and report.
TEST(ChannelBatch, OneProgressLinePerOuterStep) {
    ScratchDir dir;
    const auto r = test::runCaseBatch(dir, {.extra = "F 33 1e-20 0\nK 1 3 50000\n"});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText << dir.read("boogie");
    // No convergence test has run: no residual and no equation. The summary follows the lines.
    std::istringstream lines(r.stdoutText);
    std::string line;
    int n = 0;
    while (std::getline(lines, line) && line.starts_with("Iter ")) {
        ++n;
        EXPECT_EQ(line.rfind(format("Iter %d/3  ResMax 0.00e+00 (-)", n), 0), 0u) << line;
    }
    EXPECT_EQ(n, 3) << r.stdoutText;
    EXPECT_EQ(line, "---- vemto-batch summary ----") << r.stdoutText;
    EXPECT_NE(r.stdoutText.find("\nNOT converged after 3 outer iterations (limit K 1 = 3)\n"), std::string::npos)
        << r.stdoutText;
    // The run ends at its limit: the log says so after the last step's relaxation line and the
    // results are written, as a converged run writes them.
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Relaxation: 0.800000 0.200000 0.500000 0.500000\n"
                       "Not converged after 3 outer iterations: largest residual 0.000000e+00 (equation 0)\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(dir.exists("result"));
}

// The discharges of the summary count the water by the way it goes: an inflow group given a
// negative discharge (the fast driver lets such a group draw the water out) counts as outflow.
TEST(ChannelBatch, SummaryCountsAnInflowGroupThatDrawsWaterOutAsOutflow) {
    // Group 2 of the example's "unstruc": an outflow group of 10000 l/s.
    const std::string outflow = "\n0 1 0 1 13 0 10 10000.000000 0.000000\n";
    struct Case {
        const char* name;
        std::string group2;
        std::string extra;
        const char* line2;
    };
    const Case cases[] = {
        {"an outflow group", outflow, "", "  group 2 out 10000.000 l/s\n"},
        {"an inflow group of -10000 l/s under the fast driver", "\n1 1 0 1 13 0 10 -10000.000000 0.000000\n",
         "F 170 1\n", "  group 2 in  -10000.000 l/s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto group2 = [&c, &outflow](const ScratchDir& d) {
            const std::string unstruc = d.read("unstruc");
            ASSERT_NE(unstruc.find(outflow), std::string::npos);
            d.write("unstruc", test::replaceAll(unstruc, outflow, c.group2));
        };
        ScratchDir dir;
        const auto r = test::runCaseBatch(dir, {.extra = c.extra + "K 1 2 50000\n", .prepare = group2});
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_NE(r.stdoutText.find("  group 1 in  10000.000 l/s\n" + std::string(c.line2) +
                                    "  inflow 10000.000 l/s, outflow 10000.000 l/s, difference 0.000 l/s\n"),
                  std::string::npos)
            << r.stdoutText;
    }
}

// The continuity residuals (fourth residual) of the "Iter:" report lines of a log.
std::vector<double> continuityResiduals(const std::string& log) {
    std::vector<double> r;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Iter: ", 0) != 0) continue;
        const std::size_t at = line.find("Resid:");
        std::istringstream values(line.substr(at + 6));
        double v[6] = {};
        for (double& x : v) values >> x;
        r.push_back(v[3]);
    }
    return r;
}

// The residual report of the log has one header line naming its columns, before its first line.
TEST(ChannelBatch, ResidualReportHasOneHeaderLine) {
    const auto run = test::runCase({.extra = "K 1 3 50000\n"});
    ASSERT_FALSE(run->endCode) << run->log();
    const std::string log = run->log();
    const std::string header = "Residual report: Iter: outer iteration, Resid: the largest normalised residuals of "
                               "U V W continuity k epsilon\n";
    const std::size_t at = log.find(header);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(header, at + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("\nIter: "), at + header.size() - 1) << log;
}

// The data sections of a legacy VTK file: "SCALARS name" or "VECTORS name" with the numbers that
// follow the section's header lines, up to the next empty line.
struct VtkSection {
    std::string kind, name;
    std::vector<std::string> values;
};

std::vector<VtkSection> vtkSections(const std::string& text) {
    std::vector<VtkSection> sections;
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "SCALARS" || first == "VECTORS") {
            sections.push_back({first, "", {}});
            words >> sections.back().name;
            inSection = true;
        } else if (first.empty()) {
            inSection = false;
        } else if (inSection && first != "LOOKUP_TABLE") {
            sections.back().values.push_back(first);
            for (std::string w; words >> w;) sections.back().values.push_back(w);
        }
    }
    return sections;
}

std::vector<std::string> sectionNames(const std::vector<VtkSection>& sections) {
    std::vector<std::string> names;
    for (const VtkSection& s : sections) names.push_back(s.kind + " " + s.name);
    return names;
}

// The two ParaView files as the guide describes them: without G 24 the 3-D file holds only the
// velocity vectors and the plan view one scalar for P 4's default letter, "Error", 0 everywhere;
// the guide's G 24 example adds the depth-averaged velocity and the depth to both.
TEST(ChannelBatch, ParaViewFilesHoldTheVelocitiesAndTheScalarsOfG24) {
    const std::string files = "F 329 1 1 0 0 0 1 1\nK 1 20 50000\n";
    {
        ScratchDir dir;
        const auto r = test::runCaseBatch(dir, {.extra = files});
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        const auto solid = vtkSections(dir.read("ParaView3U.vtk"));
        EXPECT_EQ(sectionNames(solid), std::vector<std::string>{"VECTORS Velocity"});
        const auto plan = vtkSections(dir.read("pav2_00000.vtk"));
        ASSERT_EQ(sectionNames(plan), (std::vector<std::string>{"SCALARS Error", "VECTORS Velocities"}));
        EXPECT_EQ(plan[0].values.size(), 22u * 12u);  // (20 + 2) x (10 + 2) plan points
        for (const std::string& v : plan[0].values) EXPECT_EQ(v, "0.0");
    }
    ScratchDir dir;
    const auto r = test::runCaseBatch(dir, {.extra = files + "G 24 2 D 0 0 y 0 0\n"});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto solid = vtkSections(dir.read("ParaView3U.vtk"));
    EXPECT_EQ(sectionNames(solid), (std::vector<std::string>{"VECTORS Velocity", "SCALARS Depth-averaged_velocity",
                                                             "SCALARS Depth"}));
    const auto plan = vtkSections(dir.read("pav2_00000.vtk"));
    ASSERT_EQ(sectionNames(plan), (std::vector<std::string>{"SCALARS Depth-averaged_velocity", "SCALARS Depth",
                                                            "VECTORS Velocities"}));
    for (const std::string& v : plan[1].values) EXPECT_DOUBLE_EQ(std::stod(v), 1.0);  // the channel is 1 m deep
}

// Without a pressure correction (F 171 = 4) the continuity residual is taken anew in every inner
// iteration from the face fluxes of the new velocities: each report line shows a residual of its
// own, never the 0 that nothing would have set, and the continuity totals of the last iteration
// are those of a channel whose inflow leaves at its end.
TEST(CouplingVariantsCase, NoPressureCorrectionStillReportsItsContinuityResidual) {
    const auto run = test::runCase({.extra = "F 171 4\nK 1 3 50000\n"});
    ASSERT_FALSE(run->endCode) << run->log();
    const std::vector<double> r = continuityResiduals(run->log());
    ASSERT_EQ(r.size(), 3u) << run->log();
    for (double x : r) {
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(x, 0.0);
    }
    EXPECT_NE(r[0], r[1]);
    EXPECT_NE(r[1], r[2]);
    const Model& m = *run->m;
    EXPECT_GT(m.eq.MaxResidual[4], 0.0);
    EXPECT_LT(std::fabs(m.it.ContinuityDefect), 1e-6 * kQ);
    EXPECT_GT(m.it.MaxCellDefect, 0.0);
}

}  // namespace
}  // namespace vemto
