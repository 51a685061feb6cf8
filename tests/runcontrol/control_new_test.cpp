/*
 * Checks WriteControlNew, which writes the model's parameters as the text file control.new in the
 * run directory. The helper written points a model at a fresh scratch directory, writes, and
 * returns the file's text. One test pins the whole file for a default model, and another changes
 * one parameter per case and looks for a line or for its absence. A third reads a control text
 * with many data sets, writes it, reads the output back and compares every data set; the last
 * makes the file unwritable and expects the run to end with code -4.
 */
#include "runcontrol/control_new.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "runcontrol/run_log.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// Sets run.dir before the write, since the output goes to that directory; each call makes its own
// ScratchDir, so the text read back comes from this write alone.
std::string written(Model& m) {
    ScratchDir dir;
    m.run.dir = dir.path();
    WriteControlNew(m);
    return dir.read("control.new");
}

// Expected text for a default Model: padded fields keep their blank counts, 68 after T, 20 after F
// 2 and 8 after F 7, and the P 3 and K 3 to K 6 lines end with a blank before the line break, so
// any change of spacing fails here.
TEST(WriteControlNew, TheDefaultParameterSet) {
    Model m;
    // ShieldsCrit at its default -0.047 gives the F 11 line here, while the next test expects no F
    // 11 line when it is 0.047.
    EXPECT_EQ(written(m), "T" + std::string(68, ' ') + "   title field\n" +
                              "F 2" + std::string(20, ' ') + "        run choice\n" +
                              "F 4 0.500000 50 0.010000    morphology data\n"
                              "F 7" + std::string(8, ' ') + "   run options\n" +
                              "F 11 2.650000 -0.047000\n"
                              "F 16 -2.000000   roughness in meters\n"
                              "G 1 300 300 11 1    grid and array sizes\n"
                              "G 3 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 "
                              "0.000000 0.000000  vertical grid distribution\n"
                              "P 2 1.000000 1.000000 1.000000 0.000000 0.000000\n"
                              "P 3 2 2 2 1 \n"
                              "W 1 50.000000 1.000000 1.000000\n"
                              "W 2 0\n"
                              "K 1 40000 50000\n"
                              "K 2 0 1\n"
                              "K 3 0.800000 0.800000 0.800000 0.200000 0.500000 0.500000 \n"
                              "K 4 1 1 1 5 1 1 \n"
                              "K 5 0 0 0 0 0 0 \n"
                              "K 6 0 0 0 0 0 0 \n");
}

// Each case starts from a default Model, changes its Parameters through set and writes. The text
// present is searched for anywhere, but absent only at the start of a line, by putting a line
// break before it, so a head that also occurs inside another line's values does not count.
TEST(WriteControlNew, LinesWrittenOnlyOutsideTheirDefaults) {
    struct Case {
        const char* what;
        std::function<void(Parameters&)> set;
        std::string present;  // a line the file holds, or empty
        std::string absent;   // the head of a line it does not hold, or empty
    };
    // Worked cases: F 4 is written at its defaults 0.5, 50 and 0.01, left out when only the loop
    // count becomes 500, and written again once F4Param1 is 0.6 as well. F 8 at 0.1005 is left out
    // and at 0.2 written, a time step of 10 adds both F 17 and F 33, and F 25 appears with
    // RunOptionsMode 1 but not with 2.
    const Case cases[] = {
        {"F 4 at its default: written", [](Parameters&) {}, "F 4 0.500000 50 0.010000    morphology data\n", ""},
        {"F 4 with the loop count 500: left out", [](Parameters& p) { p.MorphologyIterations = 500; }, "", "F 4 "},
        {"F 4 with 500 and another first value", [](Parameters& p) {
             p.MorphologyIterations = 500;
             p.F4Param1 = 0.6;
         }, "F 4 0.600000 500 0.010000    morphology data\n", ""},
        {"F 8 inside its band", [](Parameters& p) { p.F8Param = 0.1005; }, "", "F 8 "},
        {"F 8 outside", [](Parameters& p) { p.F8Param = 0.2; }, "F 8 0.200000\n", ""},
        {"F 1 N", [](Parameters& p) { p.OptionLetterF1 = 'N'; }, "", "F 1 "},
        {"F 1 X", [](Parameters& p) { p.OptionLetterF1 = 'X'; }, "", "F 1 "},
        {"F 1 D", [](Parameters& p) { p.OptionLetterF1 = 'D'; }, "F 1 D\n", ""},
        {"transient", [](Parameters& p) { p.TimeStep = 10.0; },
         "F 17 10.000000 time step in seconds\nF 33 10.000000 1\n", ""},
        {"F 11 in its band", [](Parameters& p) { p.ShieldsCrit = 0.047; }, "", "F 11 "},
        {"F 25 without plant mode", [](Parameters& p) { p.RunOptionsMode = 2; }, "", "F 25 "},
        {"F 25 in plant mode", [](Parameters& p) { p.RunOptionsMode = 1; },
         "F 25 0.350000 2.000000 0.500000 0.800000 5\n", ""},
        {"F 37", [](Parameters& p) { p.TransientSediment = 1; }, "\nF 37 1 transient sediment computation\nG 1 ", ""},
        {"F 30 with a zero", [](Parameters& p) { p.F30Switches = {1, 2, 3, 0, 5, 6}; }, "", "F 30 "},
        {"sizes without a diameter",
         [](Parameters& p) {
             // Three sizes, of which size 2 gets a diameter of 1e-9: the expected text goes from S
             // 1 straight to S 3 and from I 1 to I 3, and I 1 is written as 0.000000 because only
             // IValues[3] was set.
             p.NoSizes = 3;
             p.SedDiameter[1] = 0.002;
             p.SedDiameter[2] = 1e-9;
             p.SedDiameter[3] = 0.0001;
             p.FallVelocity[3] = 0.01;
             p.IValues[3] = 0.5;
         },
         "P 3 2 2 2 1 \nS 1 0.002000 0.000000\nS 3 0.000100 0.010000\nI 1 0.000000\nI 3 0.500000\nW 1 ", ""},
    };
    for (const Case& c : cases) {
        Model m;
        c.set(m.par);
        const std::string text = written(m);
        if (!c.present.empty()) {
            EXPECT_NE(text.find(c.present), std::string::npos) << c.what << "\n" << text;
        }
        if (!c.absent.empty()) {
            EXPECT_EQ(text.find("\n" + c.absent), std::string::npos) << c.what << "\n" << text;
        }
    }
}

