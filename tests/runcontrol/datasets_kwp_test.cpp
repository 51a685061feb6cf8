// The K, W and P data sets of "control": stored values, ordered checks and messages, capacities.
#include <gtest/gtest.h>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::readDataSetText;

// Reads a text that holds no data set and checks that each listed field keeps its value from
// Parameters{}. Integer and char fields are cast to double so one name/actual/expected list can
// hold them all, and a failure names the field. PlotVariable is compared with the character code
// of 'g'.
TEST(KwpDataSets, ControlWithoutThemKeepsEveryDefault) {
    const auto out = test::readControlText("no values given\n");
    // ASSERT rather than EXPECT, so the field checks never run on a run that ended with an exit
    // code.
    ASSERT_EQ(out.code, std::nullopt);
    const Parameters& p = out.par;
    test::expectNamedValues({
        {"iterGlobalMax", double(p.iterGlobalMax), 40000},
        {"IterMaxSecond", double(p.IterMaxSecond), 50000},
        {"K2First", double(p.K2First), 0},
        {"FreeSurfaceK2", double(p.FreeSurfaceK2), 1},
        {"EqRelax[1]", p.EqRelax[1], 0.8},
        {"EqRelax[2]", p.EqRelax[2], 0.8},
        {"EqRelax[3]", p.EqRelax[3], 0.8},
        {"EqRelax[4]", p.EqRelax[4], 0.2},
        {"EqRelax[5]", p.EqRelax[5], 0.5},
        {"EqRelax[6]", p.EqRelax[6], 0.5},
        {"EqIterations[1]", double(p.EqIterations[1]), 1},
        {"EqIterations[4]", double(p.EqIterations[4]), 5},
        {"EqIterations[6]", double(p.EqIterations[6]), 1},
        {"EqIterations[49]", double(p.EqIterations[49]), 1},
        {"EqBlockCorr[1]", double(p.EqBlockCorr[1]), 0},
        {"EqScheme[1]", double(p.EqScheme[1]), 0},
        {"EqScheme[8]", double(p.EqScheme[8]), 0},
        {"W1Values[2] (Strickler)", p.W1Values[2], 50},
        {"W1Values[1]", p.W1Values[1], 1},
        {"W1Values[0] (water level)", p.W1Values[0], 1},
        {"W1Given", double(p.W1Given), 0},
        {"NoW2Lines", double(p.NoW2Lines), 0},
        {"MWallNo", double(p.MWallNo), 0},
        {"NoNoMovePoints", double(p.NoNoMovePoints), 0},
        {"NoAttractions", double(p.NoAttractions), 0},
        {"P2Values[0]", p.P2Values[0], 1},
        {"P2Values[2]", p.P2Values[2], 1},
        {"P2Values[3]", p.P2Values[3], 0},
        {"P2Values[4]", p.P2Values[4], 0},
        {"PlotProfile1", double(p.PlotProfile1), 2},
        {"PlotProfile2", double(p.PlotProfile2), 2},
        {"PlotLevel", double(p.PlotLevel), 2},
        {"PlotSize", double(p.PlotSize), 1},
        {"PlotVariable", double(p.PlotVariable), double('g')},
        {"P5Value", double(p.P5Value), 0},
        {"P6Flag", double(p.P6Flag), 0},
        {"KeepPlotLevel", double(p.KeepPlotLevel), 0},
        {"CompresPeriod", double(p.CompresPeriod), 0},
        {"ResultInterval", double(p.ResultInterval), 0},
        {"StatLineOption", double(p.StatLineOption), 0},
        {"P12Data.Count", double(p.P12Data.Count), 0},
        {"P13Data.Count", double(p.P13Data.Count), 0},
        {"P14Value", p.P14Value, 0},
        {"ResultFromIter", double(p.ResultFromIter), 0},
        {"PlotRange[1]", double(p.PlotRange[1]), 0},
    });
}

