// The G data sets of "control": stored values, ordered checks and messages, table capacities.
#include <gtest/gtest.h>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::readDataSetText;

// The defaults include a 300 x 300 x 11 grid with one size, and BlockSurfaceFlag at 1 through
// index 90. G31Factors is 1.0 from index 1 to 20. Every table count is 0.
TEST(GDataSets, ControlWithoutThemKeepsEveryDefault) {
    const auto out = test::readControlText("no values given\n");
    ASSERT_EQ(out.code, std::nullopt);
    const Parameters& p = out.par;
    test::expectNamedValues({
        {"NoGridLinesI", double(p.NoGridLinesI), 300},
        {"NoGridLinesJ", double(p.NoGridLinesJ), 300},
        {"NoGridLinesK", double(p.NoGridLinesK), 11},
        {"NoSizes", double(p.NoSizes), 1},
        {"G2Values[0]", double(p.G2Values[0]), 0},
        {"zdistrib[1]", p.zdistrib[1], 0},
        {"zdistrib[11]", p.zdistrib[11], 0},
        {"G5Indexes[5]", double(p.G5Indexes[5]), 0},
        {"G5Concentrations[1]", p.G5Concentrations[1], 0},
        {"SurfUpdateSwitch", double(p.SurfUpdateSwitch), 0},
        {"RefCell2", double(p.RefCell2), 0},
        {"RefGroup", double(p.RefGroup), 0},
        {"RefGroup2", double(p.RefGroup2), 0},
        {"SurfRelax", p.SurfRelax, 0.1},
        {"SurfUpdateResidual", p.SurfUpdateResidual, 0.01},
        {"NoG7DataSets", double(p.NoG7DataSets), 0},
        {"G9Value", double(p.G9Value), 0},
        {"NoG11DataSets", double(p.NoG11DataSets), 0},
        {"NoG12DataSets", double(p.NoG12DataSets), 0},
        {"NoOutBlocks", double(p.NoOutBlocks), 0},
        {"NoG14DataSets", double(p.NoG14DataSets), 0},
        {"NoG18Zones", double(p.NoG18Zones), 0},
        {"NoResistanceZones", double(p.NoResistanceZones), 0},
        {"NoPlanVariables", double(p.NoPlanVariables), 0},
        {"NoComputeBlocks", double(p.NoComputeBlocks), 0},
        {"NoBlockSurfaceFlags", double(p.NoBlockSurfaceFlags), 0},
        {"BlockSurfaceFlag[1]", double(p.BlockSurfaceFlag[1]), 1},
        {"BlockSurfaceFlag[90]", double(p.BlockSurfaceFlag[90]), 1},
        {"divisionMPI[1]", double(p.divisionMPI[1]), -1},  // -1: no G 27 read
        {"NoStageSections", double(p.NoStageSections), 0},
        {"G29Range[0]", double(p.G29Range[0]), 0},
        {"G31Factors[1]", p.G31Factors[1], 1.0},
        {"G31Factors[19]", p.G31Factors[19], 1.0},
        {"G31Factors[20]", p.G31Factors[20], 1.0},
        {"VerticalDensityOption", double(p.VerticalDensityOption), 0},
        {"NoG41DataSets", double(p.NoG41DataSets), 0},
        {"NoG42DataSets", double(p.NoG42DataSets), 0},
        {"OmpRegionSwitch[8]", double(p.OmpRegionSwitch[8]), 0},
        {"MpiNumber", double(p.MpiNumber), 0},
    });
}

