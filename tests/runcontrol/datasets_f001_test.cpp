// Data sets F 1 to F 49 of "control": defaults, accepted values with their effects, refused values
// with their messages and exit codes, malformed input, file order, and a realistic control file.
#include <string>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::readControlText;

// Builds a string of exactly n characters, NULs included, so arrays such as RunChoice and
// RunOptions compare in full rather than up to their first NUL.
std::string chars(const char* data, std::size_t n) { return std::string(data, n); }

// ---------------------------------------------------------------------------------------------
// Defaults

TEST(DataSetsF001, WithoutTheseDataSetsEveryValueKeepsItsDefault) {
    // Lower-case words hold no data set, so the read ends without an exit code and every value
    // below is its default.
    const auto out = readControlText("no values given\n");
    ASSERT_FALSE(out.code);
    test::expectCleanLog(out.log);
    const Parameters& p = out.par;
    // Each entry is a name, the value read and its default, both as doubles, so characters and
    // integers are cast: OptionLetterF1 defaults to 'N' and SedimentFormula to 'R'. TimeStep
    // defaults to 1e-20, below the 1e-11 that F 17 refuses, and F5Sine to 1.0, the sine of 90
    // degrees.
    test::expectNamedValues({
        {"OptionLetterF1", double(p.OptionLetterF1), double('N')},
        {"F3Param", p.F3Param, 1e-6},
        {"F4Param1", p.F4Param1, 0.5},
        {"MorphologyIterations", double(p.MorphologyIterations), 50},
        {"F4Param3", p.F4Param3, 0.01},
        {"F5Sine", p.F5Sine, 1.0},
        {"RefConcCoeff[1]", p.RefConcCoeff[1], 0.015},
        {"RefConcCoeff[2]", p.RefConcCoeff[2], 1.5},
        {"RefConcCoeff[3]", p.RefConcCoeff[3], 0.3},
        {"RunOptionsMode", double(p.RunOptionsMode), 0},
        {"AllOutflowCellCorr", double(p.AllOutflowCellCorr), 0},
        {"F8Param", p.F8Param, 0.1},
        {"F9Param", p.F9Param, 1.0},
        {"SedimentFormula", double(p.SedimentFormula), double('R')},
        {"SedDensity", p.SedDensity, 2.65},
        {"ShieldsCrit", p.ShieldsCrit, -0.047},
        {"SchmidtNumber", p.SchmidtNumber, 1.0},
        {"F13Param", p.F13Param, 0},
        {"AddedEddyViscosity", p.AddedEddyViscosity, 0},
        {"WallLawType", double(p.WallLawType), 0},
        {"Roughness", p.Roughness, -2.0},
        {"TimeStep", p.TimeStep, 1e-20},
        {"BuoyancyCoeff", p.BuoyancyCoeff, 0},
        {"F19Param", p.F19Param, 0},
        {"RunPasses", double(p.RunPasses), 1},
        {"RhieChowRelax", p.RhieChowRelax, 1.0},
        {"VegHookParam", p.VegHookParam, 0.35},
        {"VegHookParam2", p.VegHookParam2, 2.0},
        {"VegHookParam3", p.VegHookParam3, 0.5},
        {"VegHookParam4", p.VegHookParam4, 0.8},
        {"VegHookOption", double(p.VegHookOption), 5},
        {"DepositionParam1", p.DepositionParam1, 0},
        {"DepositionParam2", p.DepositionParam2, 0},
        {"TurbulenceModel", double(p.TurbulenceModel), 0},
        {"BedSolidFraction", p.BedSolidFraction, 0.5},
        {"SouSediment", double(p.SouSediment), 0},
        {"F28Param1", double(p.F28Param1), 1},
        {"F28Param2", double(p.F28Param2), 2},
        {"F28Param3", double(p.F28Param3), 0},
        {"F28Param4", p.F28Param4, 1.0},
        {"F31Param1", p.F31Param1, 0.8},
        {"F31Param2", p.F31Param2, 0.8},
        {"F32Param", p.F32Param, 0},
        {"InnerIterMax", double(p.InnerIterMax), 1},
        {"ArtEddyVisc", p.ArtEddyVisc, 0},
        {"F35Param", p.F35Param, 0.5},
        {"FreeSurfaceOption", double(p.FreeSurfaceOption), 0},
        {"TransientSediment", double(p.TransientSediment), 0},
        {"ResidualReportFactor", p.ResidualReportFactor, 1e12},
        {"F39Param", p.F39Param, 1.0},
        {"DensityMultiplier", p.DensityMultiplier, 0},
        {"Field3Param", p.Field3Param, 0},
        {"Field3Level", p.Field3Level, 0},
        {"Field3Source", double(p.Field3Source), 0},
        {"BedInterpParam1", p.BedInterpParam1, 0.05},
        {"BedInterpParam2", p.BedInterpParam2, 1e10},
        {"ResultFileCode", double(p.ResultFileCode), 0},
    });
    // F30Switches start at zero; RunChoice with 20 places and RunOptions with 9 hold only NULs
    // until F 2 or F 7 is read.
    for (int s : p.F30Switches) EXPECT_EQ(s, 0) << "F30Switches";
    EXPECT_EQ(chars(p.RunChoice.data(), 20), std::string(20, '\0')) << "RunChoice";
    EXPECT_EQ(chars(p.RunOptions.data(), 9), std::string(9, '\0')) << "RunOptions";
}