// One line per data set, then one check per stored field. Values go to the fields in the order of
// the text: K 3 0.5 0.5 0.5 0.1 0.3 5 fills EqRelax[1..6], so EqRelax[4] is 0.1 and EqRelax[6] is
// 5.
TEST(KwpDataSets, WellFormedDataSetsAreStored) {
    const auto out = readDataSetText(
        "K 1 100 200\n"
        "K 2 1 0\n"
        "K 3 0.5 0.5 0.5 0.1 0.3 5\n"
        "K 4 2 2 2 20 1 0\n"
        "K 5 1 1 1 2 0 20\n"
        "K 6 1 1 1 0 10 100\n"
        "W 1 40 0.001 12.5\n"
        "W 2 3 2 5 5\n"
        "W 4 3 1 11 1 300 2 300\n"
        "W 6 0 300\n"
        "W 7 2 5 6 0.5 1.5\n"
        "P 2 2 3 4 5 6\n"
        "P 3 5 301 12 0\n"
        "P 4 v\n"
        "P 5 7\n"
        "P 6 1 1\n"
        "P 7 x\n"
        "P 8 1\n"
        "P 9 10\n"
        "P 10 100\n"
        "P 11 2\n"
        "P 12 5 2 1 10000\n"
        "P 13 1 0\n"
        "P 14 0.5\n"
        "P 15 300\n"
        "P 16 -1 301 1 301\n");
    ASSERT_EQ(out.code, std::nullopt);
    // Well-formed data sets write nothing to the run log.
    EXPECT_EQ(out.log, "");
    const Parameters& p = out.par;
    EXPECT_EQ(p.iterGlobalMax, 100);
    EXPECT_EQ(p.IterMaxSecond, 200);
    // K 2 1 0 turns both values from their defaults (K2First 0, FreeSurfaceK2 1) around.
    EXPECT_EQ(p.K2First, 1);
    EXPECT_EQ(p.FreeSurfaceK2, 0);
    EXPECT_EQ(p.EqRelax[4], 0.1);
    EXPECT_EQ(p.EqRelax[6], 5.0);
    // K 4 2 2 2 20 1 0 fills EqIterations[1..6]. Slot 7 is not named by K 4 and keeps its default
    // of 1.
    EXPECT_EQ(p.EqIterations[4], 20);
    EXPECT_EQ(p.EqIterations[6], 0);
    EXPECT_EQ(p.EqIterations[7], 1);
    // The sixth value of K 5 2 ... 20 lands in EqBlockCorr[6], and K 6 ... 10 100 puts its fifth
    // and sixth values in EqScheme[5] and EqScheme[6].
    EXPECT_EQ(p.EqBlockCorr[6], 20);
    EXPECT_EQ(p.EqScheme[5], 10);
    EXPECT_EQ(p.EqScheme[6], 100);
    // W 1 is kept in reverse order.
    EXPECT_EQ(p.W1Values, (std::array<double, 3>{12.5, 0.001, 40}));
    // W1Given is 0 by default and becomes 1 once W 1 has been read.
    EXPECT_EQ(p.W1Given, 1);
    ASSERT_EQ(p.NoW2Lines, 3);
    EXPECT_EQ(p.W2Lines[1], 2);
    EXPECT_EQ(p.W2Lines[3], 5);
    // W 4 3 1 11 1 300 2 300 becomes record 1, with its seven values in text order: dir, posneg,
    // node, FirstFrom, FirstTo, SecondFrom, SecondTo.
    ASSERT_EQ(p.MWallNo, 1);
    const MWallRecord& w = p.MWall[1];
    EXPECT_EQ(w.dir, 3);
    EXPECT_EQ(w.posneg, 1);
    EXPECT_EQ(w.node, 11);
    EXPECT_EQ(w.FirstFrom, 1);
    EXPECT_EQ(w.FirstTo, 300);
    EXPECT_EQ(w.SecondFrom, 2);
    EXPECT_EQ(w.SecondTo, 300);
    // W 6 0 300 adds one point, with I 0 and J 300, at index 1.
    ASSERT_EQ(p.NoNoMovePoints, 1);
    EXPECT_EQ(p.NoMoveI[1], 0);
    EXPECT_EQ(p.NoMoveJ[1], 300);
    ASSERT_EQ(p.NoAttractions, 1);
    const Attraction& a = p.AttractionTable[1];
    EXPECT_EQ(a.type, 2);
    EXPECT_EQ(a.I, 5);
    EXPECT_EQ(a.J, 6);
    EXPECT_EQ(a.coefficient1, 0.5);
    EXPECT_EQ(a.coefficient2, 1.5);
    // Unlike W 1, the five values of P 2 are kept in text order.
    EXPECT_EQ(p.P2Values, (std::array<double, 5>{2, 3, 4, 5, 6}));
    // P 3 5 301 12 0 fills PlotProfile1, PlotProfile2, PlotLevel and PlotSize in that order.
    // PlotSize goes from its default of 1 to 0.
    EXPECT_EQ(p.PlotProfile1, 5);
    EXPECT_EQ(p.PlotProfile2, 301);
    EXPECT_EQ(p.PlotLevel, 12);
    EXPECT_EQ(p.PlotSize, 0);
    EXPECT_EQ(p.PlotVariable, 'v');
    EXPECT_EQ(p.P5Value, 7);
    // P 6 1 1 stores both values and leaves P6Flag at 1.
    EXPECT_EQ(p.P6Values, (std::array<double, 2>{1, 1}));
    EXPECT_EQ(p.P6Flag, 1);
    EXPECT_EQ(p.P7Letter, 'x');
    // P 8, P 9, P 10 and P 11 each take a single value, into KeepPlotLevel, CompresPeriod,
    // ResultInterval and StatLineOption.
    EXPECT_EQ(p.KeepPlotLevel, 1);
    EXPECT_EQ(p.CompresPeriod, 10);
    EXPECT_EQ(p.ResultInterval, 100);
    EXPECT_EQ(p.StatLineOption, 2);
    // P 12 5 2 1 10000 gives Number 5 and Count 2, then the two values at Values[1] and Values[2].
    EXPECT_EQ(p.P12Data.Number, 5);
    ASSERT_EQ(p.P12Data.Count, 2);
    EXPECT_EQ(p.P12Data.Values[1], 1);
    EXPECT_EQ(p.P12Data.Values[2], 10000);
    // P 13 1 0 has a count of 0, so no further value is read for it.
    EXPECT_EQ(p.P13Data.Number, 1);
    EXPECT_EQ(p.P13Data.Count, 0);
    EXPECT_EQ(p.P14Value, 0.5);
    EXPECT_EQ(p.ResultFromIter, 300);
    // P 16 -1 301 1 301 keeps its four integers in text order.
    EXPECT_EQ(p.PlotRange, (std::array<int, 4>{-1, 301, 1, 301}));
}

