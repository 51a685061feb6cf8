// The books of whole sediment runs against their own physics: every step, the outflow the
// account reports equals what entered minus what the bed and the suspension kept; the defect a
// run reports for too few sediment iterations; the bed-slope transport of several sizes, its
// mass and its effect; the velocity deflection of one size, which keeps the mass and the flow's
// face fluxes, on one block and on blocks joined side by side; the books of a run that computes
// the sediment of one block of two, with the bed-slope exchange into the block not computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/sediment_accounts.h"
#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::continuityRows;

// The channel example's flow (100 m, 10 m3/s), made once for every test of this file.
const test::CaseRun& channelFlow() {
    static const std::unique_ptr<test::CaseRun> flow = [] {
        auto r = test::runCase(test::CaseSetup{});
        EXPECT_TRUE(r->converged());
        return r;
    }();
    return *flow;
}

// Clear water over a bed of two sands on the frozen flow of the channel: the bed erodes.
std::string twoSizeChannel(int iterations) {
    return "G 1 23 13 11 2\nF 2 URS\nF 1 E\nF 33 10 5\nF 37 2\nF 68 2\nF 4 0.5 " + std::to_string(iterations) +
           " 0.01\nS 1 0.0004 0.05\nS 2 0.0002 0.025\nN 0 1 0.5\nN 0 2 0.5\nK 1 30 50000\n";
}

// Per step and size: the reported outflow against in - change of bed - change of suspension.
struct StepBooks {
    double worstStep = 0.0;    // largest |reported - balance| / balance of a step (%)
    double worstDefect = 0.0;  // largest |Def,PST| of the cumulative rows (%)
};

StepBooks books(const std::string& log, int sizes) {
    StepBooks b;
    for (int s = 1; s <= sizes; ++s) {
        const auto rows = continuityRows(log, s);
        EXPECT_FALSE(rows.empty());
        if (rows.empty()) return b;
        // The suspension at the start follows from the first row: defect = in - out - su + start - la.
        const auto& r0 = rows[0];
        double in = 0.0, out = 0.0, su = r0[6] - r0[1] + r0[2] + r0[3] + r0[4], la = 0.0;
        for (const auto& r : rows) {
            const double balance = (r[1] - in) - (r[4] - la) - (r[3] - su);
            const double reported = r[2] - out;
            b.worstStep = std::max(b.worstStep, 100.0 * std::fabs(reported - balance) / std::fabs(balance));
            b.worstDefect = std::max(b.worstDefect, std::fabs(r[8]));
            in = r[1], out = r[2], su = r[3], la = r[4];
        }
    }
    return b;
}

// The channel raised by 10 m (bed at 9 m, water at 10 m), so that fixed levels can be given for it
// (G 3 takes no level below 0).
void raise(const test::ScratchDir& d) {
    d.write("unstruc", test::editGridPoints(d.read("unstruc"), [](double, double& bed, double& level) {
                bed += 10.0;
                level += 10.0;
            }));
}

// The raised channel with fixed levels and a lowest cell of 6 cm: grid lines at 9, 9.06, 9.16 ...
// 10 m over the bed at 9 m. Layout 1 keeps the bed where it is (layout 0, which moves the bed onto
// a level, is refused by a sediment run).
const std::string kThinBedLevels = "F 64 1\nG 3 0 9 9.06 9.16 9.28 9.4 9.52 9.64 9.76 9.88 10\n";

// The flow of the raised channel over thin bed cells, made once for every test of this file.
const test::CaseRun& thinBedFlow() {
    static const std::unique_ptr<test::CaseRun> flow = [] {
        test::CaseSetup s;
        s.prepare = raise;
        s.extra = kThinBedLevels;
        auto r = test::runCase(s);
        EXPECT_TRUE(r->converged()) << r->log();
        // Every water column's lowest cell is 6 cm high (Ckdist is half the height).
        const Grid& g = r->m->grid;
        EXPECT_GT(g.NoBedCells, 0);
        for (int b = 1; b <= g.NoBedCells; ++b) EXPECT_NEAR(g.Ckdist[g.Bcellb[b]], 0.03, 1e-9) << b;
        return r;
    }();
    return *flow;
}