// ---------------------------------------------------------------------------------------------
// Accepted data sets: each stores its values and effects as read.

TEST(DataSetsF001, AcceptedDataSetsStoreTheirValuesAndEffects) {
    // Each case pairs a text with a check on the parameters read from it.
    test::expectAcceptedCases({
        {"F 1 D\n", [](const Parameters& p) { EXPECT_EQ(p.OptionLetterF1, 'D'); }},
        {"F 2 WS\n",
         [](const Parameters& p) {
             // F 2 WS gives a blank, W, S and the line break, then 16 blanks filling the 20
             // places.
             EXPECT_EQ(chars(p.RunChoice.data(), 20), std::string(" WS\n") + std::string(16, ' '));
         }},
        {"F 2\nF 8 0.5\n",
         [](const Parameters& p) {
             // With nothing after F 2 the line break comes first and 19 blanks follow, and F 8 on
             // the next line is still read.
             EXPECT_EQ(chars(p.RunChoice.data(), 20), std::string("\n") + std::string(19, ' '));
             EXPECT_EQ(p.F8Param, 0.5);
         }},
        // Only 20 characters are stored; the rest of the line goes back to the reader.
        {"F 2 UUUUUUUUUUUUUUUUUUUUUUUUUUU F 8 0.5\n",
         [](const Parameters& p) {
             // After the blank and 19 Us, the remaining Us go back to the reader, which passes
             // them over like other capitals that start no data set, so F 8 is found.
             EXPECT_EQ(chars(p.RunChoice.data(), 20), std::string(" ") + std::string(19, 'U'));
             EXPECT_EQ(p.F8Param, 0.5);
         }},
        {"F 3 2.5e-3\n", [](const Parameters& p) { EXPECT_EQ(p.F3Param, 2.5e-3); }},
        {"F 4 0.7 120 0.02\n",
         [](const Parameters& p) {
             // F 4 fills its three values in order, the middle one being the integer loop count.
             EXPECT_EQ(p.F4Param1, 0.7);
             EXPECT_EQ(p.MorphologyIterations, 120);
             EXPECT_EQ(p.F4Param3, 0.02);
         }},
        {"F 5 30\n", [](const Parameters& p) { EXPECT_NEAR(p.F5Sine, 0.5, 1e-12); }},
        {"F 5 -90\n", [](const Parameters& p) { EXPECT_NEAR(p.F5Sine, -1.0, 1e-12); }},
        {"F 6 0.02 1.4 0.25\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.RefConcCoeff[1], 0.02);
             EXPECT_EQ(p.RefConcCoeff[2], 1.4);
             EXPECT_EQ(p.RefConcCoeff[3], 0.25);
         }},
        // F 7 stops at the line end; the next line is read normally.
        {"F 7 NB\nF 8 0.5\n",
         [](const Parameters& p) {
             // RunOptions keeps index 0 NUL; from index 1 it holds the blank, N, B, the line break
             // and four blanks. With B, SlopeCorrMode becomes 1, while F 7 N alone leaves it 0.
             EXPECT_EQ(chars(p.RunOptions.data() + 1, 8), std::string(" NB\n    "));
             EXPECT_EQ(p.RunOptions[0], '\0');
             EXPECT_EQ(p.SlopeCorrMode, 1);
             EXPECT_EQ(p.RunOptionsMode, 0);
             EXPECT_EQ(p.F8Param, 0.5);
         }},
        {"F 7 PG\n", [](const Parameters& p) { EXPECT_EQ(p.RunOptionsMode, 2); }},
        {"F 7 GP\n", [](const Parameters& p) { EXPECT_EQ(p.RunOptionsMode, 1); }},
        {"F 7 E\n", [](const Parameters& p) { EXPECT_EQ(p.AllOutflowCellCorr, 1); }},
        {"F 7 N\n",
         [](const Parameters& p) {
             // N alone sets none of the three modes; PG gives RunOptionsMode 2, GP gives 1 and E
             // sets AllOutflowCellCorr, while NS and F are refused with code -1.
             EXPECT_EQ(p.SlopeCorrMode, 0);
             EXPECT_EQ(p.RunOptionsMode, 0);
             EXPECT_EQ(p.AllOutflowCellCorr, 0);
         }},
        // At most eight characters; the rest of the line is passed over by the reader.
        {"F 7 abcdefghijk F 8 0.5\n",
         [](const Parameters& p) {
             // Only ' abcdefg' fits the eight places from index 1; the rest of the line is passed
             // over and the F 8 after it is read.
             EXPECT_EQ(chars(p.RunOptions.data() + 1, 8), std::string(" abcdefg"));
             EXPECT_EQ(p.F8Param, 0.5);
         }},
        {"F 8 1.0\n", [](const Parameters& p) { EXPECT_EQ(p.F8Param, 1.0); }},
        {"F 9 0.1\n", [](const Parameters& p) { EXPECT_EQ(p.F9Param, 0.1); }},
        {"F 10 Y\n", [](const Parameters& p) { EXPECT_EQ(p.SedimentFormula, 'Y'); }},
        {"F 10 A\n", [](const Parameters& p) { EXPECT_EQ(p.SedimentFormula, 'A'); }},
        {"F 11 2.65 -0.05\n",
         [](const Parameters& p) {
             // F 11 sets SedDensity and ShieldsCrit together; a SedDensity of 0.5 or 11, or a
             // ShieldsCrit of 1.5, is refused.
             EXPECT_EQ(p.SedDensity, 2.65);
             EXPECT_EQ(p.ShieldsCrit, -0.05);
         }},
        {"F 12 5.0\n", [](const Parameters& p) { EXPECT_EQ(p.SchmidtNumber, 5.0); }},
        {"F 13 5\n", [](const Parameters& p) { EXPECT_EQ(p.F13Param, 5.0); }},
        {"F 14 0.01\n", [](const Parameters& p) { EXPECT_EQ(p.AddedEddyViscosity, 0.01); }},
        {"F 15 20\n", [](const Parameters& p) { EXPECT_EQ(p.WallLawType, 20); }},
        {"F 16 -3.0\n",
         [](const Parameters& p) {
             // F 16 sets LogInflowRoughness to the same value as Roughness.
             EXPECT_EQ(p.Roughness, -3.0);
             EXPECT_EQ(p.LogInflowRoughness, -3.0);
         }},
        {"F 17 0.5\n", [](const Parameters& p) { EXPECT_EQ(p.TimeStep, 0.5); }},
        {"F 18 0.0001\n", [](const Parameters& p) { EXPECT_EQ(p.BuoyancyCoeff, 0.0001); }},
        {"F 19 10\n", [](const Parameters& p) { EXPECT_EQ(p.F19Param, 10.0); }},
        {"F 20 3\n", [](const Parameters& p) { EXPECT_EQ(p.RunPasses, 3); }},
        {"F 21 -1.0\n", [](const Parameters& p) { EXPECT_EQ(p.RhieChowRelax, -1.0); }},
        {"F 22 0.5 -1.0\n",
         [](const Parameters& p) {
             // F 22 writes the same first two members as F 25.
             EXPECT_EQ(p.VegHookParam, 0.5);
             EXPECT_EQ(p.VegHookParam2, -1.0);
         }},
        {"F 23 1.0 7\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.DepositionParam1, 1.0);
             EXPECT_EQ(p.DepositionParam2, 7.0);
         }},
        {"F 24 6\n", [](const Parameters& p) { EXPECT_EQ(p.TurbulenceModel, 6); }},
        {"F 25 0.4 3.0 0.6 0.9 7\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.VegHookParam, 0.4);
             EXPECT_EQ(p.VegHookParam2, 3.0);
             EXPECT_EQ(p.VegHookParam3, 0.6);
             EXPECT_EQ(p.VegHookParam4, 0.9);
             EXPECT_EQ(p.VegHookOption, 7);
         }},
        {"F 26 15\n", [](const Parameters& p) { EXPECT_EQ(p.BedSolidFraction, 15.0); }},
        {"F 28 0 5 3 100.0\n",
         [](const Parameters& p) {
             // F 28 takes three integers and a real; a first value of 2, a negative second or
             // third, and a fourth of 101 or -1 are refused.
             EXPECT_EQ(p.F28Param1, 0);
             EXPECT_EQ(p.F28Param2, 5);
             EXPECT_EQ(p.F28Param3, 3);
             EXPECT_EQ(p.F28Param4, 100.0);
         }},
        {"F 30 1 2 3 4 5 6\n",
         [](const Parameters& p) {
             // The six values go to F30Switches from index 0 in the order given.
             for (int i = 0; i < 6; ++i) EXPECT_EQ(p.F30Switches[static_cast<std::size_t>(i)], i + 1);
         }},
        {"F 31 10 0\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.F31Param1, 10.0);
             EXPECT_EQ(p.F31Param2, 0.0);
         }},
        {"F 32 1000\n", [](const Parameters& p) { EXPECT_EQ(p.F32Param, 1000.0); }},
        {"F 33 2.5 4\n",
         [](const Parameters& p) {
             // F 33 sets the same TimeStep that F 17 sets, plus InnerIterMax.
             EXPECT_EQ(p.TimeStep, 2.5);
             EXPECT_EQ(p.InnerIterMax, 4);
         }},
        {"F 34 0.3\n", [](const Parameters& p) { EXPECT_EQ(p.ArtEddyVisc, 0.3); }},
        {"F 35 1.0\n", [](const Parameters& p) { EXPECT_EQ(p.F35Param, 1.0); }},
        {"F 36 11\n",
         [](const Parameters& p) {
             // F 36 sets FreeSurfaceOption and also the two flags: 11 gives SlopeForceOption 1 and
             // CorrectionVariant 30, 1 and 18 give 1 and 0, and 19 gives 0 and 0.
             EXPECT_EQ(p.FreeSurfaceOption, 11);
             EXPECT_EQ(p.SlopeForceOption, 1);
             EXPECT_EQ(p.CorrectionVariant, 30);
         }},
        {"F 36 1\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.SlopeForceOption, 1);
             EXPECT_EQ(p.CorrectionVariant, 0);
         }},
        {"F 36 18\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.SlopeForceOption, 1);
             EXPECT_EQ(p.CorrectionVariant, 0);
         }},
        {"F 36 19\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.FreeSurfaceOption, 19);
             EXPECT_EQ(p.SlopeForceOption, 0);
             EXPECT_EQ(p.CorrectionVariant, 0);
         }},
        {"F 37 3\n", [](const Parameters& p) { EXPECT_EQ(p.TransientSediment, 3); }},
        {"F 38 0\n", [](const Parameters& p) { EXPECT_EQ(p.ResidualReportFactor, 0.0); }},
        {"F 39 0\n", [](const Parameters& p) { EXPECT_EQ(p.F39Param, 0.0); }},
        {"F 40 10\n", [](const Parameters& p) { EXPECT_EQ(p.DensityMultiplier, 10.0); }},
        {"F 41 2.5\n",
         [](const Parameters& p) {
             // F 41 and F 42 each record their own number in Field3Source, so the later of the two
             // decides it.
             EXPECT_EQ(p.Field3Param, 2.5);
             EXPECT_EQ(p.Field3Source, 41);
         }},
        {"F 42 -10000\n",
         [](const Parameters& p) {
             // -10000 is accepted for F 42, while -10001 and 10001 are refused.
             EXPECT_EQ(p.Field3Level, -10000.0);
             EXPECT_EQ(p.Field3Source, 42);
         }},
        {"F 47 0.1 20000\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.BedInterpParam1, 0.1);
             EXPECT_EQ(p.BedInterpParam2, 20000.0);
         }},
        // The second value of F 47 is optional: the next line's data set is read normally.
        {"F 47 0.2\nF 8 0.5\n",
         [](const Parameters& p) {
             // With one value, F 47 keeps BedInterpParam2 at its default 1e10, and the F 8 on the
             // next line is read as its own data set.
             EXPECT_EQ(p.BedInterpParam1, 0.2);
             EXPECT_EQ(p.BedInterpParam2, 1e10);
             EXPECT_EQ(p.F8Param, 0.5);
         }},
        {"F 48 100\n", [](const Parameters& p) { EXPECT_EQ(p.ResultFileCode, 100); }},
        // Numbers without a data set: their values are passed over.
        {"F 44 5 6\nF 29 1 2 3\nF 43 1\nF 45 2\nF 46 3\nF 49 7\nF 8 0.5\n",
         [](const Parameters& p) {
             // F 29, F 43 to F 46 and F 49 take none of their values, so F 8 is the only change
             // and TimeStep and RunPasses keep their defaults 1e-20 and 1.
             EXPECT_EQ(p.F8Param, 0.5);
             EXPECT_EQ(p.TimeStep, 1e-20);
             EXPECT_EQ(p.RunPasses, 1);
         }},
    });
}

