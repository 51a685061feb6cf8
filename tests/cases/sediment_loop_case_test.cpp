// The sediment time loop on the example channel, run in this process: the checks of its start,
// the bed it sets up, and the mass account of a closed basin of settling silt; and, as vemto-batch
// reports them, a flow that diverges inside the loop and the mass defect of every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "flow/terms/face_fluxes.h"
#include "hooks/nested_source_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/sediment_loop.h"
#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

std::unique_ptr<test::CaseRun> sedimentRun(const std::string& more, bool still = false,
                                          const std::function<void(const test::ScratchDir&)>& prepare = {},
                                          const std::string& drop = "") {
    test::CaseSetup s;
    s.extra = (drop.empty() ? test::kSediment : test::replaceAll(test::kSediment, drop, "")) + more;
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

std::function<void(const test::ScratchDir&)> fracres(double top, double below) {
    return [top, below](const test::ScratchDir& d) {
        std::string text;
        for (int i = 1; i <= 23; ++i)
            for (int j = 1; j <= 13; ++j) text += format("%d %d %lf 1.0 %lf 1.0\n", i, j, top, below);
        d.write("fracres", text);
    };
}

// S data sets for sizes 2 .. n, of the diameter and fall velocity of size 1 of the sediment run.
std::string everySize(int n) {
    std::string t;
    for (int s = 2; s <= n; ++s) t += format("S %d 0.0002 0.02\n", s);
    return t;
}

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
        {"braided not created", "F 368 1 1 1 1\n", makeDir("braided"), -1, "Error in opening braided file: Is a directory\n\n"},
        {"outconc not created", "F 377 1\n", makeDir("outconc"), -1, "Error in opening outconc file: Is a directory\n\n"},
        {"timeo not created", "",
         [](const test::ScratchDir& d) {
             d.write("timei", "D 0 10 10 0 0 0 0 0 0 0\nD 1000 10 10 0 0 0 0 0 0 0\nO 0 0\n");
             std::filesystem::create_directory(d.path() / "timeo");
         },
         -3, "Error: cannot open file 'timeo' for writing: Is a directory\n"},
        // "fracres" for every column of the grid lines: layer 1 (thickness, fraction), then layer 0.
        {"fracres top layer thicker than the active layer", "F 2 UOS\n", fracres(0.001, 9.999), -45,
         "Error in reading fracres file. Top layer larger then coarsest\ngrain size at i,j=2 2\n"},
        {"fracres negative active layer", "F 2 UOS\n", fracres(-0.0001, 10.0001), -44,
         "Error, startup, negative bed layer at i,j=2 2\n"},
        {"F 188 names no block", "F 188 7\n", {}, 1, "Error in F 188: no block 7 to compute the sediments in\n"},
        {"50 sizes", "G 1 23 13 11 50\n" + everySize(50), {}, 1, "Error- Increase nsm in utsc and recompile\n"},
        // Every size of several takes its diameter and fall velocity from its S data set: a size
        // without one is refused while "control" is read (the variants: tests/runcontrol).
        {"a size without its S data set", "G 1 23 13 11 2\nN 0 1 0.5\nN 0 2 0.5\n", {}, 1,
         "Error in control file: G 1 declares 2 sediment sizes but size 2 has no S data set\n"},
        {"no cohesion file", "F 385 2 0\n", {}, -20, ""},
        // F 306: the layers (all 0 m here) must match the 10 m between the bed and the fixed bed.
        {"thickness mismatch", "F 306 1\n", {}, -8,
         "\nError for cell no. 1, i = 2, j = 2: The sediment thickness computed\n"
         "from the difference between the grid bed level and the koordina file\n"
         "is 10.000000 meters. The sum of the thickness of the bed sediment layers is 0.000000 meters\n"
         "The reason for the error is lack of correspondence between the information\n"
         "in the files: fracres, bedres, koomin and the unstruc/koordina.\n"
         "The problem can be solved by using F 310 1 or 2 in the control file\n\n"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = sedimentRun(c.control, false, c.prepare, c.drop);
        ASSERT_TRUE(r->endCode.has_value());
        EXPECT_EQ(*r->endCode, c.code);
        EXPECT_NE(r->log().find(c.logHas), std::string::npos) << r->log();
    }
}