// Sediment eroding from the bed of the channel leaves through its outlet: every step's reported
// outflow is what the bed gave less what the water kept, within 1 %, and so is the run's. The
// settling of an outlet column counted as outflow overstates it by w A (c lowest - c top) dt per
// column: 20 to 50 % for two sands, and most where fine sand is richest, in a thin bed cell.
TEST(SedimentAccountsPhysics, OutflowOfAnErodingChannelBalances) {
    struct Case {
        const char* name;
        const test::CaseRun& flow;
        std::function<void(const test::ScratchDir&)> prepare;
        std::string extra;
        int sizes;
        std::size_t steps;
    };
    const Case cases[] = {
        {"two sizes", channelFlow(), {}, twoSizeChannel(50), 2, 30},
        {"fine sand over a bed cell of 6 cm", thinBedFlow(), raise,
         kThinBedLevels + "F 2 URS\nF 1 E\nF 33 10 5\nF 37 2\nF 68 2\nF 4 0.5 50 0.01\nS 1 0.00015 0.012\n"
                          "N 0 1 1.0\nK 1 10 50000\n",
         1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CaseSetup s;
        s.prepare = c.prepare;
        s.earlier = &c.flow;
        s.files = {"result"};
        s.extra = c.extra;
        auto r = test::runCase(s);
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        ASSERT_EQ(continuityRows(r->log(), c.sizes).size(), c.steps);
        const StepBooks b = books(r->log(), c.sizes);
        EXPECT_LT(b.worstStep, 1.0);
        EXPECT_LT(b.worstDefect, 1.0);
        std::printf("%s: step outflow within %.3f %%, cumulative defect within %.3f %%\n", c.name, b.worstStep,
                    b.worstDefect);
    }
}

// The channel's bed tilted across the flow: `drop` m lower at the south bank (y = 0) than at the
// north bank (y = 10 m).
void tiltAcross(const test::ScratchDir& d, double drop) {
    std::istringstream in(d.read("unstruc"));
    std::string out;
    for (std::string line; std::getline(in, line); out += line + "\n") {
        std::istringstream fields(line);
        std::vector<std::string> t;
        for (std::string f; fields >> f;) t.push_back(f);
        if (t.size() != 5) continue;
        const double bed = std::stod(t[1]) - drop / 10.0 * (10.0 - std::stod(t[4]));
        line = format("%s %lf %s %s %s ", t[0].c_str(), bed, t[2].c_str(), t[3].c_str(), t[4].c_str());
    }
    d.write("unstruc", out);
}

// The raised channel with its bed falling 0.5 m across, from 9 m at the north bank to 8.5 m at the
// south bank, under fixed levels 0.1 m apart up to 9 m: the side neighbours of a lowest cell on
// the low side are cells above the lowest cells of their columns.
void raiseAndTilt(const test::ScratchDir& d) {
    raise(d);
    tiltAcross(d, 0.5);
}

const std::string kTenCentimetreLevels = "F 64 1\nG 3 0 8.5 8.6 8.7 8.8 8.9 9 9.2 9.4 9.6 9.8 10\n";

// Bed-slope transport keeps the sediment it moves: on the tilted fixed-level channel, three steps
// of two sands with F 78 1 or 3 under each bed-exchange method of F 37 end with the run's mass
// defect within 0.01 % of what entered the water, as without F 78; and a run in which the mode
// acts differs from the one without F 78.
TEST(SedimentAccountsPhysics, BedSlopeTransportKeepsItsMassOnAFixedLevelGrid) {
    test::CaseSetup flow;
    flow.prepare = raiseAndTilt;
    flow.extra = kTenCentimetreLevels;
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged()) << first->log();
    const auto run = [&first](const std::string& extra) {
        test::CaseSetup s;
        s.prepare = raiseAndTilt;
        s.earlier = first.get();
        s.files = {"result"};
        s.extra = kTenCentimetreLevels +
                  "G 1 23 13 11 2\nF 2 URS\nF 33 10 5\nF 68 2\nF 4 0.5 50 0.01\nS 1 0.0004 0.05\n"
                  "S 2 0.0002 0.025\nN 0 1 0.5\nN 0 2 0.5\nK 1 3 50000\n" + extra;
        auto r = test::runCase(s);
        EXPECT_FALSE(r->endCode.has_value()) << r->log();
        return r;
    };
    // Per method of F 37, the runs with F 78 1 and F 78 3, and whether the mode acts there: the
    // bed-cell balance and the pick-up source of several sizes take both, the multi-layer method
    // mode 1 only.
    struct Case {
        const char* method;
        bool mode1, mode3;
    };
    for (const Case& c : {Case{"F 37 1\n", true, true}, Case{"F 37 2\n", true, true}, Case{"F 37 3\n", true, false}}) {
        auto plain = run(c.method);
        const std::string suspended = plain->dir.read("con2res.new");
        for (const char* slope : {"", "F 78 1 0.6\n", "F 78 3 0.6\n"}) {
            SCOPED_TRACE(std::string(c.method) + slope);
            auto r = *slope ? run(std::string(c.method) + slope) : std::move(plain);
            const SedimentMassDefect d = RunMassDefect(*r->m);
            EXPECT_LT(std::fabs(d.share), 0.01) << d.kg << " kg";
            if (*slope) {
                EXPECT_EQ(r->dir.read("con2res.new") != suspended, slope[5] == '1' ? c.mode1 : c.mode3);
            }
            std::printf("%s%s: run defect %.6f kg (%.5f %%)\n", c.method, slope, d.kg, d.share);
        }
    }
}