// The third part of each case is the expected log line, the same for 0, 1 and 10; 10 is the
// largest value tried that passes, since 11 and -1 are refused.
TEST(DataSetsF001, F27LogsTheSchemeLineWhateverItsValue) {
    const std::string line = "Using SOU scheme for sediment calculations\n";
    test::expectAcceptedCases({
        {"F 27 1\n", {}, line},
        {"F 27 0\n", {}, line},
        {"F 27 10\n", [](const Parameters& p) { EXPECT_EQ(p.SouSediment, 10); }, line},
    });
}

// ---------------------------------------------------------------------------------------------
// Refused data sets: the first failing test decides the message; the run ends with its code.

TEST(DataSetsF001, RefusedDataSetsEndTheRunWithTheirMessage) {
    // Each case gives the text, the exact log and the exit code. F 7 messages end with a line
    // break and code -1, and range messages end the run with code 1. Bounds are tried on both
    // sides: F 9 refuses 0.05 and 10.5 while 0.1 and 1.0 pass, and F 36 refuses -1 and 201.
    test::expectErrors({
        {"F 7 NS\n", "Error for F 7 data set in control file\n", -1},
        {"F 7 F\n", "Error for F 7 data set in control file\n", -1},
        {"F 8 1.5\n", "Error for F 8 in control", 1},
        {"F 8 -0.1\n", "Error for F 8 in control", 1},
        {"F 9 0.05\n", "Error for F 9 in control", 1},
        {"F 9 10.5\n", "Error for F 9 in control", 1},
        {"F 10 B\n", "Error for F 10 in control", 1},
        {"F 10 y\n", "Error for F 10 in control", 1},
        {"F 11 0.5 -0.05\n", "Error for F 11 in control", 1},
        {"F 11 11 -0.05\n", "Error for F 11 in control", 1},
        {"F 11 2.65 1.5\n", "Error for F 11 in control", 1},
        {"F 12 0\n", "Error for F 12 in control", 1},
        {"F 12 5.5\n", "Error for F 12 in control", 1},
        {"F 13 -1\n", "Error for F 13 in control", 1},
        {"F 13 6\n", "Error for F 13 in control", 1},
        {"F 14 -1\n", "Error for F 14 in control", 1},
        {"F 14 6e10\n", "Error for F 14 in control", 1},
        {"F 15 21\n", "Error for F 15 in control", 1},
        {"F 15 -1\n", "Error for F 15 in control", 1},
        {"F 16 -3.1\n", "Error for F 16 in control", 1},
        {"F 16 10.5\n", "Error for F 16 in control", 1},
        {"F 17 1e-11\n", "Error for F 17 in control", 1},
        {"F 18 0\n", "Error for F 18 in control", 1},
        {"F 18 101\n", "Error for F 18 in control", 1},
        {"F 19 -0.1\n", "Error for F 19 in control", 1},
        {"F 19 11\n", "Error for F 19 in control", 1},
        {"F 20 0\n", "Error for F 20 in control", 1},
        {"F 21 -1.5\n", "Error for F 21 in control", 1},
        {"F 21 21\n", "Error for F 21 in control", 1},
        {"F 22 0.0005 2\n", "Error for F 22 in control", 1},
        {"F 22 0.5 11\n", "Error for F 22 in control", 1},
        {"F 22 0.5 -1.5\n", "Error for F 22 in control", 1},
        {"F 23 -0.1 0\n", "Error for F 23 in control", 1},
        {"F 23 1.1 0\n", "Error for F 23 in control", 1},
        {"F 23 0.5 -1\n", "Error for F 23 in control", 1},
        {"F 24 -1\n", "Error for F 24 in control", 1},
        {"F 24 21\n", "Error for F 24 in control", 1},
        {"F 25 0.0005 2 0.5 0.8 5\n", "Error for F 25 in control", 1},
        {"F 25 0.35 2 1.5 0.8 5\n", "Error for F 25 in control", 1},
        {"F 25 0.35 2 0.5 0 5\n", "Error for F 25 in control", 1},
        {"F 25 0.35 2 0.5 0.8 8\n", "Error for F 25 in control", 1},
        {"F 25 0.35 2 0.5 0.8 -1\n", "Error for F 25 in control", 1},
        {"F 25 0.35 11 0.5 0.8 5\n", "Error for F 25 in control", 1},
        {"F 26 16\n", "Error for F 26 in control", 1},
        {"F 26 -1\n", "Error for F 26 in control", 1},
        {"F 27 11\n", "Error for F 27 in control", 1},
        {"F 27 -1\n", "Error for F 27 in control", 1},
        {"F 28 2 2 0 1\n", "Error for F 28 in control", 1},
        {"F 28 1 -1 0 1\n", "Error for F 28 in control", 1},
        {"F 28 1 2 -1 1\n", "Error for F 28 in control", 1},
        {"F 28 1 2 0 101\n", "Error for F 28 in control", 1},
        {"F 28 1 2 0 -1\n", "Error for F 28 in control", 1},
        {"F 30 1 2 7 4 5 6\n", "Error for F 30 in control", 1},
        {"F 30 -1\n", "Error for F 30 in control", 1},
        {"F 31 -1 0\n", "Error for F 31 in control", 1},
        {"F 31 0 11\n", "Error for F 31 in control", 1},
        {"F 32 -1\n", "Error for F 32 in control", 1},
        {"F 32 1001\n", "Error for F 32 in control", 1},
        // F 33: the range test comes before the count test.
        {"F 33 10\n", "Two numbers are required on F 33 data set\n", 1},
        {"F 33 0 5\n", "Error for F 33 in control", 1},
        {"F 33 0\n", "Error for F 33 in control", 1},
        {"F 33 1 -1\n", "Error for F 33 in control", 1},
        {"F 34 -1\n", "Error for F 34 in control", 1},
        {"F 35 -0.1\n", "Error for F 35 in control", 1},
        {"F 35 1.1\n", "Error for F 35 in control", 1},
        {"F 36 -1\n", "Error for F 36 in control", 1},
        {"F 36 201\n", "Error for F 36 in control", 1},
        {"F 37 4\n", "Error for F 37 in control", 1},
        {"F 37 -1\n", "Error for F 37 in control", 1},
        {"F 38 -1\n", "Error for F 38 in control", 1},
        {"F 39 -1\n", "Error for F 39 in control", 1},
        {"F 40 -1\n", "Error for F 40 in control", 1},
        {"F 40 11\n", "Error for F 40 in control", 1},
        {"F 41 -1\n", "Error for F 41 in control", 1},
        {"F 41 10001\n", "Error for F 41 in control", 1},
        {"F 42 -10001\n", "Error for F 42 in control", 1},
        {"F 42 10001\n", "Error for F 42 in control", 1},
        {"F 47 -0.1 5\n", "Error for F 47 in control", 1},
        {"F 48 -1\n", "Error for F 48 in control", 1},
        {"F 48 101\n", "Error for F 48 in control", 1},
    });
}