// K 7, K 0, W 3, W 5 and W 8 each get a hint with their line number. P 1 and P 17 are passed over
// as well, but with no hint line.
TEST(KwpDataSets, NumbersWithoutADataSetArePassedOverWithTheirValues) {
    const auto out = readDataSetText("K 7 1 2 3\nK 0 5\nW 3 1 2\nW 5 1\nW 8 3\nP 1 5\nP 17 2 3\nK 1 5 6\n");
    ASSERT_EQ(out.code, std::nullopt);
    // Each is named in a hint on stderr; nothing is logged.
    EXPECT_EQ(out.log, "");
    EXPECT_EQ(out.hints, "Warning: K 7 in control (line 1) is no data set of this program; its values are passed over\n"
                       "Warning: K 0 in control (line 2) is no data set of this program; its values are passed over\n"
                       "Warning: W 3 in control (line 3) is no data set of this program; its values are passed over\n"
                       "Warning: W 5 in control (line 4) is no data set of this program; its values are passed over\n"
                       "Warning: W 8 in control (line 5) is no data set of this program; its values are passed over\n");
    EXPECT_EQ(out.par.iterGlobalMax, 5);
    EXPECT_EQ(out.par.IterMaxSecond, 6);
    // NoNoMovePoints stays 0, so the values after W 5 were not taken as a W 6 point.
    EXPECT_EQ(out.par.NoNoMovePoints, 0);
}

TEST(KwpDataSets, K3TakesItsSixthValueFromTheNextLine) {
    const auto out = readDataSetText("K 3 1 1 1 1 1\n2 the sixth value\n");
    ASSERT_EQ(out.code, std::nullopt);
    // The sixth value of K 3 is taken from the start of the next line. When that line starts with
    // a data set letter instead, the run ends (see the K 3 ... W 1 case below).
    EXPECT_EQ(out.par.EqRelax[6], 2.0);
}

