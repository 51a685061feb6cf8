// The sediment time loop on the example channel, run in this process: the checks of its start,
// the bed it sets up, and the mass account of whole runs (a closed basin of settling silt and the
// channel with an inflow of sediment).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "sediment/sediment_loop.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// A sediment run of the channel: one size of fine sand on a bed of that size. `more` is appended
// after it, so its data sets replace these.
const std::string kSediment =
    "F 2 US\nF 33 10 5\nF 37 2\nF 4 0.5 20 0.01\nS 1 0.0002 0.02\nN 0 1 1.0\nK 1 0 50000\n";

std::unique_ptr<test::CaseRun> sedimentRun(const std::string& more, bool still = false,
                                          const std::function<void(const test::ScratchDir&)>& prepare = {},
                                          const std::string& drop = "") {
    test::CaseSetup s;
    s.extra = (drop.empty() ? kSediment : test::replaceAll(kSediment, drop, "")) + more;
    s.still = still;
    s.prepare = prepare;
    return test::runCase(s);
}

struct StartCase {
    const char* name;
    std::string control;  // appended to the sediment run
    std::function<void(const test::ScratchDir&)> prepare;
    int code;
    std::string logHas;
    std::string drop = "";  // a line of the sediment run left out
};

TEST(SedimentLoopStart, ChecksInOrderWithTheirCodesAndTexts) {
    const auto makeDir = [](const char* name) {
        return [name](const test::ScratchDir& d) { std::filesystem::create_directory(d.path() / name); };
    };
    const StartCase cases[] = {
        // The grain-size check comes before the F 37 check.
        {"no bed fractions", "F 37 0\n", {}, -8,
         "Error in input data: it is necessary to specify the grain size distribution\n"
         "on the bed. This is done with an N data set in the control file or with a \n"
         "fracres file read with the F 2 O option\n\n", "N 0 1 1.0\n"},
        {"no F 37", "F 37 0\n", {}, -9,
         "In VEMTO 2 you have to specify a value on the F 37 data set \n"
         "in the control file to compute sediment transport\n\n"},
        {"no time step", "", {}, -7,
         "Error in control file. To do a transient sediment computation you have\n"
         "to include a time step in the control file, for example by using the \n"
         "F 33 data set\n\n", "F 33 10 5\n"},
        {"braided not created", "F 368 1 1 1 1\n", makeDir("braided"), -1, "Error in opening braided file\n\n"},
        {"outconc not created", "F 377 1\n", makeDir("outconc"), -1, "Error in opening outconc file\n\n"},
        {"F 188 names no block", "F 188 7\n", {}, 1, "Error in F 188: no block 7 to compute the sediments in\n"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = sedimentRun(c.control, false, c.prepare, c.drop);
        ASSERT_TRUE(r->endCode.has_value());
        EXPECT_EQ(*r->endCode, c.code);
        EXPECT_NE(r->log().find(c.logHas), std::string::npos) << r->log();
    }
}

TEST(SedimentLoopStart, BootimeNotCreatedEndsWithMinus3AndNothingInTheLog) {
    auto r = sedimentRun("F 1 H\n", false,
                         [](const test::ScratchDir& d) { std::filesystem::create_directory(d.path() / "bootime"); });
    ASSERT_TRUE(r->endCode.has_value());
    EXPECT_EQ(*r->endCode, -3);
    EXPECT_EQ(r->m->run.StatusText.get(), "cannot open file 'bootime' ");
}

// Without steps (K 1 0) the run still ends: the log lines of the start, "con2res.new" and results;
// the bed starts with an active layer of the largest diameter and the rest below it.
TEST(SedimentLoopStart, BedSetUpAndLogWithoutSteps) {
    auto r = sedimentRun("G 1 23 13 11 2\nS 1 0.001 0.1\nS 2 0.0002 0.02\nN 0 1 0.3\nN 0 2 0.7\n");
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    const Model& m = *r->m;
    const std::string log = r->log();
    EXPECT_NE(log.find("Using van Rijns suspended load formula\n\n"), std::string::npos);
    EXPECT_NE(log.find("\n ***** In morphology_tsc **********\n\nFlagTSC = 2, Hydrostatic = 0, NoBlocks = "),
              std::string::npos);
    EXPECT_NE(log.find("Have written con2res file \n"), std::string::npos);
    EXPECT_NE(log.find("Total change in bed levels: 0.000000e+00 qubic meters\n"), std::string::npos);
    EXPECT_TRUE(r->dir.exists("con2res.new"));
    EXPECT_DOUBLE_EQ(m.sed.ActiveThickness, 0.001);
    const Grid& g = m.grid;
    int checked = 0;
    for (int b = 1; b <= g.NoBedCells; ++b) {
        const auto& D = m.bed.BSedDistrib;
        const int i = g.Bi[b], j = g.Bj[b];
        double T = 0.0;
        for (auto [a, c] : {std::pair{i, j}, {i - 1, j}, {i - 1, j - 1}, {i, j - 1}})
            T += 0.25 * (g.GridZ(a, c, 1) - g.GridPointFields(3, a, c));
        EXPECT_NEAR(D(1, 0, b), std::min(std::max(T, 0.0), 0.001), 1e-12);
        EXPECT_NEAR(D(0, 0, b), std::max(T - D(1, 0, b), 0.0), 1e-12);
        EXPECT_DOUBLE_EQ(D(1, 2, b), 0.7);
        EXPECT_DOUBLE_EQ(D(0, 1, b), 0.3);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The rows of the continuity table of "boogie" (F 1 E), size 1: the ten numbers of each step.
std::vector<std::vector<double>> continuityRows(const std::string& log) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(log);
    std::string line;
    bool next = false;
    while (std::getline(in, line)) {
        if (next) {
            std::istringstream l(line);
            std::vector<double> v(10);
            for (double& x : v) l >> x;
            rows.push_back(v);
        }
        next = line.rfind("Size  Inflow (kg) Outflow  Suspension BedLayerCh", 0) == 0;
    }
    return rows;
}

// A closed basin of still water (frozen flow, F 68 = 2) with a uniform suspension of silt that
// settles: nothing enters or leaves, and what leaves the water is in the bed layers.
TEST(SedimentLoopCase, ClosedBasinKeepsItsMass) {
    test::CaseSetup s;
    s.still = true;
    // 1 m of water, w = 1 mm/s: 5 h/w = 5000 s in 50 steps of 100 s.
    s.extra = kSediment + "F 1 E\nF 68 2\nF 33 100 1\nS 1 0.00005 0.001\nK 1 50 50000\n";
    s.tasks.morphology_tsc = [](Model& m) {
        for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc(1, c) = 1e-3;
        morphology_tsc(m);
    };
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    const auto rows = continuityRows(r->log());
    ASSERT_EQ(rows.size(), 50u);
    const Model& m = *r->m;
    const double start = m.sed.SuspMassStart[1];
    EXPECT_GT(start, 0.0);
    for (const auto& v : rows) {
        EXPECT_EQ(v[1], 0.0);  // in
        EXPECT_EQ(v[2], 0.0);  // out
        EXPECT_LT(std::fabs(v[8]), 0.1) << "Def,PST";
    }
    EXPECT_LT(rows.back()[3], 0.01 * start);          // suspended at the end
    EXPECT_NEAR(rows.back()[4], start, 0.001 * start);  // the layers hold the start mass
    // Frozen flow: the loop advances the clock by one time step per step.
    EXPECT_DOUBLE_EQ(m.run.SimTime, 5000.0);
}

// The channel with 10 m3/s carrying 1e-4 of fine silt in: each step adds exactly Q c dt s to the
// inflow, and each row of the account balances.
TEST(SedimentLoopCase, ChannelInflowAndRowBalance) {
    test::CaseSetup flow;  // the flow first, then the sediment run from its result
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged());
    test::CaseSetup s;
    s.earlier = first.get();
    s.files = {"result"};
    s.extra = kSediment + "F 2 URS\nF 1 E\nS 1 0.00005 0.002\nM 1 1 0.0001\nK 1 10 50000\n";
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    const auto rows = continuityRows(r->log());
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(rows[k][1], (k + 1) * 10.0 * 1e-4 * 10.0 * 2.65 * 1000.0, 1e-9);
        EXPECT_LT(std::fabs(rows[k][8]), 2.0) << "Def,PST of step " << k + 1;
    }
}