// Bed-slope transport of two sizes (F 78 1): the lateral exchange reaches the equations of the
// sizes in every sediment iteration, so at the default 50 iterations it carries sediment towards
// the low bank: the bed's change, weighted by the distance from the axis, moves towards the low
// bank by at least 1 % of its value without F 78.
TEST(SedimentAccountsPhysics, BedSlopeTransportOfTwoSizesMovesSedimentDownTheSlope) {
    const auto tilt = [](const test::ScratchDir& d) { tiltAcross(d, 0.3); };
    test::CaseSetup flow;
    flow.prepare = tilt;
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged()) << first->log();
    // The bed change summed over the plan, weighted by the distance from the channel's axis
    // (positive towards the high north bank).
    const auto run = [&first, &tilt](const std::string& slope, std::vector<double>& bed) {
        test::CaseSetup s;
        s.prepare = tilt;
        s.earlier = first.get();
        s.files = {"result"};
        s.extra = twoSizeChannel(50) + slope;
        auto r = test::runCase(s);
        EXPECT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        const Grid& g = m.grid;
        double moment = 0.0;
        for (int i = 1; i <= m.par.NoGridLinesI; ++i)
            for (int j = 1; j <= m.par.NoGridLinesJ; ++j) {
                moment += (g.GridY(i, j) - 5.0) * g.GridPointFields(1, i, j);
                bed.push_back(g.GridPointFields(1, i, j));
            }
        return moment;
    };
    std::vector<double> without, with;
    const double m0 = run("", without), m1 = run("F 78 1 0.6\n", with);
    EXPECT_NE(without, with);
    EXPECT_LT(m1, m0 - 0.01 * std::fabs(m0));
    std::printf("bed-change moment about the axis: %g without, %g with F 78 1\n", m0, m1);
}

// The words of a line.
std::vector<std::string> words(const std::string& line) {
    std::istringstream fields(line);
    std::vector<std::string> t;
    for (std::string f; fields >> f;) t.push_back(f);
    return t;
}

// The channel made 120 m x 12 m with 8 m3/s: every x and y of the grid points and of the
// discharge groups' area points times 1.2, the bed falling 0.6 m across, from the north bank to
// the south bank (y = 0); `lift` raises bed and water (for fixed levels, which G 3 gives from 0 up).
void deflectionChannel(const test::ScratchDir& d, double lift) {
    std::istringstream in(test::replaceAll(d.read("unstruc"), "10000.000000", "8000.000000"));
    std::string out;
    for (std::string line; std::getline(in, line); out += line + "\n") {
        const auto t = words(line);
        if (t.size() == 5) {
            const double x = 1.2 * std::stod(t[3]), y = 1.2 * std::stod(t[4]);
            const double bed = std::stod(t[1]) - 0.6 / 12.0 * (12.0 - y) + lift, level = std::stod(t[2]) + lift;
            line = format("%s %lf %lf %lf %lf ", t[0].c_str(), bed, level, x, y);
        } else if (t.size() == 2) {
            line = format("%lf %lf", 1.2 * std::stod(t[0]), 1.2 * std::stod(t[1]));
        }
    }
    d.write("unstruc", out);
}

// Fixed levels for the lifted channel: its bed runs from 8.4 m (south bank) to 9 m, the water
// stands at 10 m.
const std::string kDeflectionLevels = "F 64 1\nG 3 0 8.4 8.5 8.6 8.7 8.8 8.9 9 9.25 9.5 9.75 10\n";