// What the reader takes without S data sets: sizes declared for a run that computes no sediment
// (no F 37), a single size (computed with grain diameter 0 and fall velocity 0, which the reading
// says in a warning), and an S data set for the size after the last (G 1 declares 2, S 3 is read).
TEST(SedimentLoopStart, SizesWithoutSDataSetsWhereNoSedimentIsComputed) {
    struct Accepted {
        const char* name;
        std::string control;
        bool still;
        bool warns;
    };
    const std::string noS1 = test::replaceAll(test::kSediment, "S 1 0.0002 0.02\n", "");
    const Accepted cases[] = {
        {"sizes without F 37", "G 1 23 13 11 2\nF 2 U\nN 0 1 0.5\nN 0 2 0.5\n", false, false},
        {"one size without S", noS1, true, true},
        {"S for the size after the last", test::kSediment + "G 1 23 13 11 2\n" + everySize(3) + "N 0 1 0.5\nN 0 2 0.5\n",
         true, false},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        test::CaseSetup s;
        s.still = c.still;
        s.extra = c.control;
        auto r = test::runCase(s);
        const std::string log = r->log();
        EXPECT_FALSE(r->endCode.has_value()) << log;
        if (c.warns)
            EXPECT_NE(log.find("Warning: sediment size 1 has no S data set: it is computed with grain diameter 0 and "
                               "fall velocity 0\n"),
                      std::string::npos)
                << log;
        else
            EXPECT_EQ(log.find("has no S data set"), std::string::npos) << log;
    }
}

// One size without its S data set, run by vemto-batch on the channel for three steps: the run
// goes on (inputs made for it rely on it) and the reading says so in "boogie" and on stderr; under
// F 37 3 the books go out of the numbers, and the end names the missing S data set.
TEST(SedimentLoopCase, OneSizeWithoutItsSDataSetWarnsAndTheEndNamesIt) {
    const std::string warning =
        "Warning: sediment size 1 has no S data set: it is computed with grain diameter 0 and fall velocity 0\n";
    const std::string noS1 =
        test::replaceAll(test::replaceAll(test::kSediment, "S 1 0.0002 0.02\n", ""), "K 1 0 50000", "K 1 3 50000");
    {
        test::ScratchDir dir;
        const auto r = test::runCaseBatch(dir, {.extra = noS1});
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_NE(r.stderrText.find(warning), std::string::npos) << r.stderrText;
        const std::string log = dir.read("boogie");
        EXPECT_NE(log.find(warning), std::string::npos) << log;
        EXPECT_NE(log.find("Have written con2res file"), std::string::npos) << log;
    }
    {
        test::ScratchDir dir;
        const auto r = test::runCaseBatch(dir, {.extra = noS1 + "F 37 3\n"});
        EXPECT_EQ(r.exitCode, -30) << r.stderrText;
        EXPECT_NE(r.stderrText.find(warning), std::string::npos) << r.stderrText;
        EXPECT_NE(dir.read("boogie").find("Error: the sediment mass defect of size 1 after time step 1 is not a number "
                                          "(-nan kg): the sediment computation gave values that are not numbers; size 1 "
                                          "has no S data set in control, so it was computed with grain diameter 0 and "
                                          "fall velocity 0\n"),
                  std::string::npos)
            << dir.read("boogie");
    }
}