// A control file with many data sets; its values read back from "control.new" unchanged.
const char* const kManyDataSets =
    "T Channel 7, with capitals\n"
    "F 1 C\n"
    "F 2 YWX\n"
    "F 4 0.6 20 0.02\n"
    "F 6 0.02 1.6 0.4\n"
    "F 7 PB\n"
    "F 8 0.2\n"
    "F 9 2.0\n"
    "F 10 E\n"
    "F 11 2.7 0.05\n"
    "F 12 0.8\n"
    "F 16 0.0000004\n"
    "F 21 0.7\n"
    "F 23 0.3 0.001\n"
    "F 25 0.3 1.5 0.4 0.7 3\n"
    "F 26 0.4\n"
    "F 27 1\n"
    "F 30 1 2 3 4 5 6\n"
    "F 33 0.0000004 7\n"
    "F 36 2\n"
    "G 1 14 7 5 2\n"
    "G 3 0.1 0.333333333333 0.6 0.85 1.0\n"
    "G 6 5 0 1 0.2 0.001\n"
    "G 7 0 1 2 3 4 5 6 7 0.5 1.5 2.5 3.5\n"
    "G 7 1 0 0 0 0 0 0 0 0.1 0.2 0.3 0.4\n"
    "G 18 1 2 3 4 5 6\n"
    "G 12 1 0.1 0.2\n"
    "G 13 0 2 3 2 3 2 3\n"
    "P 2 2 3 4 0.5 0.25\n"
    "P 3 3 3 2 1\n"
    "S 1 0.001 0.1\n"
    "S 2 0.0001 0.01\n"
    "I 1 0.5\n"
    "I 2 0.25\n"
    "W 1 40 0.001 10.5\n"
    "W 2 2 3 5\n"
    "W 4 1 1 3 2 4 2 4\n"
    "W 6 3 4\n"
    "W 6 5 2\n"
    "W 7 1 3 4 0.5 2.5\n"
    "K 1 100 200\n"
    "K 2 1 0\n"
    "K 3 0.7 0.7 0.7 0.3 0.4 0.4\n"
    "K 4 2 2 2 10 2 2\n"
    "K 5 1 1 1 0 0 0\n"
    "K 6 1 1 1 0 1 1\n";

