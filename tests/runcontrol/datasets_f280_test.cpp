// Data sets F 280 to F 339: stored values, ordered tests and messages, order rules and defaults.
#include <string>
#include <vector>

#include "support/data_set_cases.h"

namespace vemto::test {
namespace {

using P = Parameters;

// Each StoreCase holds the control text, a lambda that gathers the stored fields, and the values
// expected after reading. Integer fields are cast to double so that one Values list can hold mixed
// kinds. A case with a fourth entry also names the exact log text the read must write.
TEST(DataSetsF280, WellFormedValuesAreStored) {
    // Some cases set the limits found by the error tests further down. "F 287 7" reads no
    // parameters, so VolumeBalanceParam1 and 2 keep their defaults 0.5 and 2.0; only type 6 reads
    // them. Equal parameters (1.5 1.5) are accepted, while 3.0 above 2.0 is refused. "F 292 0
    // 1e-20" keeps a tiny step when the option is 0. Both 2 and 4 are accepted for F 297, while 1
    // and 5 are refused.
    const std::vector<StoreCase> cases = {
        {"F 280 3\n", [](const P& p) { return Values{double(p.NestSideMode)}; }, {3}},
        {"F 281 1 2.5\n", [](const P& p) { return Values{double(p.SlideViscosityOption), p.SlideViscosityParam}; }, {1, 2.5}},
        {"F 282 1\n", [](const P& p) { return Values{double(p.SurfUpdateAltFlag)}; }, {1}},
        {"F 283 1\n", [](const P& p) { return Values{double(p.SurfLimitFlag)}; }, {1}},
        {"F 284 2\n", [](const P& p) { return Values{double(p.OptionF284)}; }, {2}},
        {"F 285 1 1\n", [](const P& p) { return Values{double(p.BedConcVariant), double(p.SlopeCorrVariant)}; }, {1, 1}},
        {"F 287 7\n",
         [](const P& p) { return Values{double(p.VolumeBalanceType), p.VolumeBalanceParam1, p.VolumeBalanceParam2}; },
         {7, 0.5, 2.0}},
        {"F 287 6 0.5 2.0\n",
         [](const P& p) { return Values{double(p.VolumeBalanceType), p.VolumeBalanceParam1, p.VolumeBalanceParam2}; },
         {6, 0.5, 2.0}},
        {"F 287 6 1.5 1.5\n", [](const P& p) { return Values{p.VolumeBalanceParam1, p.VolumeBalanceParam2}; }, {1.5, 1.5}},
        {"F 289 4 1 2 1\n",
         [](const P& p) {
             // The four F 289 integers land in SlideModel, SlideGridOption, F289Param3 and
             // SlideFreeze, in that order.
             return Values{double(p.SlideModel), double(p.SlideGridOption), double(p.F289Param3), double(p.SlideFreeze)};
         },
         {4, 1, 2, 1}},
        {"F 290 0.3 -7\n", [](const P& p) { return Values{p.ParamF290a, p.F290Param2}; }, {0.3, -7}},
        {"F 291 1 2 1\n",
         [](const P& p) { return Values{double(p.OptionF291a), double(p.OptionF291b), double(p.OptionF291c)}; },
         {1, 2, 1},
         "Warning: The F 291 data set parameters will mostly only work\nwith F 206 0\n\n"},
        {"F 292 1 0.01\n", [](const P& p) { return Values{double(p.PseudoTimeOption), p.PseudoTimeStep}; }, {1, 0.01}},
        {"F 292 0 1e-20\n", [](const P& p) { return Values{p.PseudoTimeStep}; }, {1e-20}},
        {"F 293 1\n", [](const P& p) { return Values{double(p.ResidualFileOption)}; }, {1}},
        {"F 294 1\n", [](const P& p) { return Values{double(p.OptionF294)}; }, {1}},
        {"F 295 0.5\n", [](const P& p) { return Values{p.GeodataRoughnessFactor}; }, {0.5}},
        {"F 296 3\n", [](const P& p) { return Values{double(p.SurfaceSourceOption)}; }, {3}},
        {"F 297 2\n", [](const P& p) { return Values{double(p.OptionF297)}; }, {2}},
        {"F 297 4\n", [](const P& p) { return Values{double(p.OptionF297)}; }, {4}},
        {"F 298 1 -5 2e20\n",
         [](const P& p) { return Values{double(p.OpenFoamOption), p.OpenFoamParam1, p.OpenFoamParam2}; },
         {1, -5, 2e20}},
        {"F 299 1\n", [](const P& p) { return Values{double(p.CellPointOption)}; }, {1}},
        {"F 301 100.5\n", [](const P& p) { return Values{p.DivergenceLimit}; }, {100.5}},
        {"F 303 5\n", [](const P& p) { return Values{double(p.F303Param)}; }, {5}},
        {"F 304 1\n", [](const P& p) { return Values{double(p.OptionF304)}; }, {1}},
        {"F 305 1\n", [](const P& p) { return Values{double(p.WallFunctionsOption)}; }, {1}},
        {"F 306 1\n", [](const P& p) { return Values{double(p.SkipFracres)}; }, {1}},
        {"F 308 2\n", [](const P& p) { return Values{double(p.MpiNumber)}; }, {2}},
        {"F 309 1\n", [](const P& p) { return Values{double(p.InterresOption)}; }, {1}},
        {"F 310 1\n", [](const P& p) { return Values{double(p.OptionF310)}; }, {1}},
        {"F 311 1\n", [](const P& p) { return Values{double(p.ShallowWater2D)}; }, {1}},
        {"F 312 1\n", [](const P& p) { return Values{double(p.OptionF312)}; }, {1}},
        {"F 313 1\n", [](const P& p) { return Values{double(p.F313Param)}; }, {1}},
        {"F 314 1 0\n", [](const P& p) { return Values{double(p.OptionF314a), double(p.OptionF314b)}; }, {1, 0}},
        {"F 315 1\n", [](const P& p) { return Values{double(p.F315Param)}; }, {1}},
        {"F 316 8\n", [](const P& p) { return Values{double(p.OptionF316)}; }, {8}},
        {"F 317 98 5\n", [](const P& p) { return Values{double(p.ClampOptions[98]), double(p.ClampOptions[97])}; }, {5, 0}},
        {"F 318 1 7\n", [](const P& p) { return Values{double(p.F318Values[1]), double(p.ClampOptions[1])}; }, {7, 0}},
        {"F 319 1\n", [](const P& p) { return Values{double(p.F319Param)}; }, {1}},
        {"F 320 12\n", [](const P& p) { return Values{double(p.InflowKinenCopy)}; }, {12}},
        {"F 321 1\n", [](const P& p) { return Values{double(p.F321Param)}; }, {1}},
        {"F 322 1 2\n", [](const P& p) { return Values{double(p.OptionF322a), double(p.OptionF322b)}; }, {1, 2}},
        {"F 323 1\n", [](const P& p) { return Values{double(p.OptionF323)}; }, {1}},
        {"F 324 1\n", [](const P& p) { return Values{double(p.F324Param)}; }, {1}},
        {"F 325 2\n", [](const P& p) { return Values{double(p.SlideRegionMode)}; }, {2}},
        {"F 326 0.5 1\n", [](const P& p) { return Values{p.SlideMoveFactor, double(p.SlideMoveOption)}; }, {0.5, 1}},
        {"F 327 1\n", [](const P& p) { return Values{double(p.EddyOptionF327)}; }, {1}},
        {"F 328 1\n", [](const P& p) { return Values{double(p.WaterSolveNewFlag)}; }, {1}},
        {"F 330 0 -1e8\n", [](const P& p) { return Values{p.F330Param1, p.F330Param2}; }, {0, -1e8}},
        {"F 331 2\n", [](const P& p) { return Values{double(p.F331Param)}; }, {2}},
        {"F 332 -0.001\n", [](const P& p) { return Values{p.SlideSurfFactor}; }, {-0.001}},
        {"F 333 1\n", [](const P& p) { return Values{double(p.SlideGroundwaterMode)}; }, {1}},
        {"F 334 -0.001 0\n", [](const P& p) { return Values{p.SlideLimit, p.SlideFactor}; }, {-0.001, 0}},
        {"F 335 0\n", [](const P& p) { return Values{p.EndTime}; }, {0}},
        {"F 336 1\n", [](const P& p) { return Values{double(p.OptionF336)}; }, {1}},
        {"F 308 1\nF 337 3 9 12.5\n",
         [](const P& p) { return Values{p.GroupBlockDischarge[3][9], p.GroupBlockDischarge[9][3]}; },
         {12.5, 0}},
        {"F 308 1\nF 337 99 1 0\nF 337 0 2 4\n",
         [](const P& p) { return Values{p.GroupBlockDischarge[99][1], p.GroupBlockDischarge[0][2]}; },
         {0, 4}},
        {"F 338 0\n", [](const P& p) { return Values{p.ParamF338}; }, {0}},
        {"F 339 1\n", [](const P& p) { return Values{double(p.InterpOption339)}; }, {1}},
    };
    // The same cases also fix the table layout. "F 317 98 5" sets only ClampOptions[98], and "F
    // 318 1 7" leaves ClampOptions[1] at 0, so F 318 writes its own table. "F 337 3 9 12.5" fills
    // [3][9] and not [9][3], and a block of 99 or 0 is accepted. Negative reals such as -5, -1e8
    // and -0.001 are kept where their data sets allow them.
    expectStored(cases, readControlText);
}

// Data sets whose only tests are the count and "not negative": a negative value, a value that is
// not a number and a missing value all give the data set's own message.
TEST(DataSetsF280, SingleValueDataSetsRefuseNegativeMalformedAndMissingValues) {
    // A refused ending can be a sign, a doubled sign, a non-number, or no value at all. The value
    // may be missing because the next data set starts on the following line, or because the text
    // ends right after the number. F 280 even appears in its own list, with an F 280 following it.
    std::vector<ErrorCase> cases;
    // Integers; "\nF 280 1\n" gives the next data set's letter (missing), "" the end of the file.
    addRefusedEndings(cases,
                      {280, 282, 283, 284, 294, 296, 299, 303, 304, 305, 306, 308, 309, 310, 311,
                       312, 313, 315, 316, 319, 320, 321, 323, 324, 325, 327, 328, 333, 336, 339},
                      {" -1\n", " nan\n", " --3\n", "\nF 280 1\n", ""}, "\n");
    // Reals.
    addRefusedEndings(cases, {295, 301, 338}, {" -0.5\n", " 1e\n", " inf\n", ""}, "\n");
    // The real data sets also refuse " inf", so a non-finite value counts as malformed even though
    // it parses.
    expectErrors(cases, readControlText);
}

// Each case isolates one step of a data set's tests, so the message shows which test ran first.
TEST(DataSetsF280, OrderedTestsGiveTheirMessages) {
    // The F 289 count line shows how many integers were read before reading stopped. With "1 x 3
    // 4" it reports 1, because reading halts at x. With a bare "F 289" at the end of the text it
    // reports 0. Once four integers are read, a negative one gives only the first line of the
    // message. For F 287 6, a bad parameter names the type in the message ("F 287 6"), but a bad
    // type does not. The F 337 cases without an F 308 also carry -1, which is the code the next
    // test gets for such input.
    const std::vector<ErrorCase> cases = {
        {"F 281 1\n", "Error for F 281 in control\n"},
        {"F 281 -1 1.0\n", "Error for F 281 in control\n"},
        {"F 281 1 -0.5\n", "Error for F 281 in control\n"},
        {"F 285 1\n", "Error for F 285 in control\n"},
        {"F 285 0 -1\n", "Error for F 285 in control\n"},
        {"F 287 -1\n", "Error for F 287 in control\n"},
        {"F 287 x\n", "Error for F 287 in control\n"},
        {"F 287 6 3.0 2.0\n", "Error for F 287 6 in control\n"},
        {"F 287 6 -0.1 2.0\n", "Error for F 287 6 in control\n"},
        {"F 287 6 0.5\n", "Error for F 287 6 in control\n"},
        {"F 287 6 1e 2\n", "Error for F 287 6 in control\n"},
        {"F 289 1 2 3\n",
         "Error for F 289 in control\nThere should be four integers on the data set. Now there is 3\n"},
        {"F 289 1 x 3 4\n",
         "Error for F 289 in control\nThere should be four integers on the data set. Now there is 1\n"},
        {"F 289", "Error for F 289 in control\nThere should be four integers on the data set. Now there is 0\n"},
        {"F 289 1 2 3 -4\n", "Error for F 289 in control\n"},
        {"F 290 -0.1 0\n", "Error for F 290 in control\n"},
        {"F 290 1\n", "Error for F 290 in control\n"},
        {"F 291 1 2\n", "Error for F 291 in control\n"},
        {"F 291 0 0 -1\n", "Error for F 291 in control\n"},
        {"F 292 1 0\n", "Error for F 292 in control\n"},
        {"F 292 -1 1\n", "Error for F 292 in control\n"},
        {"F 292 1\n", "Error for F 292 in control\n"},
        {"F 293 -1\n", "Error for F 293 in control\n"},
        {"F 293 nan\n", "Error for F 293 in control\n"},
        {"F 297 1\n", "Error for F 297 in control\n"},
        {"F 297 5\n", "Error for F 297 in control\n"},
        {"F 298 -1 0 0\n", "Error for F 298 in control\n"},
        {"F 298 0 3e20 0\n", "Error for F 298 in control\n"},
        {"F 298 0 0 3e20\n", "Error for F 298 in control\n"},
        {"F 298 0 0\n", "Error for F 298 in control\n"},
        {"F 314 2 0\n", "Error for F 314 in control\n"},
        {"F 314 0 -1\n", "Error for F 314 in control\n"},
        {"F 314 1\n", "Error for F 314 in control\n"},
        {"F 317 99 5\n", "Error for F 317 in control\n"},
        {"F 317 0 5\n", "Error for F 317 in control\n"},
        {"F 317 5 0\n", "Error for F 317 in control\n"},
        {"F 317 5\n", "Error for F 317 in control\n"},
        {"F 318 99 1\n", "Error for F 318 in control\n"},
        {"F 318 -2147483648 1\n", "Error for F 318 in control\n"},
        {"F 322 1\n", "Error for F 322 in control\n"},
        {"F 322 -1 0\n", "Error for F 322 in control\n"},
        {"F 326 -1 0\n", "Error for F 326 in control\n"},
        {"F 326 1 -1\n", "Error for F 326 in control\n"},
        {"F 326 1\n", "Error for F 326 in control\n"},
        {"F 330 -1 0\n", "Error for F 330 in control\n"},
        {"F 330 0 -1.5e8\n", "Error for F 330 in control\n"},
        {"F 330 2e8 0\n", "Error for F 330 in control\n"},
        {"F 330 1\n", "Error for F 330 in control\n"},
        {"F 331 1\n", "Error for F 331 in control\n"},
        {"F 332 -0.01\n", "Error for F 332 in control\n"},
        {"F 334 -0.01 0\n", "Error for F 334 in control\n"},
        {"F 334 0 -0.1\n", "Error for F 334 in control\n"},
        {"F 334 1\n", "Error for F 334 in control\n"},
        {"F 335 -0.01\n", "Error for F 335 in control\n"},
        // F 337: F 308 must come first; then count, group, discharge, block.
        {"F 337 1 1 1\n",
         "Error in control file. The F 337 data set can only be used\nwhen preceded by an F 308 (MPI) data set\n\n", -1},
        {"F 308 0\nF 337 1 1 1\n",
         "Error in control file. The F 337 data set can only be used\nwhen preceded by an F 308 (MPI) data set\n\n", -1},
        {"F 308 1\nF 337 1 2\n", "Error for F 337 in control: have not read three numbers\n"},
        {"F 308 1\nF 337 1 0 5\n", "Error for F 337 in control: 2nd integer not between 1 and 9\n"},
        {"F 308 1\nF 337 1 10 5\n", "Error for F 337 in control: 2nd integer not between 1 and 9\n"},
        {"F 308 1\nF 337 4 2 -5\n", "Error for F 337, group 2, block 4: discharge is too low\n"},
        {"F 308 1\nF 337 100 2 5\n", "Error for F 337 in control: 1st integer not between 0 and 99\n"},
        {"F 308 1\nF 337 -1 2 5\n", "Error for F 337 in control: 1st integer not between 0 and 99\n"},
    };
    // The F 337 messages follow this order. "F 337 4 2 -5" names group 2 and block 4, so the first
    // integer is the block (0 to 99) and the second is the group (1 to 9). The group is tested
    // before the discharge, and the discharge before the block.
    expectErrors(cases, readControlText);
}

// This test checks order across data sets: F 337 is refused unless an F 308 with a nonzero value
// came before it.
TEST(DataSetsF280, F337NeedsAnEarlierF308) {
    // Both reads share this directory and model, so the second read sees a model the first one
    // already changed.
    ScratchDir dir;
    Model m;
    // F 308 after F 337 is too late: the run ends at F 337 without reading its values.
    EXPECT_EQ(readControlText(m, dir, "F 337 1 2 3.5\nF 308 1\n").code, -1);
    // The failed read never reaches F 337's values, so the cell keeps 0.0.
    EXPECT_EQ(m.par.GroupBlockDischarge[1][2], 0.0);
    // With F 308 first, the same values are stored and the read returns no code.
    EXPECT_EQ(readControlText(m, dir, "F 308 1\nF 337 1 2 3.5\n").code, std::nullopt);
    EXPECT_EQ(m.par.GroupBlockDischarge[1][2], 3.5);
}

TEST(DataSetsF280, RepeatedDataSetsFillTheirTablesOrOverride) {
    // Several data sets may share one line. The third F 317 reuses index 1, so its value 3
    // replaces the earlier 4, while index 2 keeps 6. For the single-value F 280, the later data
    // set wins.
    const auto out = readControlText("F 317 1 4 F 317 2 6 F 317 1 3\nF 280 1\nF 280 2\n");
    // The log is streamed on failure, since it holds the reader's message.
    ASSERT_EQ(out.code, std::nullopt) << out.log;
    EXPECT_EQ(out.par.ClampOptions[1], 3);
    EXPECT_EQ(out.par.ClampOptions[2], 6);
    // The result is 2 and not 1, because the second F 280 overrides the first.
    EXPECT_EQ(out.par.NestSideMode, 2);
}

// F 286, F 288, F 300, F 302 and F 307 have no data set: whatever follows them is passed over.
TEST(DataSetsF280, NumbersWithoutADataSetPassTheirValuesOver) {
    // Extra values, a non-number, a negative value and nothing at all are all passed over. "F 307
    // 9 F 280 2" shows that a data set on the same line after the skipped value is still read.
    const auto out = readControlText("F 286 1 2 3\nF 288 x\nF 300 -1\nF 302\nF 307 9 F 280 2\n");
    EXPECT_EQ(out.code, std::nullopt);
    // An empty log means these numbers give no warning either.
    EXPECT_EQ(out.log, "");
    EXPECT_EQ(out.par.NestSideMode, 2);
}

// The list stops at a negative value (-5), at 100 or above (100, 150), at a non-number (nan) or at
// the end of the text. What was stored before the stop is kept, and the log gives the count. The
// test expects no error code in every case.
TEST(DataSetsF280, F329StoresUpToTwentySwitchesAndNeverFails) {
    // There is one row for each control text, with the expected leading switches and count.
    struct Case {
        std::string control;
        std::vector<int> first;  // expected OutputSwitches[0..]
        int count;               // reported in the log
        std::string after;       // what must still be read after the list
    };
    // Defaults show through wherever the list stops early. "F 329 nan" leaves {1, 1, 0}, and "F
    // 329 99 100" changes only element 0, so element 1 keeps its default 1.
    const std::vector<Case> cases = {
        // 150 ends the list and is consumed; the defaults beyond the list stay.
        {"F 329 1 1 0 1 150\n", {1, 1, 0, 1, 0}, 4, ""},
        {"F 329 0 1\nF 280 3\n", {0, 1, 0}, 2, "F 280 3"},
        {"F 329 0 -5\n", {0, 1, 0}, 1, ""},
        {"F 329 nan\n", {1, 1, 0}, 0, ""},
        {"F 329 99 100\n", {99, 1}, 1, ""},
        {"F 329", {1, 1}, 0, ""},
    };
    // Each case is read into a fresh result, since this overload takes only the text.
    for (const auto& c : cases) {
        // A failure then names the control text that caused it.
        SCOPED_TRACE(c.control);
        const auto out = readControlText(c.control);
        EXPECT_EQ(out.code, std::nullopt);
        // The count is logged even when it is zero.
        EXPECT_EQ(out.log, "Have read " + std::to_string(c.count) + " integers from the F 329 data set\n");
        // Only the listed leading elements are compared; the rest of the 51 are not checked here.
        for (std::size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(out.par.OutputSwitches[k], c.first[k]) << k;
        // The text in after is never compared; only whether it is empty matters. The one non-empty
        // case ends in "F 280 3", so NestSideMode must then be 3.
        if (!c.after.empty()) {
            EXPECT_EQ(out.par.NestSideMode, 3);
        }
    }

    // Twenty values fill elements 0..19; a twenty-first on the same line is left for the reader,
    // which passes it over, so the data set after it is still read.
    std::string control = "F 329";
    // This builds "F 329 2 3 ... 22": twenty-one values, 2 through 22, all below the stop value
    // 100.
    for (int k = 0; k < 21; ++k) control += " " + std::to_string(k + 2);
    control += " F 280 3\n";
    const auto out = readControlText(control);
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_EQ(out.log, "Have read 20 integers from the F 329 data set\n");
    // Element k holds k + 2, so elements 0 to 19 hold 2 to 21.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(out.par.OutputSwitches[static_cast<std::size_t>(k)], k + 2);
    // Element 20 stays 0 even though a twenty-first value (22) was given, and elements 21 to 50
    // keep their default 0.
    for (int k = 20; k < 51; ++k) EXPECT_EQ(out.par.OutputSwitches[static_cast<std::size_t>(k)], 0);
    // The leftover 22 did not stop the F 280 3 that follows it on the same line from being read.
    EXPECT_EQ(out.par.NestSideMode, 3);
}

// Every value of F 280 to F 339 keeps the default of its data set when no data set is given.
TEST(DataSetsF280, ControlWithoutTheseDataSetsKeepsEveryDefault) {
    // The model is built here, rather than taken from the one-argument overload, so it can be
    // disturbed before reading.
    ScratchDir dir;
    Model m;
    // Disturb the values first: the reader must set them back.
    m.par.MpiNumber = 7;
    m.par.OutputSwitches.fill(5);
    m.par.GroupBlockDischarge[3][3] = 1.0;
    // A line with no data sets is still read without error.
    ASSERT_EQ(readControlText(m, dir, "no values given\n").code, std::nullopt);
    // No file named wirpen appears unless F 293 asks for it; the realistic test below shows it
    // being written.
    ASSERT_FALSE(dir.exists("wirpen"));
    const P& p = m.par;
    // Each entry gives a name, the field and its default. Most defaults are 0. The exceptions are
    // 1.0 (SlideViscosityParam, GeodataRoughnessFactor, SlideMoveFactor, SlideSurfFactor,
    // SlideLimit), 0.5 and 2.0 (VolumeBalanceParam1 and 2), 3 (OptionF297), 2 (F331Param), 0.2
    // (SlideFactor), 1e20, 1e10, 1e50 and 1000.0.
    expectNamedValues({
        {"NestSideMode", p.NestSideMode, 0},
        {"SlideViscosityOption", p.SlideViscosityOption, 0},
        {"SlideViscosityParam", p.SlideViscosityParam, 1.0},
        {"SurfUpdateAltFlag", p.SurfUpdateAltFlag, 0},
        {"SurfLimitFlag", p.SurfLimitFlag, 0},
        {"OptionF284", p.OptionF284, 0},
        {"BedConcVariant", p.BedConcVariant, 0},
        {"SlopeCorrVariant", p.SlopeCorrVariant, 0},
        {"VolumeBalanceType", p.VolumeBalanceType, 0},
        {"VolumeBalanceParam1", p.VolumeBalanceParam1, 0.5},
        {"VolumeBalanceParam2", p.VolumeBalanceParam2, 2.0},
        {"SlideModel", p.SlideModel, 0},
        {"SlideGridOption", p.SlideGridOption, 0},
        {"F289Param3", p.F289Param3, 0},
        {"SlideFreeze", p.SlideFreeze, 0},
        {"ParamF290a", p.ParamF290a, 0},
        {"F290Param2", p.F290Param2, 0},
        {"OptionF291a", p.OptionF291a, 0},
        {"OptionF291b", p.OptionF291b, 0},
        {"OptionF291c", p.OptionF291c, 0},
        {"PseudoTimeOption", p.PseudoTimeOption, 0},
        {"PseudoTimeStep", p.PseudoTimeStep, 0},
        {"ResidualFileOption", p.ResidualFileOption, 0},
        {"OptionF294", p.OptionF294, 0},
        {"GeodataRoughnessFactor", p.GeodataRoughnessFactor, 1.0},
        {"SurfaceSourceOption", p.SurfaceSourceOption, 0},
        {"OptionF297", p.OptionF297, 3},
        {"OpenFoamOption", p.OpenFoamOption, 0},
        {"OpenFoamParam1", p.OpenFoamParam1, 1e20},
        {"OpenFoamParam2", p.OpenFoamParam2, 1e20},
        {"CellPointOption", p.CellPointOption, 0},
        {"DivergenceLimit", p.DivergenceLimit, 1e10},
        {"F303Param", p.F303Param, 0},
        {"OptionF304", p.OptionF304, 0},
        {"WallFunctionsOption", p.WallFunctionsOption, 0},
        {"SkipFracres", p.SkipFracres, 0},
        {"MpiNumber", p.MpiNumber, 0},
        {"InterresOption", p.InterresOption, 0},
        {"OptionF310", p.OptionF310, 0},
        {"ShallowWater2D", p.ShallowWater2D, 0},
        {"OptionF312", p.OptionF312, 0},
        {"F313Param", p.F313Param, 0},
        {"OptionF314a", p.OptionF314a, 0},
        {"OptionF314b", p.OptionF314b, 0},
        {"F315Param", p.F315Param, 0},
        {"OptionF316", p.OptionF316, 0},
        {"F319Param", p.F319Param, 0},
        {"InflowKinenCopy", p.InflowKinenCopy, 0},
        {"F321Param", p.F321Param, 0},
        {"OptionF322a", p.OptionF322a, 0},
        {"OptionF322b", p.OptionF322b, 0},
        {"OptionF323", p.OptionF323, 0},
        {"F324Param", p.F324Param, 0},
        {"SlideRegionMode", p.SlideRegionMode, 0},
        {"SlideMoveFactor", p.SlideMoveFactor, 1.0},
        {"SlideMoveOption", p.SlideMoveOption, 0},
        {"EddyOptionF327", p.EddyOptionF327, 0},
        {"WaterSolveNewFlag", p.WaterSolveNewFlag, 0},
        {"F330Param1", p.F330Param1, 0},
        {"F330Param2", p.F330Param2, 0},
        {"F331Param", p.F331Param, 2},
        {"SlideSurfFactor", p.SlideSurfFactor, 1.0},
        {"SlideGroundwaterMode", p.SlideGroundwaterMode, 0},
        {"SlideLimit", p.SlideLimit, 1.0},
        {"SlideFactor", p.SlideFactor, 0.2},
        {"EndTime", p.EndTime, 1e50},
        {"OptionF336", p.OptionF336, 0},
        {"ParamF338", p.ParamF338, 1000.0},
        {"InterpOption339", p.InterpOption339, 0},
    });

    // Both index tables come back to 0 at every index.
    for (std::size_t k = 0; k < p.ClampOptions.size(); ++k) EXPECT_EQ(p.ClampOptions[k], 0) << k;
    for (std::size_t k = 0; k < p.F318Values.size(); ++k) EXPECT_EQ(p.F318Values[k], 0) << k;
    // The size is asserted first, so the loop below covers exactly 51 elements.
    ASSERT_EQ(p.OutputSwitches.size(), 51u);
    // Elements 0 and 1 default to 1 and the rest to 0, which undoes the fill(5) above.
    for (std::size_t k = 0; k < p.OutputSwitches.size(); ++k) EXPECT_EQ(p.OutputSwitches[k], k < 2 ? 1 : 0) << k;
    // Every discharge cell is 0.0 again, including the [3][3] cell set before the read.
    for (const auto& row : p.GroupBlockDischarge)
        for (double q : row) EXPECT_EQ(q, 0.0);
}

// A control of a partitioned channel run that uses many of the data sets F 280 to F 396, with
// comments after the values and a data set split over two lines.
TEST(DataSetsF280, RealisticControlReadsWithoutError) {
    // The text after "F 281 1 0.5" and "F 287 6 0.5 2.0" is passed over. The continuation line
    // "0.5 1.5" completes F 358, which the check on WindowParam2 confirms.
    const std::string control =
        "T Side channel, partition 2, with residual history\n"
        "F 2 UWM\n"
        "F 33 10.0 5\n"
        "F 280 3\n"
        "F 281 1 0.5      slide viscosity\n"
        "F 285 1 0\n"
        "F 287 6 0.5 2.0  volume balance with inflow parameters\n"
        "F 289 1 0 0 1\n"
        "F 291 1 1 0\n"
        "F 293 1\n"
        "F 297 3\n"
        "F 298 1 1e5 1e6\n"
        "F 301 1e8\n"
        "F 308 2\n"
        "F 314 1 1\n"
        "F 317 1 4\n"
        "F 317 2 6\n"
        "F 329 1 1 0 1\n"
        "F 334 1.0 0.2\n"
        "F 335 3600\n"
        "F 337 1 3 12.5\n"
        "F 337 2 3 7.5\n"
        "F 343 3\n"
        "F 345 1e-6\n"
        "F 350 2 1 0 0\n"
        "F 351 1 0.9\n"
        "F 356 10\n"
        "F 358 2 40 2 10\n"
        "      0.5 1.5\n"
        "F 360 1 1.2\n"
        "F 368 2 0.001 0.1 4\n"
        "F 370 100 1 2 8 3\n"
        "F 376 0.1 0.2\n"
        "F 379 1 5.0 0.001\n"
        "F 381 9.5 12.0\n"
        "F 383 1\n"
        "F 387 0.2\n"
        "F 394 3\n"
        "F 395 1 0.01 0.5\n";
    ScratchDir dir;
    Model m;
    // A directory of its own lets the test read back the file that F 293 1 writes.
    const auto out = readControlText(m, dir, control);
    ASSERT_EQ(out.code, std::nullopt) << out.log;
    // Only two data sets here write to the log: the F 291 warning, then the F 329 count, in file
    // order.
    EXPECT_EQ(out.log,
              "Warning: The F 291 data set parameters will mostly only work\nwith F 206 0\n\n"
              "Have read 4 integers from the F 329 data set\n");
    // F 293 1 creates wirpen holding only this header line.
    EXPECT_EQ(dir.read("wirpen"), "Iteration, Residuals: Ux, Uy, Uz, Continuity, k, epsilon\n");
    const P& p = out.par;
    // These checks compare fields with the values given in the control. ClampOptions[2] comes from
    // "F 317 2 6", and OutputSwitches 2 and 3 come from "F 329 1 1 0 1". GroupBlockDischarge is
    // read as block then group, and MpiNumber 2 lets F 337 be read. BedConcVariant is expected to
    // be 3 even though "F 285 1 0" gives 1, so a later data set in this control sets it again.
    expectNamedValues({
        {"InnerIterMax", p.InnerIterMax, 5},
        {"NestSideMode", p.NestSideMode, 3},
        {"SlideViscosityParam", p.SlideViscosityParam, 0.5},
        {"VolumeBalanceType", p.VolumeBalanceType, 6},
        {"SlideFreeze", p.SlideFreeze, 1},
        {"ResidualFileOption", p.ResidualFileOption, 1},
        {"OpenFoamParam2", p.OpenFoamParam2, 1e6},
        {"MpiNumber", p.MpiNumber, 2},
        {"OptionF314b", p.OptionF314b, 1},
        {"ClampOptions[2]", p.ClampOptions[2], 6},
        {"OutputSwitches[2]", p.OutputSwitches[2], 0},
        {"OutputSwitches[3]", p.OutputSwitches[3], 1},
        {"EndTime", p.EndTime, 3600.0},
        {"GroupBlockDischarge[1][3]", p.GroupBlockDischarge[1][3], 12.5},
        {"GroupBlockDischarge[2][3]", p.GroupBlockDischarge[2][3], 7.5},
        {"SurfMultigridOption", p.SurfMultigridOption, 3},
        {"DischargeStepOn", p.DischargeStepOn, 1},
        {"GeodataWriteInterval", p.GeodataWriteInterval, 10},
        {"WindowJLast", p.WindowJLast, 10},
        {"WindowParam2", p.WindowParam2, 1.5},
        {"BraidedOutput", p.BraidedOutput, 1},
        {"DuneSection[5]", p.DuneSection[5], 3},
        {"BedConcVariant", p.BedConcVariant, 3},
        {"SurfLevelMax", p.SurfLevelMax, 12.0},
        {"SurfLevelRangeSet", p.SurfLevelRangeSet, 1},
        {"ShallowCornerLimit", p.ShallowCornerLimit, 1},
        {"ParamF387", p.ParamF387, 0.2},
        {"WetFillPasses", p.WetFillPasses, 3},
        {"ModifyGridParam", p.ModifyGridParam, 0.5},
    });
}

}  // namespace
}  // namespace vemto::test