// Data sets after G 1 are tested against its grid of I 10, J 12 and K 4. G 13 may end one line
// past each: ILast 11, JLast 13, KLast 5. G 3 gives K = 4 levels that land in zdistrib[1] to
// zdistrib[4] and may repeat a value ("1 1"). G 12's two values after its number land at Values[1]
// and Values[2].
TEST(GDataSets, WellFormedDataSetsAreStored) {
    const auto out = readDataSetText(
        "G 1 10 12 4 2\n"
        "G 2 2 10 3 12\n"
        "G 3 0 1 1 2.5\n"
        "G 4 1 2 3 0.1 0.2\n"
        "G 5 2 5 3 6 1 4 0.3 0.4\n"
        "G 6 12 7 1 0.5 0.001\n"
        "G 7 1 0 0 0 0 0 0 2 1.5 0 0 3.5\n"
        "G 8 1 2 3\n"
        "G 9 5\n"
        "G 10 2 5 2 6 2 5 0.7\n"
        "G 11 3 11 4 13 2 5 0.1 0.2\n"
        "G 12 3 0.25 0.75\n"
        "G 13 1 2 11 2 13 2 5\n"
        "G 14 6 2 13 5\n"
        "G 18 1 2 3 4 5 6\n"
        "G 22 2 10 2 12 0.5 1.5 0.01\n"
        "G 24 2 U 1 0         C 4 2\n"
        "G 25 2 1 3\n"
        "G 26 3 1 0 1\n"
        "G 28 2 5 3 6 0.5 2 1.5\n"
        "G 29 2 10 2 12\n"
        "G 31 4 2.5\n"
        "G 40 2 0 1.2 5 1.0\n"
        "G 41 2 3 0 1 5 2\n"
        "G 42 4 5\n"
        "G 50 0 1 2 0 0 0 0 0 1 0\n");
    // G 8 is not a data set of this program, so it produces only a hint and the read still
    // succeeds.
    ASSERT_EQ(out.code, std::nullopt);
    // G 8 is no data set: nothing is logged, a hint names it.
    EXPECT_EQ(out.log, "");
    EXPECT_EQ(out.hints, "Warning: G 8 in control (line 8) is no data set of this program; its values are passed over\n");
    const Parameters& p = out.par;
    EXPECT_EQ(p.NoGridLinesI, 10);
    EXPECT_EQ(p.NoGridLinesJ, 12);
    EXPECT_EQ(p.NoGridLinesK, 4);
    EXPECT_EQ(p.NoSizes, 2);
    EXPECT_EQ(p.G2Values, (std::array<int, 4>{2, 10, 3, 12}));
    EXPECT_EQ(p.zdistrib[0], 0.0);
    EXPECT_EQ(p.zdistrib[1], 0.0);
    EXPECT_EQ(p.zdistrib[3], 1.0);
    EXPECT_EQ(p.zdistrib[4], 2.5);
    // G 5 after G 4 replaces all six indexes and the concentrations.
    EXPECT_EQ(p.G5Indexes, (std::array<int, 6>{2, 5, 3, 6, 1, 4}));
    EXPECT_EQ(p.G5Concentrations[1], 0.3);
    EXPECT_EQ(p.G5Concentrations[2], 0.4);
    EXPECT_EQ(p.SurfUpdateSwitch, 12);
    EXPECT_EQ(p.RefCell2, 7);
    EXPECT_EQ(p.RefGroup, 1);
    EXPECT_EQ(p.SurfRelax, 0.5);
    EXPECT_EQ(p.SurfUpdateResidual, 0.001);
    // Tables are 1-based: the first G 7 goes to G7Records[1]. Its eight integers and four reals
    // are split into Ints[0..7] and Reals[0..3].
    ASSERT_EQ(p.NoG7DataSets, 1);
    EXPECT_EQ(p.G7Records[1].Ints[0], 1);
    EXPECT_EQ(p.G7Records[1].Ints[7], 2);
    EXPECT_EQ(p.G7Records[1].Reals[0], 1.5);
    EXPECT_EQ(p.G7Records[1].Reals[3], 3.5);
    EXPECT_EQ(p.G9Value, 5);
    // G 10 and G 11 fill one table; G 10's second real is 2.
    ASSERT_EQ(p.NoG11DataSets, 2);
    EXPECT_EQ(p.G11Records[1].Indexes, (std::array<int, 6>{2, 5, 2, 6, 2, 5}));
    EXPECT_EQ(p.G11Records[1].Reals, (std::array<double, 2>{0.7, 2.0}));
    EXPECT_EQ(p.G11Records[2].Indexes[1], 11);
    EXPECT_EQ(p.G11Records[2].Reals, (std::array<double, 2>{0.1, 0.2}));
    ASSERT_EQ(p.NoG12DataSets, 1);
    EXPECT_EQ(p.G12Records[1].Number, 3);
    EXPECT_EQ(p.G12Records[1].Values[1], 0.25);
    EXPECT_EQ(p.G12Records[1].Values[2], 0.75);
    ASSERT_EQ(p.NoOutBlocks, 1);
    const OutBlock& b = p.OutBlocks[1];
    EXPECT_EQ(b.Number, 1);
    EXPECT_EQ(b.IFirst, 2);
    EXPECT_EQ(b.ILast, 11);
    EXPECT_EQ(b.JLast, 13);
    EXPECT_EQ(b.KFirst, 2);
    EXPECT_EQ(b.KLast, 5);
    ASSERT_EQ(p.NoG14DataSets, 1);
    EXPECT_EQ(p.G14Records[1].Number, 6);
    EXPECT_EQ(p.G14Records[1].K, 5);
    ASSERT_EQ(p.NoG18Zones, 1);
    // G 18 gives six values into a seven-slot zone, so the seventh stays 0.
    EXPECT_EQ(p.G18Zones[1].Values, (std::array<double, 7>{1, 2, 3, 4, 5, 6, 0}));
    ASSERT_EQ(p.NoResistanceZones, 1);
    const ResistanceZone& z = p.ResistanceZones[1];
    EXPECT_EQ(z.iLast, 10);
    EXPECT_EQ(z.jLast, 12);
    EXPECT_EQ(z.zLow, 0.5);
    EXPECT_EQ(z.zHigh, 1.5);
    EXPECT_EQ(z.coefficient, 0.01);
    // G 24: the second letter stands after nine blanks.
    ASSERT_EQ(p.NoPlanVariables, 2);
    EXPECT_EQ(p.PlanVariables[0].Letter, 'U');
    EXPECT_EQ(p.PlanVariables[0].Level, 1);
    EXPECT_EQ(p.PlanVariables[0].Size, 0);
    EXPECT_EQ(p.PlanVariables[1].Letter, 'C');
    EXPECT_EQ(p.PlanVariables[1].Level, 4);
    EXPECT_EQ(p.PlanVariables[1].Size, 2);
    ASSERT_EQ(p.NoComputeBlocks, 2);
    // G 25 "2 1 3" is a count followed by that many entries, stored from index 1.
    EXPECT_EQ(p.ComputeBlocks[1], 1);
    EXPECT_EQ(p.ComputeBlocks[2], 3);
    ASSERT_EQ(p.NoBlockSurfaceFlags, 3);
    // G 26 "3 1 0 1" puts its three flags at indexes 1 to 3. Index 4 was not given and keeps the
    // default 1.
    EXPECT_EQ(p.BlockSurfaceFlag[2], 0);
    EXPECT_EQ(p.BlockSurfaceFlag[3], 1);
    EXPECT_EQ(p.BlockSurfaceFlag[4], 1);
    ASSERT_EQ(p.NoStageSections, 1);
    const StageSection& s = p.StageSections[1];
    EXPECT_EQ(s.First, 2);
    EXPECT_EQ(s.JLast, 6);
    // G 28 "0.5 2 1.5" fills the fields in the order c, a, b.
    EXPECT_EQ(s.c, 0.5);
    EXPECT_EQ(s.a, 2.0);
    EXPECT_EQ(s.b, 1.5);
    EXPECT_EQ(p.G29Range, (std::array<int, 4>{2, 10, 2, 12}));
    // G 31 sets one factor by index; every other index keeps 1.0.
    EXPECT_EQ(p.G31Factors[4], 2.5);
    EXPECT_EQ(p.G31Factors[3], 1.0);
    ASSERT_EQ(p.VerticalDensityOption, 2);
    // G 40's first value is the number of depth and value pairs that follow; that number is kept
    // as VerticalDensityOption.
    EXPECT_EQ(p.VerticalDensityPairs[0], (std::array<double, 2>{0, 1.2}));
    EXPECT_EQ(p.VerticalDensityPairs[1], (std::array<double, 2>{5, 1.0}));
    ASSERT_EQ(p.NoG41DataSets, 1);
    // G 41 "2 3 0 1 5 2" is a point count, a component number, and then that many pairs, with
    // Pairs[0] = {0, 1} and Pairs[1] = {5, 2}.
    EXPECT_EQ(p.G41Profiles[1].NoPoints, 2);
    EXPECT_EQ(p.G41Profiles[1].Component, 3);
    EXPECT_EQ(p.G41Profiles[1].Pairs[1], (std::array<double, 2>{5, 2}));
    ASSERT_EQ(p.NoG42DataSets, 1);
    EXPECT_EQ(p.G42Pairs[0], (std::array<int, 2>{4, 5}));
    EXPECT_EQ(p.OmpRegionSwitch, (std::array<int, 10>{0, 1, 2, 0, 0, 0, 0, 0, 1, 0}));
}