// Through the whole reader: the message follows the head of the new log and ends the run there.
TEST(DataSetsF001, ARefusedDataSetEndsTheWholeReader) {
    // The second argument sends each text through readControlText instead of the data-set reader
    // alone; the log holds only the message of the refused data set.
    test::expectErrors({{"F 20 2\nF 8 2\nF 24 3\n", "Error for F 8 in control", 1},
                        {"F 1 D\nF 7 NS\n", "Error for F 7 data set in control file\n", -1}},
                       readControlText);
}

// A value that is missing or not a plain number, where no test of the data set speaks first,
// gets the reader's message and exit code 1.
TEST(DataSetsF001, MalformedOrMissingValuesGetTheReadersMessage) {
    // Value numbers count from 1 inside the data set: in 'F 4 0.5 x 0.01' the x is value 2. F 11,
    // F 25 and F 30 do not take a next line's data set as a missing value, unlike F 47, whose
    // second value is optional. nan, inf, a bare exponent and a double sign all count as no
    // number.
    test::expectErrors({
        {"F 8 nan\n", "Input error for F 8 in control: value 1 is not a number\n", 1},
        {"F 8 1e\n", "Input error for F 8 in control: value 1 is not a number\n", 1},
        {"F 20 --3\n", "Input error for F 20 in control: value 1 is not a number\n", 1},
        {"F 5 inf\n", "Input error for F 5 in control: value 1 is not a number\n", 1},
        {"F 4 0.5 x 0.01\n", "Input error for F 4 in control: value 2 is not a number\n", 1},
        {"F 8", "Input error for F 8 in control: value 1 is missing\n", 1},
        {"F 1", "Input error for F 1 in control: value 1 is missing\n", 1},
        {"F 10\n", "Input error for F 10 in control: value 1 is missing\n", 1},
        {"F 11 2.65\nF 8 0.5\n", "Input error for F 11 in control: value 2 is missing\n", 1},
        {"F 25 0.4 3.0 0.6 0.9\nF 8 0.5\n", "Input error for F 25 in control: value 5 is missing\n", 1},
        {"F 30 1 2 3\nF 8 0.5\n", "Input error for F 30 in control: value 4 is missing\n", 1},
        {"F 47 x\n", "Input error for F 47 in control: value 1 is not a number\n", 1},
        // A value that does not convert takes no part in the tests: the earlier value passes.
        {"F 36 11\nF 36 nan\n", "Input error for F 36 in control: value 1 is not a number\n", 1},
    });
}