// The face-flux lines of a "result" text.
std::string fluxSection(const std::string& result) {
    std::istringstream in(result);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("F ", 0) == 0) out += line + "\n";
    return out;
}

// The velocity deflection of one sand along a sloping bed (F 78 1 with one size, and F 84 10) acts
// through the coefficients of the sediment equations only: three frozen-flow steps of one sand
// keep the run's mass within 0.01 % under each bed-exchange method of F 37, on an ordinary and on
// a fixed-level grid, and "result" carries the flow's face fluxes, byte for byte those of the run
// without the deflection; with F 78 1 the bed changes differently from the run without it.
TEST(SedimentAccountsPhysics, VelocityDeflectionKeepsTheMassAndTheFlowsFluxes) {
    struct Grid {
        const char* name;
        double lift;
        std::string levels;
    };
    for (const Grid& grid : {Grid{"ordinary grid", 0.0, ""}, Grid{"fixed levels", 10.0, kDeflectionLevels}}) {
        SCOPED_TRACE(grid.name);
        const auto prepare = [lift = grid.lift](const test::ScratchDir& d) { deflectionChannel(d, lift); };
        test::CaseSetup flow;
        flow.prepare = prepare;
        flow.extra = grid.levels;
        auto first = test::runCase(flow);
        ASSERT_TRUE(first->converged()) << first->log();
        const auto run = [&](const std::string& extra) {
            test::CaseSetup s;
            s.prepare = prepare;
            s.earlier = first.get();
            s.files = {"result"};
            s.extra = grid.levels +
                      "F 2 URS\nF 1 E\nF 33 10 5\nF 68 2\nS 1 0.00025 0.03\nN 0 1 1.0\nF 106 0.02\n"
                      "M 1 1 0.0003\nF 4 0.5 50 0.01\nK 1 3 50000\n" + extra;
            auto r = test::runCase(s);
            EXPECT_FALSE(r->endCode.has_value()) << r->log();
            return r;
        };
        for (const char* method : {"F 37 1\n", "F 37 2\n", "F 37 3\n"}) {
            auto plain = run(method);
            for (const char* deflection : {"F 78 1 0.6\n", "F 84 10\n"}) {
                SCOPED_TRACE(std::string(method) + deflection);
                auto r = run(std::string(method) + deflection);
                const SedimentMassDefect d = RunMassDefect(*r->m);
                EXPECT_LT(std::fabs(d.share), 0.01) << d.kg << " kg";
                EXPECT_EQ(fluxSection(r->dir.read("result")), fluxSection(plain->dir.read("result")));
                if (deflection[2] == '7') {
                    EXPECT_NE(r->dir.read("bedres.t"), plain->dir.read("bedres.t"));
                }
                std::printf("%s, F 37 %c, %.7s: run defect %.6f kg (%.5f %%)\n", grid.name, method[5], deflection, d.kg,
                            d.share);
            }
        }
    }
}