// G 1 here sets K to 3, so G 3 and G 30 each take three levels. Several data sets may share one
// line.
TEST(GDataSets, LaterDataSetsReplaceEarlierOnes) {
    // G 30 replaces the levels of G 3; G 62 replaces G 6 and adds the second group; a second G 24
    // replaces the list, also by an empty one.
    const auto out = readDataSetText(
        "G 1 10 10 3 1 G 3 0 1 2 G 30 0.5 0.5 4\n"
        "G 6 12 7 1 0.5 0.001\n"
        "G 62 20 30 2 3 1.5 0.1\n"
        "G 24 1 U 1 0 G 24 0\n");
    ASSERT_EQ(out.code, std::nullopt);
    const Parameters& p = out.par;
    EXPECT_EQ(p.zdistrib[1], 0.5);
    EXPECT_EQ(p.zdistrib[2], 0.5);
    EXPECT_EQ(p.zdistrib[3], 4.0);
    // G 62 carries G 6's five values with RefGroup2 inserted fourth, so "20 30 2 3 1.5 0.1" also
    // overwrites every field G 6 set.
    EXPECT_EQ(p.SurfUpdateSwitch, 20);
    EXPECT_EQ(p.RefCell2, 30);
    EXPECT_EQ(p.RefGroup, 2);
    EXPECT_EQ(p.RefGroup2, 3);
    EXPECT_EQ(p.SurfRelax, 1.5);
    EXPECT_EQ(p.SurfUpdateResidual, 0.1);
    // "G 24 0" is accepted and empties the list left by the earlier G 24.
    EXPECT_EQ(p.NoPlanVariables, 0);
}