// The settling basin of examples/settling_basin: silt settles on a bed that does not erode. Once
// the outflow is steady, the trap efficiency 1 - out/in lies between the mixed-column value
// 1 - exp(-w A/Q) and the ideal basin's min(1, w A/Q) (Camp; Q/A is Hazen's overflow rate), A the
// plan area of the bed; the rows balance; most of the deposit lies in the upstream half.
TEST(SedimentLoopCase, SettlingBasinTrapsBetweenMixedAndIdealBasin) {
    test::CaseSetup flow;
    flow.from = test::examplePath("settling_basin");
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged()) << first->log();
    test::CaseSetup s;
    s.from = flow.from;
    s.prepare = [](const test::ScratchDir& d) { d.write("control", d.read("control.sediment")); };
    s.earlier = first.get();
    s.files = {"result"};
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    const auto rows = continuityRows(r->log());
    ASSERT_EQ(rows.size(), 60u);
    for (const auto& v : rows) EXPECT_LT(std::fabs(v[8]), 1.0) << "Def,PST";
    // Steady over the last 20 steps (200 s; the water needs about 130 s to pass).
    const auto& a = rows[39];
    const auto& b = rows[59];
    const double trap = 1.0 - (b[2] - a[2]) / (b[1] - a[1]);
    const Model& m = *r->m;
    double area = 0.0;
    for (int k = 1; k <= m.grid.NoBedCells; ++k) area += m.grid.Barea[k];
    const double wAQ = 0.005 * area / 10.0;
    const double mixed = 1.0 - std::exp(-wAQ), camp = std::min(1.0, wAQ);
    EXPECT_GT(trap, mixed - 0.01) << "mixed " << mixed;  // margin: the slopes of the basin
    EXPECT_LT(trap, camp) << "Camp " << camp;
    // Deposit by halves of the reach (x below and above 50 m), from the bed change at the points.
    double up = 0.0, down = 0.0;
    const Grid& g = m.grid;
    for (int i = 1; i <= m.par.NoGridLinesI; ++i)
        for (int j = 1; j <= m.par.NoGridLinesJ; ++j)
            (g.GridX(i, j) < 50.0 ? up : down) += g.GridPointFields(1, i, j);
    EXPECT_GT(up, down);
    EXPECT_GT(down, 0.0);
}

}  // namespace
}  // namespace vemto