// The channel in blocks joined side by side along it, its bed falling 0.5 m across to the south
// bank. `lastJ` gives each block's last J line, from the south bank (j 2) to the north bank (11):
// {11} is the channel in one block; {6, 11} two blocks, j 2..6 (south) and 7..11 (north). Block
// connections in the file make the grid build join the open sides the blocks share.
void blockChannel(const test::ScratchDir& d, const std::vector<int>& lastJ) {
    std::istringstream in(d.read("unstruc"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const int blocks = static_cast<int>(lastJ.size());
    ASSERT_EQ(lastJ.back(), 11);
    // Header: the blocks and one connection per joint (grid point (1, j) of the one on that of
    // the other).
    auto head = words(lines[0]);
    head[3] = std::to_string(blocks);
    head[4] = std::to_string(blocks - 1);
    std::string out;
    for (const std::string& w : head) out += w + " ";
    out += "\n";
    const auto row = words(lines[1]);
    for (int b = 0; b < blocks; ++b) {
        auto r = row;
        r[2] = std::to_string(b == 0 ? 2 : lastJ[static_cast<std::size_t>(b) - 1] + 1);
        r[3] = std::to_string(lastJ[static_cast<std::size_t>(b)]);
        for (const std::string& w : r) out += w + " ";
        out += "\n";
    }
    for (int b = 0; b + 1 < blocks; ++b) {
        const int j = lastJ[static_cast<std::size_t>(b)];
        out += format("1 1 %d %d\n", j, j);
    }
    // The grid-point rows, i = 1..21 and j = 1..11 in the file, listed per block: j from the line
    // before the block's first to its last.
    std::vector<std::string> rows;
    std::size_t n = 2;
    for (; n < lines.size() && words(lines[n]).size() != 5; ++n) out += lines[n] + "\n";
    for (; n < lines.size() && words(lines[n]).size() == 5; ++n) {
        const auto t = words(lines[n]);
        const double y = std::stod(t[4]), bed = std::stod(t[1]) - 0.05 * (10.0 - y);
        rows.push_back(format("%s %lf %s %s %s ", t[0].c_str(), bed, t[2].c_str(), t[3].c_str(), t[4].c_str()));
    }
    ASSERT_EQ(rows.size(), 21u * 11u);
    for (int b = 0; b < blocks; ++b) {
        const int j0 = b == 0 ? 1 : lastJ[static_cast<std::size_t>(b) - 1];
        for (int i = 1; i <= 21; ++i)
            for (int j = j0; j <= lastJ[static_cast<std::size_t>(b)]; ++j)
                out += rows[static_cast<std::size_t>((i - 1) * 11 + j - 1)] + "\n";
    }
    for (; n < lines.size(); ++n) out += lines[n] + "\n";
    d.write("unstruc", out);
}

void twoBlockChannel(const test::ScratchDir& d) { blockChannel(d, {6, 11}); }

// The faces between the cells of different blocks.
int jointFaces(const vemto::Grid& g) {
    const auto blockOf = [&g](int c) {
        for (int b = 1; b <= g.NoBlocks; ++b)
            if (c >= g.Blocks[static_cast<std::size_t>(b)].BlockFirstCell &&
                c <= g.Blocks[static_cast<std::size_t>(b)].BlockLastCell)
                return b;
        return 0;
    };
    int joint = 0;
    for (int f = 1; f <= g.NoSurfaces; ++f)
        if (g.Fcell1[f] > 0 && g.Fcell2[f] > 0 && blockOf(g.Fcell1[f]) != blockOf(g.Fcell2[f])) ++joint;
    return joint;
}

// Sediment computed in one block of two (F 188 n): the books of the run are kept over that block,
// from its start masses to its bed change, with only its part of the inlet's inflow and with what
// crosses the joint into the block not computed booked as outflow "to block m". Two sands over
// three frozen-flow steps keep the run's mass within 0.01 % for either block, as over the whole
// grid.
// The flow of the channel in two blocks, made once for every test of this file.
const test::CaseRun& twoBlockFlow() {
    static const std::unique_ptr<test::CaseRun> flow = [] {
        test::CaseSetup s;
        s.prepare = twoBlockChannel;
        auto r = test::runCase(s);
        EXPECT_TRUE(r->converged()) << r->log();
        return r;
    }();
    return *flow;
}

// Two sands on the frozen flow of the two-block channel, with inflow at the inlet.
const std::string kTwoBlockSands =
    "G 1 23 13 11 2\nF 2 URS\nF 1 E\nF 33 10 5\nF 68 2\nS 1 0.0004 0.05\nS 2 0.0002 0.025\nN 0 1 0.5\n"
    "N 0 2 0.5\nF 106 0.02\nM 1 1 0.0003\nM 1 2 0.0003\nF 4 0.5 50 0.01\nK 1 3 50000\n";

TEST(SedimentAccountsPhysics, SedimentOfOneBlockKeepsItsBooks) {
    const test::CaseRun* first = &twoBlockFlow();
    {
        // The blocks are joined: faces between the cells of block 1 and of block 2.
        const vemto::Grid& g = first->m->grid;
        const int last1 = g.Blocks[1].BlockLastCell;
        int joint = 0;
        for (int f = 1; f <= g.NoSurfaces; ++f)
            if (g.Fcell1[f] > 0 && g.Fcell2[f] > 0 && (g.Fcell1[f] <= last1) != (g.Fcell2[f] <= last1)) ++joint;
        EXPECT_GT(joint, 0);
        std::printf("joint faces: %d, cells %d..%d and %d..%d\n", joint, g.Blocks[1].BlockFirstCell, last1,
                    g.Blocks[2].BlockFirstCell, g.Blocks[2].BlockLastCell);
    }
    for (const char* choice : {"", "F 188 1\n", "F 188 2\n"}) {
        SCOPED_TRACE(choice);
        test::CaseSetup s;
        s.prepare = twoBlockChannel;
        s.earlier = first;
        s.files = {"result"};
        s.extra = kTwoBlockSands + "F 37 2\n" + choice;
        auto r = test::runCase(s);
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        const SedimentMassDefect d = RunMassDefect(*r->m);
        EXPECT_LT(std::fabs(d.share), 0.01) << d.kg << " kg";
        if (*choice) {
            const std::string other = choice[6] == '1' ? "Outflow to block 2: " : "Outflow to block 1: ";
            EXPECT_NE(r->log().find(other), std::string::npos) << r->log();
        }
        std::printf("%s: run defect %.6f kg (%.5f %%)\n", *choice ? std::string(choice, std::strlen(choice) - 1).c_str() : "whole grid", d.kg, d.share);
    }
}

// The velocity deflection on a grid of several blocks: the channel written as one block and as
// two and three blocks joined side by side (a surface of each block between the cells of a
// joined pair) keeps the run's mass as the one block does, with one sand under F 78 1 and under
// F 84 10, and with two sands under F 84 10 with and without the scaling of F 78 10 (the ratio
// times d1 / dm, dm the mean diameter of the top layer); that scaling changes the bed, by the
// factor it gives the deflection.
TEST(SedimentAccountsPhysics, VelocityDeflectionKeepsTheMassOnJoinedBlocks) {
    struct Case {
        const char* name;
        std::string extra;
    };
    const std::string oneSand = "S 1 0.0004 0.05\nN 0 1 1.0\nM 1 1 0.0003\n";
    const std::string twoSands =
        "G 1 23 13 11 2\nS 1 0.0004 0.05\nS 2 0.0002 0.025\nN 0 1 0.5\nN 0 2 0.5\nM 1 1 0.0003\nM 1 2 0.0003\n";
    const Case cases[] = {
        {"one sand, F 78 1", oneSand + "F 78 1 0.6\n"},
        {"one sand, F 84 10", oneSand + "F 84 10\n"},
        {"two sands, F 84 10", twoSands + "F 84 10\n"},
        {"two sands, F 84 10 and F 78 10", twoSands + "F 84 10\nF 78 10 0.6\n"},
    };
    std::vector<double> oneBlock;
    for (const std::vector<int>& lastJ : {std::vector<int>{11}, std::vector<int>{6, 11}, std::vector<int>{4, 8, 11}}) {
        SCOPED_TRACE(format("%zu blocks", lastJ.size()));
        const auto prepare = [lastJ](const test::ScratchDir& d) { blockChannel(d, lastJ); };
        std::unique_ptr<test::CaseRun> own;
        if (lastJ.size() != 2) {
            test::CaseSetup flow;
            flow.prepare = prepare;
            own = test::runCase(flow);
            ASSERT_TRUE(own->converged()) << own->log();
        }
        const test::CaseRun* first = own ? own.get() : &twoBlockFlow();
        ASSERT_EQ(first->m->grid.NoBlocks, static_cast<int>(lastJ.size()));
        EXPECT_EQ(jointFaces(first->m->grid) > 0, lastJ.size() > 1);
        std::string unscaled;
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            // Two sands under F 84 10 alone: the reference of the scaling, made on one block.
            if (k == 2 && lastJ.size() > 1) continue;
            SCOPED_TRACE(c.name);
            test::CaseSetup s;
            s.prepare = prepare;
            s.earlier = first;
            s.files = {"result"};
            s.extra = "F 2 URS\nF 1 E\nF 33 10 5\nF 68 2\nF 37 2\nF 106 0.02\nF 4 0.5 50 0.01\nK 1 3 50000\n" + c.extra;
            auto r = test::runCase(s);
            ASSERT_FALSE(r->endCode.has_value()) << r->log();
            const SedimentMassDefect d = RunMassDefect(*r->m);
            if (lastJ.size() == 1) oneBlock.push_back(d.kg);
            // Within the one-block figure: twice its size, or a gram where that is more.
            EXPECT_LE(std::fabs(d.kg), std::max(2.0 * std::fabs(oneBlock[k]), 1e-3)) << oneBlock[k] << " kg in one block";
            if (k == 2) unscaled = r->dir.read("bedres.t");
            if (k == 3 && lastJ.size() == 1) {
                EXPECT_NE(r->dir.read("bedres.t"), unscaled);
            }
            std::printf("%zu blocks, %s: run defect %.6f kg (%.5f %%)\n", lastJ.size(), c.name, d.kg, d.share);
        }
        if (lastJ.size() > 1) continue;
        // The scaling in numbers. In the first step the top layer holds half of each sand in every
        // column, dm = 0.3 mm: the ratio grows by d1 / dm = 4 / 3, and the deflection, which goes
        // with 1 / sqrt(ratio), is the one of the factor 0.6 sqrt(3 / 4) without the scaling.
        const auto firstStep = [&](const std::string& deflection) {
            test::CaseSetup s;
            s.prepare = prepare;
            s.earlier = first;
            s.files = {"result"};
            s.extra = "F 2 URS\nF 33 10 5\nF 68 2\nF 37 2\nF 106 0.02\nF 4 0.5 50 0.01\nK 1 1 50000\n" + twoSands +
                      "F 84 10\n" + deflection;
            auto r = test::runCase(s);
            EXPECT_FALSE(r->endCode.has_value()) << r->log();
            return r;
        };
        const auto scaled = firstStep("F 78 10 0.6\n"), plain = firstStep("F 78 0 0.6\n"),
                   reduced = firstStep(format("F 78 0 %.15f\n", 0.6 * std::sqrt(0.75)));
        double toReduced = 0.0, toPlain = 0.0;
        for (int sz = 1; sz <= 2; ++sz)
            for (int c = 1; c <= scaled->m->grid.NoCells; ++c) {
                const double v = scaled->m->sed.Cconc(sz, c);
                toReduced = std::max(toReduced, std::fabs(v - reduced->m->sed.Cconc(sz, c)) / (std::fabs(v) + 1e-30));
                toPlain = std::max(toPlain, std::fabs(v - plain->m->sed.Cconc(sz, c)) / (std::fabs(v) + 1e-30));
            }
        EXPECT_LT(toReduced, 1e-9);
        EXPECT_GT(toPlain, 1e-6);
        std::printf("F 78 10 against factor 0.6 sqrt(3/4): %g, against 0.6: %g (largest relative difference)\n",
                    toReduced, toPlain);
    }
}

// The bed-slope exchange of two sands (F 78 1) when the sediment is computed in one block of two
// (F 188 n): what the exchange carries from the computed block into the one that is not computed
// leaves the computed cells, and is booked as outflow to that block. With the computed block
// above the other (F 188 2: the north block, the bed falling to the south bank) the run keeps its
// mass within 0.01 % under each bed-exchange method of F 37, and more goes out to block 1 than
// without the exchange, sediment moving down the slope; with the computed block below it
// (F 188 1) the books close as well.
TEST(SedimentAccountsPhysics, BedSlopeExchangeIntoABlockNotComputedIsBooked) {
    const test::CaseRun& first = twoBlockFlow();
    const auto run = [&first](const std::string& extra) {
        test::CaseSetup s;
        s.prepare = twoBlockChannel;
        s.earlier = &first;
        s.files = {"result"};
        s.extra = kTwoBlockSands + extra;
        auto r = test::runCase(s);
        EXPECT_FALSE(r->endCode.has_value()) << r->log();
        return r;
    };
    const auto toBlock = [](const Model& m, std::size_t n) {
        return n < m.sed.OutflowToBlock.size() ? m.sed.OutflowToBlock[n] : 0.0;
    };
    for (const char* method : {"F 37 1\n", "F 37 2\n", "F 37 3\n"}) {
        for (const char* choice : {"F 188 2\n", "F 188 1\n"}) {
            const std::size_t other = choice[6] == '2' ? 1 : 2;
            double without = 0.0;
            for (const char* slope : {"", "F 78 1 0.6\n"}) {
                SCOPED_TRACE(std::string(method) + choice + slope);
                auto r = run(std::string(method) + choice + slope);
                if (r->endCode.has_value()) continue;
                const SedimentMassDefect d = RunMassDefect(*r->m);
                EXPECT_LT(std::fabs(d.share), 0.01) << d.kg << " kg";
                const double out = toBlock(*r->m, other);
                if (!*slope) {
                    without = out;
                } else if (other == 1) {
                    EXPECT_GT(out, without);
                }
                std::printf("F 37 %c, %.7s, %s: run defect %.6f kg (%.5f %%), outflow to block %zu %.4f kg\n", method[5],
                            choice, *slope ? "F 78 1" : "no F 78", d.kg, d.share, other, out);
            }
        }
    }
}

}  // namespace
}  // namespace vemto