TEST(GDataSets, G27ReadsOneRisingSplitLinePerPartition) {
    // The preset gives MpiNumber 3, so G 27 must read three split lines. Equal neighbours such as
    // 20 20 count as rising, while "10 5 20" is refused. MpiNumber of 0 or 1 is refused with the F
    // 308 message.
    const auto out = readDataSetText("G 27 10 20 20\n", [](Parameters& p) { p.MpiNumber = 3; });
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_EQ(out.log, "");
    EXPECT_EQ(out.par.divisionMPI[1], 10);
    EXPECT_EQ(out.par.divisionMPI[2], 20);
    EXPECT_EQ(out.par.divisionMPI[3], 20);
}

// Each text is read alone, so the default grid applies. G 4 may reach lines + 4, for example 304
// and K 15, and G 13 may reach lines + 1. Under the default capacity G 6 accepts 50000 cells. In
// the last text G 2 is read before G 1 shrinks the grid, so it is checked against 300 and not
// checked again.
TEST(GDataSets, LimitsUseTheValuesInForce) {
    // Before G 1 the default 300 x 300 x 11 grid and the default cell capacity apply.
    test::expectAccepted({
        "G 2 2 300 2 300",
        "G 4 304 304 15 0.5",
        "G 5 0 304 0 304 0 15 0.5",
        "G 9 300",
        "G 13 4 2 301 2 301 2 12",
        "G 22 2 300 2 300 0 0 1e-5",
        "G 6 50000 0 0 1e-5 10",
        "G 6 0 0 0 10 1e-10",
        "G 3 0 0 0 0 0 0 0 0 0 0 0",
        "G 24 1 U 11 1",
        "G 2 2 300 2 300 G 1 10 10 5 1",
    });
    // In the third case G 1 sets J to 20, so G 4's second value may reach 24 and 25 is refused. In
    // the fifth, G 1 sets NoSizes to 3 and a G 24 size of 4 is refused. The MaxCeller preset
    // lowers the G 6 cell limit to 100.
    test::expectErrors({
        {"G 1 10 10 5 1 G 2 2 11 2 10", "Input error for G 2 in control", 1},
        {"G 1 10 10 5 1 G 9 11", "Error for G 9 in control", 1},
        {"G 1 10 20 5 1 G 4 0 25 0 0", "Input error for G 4 in control", 1},
        {"G 6 101 0 0 0.5 0.01", "Input error for G 6 in control\n", 1, [](Parameters& p) { p.MaxCeller = 100; }},
        {"G 1 10 10 5 3 G 24 1 U 1 4", "Error in G 24 data set, variable no. 0\n", 1},
    });
}