// F 310 1 fits the layers to the thickness (layer 0 takes the 10 m); F 310 2 moves the fixed bed
// to the layers (here onto the bed).
TEST(SedimentLoopStart, ThicknessMismatchFittedByF310) {
    for (int fix : {1, 2}) {
        SCOPED_TRACE(fix);
        auto r = sedimentRun("F 306 1\nF 310 " + std::to_string(fix) + "\n");
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        const Grid& g = m.grid;
        for (int b = 1; b <= g.NoBedCells; ++b) {
            EXPECT_NEAR(m.bed.BSedDistrib(0, 0, b), fix == 1 ? 10.0 : 0.0, 1e-9);
            EXPECT_EQ(m.bed.BSedDistrib(1, 0, b), 0.0);
        }
        const int i = g.Bi[1], j = g.Bj[1];
        EXPECT_NEAR(g.GridPointFields(3, i, j), g.GridZ(i, j, 1) - (fix == 1 ? 10.0 : 0.0), 1e-9);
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
    EXPECT_TRUE(r->dir.exists("result"));  // "Written from end of morphology"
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

// Set-up rules of the bed without steps (K 1 0), 10 m between the bed and the fixed bed: with
// F 134 4 the N-data layers 0 to 2 share what lies below the active layer (the active layer of
// step 3 is overwritten, as the rule says); with F 37 3 and F 264 -1 one size packs at 0.64; a
// formula number without a line (F 84 4) writes none.
TEST(SedimentLoopStart, BedSetUpRules) {
    {
        auto r = sedimentRun("F 134 4\n");
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        for (int b = 1; b <= m.grid.NoBedCells; ++b) {
            for (int L = 0; L <= 2; ++L) {
                EXPECT_NEAR(m.bed.BSedDistrib(L, 0, b), (10.0 - 0.0002) / 3.0, 1e-9) << L;
                EXPECT_EQ(m.bed.BSedDistrib(L, 1, b), 1.0);
            }
            EXPECT_EQ(m.bed.BSedDistrib(3, 0, b), 0.0);
        }
    }
    {
        auto r = sedimentRun("F 37 3\nF 264 -1\nF 84 4\n");
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        for (int b = 1; b <= m.grid.NoBedCells; ++b) {
            EXPECT_EQ(m.bed.BnoLayers[b], 1);
            for (int L = 0; L <= 1; ++L) EXPECT_DOUBLE_EQ(m.bed.BsolidFraction(L, b), 0.64);
        }
        EXPECT_EQ(r->log().find("Using "), std::string::npos);
        EXPECT_NE(r->log().find("FlagTSC = 3,"), std::string::npos);
    }
}

// Options of the loop run to the end of a short run on still water (frozen flow): the velocity
// deflection, the end table and windows of letter D, the timing lines of P, the "bootime" record
// of H, the smoothed erodible mass with method 1, the pick-up bounds, F 188 naming block 1.
TEST(SedimentLoopCase, OptionsRunToTheEnd) {
    struct Option {
        const char* control;
        const char* logHas;
    };
    const Option options[] = {
        {"F 78 1 0.6\n", "Time: 200.000000 seconds\n"},
        {"F 1 D\nG 29 3 5 3 5\n", "G 29 data set deposited volume: "},
        {"F 1 D\n",
         "\n2D cell, 3D cell, Bedmove (m), 1/2 cell height (m), Bed shear (Pa), sediment transp. (kg/s/m)\n"},
        {"F 1 P\n", "BCH: OpenMP 52 = "},
        {"F 1 H\n", ""},
        {"F 37 1\nF 160 1\n", "Have written con2res file \n"},
        {"F 304 2\n", "Have written con2res file \n"},
        {"F 188 1\n", "Have written con2res file \n"},
    };
    for (const Option& o : options) {
        SCOPED_TRACE(o.control);
        test::CaseSetup s;
        s.still = true;
        s.extra = test::kSediment + "F 68 2\nF 33 100 1\nS 1 0.00005 0.001\nK 1 2 50000\n" + o.control;
        s.tasks.morphology_tsc = [](Model& m) {
            for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc(1, c) = 1e-3;
            morphology_tsc(m);
        };
        auto r = test::runCase(s);
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        EXPECT_NE(r->log().find(o.logHas), std::string::npos);
        if (std::string(o.control) == "F 1 H\n") {
            const std::string b = r->dir.read("bootime");
            EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 2);
        }
    }
}

// A closed basin of still water (frozen flow, F 68 = 2) with a uniform suspension of silt that
// settles, for each bed-exchange method of F 37 and for one and two sizes: nothing enters or
// leaves, and what leaves the water is in the bed layers.
TEST(SedimentLoopCase, ClosedBasinKeepsItsMass) {
    for (auto [method, sizes] : {std::pair{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}) {
        SCOPED_TRACE(std::to_string(method) + " with sizes " + std::to_string(sizes));
        // The second size (when there is one) is the same silt.
        const std::string two =
            sizes == 2 ? "G 1 23 13 11 2\nS 1 0.00005 0.001\nS 2 0.00005 0.001\nN 0 1 0.5\nN 0 2 0.5\n" : "";
        test::CaseSetup s;
        s.still = true;
        // 1 m of water, w = 1 mm/s: 5 h/w = 5000 s in 50 steps of 100 s.
        s.extra = test::kSediment + "F 1 E\nF 68 2\nF 33 100 1\nS 1 0.00005 0.001\nK 1 50 50000\nF 260 1\nF 37 " +
                  std::to_string(method) + "\n" + two;
        s.tasks.morphology_tsc = [](Model& m) {
            for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc(1, c) = 1e-3;
            if (m.par.NoSizes == 2)
                for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc(2, c) = 5e-4;
            morphology_tsc(m);
        };
        auto r = test::runCase(s);
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        // F 260 without a flocculation library: one line at the start, and the run goes on.
        const std::string log = r->log();
        const auto line = log.find("No flocculation library (");
        EXPECT_NE(line, std::string::npos);
        EXPECT_EQ(log.find("No flocculation library (", line + 1), std::string::npos);
        const Model& m = *r->m;
        for (int k = 1; k <= sizes; ++k) {
            const auto rows = test::continuityRows(log, k);
            ASSERT_EQ(rows.size(), 50u);
            const double start = m.sed.SuspMassStart[k];
            EXPECT_GT(start, 0.0);
            for (const auto& v : rows) {
                EXPECT_EQ(v[0], k);
                EXPECT_EQ(v[1], 0.0);  // in
                EXPECT_EQ(v[2], 0.0);  // out
                EXPECT_LT(std::fabs(v[8]), 0.1) << "Def,PST";
            }
            EXPECT_LT(rows.back()[3], 0.01 * start);            // suspended at the end
            EXPECT_NEAR(rows.back()[4], start, 0.001 * start);  // the layers hold the start mass
        }
        // Frozen flow: the loop advances the clock by one time step per step.
        EXPECT_DOUBLE_EQ(m.run.SimTime, 5000.0);
    }
}

// The velocity deflection of F 78 1 turns the velocities by the cross-slope component
// (v nx - u ny) for the horizontal coefficients of the sediment equation only; the flow keeps its
// face fluxes. With a flow along x on frozen flow (F 68 2): a bed sloping along the flow deflects
// nothing, and a bed sloping across the flow changes the coefficients; in every case the face
// fluxes are those the flow had.
// The bed vector of the deflection case and the face fluxes of its undeflected velocities.
double slopeX = 0.0, slopeY = 0.0;
std::vector<double> undeflectedFluxes;

// The flow (0.5, 0) m/s and the bed slope of the deflection case, then the loop.
void deflectionRun(Model& m) {
    Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c) {
        m.flow.Cu[c] = 0.5;
        m.flow.Cv[c] = 0.0;
        m.flow.Ckinen[c] = 1e-3;
        const int f = g.Csurfb[c];
        if (f < 1) continue;
        g.FbedVecX[f] = slopeX;
        g.FbedVecY[f] = slopeY;
        g.FdistZ[f] = std::sqrt(1.0 - slopeX * slopeX - slopeY * slopeY);
    }
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    undeflectedFluxes.assign(1, 0.0);
    for (int f = 1; f <= g.NoSurfaces; ++f) undeflectedFluxes.push_back(m.flow.Fflux[f]);
    morphology_tsc(m);
}

TEST(SedimentLoopCase, VelocityDeflectionTakesTheCrossSlopeComponent) {
    struct Slope {
        const char* name;
        double nx, ny;
        const char* control;
        bool deflected;
    };
    const Slope slopes[] = {
        {"no deflection", 0.0, 0.1, "", false},
        {"slope along the flow", 0.1, 0.0, "F 78 1 0.6\n", false},
        {"slope across the flow", 0.0, 0.1, "F 78 1 0.6\n", true},
    };
    // The north and south coefficients of every cell after the run along the flow, which the
    // deflection leaves as they are.
    std::vector<double> along;
    for (const Slope& sl : slopes) {
        SCOPED_TRACE(sl.name);
        slopeX = sl.nx;
        slopeY = sl.ny;
        undeflectedFluxes.clear();
        test::CaseSetup s;
        s.still = true;
        s.extra = test::kSediment + "F 68 2\nF 33 100 1\nS 1 0.00005 0.001\nK 1 1 50000\n" + sl.control;
        s.tasks.morphology_tsc = deflectionRun;
        auto r = test::runCase(s);
        ASSERT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        const std::vector<double>& before = undeflectedFluxes;
        ASSERT_EQ(before.size(), static_cast<std::size_t>(m.grid.NoSurfaces) + 1);
        double change = 0.0, largest = 0.0;
        for (int f = 1; f <= m.grid.NoSurfaces; ++f) {
            change = std::max(change, std::fabs(m.flow.Fflux[f] - before[static_cast<std::size_t>(f)]));
            largest = std::max(largest, std::fabs(before[static_cast<std::size_t>(f)]));
        }
        EXPECT_GT(largest, 0.0);
        EXPECT_EQ(change, 0.0);
        if (!*sl.control) continue;
        std::vector<double> coefficients;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            coefficients.push_back(m.eq.Can[c]);
            coefficients.push_back(m.eq.Cas[c]);
        }
        if (!sl.deflected) {
            along = coefficients;
            continue;
        }
        ASSERT_EQ(coefficients.size(), along.size());
        double turned = 0.0, size = 0.0;
        for (std::size_t k = 0; k < along.size(); ++k) {
            turned = std::max(turned, std::fabs(coefficients[k] - along[k]));
            size = std::max(size, std::fabs(along[k]));
        }
        EXPECT_GT(turned, 1e-3 * size);
    }
}