// ---------------------------------------------------------------------------------------------
// File order: the later data set wins; a test sees the value in force at its point of the file.

TEST(DataSetsF001, LaterDataSetsOverrideEarlierOnes) {
    // F 17 and F 33 both set TimeStep, so the later one in the file wins.
    test::expectAcceptedCases({
        {"F 17 0.5\nF 33 2 3\n", [](const Parameters& p) { EXPECT_EQ(p.TimeStep, 2.0); }},
        {"F 33 2 3\nF 17 0.5\n",
         [](const Parameters& p) {
             // F 17 coming last leaves InnerIterMax at the 3 from F 33.
             EXPECT_EQ(p.TimeStep, 0.5);
             EXPECT_EQ(p.InnerIterMax, 3);
         }},
        {"F 25 0.4 3.0 0.6 0.9 7\nF 22 0.5 1.0\n",
         [](const Parameters& p) {
             // F 22 changes only the first two values that F 25 set, so VegHookParam3 keeps 0.6.
             EXPECT_EQ(p.VegHookParam, 0.5);
             EXPECT_EQ(p.VegHookParam2, 1.0);
             EXPECT_EQ(p.VegHookParam3, 0.6);
         }},
        {"F 41 3\nF 42 12.5\n",
         [](const Parameters& p) {
             // Each of F 41 and F 42 keeps its own value, and Field3Source names the later one.
             EXPECT_EQ(p.Field3Source, 42);
             EXPECT_EQ(p.Field3Param, 3.0);
             EXPECT_EQ(p.Field3Level, 12.5);
         }},
        {"F 42 12.5\nF 41 3\n", [](const Parameters& p) { EXPECT_EQ(p.Field3Source, 41); }},
        // F 36 switches the slope force on, a later F 36 without it leaves it on.
        {"F 36 11\nF 36 2\n",
         [](const Parameters& p) {
             // FreeSurfaceOption takes the later 2, but the flags that F 36 11 set stay as they
             // were.
             EXPECT_EQ(p.FreeSurfaceOption, 2);
             EXPECT_EQ(p.SlopeForceOption, 1);
             EXPECT_EQ(p.CorrectionVariant, 30);
         }},
    });
    // F 33 with one value refused: its range test sees the time step of F 17 first.
    test::expectErrors({{"F 17 0.5\nF 33 x\n", "Two numbers are required on F 33 data set\n", 1}});
}