TEST(GDataSets, BadValuesEndTheRunWithTheirMessage) {
    // G 3's levels must start at 0 or above and must not fall, and G 30's must not fall. For G 28
    // the message counts earlier G 28 data sets from 0, so a refused second one reports 1. G 31's
    // index runs from 1 to 20. G 62 with five values gets its own parameter-count message.
    test::expectErrors({
        {"G 1 3 10 5 1", "Input error for G 1 in control", 1},
        {"G 1 10 3 5 1", "Input error for G 1 in control", 1},
        {"G 1 10 10 1 1", "Input error for G 1 in control", 1},
        {"G 1 10 10 5 51", "Input error for G 1 in control", 1},
        {"G 1 10 10 5 -1", "Input error for G 1 in control", 1},
        {"G 1 10 10", "Input error for G 1 in control: value 3 is missing\n", 1},
        {"G 2 1 10 2 10", "Input error for G 2 in control", 1},
        {"G 2 5 4 2 10", "Input error for G 2 in control", 1},
        {"G 2 2 301 2 10", "Input error for G 2 in control", 1},
        {"G 2 2 10 5 4", "Input error for G 2 in control", 1},
        {"G 2 2 10 2 301", "Input error for G 2 in control", 1},
        {"G 1 10 10 3 1 G 3 -1 0 1", "Input error for G 3 in control", 1},
        {"G 1 10 10 3 1 G 3 0 2 1", "Input error for G 3 in control", 1},
        {"G 1 10 10 3 1 G 3 0 1", "Input error for G 3 in control", 1},
        {"G 1 10 10 3 1 G 30 0 1 0.5", "Input error for G 30 in control", 1},
        {"G 1 10 10 998 1 G 3 0", "Error - increase zdistrib array, nz = 1000\n", -2},
        {"G 1 10 10 2147483647 1 G 3 0", "Error - increase zdistrib array, nz = 2147483649\n", -2},
        {"G 4 -1 0 0 0.1", "Input error for G 4 in control", 1},
        {"G 4 0 305 0 0.1", "Input error for G 4 in control", 1},
        {"G 4 0 0 16 0.1", "Input error for G 4 in control", 1},
        {"G 5 -1 10 0 10 0 5 0.1", "Input error for G 5 in control\nWrong first indexes", 1},
        {"G 5 0 10 0 10 16 16 0.1", "Input error for G 5 in control\nWrong first indexes", 1},
        {"G 5 0 305 0 10 0 5 0.1", "Input error for G 5 in control\nWrong second indexes", 1},
        {"G 5 0 10 0 10 0 -1 0.1", "Input error for G 5 in control\nWrong second indexes", 1},
        {"G 5 5 4 0 10 0 5 0.1", "Input error for G 5 in control\nWrong match beween indexes", 1},
        {"G 5 0 4 0 10 6 5 0.1", "Input error for G 5 in control\nWrong match beween indexes", 1},
        {"G 6 50001 0 0 0.5 0.01", "Input error for G 6 in control\n", 1},
        {"G 6 -1 0 0 0.5 0.01", "Input error for G 6 in control\n", 1},
        {"G 6 1 -1 0 0.5 0.01", "Input error for G 6 in control\n", 1},
        {"G 6 1 0 -1 0.5 0.01", "Input error for G 6 in control\n", 1},
        {"G 6 1 0 0 1e-6 0.01", "Input error for G 6 in control\n", 1},
        {"G 6 1 0 0 10.5 0.01", "Input error for G 6 in control\n", 1},
        {"G 6 1 0 0 0.5 1e-11", "Input error for G 6 in control\n", 1},
        {"G 6 1 0 0 0.5 11", "Input error for G 6 in control\n", 1},
        {"G 7 1 2 3", "Input error for G 7 in control: value 4 is missing\n", 1},
        {"G 9 0", "Error for G 9 in control", 1},
        {"G 10 1 5 2 5 2 5 0.1", "Input error for G 10 in control", 1},
        {"G 10 2 302 2 5 2 5 0.1", "Input error for G 10 in control", 1},
        {"G 10 2 5 2 5 2 13 0.1", "Input error for G 10 in control", 1},
        {"G 11 2 5 2 5 1 5 0.1 0.2", "Input error for G 11 in control", 1},
        {"G 11 2 5 2 302 2 5 0.1 0.2", "Input error for G 11 in control", 1},
        {"G 12 0 0.5", "Input error for G 12, first parameter, in control", 1},
        {"G 12 10 0.5", "Input error for G 12, first parameter, in control", 1},
        {"G 12 1 1.5", "Input error for G 12, concentration, in control", 1},
        {"G 12 1 -0.1", "Input error for G 12, concentration, in control", 1},
        {"G 13 5 2 3 2 3 2 3", "Input error for G 13 in control", 1},
        {"G 13 0 1 3 2 3 2 3", "Input error for G 13 in control", 1},
        {"G 13 0 2 3 2 3 1 3", "Input error for G 13 in control", 1},
        {"G 13 0 2 3 2 302 2 3", "Input error for G 13 in control", 1},
        {"G 13 0 2 3 2 3 2 13", "Input error for G 13 in control", 1},
        {"G 14 0 2 2 2", "Input error for G 14 in control", 1},
        {"G 14 7 2 2 2", "Input error for G 14 in control", 1},
        {"G 14 1 1 2 2", "Input error for G 14 in control", 1},
        {"G 14 1 2 302 2", "Input error for G 14 in control", 1},
        {"G 14 1 2 2 13", "Input error for G 14 in control", 1},
        {"G 22 1 5 2 5 0 1 1", "Input error for G 22 in control\n", 1},
        {"G 22 2 301 2 5 0 1 1", "Input error for G 22 in control\n", 1},
        {"G 22 2 5 2 301 0 1 1", "Input error for G 22 in control\n", 1},
        {"G 22 5 4 2 5 0 1 1", "Input error for G 22 in control\n", 1},
        {"G 22 2 5 5 4 0 1 1", "Input error for G 22 in control\n", 1},
        {"G 22 2 5 2 5 2 1 1", "Input error for G 22 in control\n", 1},
        {"G 22 2 5 2 5 0 1 1e-6", "Input error for G 22 in control\n", 1},
        {"G 24 -1", "The G 24 data set has to include a positive integer first\n", 1},
        {"G 24 x", "The G 24 data set has to include a positive integer first\n", 1},
        {"G 24 300", "Too many points in G 24 data set\n", 1},
        {"G 24 2 U 1 0 V 12 0", "Error in G 24 data set, variable no. 1\n", 1},
        {"G 24 1 U -1 0", "Error in G 24 data set, variable no. 0\n", 1},
        {"G 24 1 U 1 2", "Error in G 24 data set, variable no. 0\n", 1},
        {"G 24 1 U 1", "Error in G 24 data set, variable no. 0\n", 1},
        // The tenth character is taken as the letter even when it is a blank.
        {"G 24 1          U 1 0", "Error in G 24 data set, variable no. 0\n", 1},
        {"G 25 0", "Error first integer on G 25 data set\n", 1},
        {"G 25 100", "Error first integer on G 25 data set\n", 1},
        {"G 25 2 1 21", "Error for integer no. 3 on G 25 data set\n", 1},
        {"G 25 2 -1 2", "Error for integer no. 2 on G 25 data set\n", 1},
        {"G 26 0", "Error first integer on G 26 data set\n", 1},
        {"G 26 91", "Error first integer on G 26 data set\n", 1},
        {"G 26 2 1 11", "Error after reading 3 integer in the G 26 data set\n", 1},
        {"G 26 2 1", "Error after reading 3 integer in the G 26 data set\n", 1},
        {"G 27 1 2",
         "Error for G 27 data set in control file. The F 308 data set\n"
         "must be present in the control file and have an integer above 1\n\n",
         -1},
        {"G 27 1 2",
         "Error for G 27 data set in control file. The F 308 data set\n"
         "must be present in the control file and have an integer above 1\n\n",
         -1, [](Parameters& p) { p.MpiNumber = 1; }},
        {"G 27 1 2", "Error for MPI parameters: recompile with increased divisionMPI array\n\n", -1,
         [](Parameters& p) { p.MpiNumber = 1000; }},
        {"G 27 10 20", "Error for G 27 data set: only 2 integers are present.Required number of integers are 3\n\n", -1,
         [](Parameters& p) { p.MpiNumber = 3; }},
        {"G 27 10 5 20", "Error in G 27 data set: integers have to be givein in rising order\n\n", -1,
         [](Parameters& p) { p.MpiNumber = 3; }},
        {"G 28 2 1 2 5 0 1 1", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 299 2 5 0 1 1", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 5 5 4 0 1 1", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 5 2 299 0 1 1", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 5 2 5 0 0.5 1", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 5 2 5 0 1 3.5", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 5 2 5 0 1", "Error for G 28 in the control file, 0 occurrence\n", -1},
        {"G 28 2 5 2 5 0 1 1 G 28 2 5 2 5 0 1 4", "Error for G 28 in the control file, 1 occurrence\n", -1},
        {"G 29 1 5 2 5", "Error for G 29 in control file\n\n", -1},
        {"G 29 6 5 2 5", "Error for G 29 in control file\n\n", -1},
        {"G 29 2 301 2 5", "Error for G 29 in control file\n\n", -1},
        {"G 29 2 5 2 301", "Error for G 29 in control file\n\n", -1},
        {"G 29 2 5 2", "Error for G 29 in control file\n\n", -1},
        {"G 31 0 1", "Input error for G 31 in control - first parameter", 1},
        {"G 31 21 1", "Input error for G 31 in control - first parameter", 1},
        {"G 31", "Input error for G 31 in control - first parameter", 1},
        {"G 31 3 -1", "Input error for G 31 in control - second parameter", 1},
        {"G 31 3", "Input error for G 31 in control - second parameter", 1},
        {"G 40 0", "Input error for G 40 in control", 1},
        {"G 40 50", "Input error for G 40 in control", 1},
        {"G 41 0 1", "Input error for G 41 in control", 1},
        {"G 41 50 1", "Input error for G 41 in control", 1},
        {"G 41 1 -1 0 0", "Input error for G 41 in control", 1},
        {"G 62 1 0 0 0 0.5", "Input error for G 62 in control. Have you provided 6 parameters?\n", 1},
        {"G 62 50001 0 0 0 0.5 0.01",
         "Input error for one of the values on the G 62 data set in the in control file\n", 1},
        {"G 62 1 0 0 -1 0.5 0.01", "Input error for one of the values on the G 62 data set in the in control file\n",
         1},
        {"G 62 1 0 0 0 20 0.01", "Input error for one of the values on the G 62 data set in the in control file\n", 1},
        {"G 62 1 0 0 0 0.5 0", "Input error for one of the values on the G 62 data set in the in control file\n", 1},
    });
}

