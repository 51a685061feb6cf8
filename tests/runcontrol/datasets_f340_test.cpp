// Data sets F 340 to F 396: stored values, companion switches, ordered tests and messages, order
// rules and defaults.
#include <string>
#include <vector>

#include "support/data_set_cases.h"

namespace vemto::test {
namespace {

using P = Parameters;

// Each case gives control text, a lambda that picks the stored fields out of the Parameters read,
// and the values expected in the same order. Several lambdas also return a companion value the
// data set sets on a good read. DischargeStepOn, GeodataWriteSet, GeodataPointsSet, BraidedOutput
// and SurfLevelRangeSet go to 1. Field3Source takes 375 and BedConcVariant takes 3. F 356 writes
// its single value into both GeodataInterval and GeodataWriteInterval, so "F 356 5" expects 5
// twice.
TEST(DataSetsF340, WellFormedValuesAreStored) {
    const std::vector<StoreCase> cases = {
        {"F 340 9\n", [](const P& p) { return Values{double(p.OptionF340)}; }, {9}},
        {"F 340 1\n", [](const P& p) { return Values{double(p.OptionF340)}; }, {1}},
        {"F 341 0\n", [](const P& p) { return Values{double(p.OptionF341)}; }, {0}},
        {"F 341 9\n", [](const P& p) { return Values{double(p.OptionF341)}; }, {9}},
        {"F 342 0\n", [](const P& p) { return Values{double(p.OptionF342)}; }, {0}},
        {"F 343 3\n", [](const P& p) { return Values{double(p.SurfMultigridOption)}; }, {3}},
        {"F 344 2\n", [](const P& p) { return Values{double(p.MgPostCorrection)}; }, {2}},
        {"F 345 1e-4\n", [](const P& p) { return Values{p.SurfTolerance}; }, {1e-4}},
        {"F 346 1\n", [](const P& p) { return Values{double(p.SurfFroudeDamping)}; }, {1}},
        {"F 347 1\n", [](const P& p) { return Values{double(p.SlideMirrorSurface)}; }, {1}},
        {"F 348 2\n", [](const P& p) { return Values{double(p.BlockJoinMode)}; }, {2}},
        {"F 349 1\n", [](const P& p) { return Values{double(p.OptionF349)}; }, {1}},
        {"F 350 2 1 0 0\n",
         [](const P& p) {
             // DischargeStepParam is filled from index 1, so the four values of "F 350 2 1 0 0"
             // land in d[1] to d[4]. The range cases refuse "1 2 0 0" but accept "2 1 0 0" and "3
             // 3 0.5 7", so the first value may equal the second but not fall below it.
             const auto& d = p.DischargeStepParam;
             return Values{d[1], d[2], d[3], d[4], double(p.DischargeStepOn)};
         },
         {2, 1, 0, 0, 1}},
        {"F 350 3 3 0.5 7\n", [](const P& p) { return Values{p.DischargeStepParam[3], p.DischargeStepParam[4]}; }, {0.5, 7}},
        {"F 351 1 0.8\n", [](const P& p) { return Values{double(p.CriticalLevelFlag), p.CriticalFroude}; }, {1, 0.8}},
        {"F 352 -1 2\n", [](const P& p) { return Values{double(p.OptionF352a), double(p.OptionF352b)}; }, {-1, 2}},
        {"F 353 0\n", [](const P& p) { return Values{double(p.BoundaryLevelMode)}; }, {0}},
        {"F 354 1 3\n", [](const P& p) { return Values{double(p.OpenFoamLevels), double(p.OpenFoamLevelsParam)}; }, {1, 3}},
        {"F 355 2 0.7\n", [](const P& p) { return Values{double(p.DiffWeightType), p.DiffWeightFactor}; }, {2, 0.7}},
        {"F 356 5\n", [](const P& p) { return Values{double(p.GeodataInterval), double(p.GeodataWriteInterval)}; }, {5, 5}},
        {"F 357 -10 5\n", [](const P& p) { return Values{double(p.TopBoundaryOption), p.TopBoundaryCoefficient}; }, {-10, 5}},
        {"F 358 2 10 3 8 0.5 1.5\n",
         [](const P& p) {
             return Values{double(p.WindowIFirst), double(p.WindowILast), double(p.WindowJFirst),
                           double(p.WindowJLast), p.WindowParam1, p.WindowParam2};
         },
         {2, 10, 3, 8, 0.5, 1.5}},
        {"F 358 4 4 9 1 0 0\n", [](const P& p) { return Values{double(p.WindowIFirst), double(p.WindowJLast)}; }, {4, 1}},
        {"F 359 -10 0\n", [](const P& p) { return Values{p.SurfRiseSpeed, p.SurfRiseRate}; }, {-10, 0}},
        {"F 360 1 1.2\n", [](const P& p) { return Values{double(p.FluxLimiterOption), p.FluxLimiterFactor}; }, {1, 1.2}},
        {"F 361 0 -2.0\n", [](const P& p) { return Values{double(p.SurfProfileFlag), p.SurfProfileSlope}; }, {0, -2.0}},
        {"F 362 3\n", [](const P& p) { return Values{double(p.SouFoldDirection)}; }, {3}},
        {"F 363 1.5 -2.5\n",
         [](const P& p) { return Values{p.GeodataWriteParam1, p.GeodataWriteParam2, double(p.GeodataWriteSet)}; },
         {1.5, -2.5, 1}},
        {"F 364 3 4\n",
         [](const P& p) { return Values{p.GeodataPointsParam1, p.GeodataPointsParam2, double(p.GeodataPointsSet)}; },
         {3, 4, 1}},
        {"F 365 -3\n", [](const P& p) { return Values{double(p.OptionF365)}; }, {-3}},
        {"F 366 2\n", [](const P& p) { return Values{double(p.OptionF366)}; }, {2}},
        {"F 367 0.5\n", [](const P& p) { return Values{p.ParamF367}; }, {0.5}},
        {"F 368 3 0.01 0.2 5\n",
         [](const P& p) {
             // value1 and value4 are read as integers and value2 and value3 as reals, hence the
             // double casts on only two of them. Without F 368 they keep 2, 0.001, 0.1 and 4 (see
             // the defaults test).
             const auto& b = p.BraidedParams;
             return Values{double(b.value1), b.value2, b.value3, double(b.value4), double(p.BraidedOutput)};
         },
         {3, 0.01, 0.2, 5, 1}},
        {"F 369 1\n", [](const P& p) { return Values{double(p.BugfindOption)}; }, {1}},
        {"F 370 10 1 2 298 3\n",
         [](const P& p) {
             // DuneSection is indexed 1 to 5. The fourth value is tested against the J grid lines:
             // with the default 300 lines, 298 is accepted and 299 refused, so the bound is
             // NoGridLinesJ - 2.
             const auto& d = p.DuneSection;
             return Values{double(d[1]), double(d[2]), double(d[3]), double(d[4]), double(d[5])};
         },
         {10, 1, 2, 298, 3}},
        {"F 371 1 2 3\n",
         [](const P& p) { return Values{double(p.WetAreaOption), double(p.WetAreaMargin), double(p.WetAreaParam3)}; },
         {1, 2, 3}},
        {"F 372 1\n", [](const P& p) { return Values{double(p.OptionF372)}; }, {1}},
        {"F 373 1\n", [](const P& p) { return Values{double(p.PressureOptionF373)}; }, {1}},
        {"F 374 3\n", [](const P& p) { return Values{double(p.MgCoarseSweeps)}; }, {3}},
        {"F 375 12.5\n", [](const P& p) { return Values{p.Field3Param, double(p.Field3Source)}; }, {12.5, 375}},
        {"F 375 10000.0\n", [](const P& p) { return Values{p.Field3Param}; }, {10000.0}},
        {"F 376 0.1 0.2\n",
         [](const P& p) { return Values{p.ParamF376a, p.ParamF376b, double(p.BedConcVariant)}; },
         {0.1, 0.2, 3}},
        {"F 377 4\n", [](const P& p) { return Values{double(p.OutconcStartRow)}; }, {4}},
        {"F 378 1\n", [](const P& p) { return Values{double(p.ThalwegOutput)}; }, {1}},
        {"F 379 1 4.0 0.01\n",
         [](const P& p) { return Values{double(p.SurfRelaxOption), p.SurfRelaxParam1, p.SurfRelaxParam2}; },
         {1, 4.0, 0.01}},
        {"F 380 2\n", [](const P& p) { return Values{double(p.OptionF380)}; }, {2}},
        {"F 381 5 5\n",
         [](const P& p) { return Values{p.SurfLevelMin, p.SurfLevelMax, double(p.SurfLevelRangeSet)}; },
         {5, 5, 1}},
        {"F 381 -2.5 10\n", [](const P& p) { return Values{p.SurfLevelMin, p.SurfLevelMax}; }, {-2.5, 10}},
        {"F 382 1\n", [](const P& p) { return Values{double(p.ApFixOption)}; }, {1}},
        {"F 383 1\n", [](const P& p) { return Values{double(p.ShallowCornerLimit)}; }, {1}},
        {"F 384 1 2\n", [](const P& p) { return Values{p.F384Param1, p.F384Param2}; }, {1, 2}},
        {"F 385 1 0.5\n", [](const P& p) { return Values{double(p.CohesionOption), p.CohesionParam}; }, {1, 0.5}},
        {"F 386 1\n", [](const P& p) { return Values{double(p.OptionF386)}; }, {1}},
        {"F 387 0\n", [](const P& p) { return Values{p.ParamF387}; }, {0}},
        {"F 388 0.5\n", [](const P& p) { return Values{p.ParamF388}; }, {0.5}},
        {"F 389 1\n", [](const P& p) { return Values{double(p.OptionF389)}; }, {1}},
        {"F 390 1\n", [](const P& p) { return Values{double(p.InflowPointAlign)}; }, {1}},
        {"F 391 2\n", [](const P& p) { return Values{double(p.DryColumnRule)}; }, {2}},
        {"F 392 1\n", [](const P& p) { return Values{double(p.OptionF392)}; }, {1}},
        {"F 393 1\n", [](const P& p) { return Values{double(p.OptionF393)}; }, {1}},
        {"F 394 4\n", [](const P& p) { return Values{double(p.WetFillPasses)}; }, {4}},
        {"F 395 1 0.01 2.0\n",
         [](const P& p) { return Values{double(p.ModifyGridOn), p.ModifyGridThreshold, p.ModifyGridParam}; },
         {1, 0.01, 2.0}},
        {"F 396 1\n", [](const P& p) { return Values{double(p.OptionF396)}; }, {1}},
    };
    // The table is handed over with readControlText, the reader each case is run through.
    expectStored(cases, readControlText);
}

// Data sets whose tests are the count and "not negative", by the ending of their message.
TEST(DataSetsF340, SingleValueDataSetsRefuseNegativeMalformedAndMissingValues) {
    // Each ending is appended to "F nnn" in turn: a negative, a non-number, a doubled sign,
    // nothing at all, and "\nF 340 1\n". The last leaves the data set's own line without a value
    // and puts a valid data set on the next line. That case must still be refused, not filled from
    // the following line.
    const std::vector<std::string> integerEndings = {" -1\n", " x\n", " --3\n", "\nF 340 1\n", ""};
    // -1e-6 shows that even a slightly negative real is refused. "1e" is an exponent with no
    // digits.
    const std::vector<std::string> realEndings = {" -1e-6\n", " nan\n", " 1e\n", ""};
    std::vector<ErrorCase> cases;
    // The last argument is the ending the expected message carries. Messages for this first
    // integer group end with a newline, while those for 389 to 396 below end with nothing.
    addRefusedEndings(cases, {342, 343, 344, 346, 347, 348, 349, 356, 362}, integerEndings, "\n");
    addRefusedEndings(cases, {389, 390, 391, 392, 393, 394, 396}, integerEndings, "");
    // F 345 is the only real-valued data set here whose message ends with a newline. F 387 and F
    // 388 share the real endings but their messages end bare.
    addRefusedEndings(cases, {345}, realEndings, "\n");
    addRefusedEndings(cases, {387, 388}, realEndings, "");
    expectErrors(cases, readControlText);
}

// Data sets whose only test is the count: a value that is not a number ends the run with the
// data set's own message.
TEST(DataSetsF340, CountOnlyDataSetsGiveTheirMessages) {
    // Three message styles show up. F 352 to F 367 give only "Error for F nnn in control" with a
    // newline. F 368 to F 374 add "have not read" with the count and a newline. F 376 to F 386 use
    // a capitalised "Have not read" with the count spelt out and no newline. "F 366" and "F 373"
    // have neither a value nor a newline.
    const std::vector<ErrorCase> cases = {
        {"F 352 1\n", "Error for F 352 in control\n"},
        {"F 353 x\n", "Error for F 353 in control\n"},
        {"F 354 1\n", "Error for F 354 in control\n"},
        {"F 363 1\n", "Error for F 363 in control\n"},
        {"F 364 1 nan\n", "Error for F 364 in control\n"},
        {"F 365 x\n", "Error for F 365 in control\n"},
        {"F 366", "Error for F 366 in control\n"},
        {"F 367 nan\n", "Error for F 367 in control\n"},
        {"F 368 1 0.1 0.2\n", "Error for F 368 in control: have not read 4 numbers\n"},
        {"F 369 x\n", "Error for F 369 in control: have not read 1 number\n"},
        {"F 370 1 1 2 3\n", "Error for F 370 in control: have not read 5 integers\n"},
        {"F 371 1 2\n", "Error for F 371 in control: have not read 3 integers\n"},
        {"F 372 x\n", "Error for F 372 in control: have not read 1 number\n"},
        {"F 373", "Error for F 373 in control: have not read 1 number\n"},
        {"F 374 --3\n", "Error for F 374 in control: have not read 1 number\n"},
        {"F 376 1\n", "Error for F 376 in control: Have not read two numbers"},
        {"F 377 x\n", "Error for F 377 in control: Have not read one number"},
        {"F 378 x\n", "Error for F 378 in control: Have not read one number"},
        {"F 379 1 2\n", "Error for F 379 in control: Have not read three numbers"},
        {"F 380 x\n", "Error for F 380 in control: Have not read one number"},
        {"F 382 x\n", "Error for F 382 in control: Have not read one number"},
        {"F 383 x\n", "Error for F 383 in control: Have not read one number"},
        {"F 384 1\n", "Error for F 384 in control: Have not read two numbers"},
        {"F 385 1\n", "Error for F 385 in control: Have not read two numbers"},
        {"F 386 x\n", "Error for F 386 in control: Have not read one number"},
    };
    expectErrors(cases, readControlText);
}

// The accepted cases in the first test and the refusals here bound the values together. F 340
// takes 1 to 9, and F 341 takes 0 to 9. For F 357, -10 passes and -11 fails. For F 359, -10 passes
// and -10.5 fails. For F 361 the slope may be -2.0 but not ±2.5. F 362 stops at 3. F 375 takes 0
// to 10000.0, with 10000.5 refused. F 381 refuses a minimum above the maximum, as in "10 5", but
// accepts "5 5".
TEST(DataSetsF340, RangeTestsGiveTheirMessages) {
    // A line one value short, such as "F 351 1" or "F 395 1 0", gives the same message as an
    // out-of-range value. F 375 and F 395 messages carry no trailing newline.
    const std::vector<ErrorCase> cases = {
        {"F 340 0\n", "Error for F 340 in control\n"},
        {"F 340 10\n", "Error for F 340 in control\n"},
        {"F 340 x\n", "Error for F 340 in control\n"},
        {"F 341 -1\n", "Error for F 341 in control\n"},
        {"F 341 10\n", "Error for F 341 in control\n"},
        {"F 350 1 2 0 0\n", "Error for F 350 in control\n"},
        {"F 350 2 1 -1 0\n", "Error for F 350 in control\n"},
        {"F 350 2 1 0 -1\n", "Error for F 350 in control\n"},
        {"F 350 -1 -2 0 0\n", "Error for F 350 in control\n"},
        {"F 350 2 1 0\n", "Error for F 350 in control\n"},
        {"F 351 -1 1\n", "Error for F 351 in control\n"},
        {"F 351 0 0.00001\n", "Error for F 351 in control\n"},
        {"F 351 1\n", "Error for F 351 in control\n"},
        {"F 355 -1 0.5\n", "Error for F 355 in control\n"},
        {"F 355 1\n", "Error for F 355 in control\n"},
        {"F 357 -11 0\n", "Error for F 357 in control\n"},
        {"F 357 0 -1\n", "Error for F 357 in control\n"},
        {"F 357 0\n", "Error for F 357 in control\n"},
        {"F 358 0 5 1 5 0 0\n", "Error for F 358 in control\n"},
        {"F 358 6 5 1 5 0 0\n", "Error for F 358 in control\n"},
        {"F 358 1 5 1 5 0\n", "Error for F 358 in control\n"},
        {"F 359 -10.5 0\n", "Error for F 359 in control\n"},
        {"F 359 0 -0.1\n", "Error for F 359 in control\n"},
        {"F 359 0\n", "Error for F 359 in control\n"},
        {"F 360 -1 1\n", "Error for F 360 in control\n"},
        {"F 360 0 1e-6\n", "Error for F 360 in control\n"},
        {"F 360 0\n", "Error for F 360 in control\n"},
        {"F 361 0 2.5\n", "Error for F 361 in control\n"},
        {"F 361 0 -2.5\n", "Error for F 361 in control\n"},
        {"F 361 -1 0\n", "Error for F 361 in control\n"},
        {"F 361 0\n", "Error for F 361 in control\n"},
        {"F 362 4\n", "Error for F 362 in control\n"},
        {"F 370 1 1 0 5 3\n", "Error for F 370 in control\n"},
        {"F 370 1 1 2 299 3\n", "Error for F 370 in control\n"},
        {"F 370 1 1 2 5 0\n", "Error for F 370 in control\n"},
        {"F 375 -1\n", "Error for F 375 in control"},
        {"F 375 10000.5\n", "Error for F 375 in control"},
        // F 375 has no count test: the reader reports the value itself.
        {"F 375 nan\n", "Input error for F 375 in control: value 1 is not a number\n"},
        {"F 375", "Input error for F 375 in control: value 1 is missing\n"},
        {"F 381 10 5\n", "Error for F 381 in control\n"},
        {"F 381 1\n", "Error for F 381 in control\n"},
        {"F 395 -1 0 0\n", "Error for F 395 in control"},
        {"F 395 1 -1 0\n", "Error for F 395 in control"},
        {"F 395 1 0 -1\n", "Error for F 395 in control"},
        {"F 395 1 0\n", "Error for F 395 in control"},
    };
    expectErrors(cases, readControlText);
}

// One Model and ScratchDir are reused across three refused reads, each checking a different
// switch. The F 368 case fails its count, while the F 350 and F 381 cases pass the count and fail
// the range tests. In each case the companion switch must stay 0, so it is set only after every
// test of that data set passes. Code 1 is the refusal code.
TEST(DataSetsF340, FailedCountLeavesTheCompanionSwitchOff) {
    ScratchDir dir;
    Model m;
    EXPECT_EQ(readControlText(m, dir, "F 368 1 0.1 0.2\n").code, 1);
    EXPECT_EQ(m.par.BraidedOutput, 0);
    EXPECT_EQ(readControlText(m, dir, "F 350 1 2 0 0\n").code, 1);
    EXPECT_EQ(m.par.DischargeStepOn, 0);
    EXPECT_EQ(readControlText(m, dir, "F 381 10 5\n").code, 1);
    EXPECT_EQ(m.par.SurfLevelRangeSet, 0);
}

// F 376 sets BedConcVariant to 3, and F 285 with a second value of 1 sets both BedConcVariant and
// SlopeCorrVariant to 1. Neither data set blocks the other, so whichever comes later in the file
// decides the variant. A code of std::nullopt means the read ended without error.
TEST(DataSetsF340, F376AndF285DecideTheBedConcentrationVariantInFileOrder) {
    const auto first = readControlText("F 285 1 0\nF 376 0.1 0.2\n");
    ASSERT_EQ(first.code, std::nullopt);
    EXPECT_EQ(first.par.BedConcVariant, 3);
    const auto second = readControlText("F 376 0.1 0.2\nF 285 1 1\n");
    ASSERT_EQ(second.code, std::nullopt);
    EXPECT_EQ(second.par.BedConcVariant, 1);
    EXPECT_EQ(second.par.SlopeCorrVariant, 1);
}

// F 370 tests its fourth value against the J grid lines in force at that point of the file (the
// G 1 value read before it); here an earlier G 1 is stood in for by the value set before reading.
TEST(DataSetsF340, F370TestsAgainstTheGridLinesReadBeforeIt) {
    // The preset runs on the Parameters before reading. With 10 J lines the NoGridLinesJ - 2 bound
    // is 8, so 8 passes and 9 fails.
    const Preset grid = [](Parameters& p) { p.NoGridLinesJ = 10; };
    // Fields of an accepted case are the text, a check on the Parameters, the expected log (empty)
    // and the preset.
    expectAcceptedCases({{"F 370 1 1 2 8 1\n", [](const P& p) { EXPECT_EQ(p.DuneSection[4], 8); }, "", grid}});
    expectErrors({{"F 370 1 1 2 9 1\n", "Error for F 370 in control\n", 1, grid}});
}

// Fields are preloaded with values other than their defaults before reading: OptionF342 is set to
// 9 and the DuneSection and DischargeStepParam arrays are filled with 4. After a control text with
// no data set of F 340 to F 396, they must hold the defaults again. The reader therefore resets
// these fields rather than keeping what the Model held.
TEST(DataSetsF340, ControlWithoutTheseDataSetsKeepsEveryDefault) {
    ScratchDir dir;
    Model m;
    m.par.OptionF342 = 9;
    m.par.DuneSection.fill(4);
    m.par.DischargeStepParam.fill(4.0);
    ASSERT_EQ(readControlText(m, dir, "no values given\n").code, std::nullopt);
    const P& p = m.par;
    const auto& b = p.BraidedParams;
    expectNamedValues({
        {"OptionF340", p.OptionF340, 0},
        {"OptionF341", p.OptionF341, 0},
        {"OptionF342", p.OptionF342, 1},
        {"SurfMultigridOption", p.SurfMultigridOption, 0},
        {"MgPostCorrection", p.MgPostCorrection, 0},
        {"SurfTolerance", p.SurfTolerance, 1e-5},
        {"SurfFroudeDamping", p.SurfFroudeDamping, 0},
        {"SlideMirrorSurface", p.SlideMirrorSurface, 0},
        {"BlockJoinMode", p.BlockJoinMode, 0},
        {"OptionF349", p.OptionF349, 0},
        {"DischargeStepOn", p.DischargeStepOn, 0},
        {"CriticalLevelFlag", p.CriticalLevelFlag, 0},
        {"CriticalFroude", p.CriticalFroude, 1.0},
        {"OptionF352a", p.OptionF352a, 0},
        {"OptionF352b", p.OptionF352b, 0},
        {"BoundaryLevelMode", p.BoundaryLevelMode, 1},
        {"OpenFoamLevels", p.OpenFoamLevels, 0},
        {"OpenFoamLevelsParam", p.OpenFoamLevelsParam, 0},
        {"DiffWeightType", p.DiffWeightType, 0},
        {"DiffWeightFactor", p.DiffWeightFactor, 0.5},
        {"GeodataInterval", p.GeodataInterval, 0},
        {"GeodataWriteInterval", p.GeodataWriteInterval, 0},
        {"TopBoundaryOption", p.TopBoundaryOption, 0},
        {"TopBoundaryCoefficient", p.TopBoundaryCoefficient, 1e30},
        {"WindowIFirst", p.WindowIFirst, 0},
        {"WindowILast", p.WindowILast, 0},
        {"WindowJFirst", p.WindowJFirst, 0},
        {"WindowJLast", p.WindowJLast, 0},
        {"WindowParam1", p.WindowParam1, 0},
        {"WindowParam2", p.WindowParam2, 0},
        {"SurfRiseSpeed", p.SurfRiseSpeed, 0},
        {"SurfRiseRate", p.SurfRiseRate, 0.001},
        {"FluxLimiterOption", p.FluxLimiterOption, 0},
        {"FluxLimiterFactor", p.FluxLimiterFactor, 1.1},
        {"SurfProfileFlag", p.SurfProfileFlag, 0},
        {"SurfProfileSlope", p.SurfProfileSlope, 0},
        {"SouFoldDirection", p.SouFoldDirection, 0},
        {"GeodataWriteParam1", p.GeodataWriteParam1, 0},
        {"GeodataWriteParam2", p.GeodataWriteParam2, 0},
        {"GeodataWriteSet", p.GeodataWriteSet, 0},
        {"GeodataPointsParam1", p.GeodataPointsParam1, 0},
        {"GeodataPointsParam2", p.GeodataPointsParam2, 0},
        {"GeodataPointsSet", p.GeodataPointsSet, 0},
        {"OptionF365", p.OptionF365, 0},
        {"OptionF366", p.OptionF366, 0},
        {"ParamF367", p.ParamF367, -1.0},
        {"BraidedParams 1", b.value1, 2},
        {"BraidedParams 2", b.value2, 0.001},
        {"BraidedParams 3", b.value3, 0.1},
        {"BraidedParams 4", b.value4, 4},
        {"BraidedOutput", p.BraidedOutput, 0},
        {"BugfindOption", p.BugfindOption, 0},
        {"WetAreaOption", p.WetAreaOption, 0},
        {"WetAreaMargin", p.WetAreaMargin, 0},
        {"WetAreaParam3", p.WetAreaParam3, 0},
        {"OptionF372", p.OptionF372, 0},
        {"PressureOptionF373", p.PressureOptionF373, 0},
        {"MgCoarseSweeps", p.MgCoarseSweeps, 1},
        {"Field3Param", p.Field3Param, 0},
        {"Field3Source", p.Field3Source, 0},
        {"ParamF376a", p.ParamF376a, 0},
        {"ParamF376b", p.ParamF376b, 0},
        {"BedConcVariant", p.BedConcVariant, 0},
        {"OutconcStartRow", p.OutconcStartRow, 0},
        {"ThalwegOutput", p.ThalwegOutput, 0},
        {"SurfRelaxOption", p.SurfRelaxOption, 0},
        {"SurfRelaxParam1", p.SurfRelaxParam1, 5.0},
        {"SurfRelaxParam2", p.SurfRelaxParam2, 0.001},
        {"OptionF380", p.OptionF380, 0},
        {"SurfLevelMin", p.SurfLevelMin, 0},
        {"SurfLevelMax", p.SurfLevelMax, 0},
        {"SurfLevelRangeSet", p.SurfLevelRangeSet, 0},
        {"ApFixOption", p.ApFixOption, 0},
        {"ShallowCornerLimit", p.ShallowCornerLimit, 0},
        {"F384Param1", p.F384Param1, -1e20},
        {"F384Param2", p.F384Param2, -1e20},
        {"CohesionOption", p.CohesionOption, 0},
        {"CohesionParam", p.CohesionParam, 0},
        {"OptionF386", p.OptionF386, 0},
        {"ParamF387", p.ParamF387, -1.0},
        {"ParamF388", p.ParamF388, 1.0},
        {"OptionF389", p.OptionF389, 0},
        {"InflowPointAlign", p.InflowPointAlign, 0},
        {"DryColumnRule", p.DryColumnRule, 0},
        {"OptionF392", p.OptionF392, 0},
        {"OptionF393", p.OptionF393, 0},
        {"WetFillPasses", p.WetFillPasses, 0},
        {"ModifyGridOn", p.ModifyGridOn, 0},
        {"ModifyGridThreshold", p.ModifyGridThreshold, 0},
        {"ModifyGridParam", p.ModifyGridParam, 0},
        {"OptionF396", p.OptionF396, 0},
    });
    // Both arrays are checked in full, index 0 included, since the stored values only ever use
    // indexes 1 up.
    for (double v : p.DischargeStepParam) EXPECT_EQ(v, 0.0);
    for (int v : p.DuneSection) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace vemto::test