// ---------------------------------------------------------------------------------------------
// A control file of a real case, with comments, reads without any message.

TEST(DataSetsF001, RealisticControlFileReadsWithoutError) {
    // Lines from F 50 up are read with the rest; the test checks that the whole file passes
    // without a message and spot-checks values, among them MaxCeller, NoSizes and entries of
    // MinDepths, OutputPeriods and SuspFactorLimits.
    const std::string control =
        "no title line in this test\n"
        "F 1 N\n"
        "F 2 UWM\n"
        "F 4 0.5 40 0.01    morphology data\n"
        "F 7 NB             run options\n"
        "F 10 R\n"
        "F 11 2.65 -0.047\n"
        "F 16 0.05          roughness in metres\n"
        "F 20 1\n"
        "F 24 0\n"
        "F 33 10 20         time step and inner iterations\n"
        "F 36 1\n"
        "F 47 0.05 20000\n"
        "F 48 2\n"
        "F 50 1\n"
        "F 53 10 100 1 5\n"
        "F 54 0.001\n"
        "F 60 1 0\n"
        "F 64 11\n"
        "F 65 200000 300000 200000 10 10\n"
        "F 68 0\n"
        "F 79 0 3\n"
        "F 84 2\n"
        "F 86 0.02\n"
        "F 87 0.6\n"
        "F 89 0.5\n"
        "F 94 0.01 0.05\n"
        "F 101 100 0 0 0\n"
        "F 106 0.05\n"
        "F 109 1.23 0.78 0.2\n"
        "F 110 2.5 0.02\n"
        "F 113 1\n";
    const auto out = readControlText(control);
    // out.code holds an exit code only when the run ended, so ASSERT_FALSE passes on an empty
    // optional and otherwise prints the log.
    ASSERT_FALSE(out.code) << out.log;
    test::expectCleanLog(out.log);
    const Parameters& p = out.par;
    // F 2 UWM leaves a blank, the three letters and the line break in the first five places.
    EXPECT_EQ(chars(p.RunChoice.data(), 5), " UWM\n");
    // F 33 10 20 gives TimeStep 10 and InnerIterMax 20, F 7 NB gives SlopeCorrMode 1, and F 16
    // 0.05 sets both roughness values.
    test::expectNamedValues({
        {"MorphologyIterations", p.MorphologyIterations, 40},
        {"SlopeCorrMode", p.SlopeCorrMode, 1},
        {"Roughness", p.Roughness, 0.05},
        {"LogInflowRoughness", p.LogInflowRoughness, 0.05},
        {"TimeStep", p.TimeStep, 10.0},
        {"InnerIterMax", p.InnerIterMax, 20},
        {"SlopeForceOption", p.SlopeForceOption, 1},
        {"BedInterpParam2", p.BedInterpParam2, 20000.0},
        {"MaxCeller", p.MaxCeller, 200000},
        {"NoSizes", p.NoSizes, 3},
        {"MinDepth", p.MinDepth, 0.05},
        {"MinDepths[0]", p.MinDepths[0], 0.01},
        {"OutputPeriods[0]", p.OutputPeriods[0], 100},
        {"SuspFactorLimits[1]", p.SuspFactorLimits[1], 2.5},
        {"FluxOptionSaved", p.FluxOptionSaved, 1},
    });
}

}  // namespace
}  // namespace vemto