// Each row is read once as G 6 and once as G 62 with a second group of 0 inserted. The two ending
// codes must match. On acceptance the five fields both data sets set must be equal too.
TEST(GDataSets, G6AndG62TestTheValuesTheyShareAlike) {
    // The values of G 6, and the same values in G 62 with a second group of 0: both data sets keep
    // them, or both refuse them (each with its own message).
    struct Case {
        const char* cellsAndGroup;
        const char* relaxAndResidual;
        bool refused;
    };
    const Case cases[] = {
        {"12 7 1", "0.5 0.001", false},  {"50000 0 0", "1e-5 10", false}, {"0 0 0", "10 1e-10", false},
        {"50001 0 0", "0.5 0.01", true}, {"-1 0 0", "0.5 0.01", true},    {"1 -1 0", "0.5 0.01", true},
        {"1 0 -1", "0.5 0.01", true},    {"1 0 0", "1e-6 0.01", true},    {"1 0 0", "10.5 0.01", true},
        {"1 0 0", "0.5 1e-11", true},    {"1 0 0", "0.5 11", true},
    };
    for (const Case& k : cases) {
        // SCOPED_TRACE labels any failure with the value string, since one loop covers every row.
        const std::string values = std::string(k.cellsAndGroup) + " " + k.relaxAndResidual;
        SCOPED_TRACE(values);
        const auto g6 = readDataSetText("G 6 " + values);
        const auto g62 = readDataSetText(std::string("G 62 ") + k.cellsAndGroup + " 0 " + k.relaxAndResidual);
        // std::optional(1) deduces std::optional<int>, so it compares against the code's type
        // without a cast.
        EXPECT_EQ(g6.code, k.refused ? std::optional(1) : std::nullopt) << g6.log;
        EXPECT_EQ(g62.code, g6.code) << g62.log;
        if (k.refused) continue;
        const Parameters &a = g6.par, &b = g62.par;
        EXPECT_EQ(std::vector<double>({double(a.SurfUpdateSwitch), double(a.RefCell2), double(a.RefGroup),
                                       a.SurfRelax, a.SurfUpdateResidual}),
                  std::vector<double>({double(b.SurfUpdateSwitch), double(b.RefCell2), double(b.RefGroup),
                                       b.SurfRelax, b.SurfUpdateResidual}));
    }
}