// The bounds follow the values in force when a data set is read. With the defaults, P 3 accepts
// 301 as its second value and 12 as its third. After G 1 10 10 5 3, 11 and 6 pass while 12 and 7
// end the run.
TEST(KwpDataSets, LimitsUseTheValuesInForce) {
    test::expectAccepted({
        "P 3 1 301 12 1",
        "G 1 10 10 5 3 P 3 1 11 6 3",
        "W 4 1 -1 300 1 300 1 11",
        "W 4 2 0 300 1 300 1 11",
        "W 6 300 0",
        "W 7 3 300 300 0 0",
        "W 2 2 300 300",
        "P 16 -1 301 1 301",
    });
    // Each case is the text, the exact run log and the exit code. A W 6 that is out of range is
    // reported under W 5 with its first value. A W 4 node out of range logs "A-MWall(k).node =
    // value", while a from/to pair out of range logs "B-MWall(k)" with no value.
    test::expectErrors({
        {"G 1 10 10 5 3 P 3 1 12 6 3", "Input error for P 3 in control", 1},
        {"G 1 10 10 5 3 P 3 1 11 7 3", "Input error for P 3 in control", 1},
        {"G 1 10 10 5 3 W 2 1 11", "Input error for W 2 in control", 1},
        {"G 1 10 12 5 1 W 6 11 0", "Error, for data set W 5, 11\n", 1},
        {"G 1 10 12 5 1 W 7 0 0 13 0 0", "Integer error, for data set W 7, 1\n", 1},
        {"G 1 10 12 5 1 W 4 3 1 6 1 2 1 2", "Input error for W 4 in control\nA-MWall(1).node = 6\n", 1},
        {"G 1 10 12 5 1 W 4 3 1 5 1 11 1 12", "Input error for W 4 in control\nB-MWall(1)\n", 1},
        {"G 1 10 12 5 1 W 4 3 1 5 1 10 1 13", "Input error for W 4 in control\nB-MWall(1)\n", 1},
        {"G 1 10 12 5 1 W 4 1 1 10 1 13 1 5", "Input error for W 4 in control\nB-MWall(1)\n", 1},
        {"G 1 10 12 5 1 W 4 2 1 12 1 10 1 6", "Input error for W 4 in control\nB-MWall(1)\n", 1},
        {"G 1 10 12 5 1 P 16 0 12 1 13", "Error reading P 16 data set\n", 1},
    });
}

TEST(KwpDataSets, BadValuesEndTheRunWithTheirMessage) {
    // The bounds show up against the accepted cases above. The sixth K 3 value may be 5 but not
    // 5.1. The first W 1 value passes at 40 but not at 0.5 or 180.5. W 2 counts from 0 to 327.
    test::expectErrors({
        {"K 2 2 0", "Input error for K 2 in control", 1},
        {"K 2 0 -1", "Input error for K 2 in control", 1},
        {"K 3 1 1 1 1 1 5.1", "Input error for K 3 in control", 1},
        {"K 3 -0.1 1 1 1 1 1", "Input error for K 3 in control", 1},
        {"K 3 1 1 1 1 1\nW 1 40 1 10", "Input error for K 3 in control", 1},
        {"K 4 1 1 1 201 1 1", "Input error for K 4 in control", 1},
        {"K 4 -1 1 1 1 1 1", "Input error for K 4 in control", 1},
        {"K 4 1 1 x", "Input error for K 4 in control: value 3 is not a number\n", 1},
        {"K 5 1 1 1 1 1 21", "Input error for K 5 in control", 1},
        {"K 6 101 1 1 1 1 1", "Input error for K 6 in control", 1},
        {"W 1 0.5 1 10", "Input error for W 1 in control", 1},
        {"W 1 180.5 1 10", "Input error for W 1 in control", 1},
        {"W 1 40 0 10", "Input error for W 1 in control", 1},
        {"W 1 40 1e16 10", "Input error for W 1 in control", 1},
        {"W 1 40 1 10001", "Input error for W 1 in control", 1},
        {"W 2 2 0 5", "Input error for W 2 in control", 1},
        {"W 2 2 5 301", "Input error for W 2 in control", 1},
        {"W 2 2 5 4", "Input error for W 2 in control", 1},
        {"W 2 -1", "Input error for W 2 in control\nThe number of lines must lie between 0 and 327\n", 1},
        {"W 2 328", "Input error for W 2 in control\nThe number of lines must lie between 0 and 327\n", 1},
        {"W 4 0 0 1 1 2 1 2", "Input error for W 4 in control\nMWall(1).dir = 0\n", 1},
        {"W 4 1 2 1 1 2 1 2", "Input error for W 4 in control\nMWall(1).posneg = 2\n", 1},
        {"W 4 1 0 1 0 2 1 2", "Input error for W 4 in control\nA-MWall(1)\n", 1},
        {"W 4 1 0 1 3 2 1 2", "Input error for W 4 in control\nA-MWall(1)\n", 1},
        {"W 4 1 0 1 1 2 0 2", "Input error for W 4 in control\nA-MWall(1)\n", 1},
        {"W 4 1 0 1 1 2 3 2", "Input error for W 4 in control\nA-MWall(1)\n", 1},
        {"W 4 1 0 0 1 2 1 2", "Input error for W 4 in control\nA-MWall(1).node = 0\n", 1},
        {"W 4 3 0 12 1 2 1 2", "Input error for W 4 in control\nA-MWall(1).node = 12\n", 1},
        {"W 4 1 0 1 1 2 1 2 W 4 4 0 1 1 2 1 2", "Input error for W 4 in control\nMWall(2).dir = 4\n", 1},
        {"W 4 1 0 1 1 2 1", "Input error for W 4 in control: value 7 is missing\n", 1},
        {"W 6 301 0", "Error, for data set W 5, 301\n", 1},
        {"W 6 -1 0", "Error, for data set W 5, -1\n", 1},
        {"W 6 0 301", "Error, for data set W 5, 0\n", 1},
        {"W 7 4 1 1 0 0", "Integer error, for data set W 7, 1\n", 1},
        {"W 7 0 301 1 0 0", "Integer error, for data set W 7, 1\n", 1},
        {"W 7 0 1 -1 0 0", "Integer error, for data set W 7, 1\n", 1},
        {"P 0", "Error in boogie file: data set P 0 does not exist\n\n", -1},
        {"P -3 1", "Error in boogie file: data set P -3 does not exist\n\n", -1},
        {"P 3 0 2 2 1", "Input error for P 3 in control", 1},
        {"P 3 1 -1 2 1", "Input error for P 3 in control", 1},
        {"P 3 1 302 2 1", "Input error for P 3 in control", 1},
        {"P 3 1 2 0 1", "Input error for P 3 in control", 1},
        {"P 3 1 2 13 1", "Input error for P 3 in control", 1},
        {"P 3 1 2 2 2", "Input error for P 3 in control", 1},
        {"P 3 1 2 2 -1", "Input error for P 3 in control", 1},
        {"P 4", "Input error for P 4 in control: value 1 is missing\n", 1},
        {"P 6 2 1", "Input error for P 6 in control", 1},
        {"P 6 1", "Input error for P 6 in control", 1},
        {"P 12 0 1 5", "Error 1 reading P 12 data set\n", 1},
        {"P 12 1 51", "Error 1 reading P 12 data set\n", 1},
        {"P 12 1", "Error 1 reading P 12 data set\n", 1},
        {"P 12 1 2 5 10001", "Error 2 reading P 12 data set\n", 1},
        {"P 12 1 2 0 5", "Error 2 reading P 12 data set\n", 1},
        {"P 12 1 2 5", "Error 2 reading P 12 data set\n", 1},
        {"P 13 -1 1 5", "Error 1 reading P 13 data set\n", 1},
        {"P 13 1 1 10001", "Error 2 reading P 13 data set\n", 1},
        {"P 14 -1", "Error reading P 14 data set\n", 1},
        {"P 14", "Error reading P 14 data set\n", 1},
        {"P 15 -1", "Error reading P 15 data set\n", 1},
        {"P 15", "Error reading P 15 data set\n", 1},
        {"P 16 -2 5 1 5", "Error reading P 16 data set\n", 1},
        {"P 16 1 302 1 5", "Error reading P 16 data set\n", 1},
        {"P 16 1 5 0 5", "Error reading P 16 data set\n", 1},
        {"P 16 1 5 1 302", "Error reading P 16 data set\n", 1},
        {"P 16 1 5 1", "Error reading P 16 data set\n", 1},
    });
}