std::vector<int> nestedEquations;  // the equations the nested-grid library was called for
int recordingNestedHook(int, int equation, int, int, int, const int*, const int*, const int*, const int*, const int*,
                        const int*, const int*, const int*, const double*, const double*, const double*, const double*,
                        const double*, const double*, double*, double*, const int*, const int*, const double*,
                        const double*, const double*, const double*, const int*, const double*, double*, double*,
                        int*) {
    nestedEquations.push_back(equation);
    return 0;
}

// With two sizes and nested items the nested source of size s is computed as equation 6 + s;
// afterwards the sediment equation (7) is the current one again, so the iterations of the step
// use its scheme flags, not those of a water-quality equation.
TEST(SedimentLoopCase, SedimentEquationIsCurrentAfterTheNestedSource) {
    test::CaseSetup s;
    s.still = true;
    s.extra = test::kSediment +
              "F 68 2\nF 33 100 1\nK 1 1 50000\nG 1 23 13 11 2\nS 1 0.00005 0.001\nS 2 0.00005 0.001\n"
              "N 0 1 0.5\nN 0 2 0.5\nF 126 1\n";
    s.tasks.morphology_tsc = [](Model& m) {
        m.grid.NoNestItems = 1;
        m.eq.iEquation = 0;
        morphology_tsc(m);
    };
    nestedEquations.clear();
    nestedSourceHooks().computeSourceNestedgrid = recordingNestedHook;
    auto r = test::runCase(s);
    nestedSourceHooks().computeSourceNestedgrid = nullptr;
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    EXPECT_EQ(nestedEquations, (std::vector<int>{7, 8}));
    EXPECT_EQ(r->m->eq.iEquation, 7);
}