TEST(GDataSets, TablesHoldTheirCapacityAndRefuseOneMore) {
    // Each entry gives a text that is repeated up to the capacity, then the capacity, the message
    // and code for one more, and the count field to check. G 18 ends with -2 and an array message
    // instead of an input error. G 28 holds 20 and names the twentieth occurrence, counted from 0.
    // G 42 holds 21.
    test::expectCapacities({
        {"G 7 1 2 3 4 5 6 7 8 0.1 0.2 0.3 0.4\n", 19, "Input error for G 7 in control\nData sets must not exceed 19\n",
         1, [](const Parameters& p) { return p.NoG7DataSets; }},
        {"G 10 2 5 2 5 2 5 0.1\n", 19, "Input error for G 10 in control\nData sets must not exceed 19\n", 1,
         [](const Parameters& p) { return p.NoG11DataSets; }},
        {"G 11 2 5 2 5 2 5 0.1 0.2\n", 19, "Input error for G 11 in control\nData sets must not exceed 19\n", 1,
         [](const Parameters& p) { return p.NoG11DataSets; }},
        {"G 12 1 0.5\n", 19, "Input error for G 12 in control\nData sets must not exceed 19\n", 1,
         [](const Parameters& p) { return p.NoG12DataSets; }},
        {"G 13 0 2 3 2 3 2 3\n", 499, "Input error for G 13 in control\nData sets must not exceed 499\n", 1,
         [](const Parameters& p) { return p.NoOutBlocks; }},
        {"G 14 1 2 2 2\n", 29, "Input error for G 14 in control\nData sets must not exceed 29\n", 1,
         [](const Parameters& p) { return p.NoG14DataSets; }},
        {"G 18 0 0 0 0 0 0\n", 19, "Increase array for G 18 and recompile\n", -2,
         [](const Parameters& p) { return p.NoG18Zones; }},
        {"G 22 2 5 2 5 0 1 1\n", 19, "Input error for G 22 in control\nNumber of data sets must not exceed 19\n", 1,
         [](const Parameters& p) { return p.NoResistanceZones; }},
        {"G 28 2 5 2 5 0 1 1\n", 20, "Error for G 28 in the control file, 20 occurrence\nData sets must not exceed 20\n",
         1, [](const Parameters& p) { return p.NoStageSections; }},
        {"G 41 1 0 0.5 1\n", 10, "Input error for G 41 in control - too many data sets", 1,
         [](const Parameters& p) { return p.NoG41DataSets; }},
        {"G 42 1 2\n", 21, "Too many G 42 data sets\n", 1, [](const Parameters& p) { return p.NoG42DataSets; }},
    });
}