// Compares the data sets of two parameter sets after a write and a read; std::tie groups several
// members into one assertion that prints them all when it fails. Each table count is checked with
// ASSERT_EQ, which returns from the function on a mismatch, so the loops after it never read
// records beyond the shorter table; records are indexed from 1 to the count.
void expectSameDataSets(const Parameters& a, const Parameters& b) {
    // The title as read, without the blanks after it.
    auto title = [](const Parameters& p) {
        // The title starts at index 1 and ends at the first NUL; trailing blanks are cut so the
        // padding of a written title does not count, for example ' Channel 7, with capitals '
        // compares as ' Channel 7, with capitals'.
        std::string t(p.Title.data() + 1);
        // An all-blank title makes find_last_not_of return npos, and npos + 1 wraps to 0, so the
        // result is empty.
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(title(a), title(b));
    EXPECT_EQ(a.OptionLetterF1, b.OptionLetterF1);
    EXPECT_EQ(a.RunChoice, b.RunChoice);
    EXPECT_EQ(std::tie(a.F4Param1, a.MorphologyIterations, a.F4Param3),
              std::tie(b.F4Param1, b.MorphologyIterations, b.F4Param3));
    EXPECT_EQ(a.RefConcCoeff, b.RefConcCoeff);
    EXPECT_EQ(a.RunOptions, b.RunOptions);
    EXPECT_EQ(std::tie(a.RunOptionsMode, a.SlopeCorrMode), std::tie(b.RunOptionsMode, b.SlopeCorrMode));
    EXPECT_EQ(std::tie(a.F8Param, a.F9Param, a.SedimentFormula, a.SedDensity, a.ShieldsCrit, a.SchmidtNumber),
              std::tie(b.F8Param, b.F9Param, b.SedimentFormula, b.SedDensity, b.ShieldsCrit, b.SchmidtNumber));
    EXPECT_EQ(a.Roughness, b.Roughness);
    EXPECT_EQ(a.TimeStep, b.TimeStep);
    EXPECT_EQ(a.InnerIterMax, b.InnerIterMax);
    EXPECT_EQ(std::tie(a.RhieChowRelax, a.DepositionParam1, a.DepositionParam2),
              std::tie(b.RhieChowRelax, b.DepositionParam1, b.DepositionParam2));
    EXPECT_EQ(std::tie(a.VegHookParam, a.VegHookParam2, a.VegHookParam3, a.VegHookParam4, a.VegHookOption),
              std::tie(b.VegHookParam, b.VegHookParam2, b.VegHookParam3, b.VegHookParam4, b.VegHookOption));
    EXPECT_EQ(std::tie(a.BedSolidFraction, a.SouSediment, a.F30Switches, a.FreeSurfaceOption, a.TransientSediment),
              std::tie(b.BedSolidFraction, b.SouSediment, b.F30Switches, b.FreeSurfaceOption, b.TransientSediment));
    EXPECT_EQ(std::tie(a.NoGridLinesI, a.NoGridLinesJ, a.NoGridLinesK, a.NoSizes),
              std::tie(b.NoGridLinesI, b.NoGridLinesJ, b.NoGridLinesK, b.NoSizes));
    EXPECT_EQ(a.zdistrib, b.zdistrib);
    EXPECT_EQ(std::tie(a.SurfUpdateSwitch, a.RefCell2, a.RefGroup, a.SurfRelax, a.SurfUpdateResidual),
              std::tie(b.SurfUpdateSwitch, b.RefCell2, b.RefGroup, b.SurfRelax, b.SurfUpdateResidual));
    ASSERT_EQ(a.NoG7DataSets, b.NoG7DataSets);
    for (int n = 1; n <= a.NoG7DataSets; ++n) {
        EXPECT_EQ(a.G7Records[n].Ints, b.G7Records[n].Ints);
        EXPECT_EQ(a.G7Records[n].Reals, b.G7Records[n].Reals);
    }
    ASSERT_EQ(a.NoG18Zones, b.NoG18Zones);
    for (int n = 1; n <= a.NoG18Zones; ++n) EXPECT_EQ(a.G18Zones[n].Values, b.G18Zones[n].Values);
    ASSERT_EQ(a.NoG12DataSets, b.NoG12DataSets);
    for (int n = 1; n <= a.NoG12DataSets; ++n) {
        EXPECT_EQ(a.G12Records[n].Number, b.G12Records[n].Number);
        EXPECT_EQ(a.G12Records[n].Values, b.G12Records[n].Values);
    }
    ASSERT_EQ(a.NoOutBlocks, b.NoOutBlocks);
    for (int n = 1; n <= a.NoOutBlocks; ++n) {
        const OutBlock &x = a.OutBlocks[n], &y = b.OutBlocks[n];
        EXPECT_EQ(std::tie(x.Number, x.IFirst, x.ILast, x.JFirst, x.JLast, x.KFirst, x.KLast),
                  std::tie(y.Number, y.IFirst, y.ILast, y.JFirst, y.JLast, y.KFirst, y.KLast));
    }
    EXPECT_EQ(a.P2Values, b.P2Values);
    EXPECT_EQ(std::tie(a.PlotProfile1, a.PlotProfile2, a.PlotLevel, a.PlotSize),
              std::tie(b.PlotProfile1, b.PlotProfile2, b.PlotLevel, b.PlotSize));
    EXPECT_EQ(a.SedDiameter, b.SedDiameter);
    EXPECT_EQ(a.FallVelocity, b.FallVelocity);
    EXPECT_EQ(a.IValues, b.IValues);
    EXPECT_EQ(a.W1Values, b.W1Values);
    EXPECT_EQ(a.NoW2Lines, b.NoW2Lines);
    EXPECT_EQ(a.W2Lines, b.W2Lines);
    ASSERT_EQ(a.MWallNo, b.MWallNo);
    for (int n = 1; n <= a.MWallNo; ++n) {
        const MWallRecord &x = a.MWall[n], &y = b.MWall[n];
        EXPECT_EQ(std::tie(x.dir, x.posneg, x.node, x.FirstFrom, x.FirstTo, x.SecondFrom, x.SecondTo),
                  std::tie(y.dir, y.posneg, y.node, y.FirstFrom, y.FirstTo, y.SecondFrom, y.SecondTo));
    }
    ASSERT_EQ(a.NoNoMovePoints, b.NoNoMovePoints);
    EXPECT_EQ(a.NoMoveI, b.NoMoveI);
    EXPECT_EQ(a.NoMoveJ, b.NoMoveJ);
    ASSERT_EQ(a.NoAttractions, b.NoAttractions);
    for (int n = 1; n <= a.NoAttractions; ++n) {
        const Attraction &x = a.AttractionTable[n], &y = b.AttractionTable[n];
        EXPECT_EQ(std::tie(x.type, x.I, x.J, x.coefficient1, x.coefficient2),
                  std::tie(y.type, y.I, y.J, y.coefficient1, y.coefficient2));
    }
    EXPECT_EQ(std::tie(a.iterGlobalMax, a.IterMaxSecond, a.K2First, a.FreeSurfaceK2),
              std::tie(b.iterGlobalMax, b.IterMaxSecond, b.K2First, b.FreeSurfaceK2));
    EXPECT_EQ(a.EqRelax, b.EqRelax);
    EXPECT_EQ(a.EqIterations, b.EqIterations);
    EXPECT_EQ(a.EqBlockCorr, b.EqBlockCorr);
    EXPECT_EQ(a.EqScheme, b.EqScheme);
}

// Reads kManyDataSets, writes control.new beside it and checks the form of chosen numbers. It then
// reads that output in a second directory and compares every data set; when a read ends the run,
// the log boogie is printed.
TEST(WriteControlNew, ReadAsControlItGivesTheDataSetsItHolds) {
    ScratchDir first;
    Model a;
    ASSERT_EQ(test::readControl(a, first, kManyDataSets), std::nullopt) << first.read("boogie");
    // The time step comes from the first value of F 33, 0.0000004, as the text has no F 17.
    EXPECT_EQ(a.par.TimeStep, 4e-7);
    WriteControlNew(a);
    const std::string once = first.read("control.new");
    // Small values keep their digits; values that six decimals hold keep that form.
    EXPECT_NE(once.find("F 16 4e-07   roughness in meters\n"), std::string::npos) << once;
    EXPECT_NE(once.find("F 17 4e-07 time step in seconds\n"), std::string::npos);
    EXPECT_NE(once.find("F 33 4e-07 7\n"), std::string::npos);
    // 0.333333333333 at six decimals would be 0.333333, a different value on reading back, so it
    // keeps its twelve digits, while 0.85 is exact at six decimals and becomes 0.850000.
    EXPECT_NE(once.find("G 3 0.100000 0.333333333333 0.600000 0.850000 1.000000  vertical"), std::string::npos);
    EXPECT_NE(once.find("F 2 YWX\n"), std::string::npos);
    EXPECT_NE(once.find("F 7 PB\n"), std::string::npos);

    ScratchDir second;
    Model b;
    // A new directory, so the control.new read later there comes only from model b's write.
    ASSERT_EQ(test::readControl(b, second, once), std::nullopt) << second.read("boogie");
    expectSameDataSets(a.par, b.par);
    // Written again, the file is the same: the title does not grow, the task letters do not move.
    WriteControlNew(b);
    EXPECT_EQ(second.read("control.new"), once);
    // The 26 characters are a blank, the 24 characters of the title and one more blank.
    EXPECT_EQ(std::string(b.par.Title.data() + 1).substr(0, 26), " Channel 7, with capitals ");
}

// /dev/full can be opened but every write to it fails with no space left, while a directory named
// control.new cannot be opened as a file; both variants must end the run with -4 and the same
// status text naming 'control'.
TEST(WriteControlNew, AFileThatCannotBeWrittenEndsTheRun) {
    for (bool full : {true, false}) {
        ScratchDir dir;
        if (full) std::filesystem::create_symlink("/dev/full", dir.path() / "control.new");
        else std::filesystem::create_directory(dir.path() / "control.new");
        Model m;
        m.run.dir = dir.path();
        EXPECT_EQ(test::endCodeOf(m, WriteControlNew), -4) << full;
        EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'control' ");
    }
}

}  // namespace
}  // namespace vemto