// The flow of the first sediment step diverges (every residual is above F 301): the loop writes
// the results and stops, and vemto-batch ends with 2 and says why on stderr.
TEST(SedimentLoopCase, FlowDivergenceEndsTheBatchRunWithTwo) {
    test::ScratchDir dir;
    const auto r = test::runCaseBatch(dir, {.extra = test::kSediment + "K 1 2 50000\nF 301 1e-30\n"});
    EXPECT_EQ(r.exitCode, 2) << r.stderrText;
    EXPECT_NE(r.stderrText.find("The water-flow run stopped without a solution"), std::string::npos) << r.stderrText;
    const std::string log = dir.read("boogie");
    const auto loop = log.find("***** In morphology_tsc");
    ASSERT_NE(loop, std::string::npos) << log;
    EXPECT_NE(log.find("Solution diverged", loop), std::string::npos) << log;
    EXPECT_TRUE(dir.exists("result"));
}

// vemto-batch names the sediment mass defect of every step of a transient sediment run in its
// progress line, with the run's defect so far, and the run's defect in its summary: the figures
// of the continuity report in "boogie", summed over the sizes. Two sands erode from the bed of the
// channel with too few sediment iterations (F 4 second value 5), so each step loses kilograms.
TEST(SedimentLoopCase, ProgressLinesNameTheStepsMassDefect) {
    test::ScratchDir dir;
    const auto r = test::runCaseBatch(
        dir, {.extra = "F 2 US\nF 1 E\nF 33 10 5\nF 37 2\nG 1 23 13 11 2\nF 4 0.5 5 0.01\nS 1 0.0004 0.05\n"
                       "S 2 0.0002 0.025\nN 0 1 0.5\nN 0 2 0.5\nK 1 4 50000\n"});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The run's defect after each step from the report (kg), and its share of the sediment that
    // entered the water (inflow, erosion, suspension given up). A row reads in, out, suspended,
    // bed-layer change and the defect in - out - suspended + suspended at the start - bed-layer change.
    const std::string log = dir.read("boogie");
    const std::vector<std::vector<double>> sizes[] = {test::continuityRows(log, 1), test::continuityRows(log, 2)};
    std::vector<double> kg, share;
    for (std::size_t n = 0; n < 4; ++n) {
        double defect = 0.0, in = 0.0, bed = 0.0, suspension = 0.0;
        for (const auto& rows : sizes) {
            ASSERT_EQ(rows.size(), 4u) << log;
            const auto& v = rows[n];
            const double start = rows[0][6] - rows[0][1] + rows[0][2] + rows[0][3] + rows[0][4];
            defect += v[6], in += v[1], bed += v[4], suspension += v[3] - start;
        }
        kg.push_back(defect);
        share.push_back(100.0 * defect / (std::fabs(in) + std::max(0.0, -bed) + std::max(0.0, -suspension)));
    }
    EXPECT_GT(share.back(), 5.0);  // the loss is there to be named
    // The progress lines: the step's defect to 3 digits, the run's share to 0.01 %.
    std::istringstream lines(r.stdoutText);
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line) && line.starts_with("Iter ");) {
        SCOPED_TRACE(line);
        ASSERT_LT(n, 4u);
        double step = 0.0, run = 0.0;
        const auto at = line.find("  sediment defect ");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(line.c_str() + at, "  sediment defect %lf kg (run %lf %%)", &step, &run), 2);
        const double expected = kg[n] - (n > 0 ? kg[n - 1] : 0.0);
        EXPECT_NEAR(step, expected, 0.006 * std::fabs(expected));
        EXPECT_NEAR(run, share[n], 0.0051);
        std::printf("%s\n  report: step %g kg, run %g kg, %.4f %%\n", line.c_str(), expected, kg[n], share[n]);
        ++n;
    }
    EXPECT_EQ(n, 4u) << r.stdoutText;
    // The summary names the run's defect at the end.
    const auto at = r.stdoutText.find("Sediment mass defect (in - out - change of bed - change of suspension): ");
    ASSERT_NE(at, std::string::npos) << r.stdoutText;
    double total = 0.0, percent = 0.0;
    ASSERT_EQ(std::sscanf(r.stdoutText.c_str() + at, "Sediment mass defect (in - out - change of bed - change of "
                                                      "suspension): %lf kg, %lf %%", &total, &percent), 2);
    EXPECT_NEAR(total, kg.back(), 1e-4 * std::fabs(kg.back()));
    EXPECT_NEAR(percent, share.back(), 0.0051);
}