// Ten G 10 and nine G 11 together fill the 19 records of the shared table. The twentieth, a G 11,
// is refused with G 11's own message.
TEST(GDataSets, G10AndG11ShareOneTableOf19) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += "G 10 2 5 2 5 2 5 0.1\n";
    for (int k = 0; k < 9; ++k) text += "G 11 2 5 2 5 2 5 0.1 0.2\n";
    EXPECT_EQ(readDataSetText(text).code, std::nullopt);
    const auto out = readDataSetText(text + "G 11 2 5 2 5 2 5 0.1 0.2\n");
    EXPECT_EQ(out.code, std::optional<int>(1));
    EXPECT_EQ(out.log, "Input error for G 11 in control\nData sets must not exceed 19\n");
}

// In the first G 50 the third value, 3, is out of range; it is reported as integer no. 2 and still
// stored. The second G 50 gives only two values. Each of integers 2 to 9 is then reported as
// missing with the value still in force: 3 for no. 2, left from before, and 0 for the rest. That
// explains the doubled "Integer no. 2 = 3". K 1 is still read afterwards.
TEST(GDataSets, WarningsAreWrittenAndReadingGoesOn) {
    // G 50: a value out of range is reported and kept; missing values are reported one by one with
    // the value in force, and the next data set is read.
    auto out = readDataSetText("G 50 0 1 3 0 0 0 0 0 0 0\nG 50 0 2\nK 1 5 6\n");
    ASSERT_EQ(out.code, std::nullopt);
    std::string expected = "Error for G 50 data set in control file\nInteger no. 2 = 3\n";
    for (int i = 2; i < 10; ++i)
        expected += format("Error for G 50 data set in control file\nInteger no. %d = %d\n", i, i == 2 ? 3 : 0);
    EXPECT_EQ(out.log, expected);
    // The missing values keep what the first G 50 stored, so index 2 stays 3 while indexes 0 and 1
    // take the new 0 and 2.
    EXPECT_EQ(out.par.OmpRegionSwitch, (std::array<int, 10>{0, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.par.iterGlobalMax, 5);

    // G 24: the letter N needs F 37 = 3; the entry is stored either way.
    const char* warning = "Error in G 24 data set. The N variable can not be used when the F 37 data set is not 3\n";
    // Without F 37 the N entry draws the warning but is stored, and the following U entry and K
    // data set are still read. With F 37 3 read first, the same entry gives an empty log.
    out = readDataSetText("G 24 2 N 1 1 U 2 0 K 1 5 6");
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_EQ(out.log, warning);
    EXPECT_EQ(out.par.PlanVariables[0].Letter, 'N');
    EXPECT_EQ(out.par.iterGlobalMax, 5);
    out = readDataSetText("F 37 3 G 24 1 N 1 1");
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_EQ(out.log, "");
}

}  // namespace
}  // namespace vemto