TEST(KwpDataSets, TablesHoldTheirCapacityAndRefuseOneMore) {
    // Each line is read as many times as the given capacity and must be stored each time. One more
    // copy ends the run with the message, and the lambda reads back the count that was reached. W
    // 4 holds 29 records, W 6 holds 19999 and W 7 holds 199.
    test::expectCapacities({
        {"W 4 1 0 2 1 2 1 2\n", 29, "Input error for W 4 in control\nMWallNo = 30, too large\n", 1,
         [](const Parameters& p) { return p.MWallNo; }},
        {"W 6 1 1\n", 19999, "Error, too many W 6 data sets\n", 1,
         [](const Parameters& p) { return p.NoNoMovePoints; }},
        {"W 7 0 1 1 0.5 0.5\n", 199, "Error, too many W 7 data sets\n", 1,
         [](const Parameters& p) { return p.NoAttractions; }},
    });
}

TEST(KwpDataSets, FullListsAreAccepted) {
    // W 2 with the 327 lines its list holds, P 12 with 50 values.
    std::string w2 = "W 2 327";
    for (int k = 0; k < 327; ++k) w2 += " 7";
    std::string p12 = "P 12 1 50";
    // P 12 1 50 1 2 ... 50, so slot k holds k.
    for (int k = 1; k <= 50; ++k) p12 += " " + std::to_string(k);
    const auto out = readDataSetText(w2 + "\n" + p12 + "\n");
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_EQ(out.par.NoW2Lines, 327);
    // The lists are indexed from 1, so 327 and 50 are the last slots filled.
    EXPECT_EQ(out.par.W2Lines[327], 7);
    EXPECT_EQ(out.par.P12Data.Count, 50);
    EXPECT_EQ(out.par.P12Data.Values[50], 50);
}

}  // namespace
}  // namespace vemto