// A second size of diameter 0 (an S data set the reader takes) sends the layered bed exchange of
// F 37 3 out of the numbers: the first step whose books are not a number ends the run with -30
// and a line that names the size of diameter 0 and the step, never a finished run with a defect
// of "-nan kg" nor a line that puts it on size 1; vemto-batch says so in its summary.
TEST(SedimentLoopCase, BooksThatAreNotNumbersEndTheRun) {
    const std::string sizes = test::replaceAll(test::kSediment, "S 1 0.0002 0.02\n", "") +
                              "F 1 E\nK 1 3 50000\nG 1 23 13 11 2\nS 1 0.00025 0.03\nN 0 1 0.5\nN 0 2 0.5\nF 37 3\n";
    for (const char* control : {"S 2 0 0\n", "S 2 0 0.01\n", "S 2 0 0\nF 84 5\n"}) {
        SCOPED_TRACE(control);
        auto r = test::runCase({.extra = sizes + control});
        ASSERT_TRUE(r->endCode.has_value()) << r->log();
        EXPECT_EQ(*r->endCode, -30);
        const std::string log = r->log();
        EXPECT_NE(log.find("Error: the sediment mass defect of size 2 after time step 1 is not a number (-nan kg): the "
                           "sediment computation gave values that are not numbers; size 2 has grain diameter 0 in its "
                           "S data set in control\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("Have written con2res file"), std::string::npos);
    }
    test::ScratchDir dir;
    const auto r = test::runCaseBatch(dir, {.extra = sizes + "S 2 0 0\n"});
    EXPECT_EQ(r.exitCode, -30) << r.stderrText;
    EXPECT_EQ(r.stdoutText.find("nan kg"), std::string::npos) << r.stdoutText;
    EXPECT_NE(r.stdoutText.find("Sediment mass defect: not a number"), std::string::npos) << r.stdoutText;
    EXPECT_NE(r.stderrText.find("Error: the sediment mass defect of size "), std::string::npos) << r.stderrText;
}

// A writer of the sediment computations that cannot write its file in full ends the run with -3
// (253 in the shell) and names the file on stderr, as a result file does: the file is a link to
// "/dev/full", which opens but takes no byte. The end of a sediment run ("con2res.new"), the
// dredging's "bag_res" (F 386), the roughness from "geodata" (letter K: "bedrough.new", and the
// reader's log "boogie.bed"), the bed levels from "geodata" (letter V: "boogie.bed"), the step
// records of "bootime" (F 1 H) and the dune series "dune" (F 370).
TEST(SedimentLoopCase, WriterThatCannotWriteItsFileEndsWithMinus3) {
    struct Case {
        const char* file;
        std::string control;
        std::string logHas;  // the writer's own line before the end, when it has one
    };
    const std::string sediment = test::replaceAll(test::kSediment, "K 1 0 50000", "K 1 1 50000");
    const Case cases[] = {
        {"con2res.new", sediment, "Could not write con2res file \n"},
        {"bag_res", sediment + "F 386 1\n", ""},
        {"bedrough.new", "F 2 UK\n", ""},
        {"boogie.bed", "F 2 UV\n", ""},
        {"bootime", sediment + "F 1 H\n", ""},
        {"dune", sediment + "F 370 1 2 10 5 2\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::ScratchDir dir;
        const auto r = test::runCaseBatch(dir, {.extra = c.control, .prepare = [&c](const test::ScratchDir& d) {
                                                    d.write("bagger", "T 0 100 -1.5 2 4 2 3\n");
                                                    d.write("geodata", "E 0 0 -1\nE 100 0 -1\nE 0 10 -1\nE 100 10 -1\nZ\n");
                                                    std::filesystem::create_symlink("/dev/full", d.path() / c.file);
                                                }});
        EXPECT_EQ(r.exitCode, -3) << r.stderrText;
        EXPECT_NE(r.stderrText.find(std::string("Error: could not write the whole file '") + c.file + "'"),
                  std::string::npos)
            << r.stderrText;
        if (!c.logHas.empty()) {
            EXPECT_NE(dir.read("boogie").find(c.logHas), std::string::npos) << dir.read("boogie");
        }
    }
}

}  // namespace
}  // namespace vemto
