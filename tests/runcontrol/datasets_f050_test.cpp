// Data sets F 50 to F 119 of "control": defaults, accepted values with their derived values,
// refused values with their messages, malformed input and the order rules between data sets.
#include <string>
#include <utility>
#include <vector>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::readDataSetText;

// ---------------------------------------------------------------------------------------------
// Defaults

TEST(DataSetsF050, WithoutTheseDataSetsEveryValueKeepsItsDefault) {
    const auto out = test::readControlText("no values given\n");
    // ASSERT rather than EXPECT: a non-zero code means the read failed, and checking every default
    // after a failed read would only produce a long run of misleading mismatches.
    ASSERT_FALSE(out.code);
    // The log must hold no message either, so leaving out every data set of this range is not
    // something the reader warns about.
    test::expectCleanLog(out.log);
    // A reference into out, which lives to the end of the test, so the large parameter block is
    // not copied.
    const Parameters& p = out.par;
    // Each row is a name, the value read and the expected default; integer fields are cast to
    // double so one list can hold them all. Several defaults tie in with later tests:
    // GridAlgorithm 11 with WetDryGridFlag 0 matches the {11, 0} row of the grid table,
    // OutputPeriods[0] is 0 here but 1000000 after an all-zero F 101, and MinDepth 0.001 is not
    // the same as MinDepths[1] 0.01 until F 86 or F 94 links them. WQComponentName[0][0] being 0
    // means the first name is empty.
    test::expectNamedValues({
        {"NoComponents", double(p.NoComponents), 0},
        {"CoriolisParam", p.CoriolisParam, 0},
        {"CoriolisParam2", p.CoriolisParam2, 0},
        {"CoriolisOn", double(p.CoriolisOn), 0},
        {"WindSpeed", p.WindSpeed, 0},
        {"WindDirX", p.WindDirX, 0},
        {"WindDirY", p.WindDirY, 0},
        {"ResidualPrintPeriod", double(p.ResidualPrintPeriod), 100},
        {"F53Param2", double(p.F53Param2), 100},
        {"F53Param3", double(p.F53Param3), 1},
        {"TimeoPeriod", double(p.TimeoPeriod), 1},
        {"ConvergenceLimit", p.ConvergenceLimit, 0.002},
        {"CriticalSlopeMode", double(p.CriticalSlopeMode), 0},
        {"CriticalSlope", p.CriticalSlope, 1.0},
        {"F58Param[1]", p.F58Param[1], 1},
        {"F58Param[2]", p.F58Param[2], 0},
        {"F58Param[3]", p.F58Param[3], 0},
        {"F58Param[4]", p.F58Param[4], 1},
        {"F58Param[5]", p.F58Param[5], 0.02},
        {"F58Param[6]", p.F58Param[6], 2.0},
        {"F58Param[7]", p.F58Param[7], 2.0},
        {"F58Param[8]", p.F58Param[8], 0},
        {"F58Param[9]", p.F58Param[9], 1.0},
        {"F58Param[10]", p.F58Param[10], 0},
        {"BedConcOption", double(p.BedConcOption), 0},
        {"F60Param2", double(p.F60Param2), 0},
        {"TimeWeighting", p.TimeWeighting, 0},
        {"TransientComponents", double(p.TransientComponents), 0},
        {"SecondOrderComponents", double(p.SecondOrderComponents), 0},
        {"EqScheme[8]", double(p.EqScheme[8]), 0},
        {"EqScheme[9]", double(p.EqScheme[9]), 0},
        {"GridAlgorithm", double(p.GridAlgorithm), 11},
        {"WetDryGridFlag", double(p.WetDryGridFlag), 0},
        {"MaxCeller", double(p.MaxCeller), 50000},
        {"MaxFlater", double(p.MaxFlater), 80000},
        {"MaxPoints", double(p.MaxPoints), 50000},
        {"MaxNestItems", double(p.MaxNestItems), 10000},
        {"MaxConnectSurfaces", double(p.MaxConnectSurfaces), 1000},
        {"NestWeight", p.NestWeight, 0},
        {"DensityFlowOn", double(p.DensityFlowOn), 0},
        {"WQComponentName[0][0]", double(p.WQComponentName[0][0]), 0},
        {"Hydrostatic", double(p.Hydrostatic), 0},
        {"DensityMethod", double(p.DensityMethod), 0},
        {"DensitySwitch", double(p.DensitySwitch), 0},
        {"CorrectionSwitch", double(p.CorrectionSwitch), 0},
        {"VerticalFromContinuity", double(p.VerticalFromContinuity), 0},
        {"FastGradientSwitch", double(p.FastGradientSwitch), 0},
        {"FaceFluxSwitch", double(p.FaceFluxSwitch), 0},
        {"InitFlowVariant", double(p.InitFlowVariant), 0},
        {"WallLawSides", double(p.WallLawSides), 0},
        {"TurbDensFlag", double(p.TurbDensFlag), 0},
        {"MinGamma", p.MinGamma, 0.001},
        {"WindDragFormula", double(p.WindDragFormula), 0},
        {"NoTransientTerm", double(p.NoTransientTerm), 0},
        {"WaterTemperature", p.WaterTemperature, 0},
        {"TempBuoyancyOn", double(p.TempBuoyancyOn), 0},
        {"DiffFactorHoriz", p.DiffFactorHoriz, 1.0},
        {"DiffFactorVert", p.DiffFactorVert, 1.0},
        {"DampingExponent", p.DampingExponent, 0},
        {"ConstDiffHoriz", p.ConstDiffHoriz, 1.0},
        {"ConstDiffVert", p.ConstDiffVert, 1.0},
        {"SlopeTransportMode", double(p.SlopeTransportMode), 0},
        {"SlopeTransportFactor", p.SlopeTransportFactor, 0.6},
        {"NoExtraBedFields", double(p.NoExtraBedFields), 0},
        {"NoSizes", double(p.NoSizes), 1},
        {"TimeiLength", double(p.TimeiLength), 200},
        {"DampingCoeffs[1]", p.DampingCoeffs[1], -0.5},
        {"DampingCoeffs[2]", p.DampingCoeffs[2], 10.0},
        {"DampingCoeffs[3]", p.DampingCoeffs[3], -1.5},
        {"DampingCoeffs[4]", p.DampingCoeffs[4], 3.33},
        {"BedLoadCoeff[1]", p.BedLoadCoeff[1], 0.053},
        {"BedLoadCoeff[2]", p.BedLoadCoeff[2], 2.1},
        {"BedLoadCoeff[3]", p.BedLoadCoeff[3], 0.3},
        {"BedLoadCoeff[4]", p.BedLoadCoeff[4], 1.5},
        {"SedFormulaNo", double(p.SedFormulaNo), 0},
        {"NoContinuityCheck", double(p.NoContinuityCheck), 0},
        {"MinDepth", p.MinDepth, 0.001},
        {"CellCountExponent", p.CellCountExponent, 0.6},
        {"MaxGamma", p.MaxGamma, 1000.0},
        {"LevelFactor89", p.LevelFactor89, 0.5},
        {"BedRoughnessMode", double(p.BedRoughnessMode), 0},
        {"iPres", double(p.iPres), 0},
        {"jPres", double(p.jPres), 0},
        {"ShallowWallOption", double(p.ShallowWallOption), 0},
        {"FroudeLimit", p.FroudeLimit, 1.0},
        {"FroudeLimitOn", double(p.FroudeLimitOn), 0},
        {"MinDepths[0]", p.MinDepths[0], -0.001},
        {"MinDepths[1]", p.MinDepths[1], 0.01},
        {"F95Param1", p.F95Param1, 0.5},
        {"F95Param2", p.F95Param2, 0.2},
        {"WindTurbOption", double(p.WindTurbOption), 0},
        {"BlockCorrectionMode", double(p.BlockCorrectionMode), 0},
        {"GridUpdateInterval", double(p.GridUpdateInterval), 1},
        {"OutputPeriods[0]", double(p.OutputPeriods[0]), 0},
        {"OutputPeriods[1]", double(p.OutputPeriods[1]), 0},
        {"OutputPeriods[2]", double(p.OutputPeriods[2]), 0},
        {"OutputPeriods[3]", double(p.OutputPeriods[3]), 0},
        {"OutputPeriods[4]", double(p.OutputPeriods[4]), 0},
        {"MinDepthRule", double(p.MinDepthRule), 0},
        {"RoughnessOption", double(p.RoughnessOption), 0},
        {"IsolatedCellAp", double(p.IsolatedCellAp), 0},
        {"SurfUpdatePeriod", double(p.SurfUpdatePeriod), 10},
        {"ActiveLayerThickness", p.ActiveLayerThickness, -1.0},
        {"SlopeCorrParam[1]", p.SlopeCorrParam[1], 1.23},
        {"SlopeCorrParam[2]", p.SlopeCorrParam[2], 0.78},
        {"SlopeCorrParam[3]", p.SlopeCorrParam[3], 0.2},
        {"SuspFactorLimits[1]", p.SuspFactorLimits[1], 2.0},
        {"SuspFactorLimits[2]", p.SuspFactorLimits[2], 0.01},
        {"SedFormulaDll", double(p.SedFormulaDll), 0},
        {"WaterLevelFromKoordina", double(p.WaterLevelFromKoordina), 0},
        {"FluxInterpOption", double(p.FluxInterpOption), 0},
        {"FluxOptionSaved", double(p.FluxOptionSaved), 0},
        {"PressureGradType", double(p.PressureGradType), 0},
        {"VegetationOption", double(p.VegetationOption), 0},
        {"SurfDllOption", double(p.SurfDllOption), 0},
    });
}

// ---------------------------------------------------------------------------------------------
// Accepted data sets

std::string name0(const Parameters& p) { return std::string(p.WQComponentName[0].data()); }

// Each text is read on its own, sometimes after a listed earlier line, and only the fields its
// data set touches are checked. The refused test below holds the out-of-range values for the same
// data sets, so most values here sit on or inside those limits; the comments give the edge each
// case shows.
TEST(DataSetsF050, AcceptedDataSetsStoreTheirValuesAndEffects) {
    // Each entry pairs control text with a lambda that checks the Parameters read from that text.
    // Values are compared with EXPECT_EQ even for doubles, because the same decimal literal in the
    // text and in the test gives the same double.
    test::expectAcceptedCases({
        {"F 50 10\n", [](const Parameters& p) { EXPECT_EQ(p.NoComponents, 10); }},
        {"F 51 -2.0\n",
         [](const Parameters& p) {
             // -2.0 is accepted while -2.1 and 2.1 are refused, so the Coriolis value may reach a
             // magnitude of 2 in either sign.
             EXPECT_EQ(p.CoriolisParam, -2.0);
             // CoriolisOn does not appear in the text: reading F 51 switches it from its default 0
             // to 1.
             EXPECT_EQ(p.CoriolisOn, 1);
         }},
        {"F 52 5 1 -1\n",
         [](const Parameters& p) {
             // Three values, a speed and then two direction parts. Two values are refused, and so
             // are a speed of 0 with direction 1 1, a speed of 1001 with direction 0 0, and the
             // direction 1.5 -0.6.
             EXPECT_EQ(p.WindSpeed, 5.0);
             EXPECT_EQ(p.WindDirX, 1.0);
             EXPECT_EQ(p.WindDirY, -1.0);
         }},
        {"F 53 10 0 2 5\n",
         [](const Parameters& p) {
             // Four values stored in order. The second may be 0, while 0 in the first, third or
             // fourth place is refused, and three values alone are not enough.
             EXPECT_EQ(p.ResidualPrintPeriod, 10);
             EXPECT_EQ(p.F53Param2, 0);
             EXPECT_EQ(p.F53Param3, 2);
             EXPECT_EQ(p.TimeoPeriod, 5);
         }},
        {"F 54 0\n", [](const Parameters& p) { EXPECT_EQ(p.ConvergenceLimit, 0.0); }},
        {"F 56 200 50\n",
         [](const Parameters& p) {
             // A mode of 200 is accepted, so it is not held to a small range; -1 is refused. A
             // slope of 50 is accepted while 51 and 0.001 are refused.
             EXPECT_EQ(p.CriticalSlopeMode, 200);
             EXPECT_EQ(p.CriticalSlope, 50.0);
         }},
        {"F 58 0 1 1 0 0.05 5 0 -0.0001 5 3\n",
         [](const Parameters& p) {
             // expected[0] pads the array so that expected[i] lines up with F58Param[i]; it is
             // never compared. The eighth value -0.0001 passes although -0.001 is refused, and 5
             // passes as the sixth and ninth value while 6 is refused in both places.
             const double expected[] = {0, 0, 1, 1, 0, 0.05, 5, 0, -0.0001, 5, 3};
             // The loop starts at 1 because the ten values fill F58Param from index 1; streaming i
             // names the element that failed.
             for (std::size_t i = 1; i <= 10; ++i) EXPECT_EQ(p.F58Param[i], expected[i]) << i;
         }},
        {"F 60 1 10\n",
         [](const Parameters& p) {
             // BedConcOption 1 is the setting an earlier F 60 must give before F 110 is accepted.
             // Both values are refused at -1 and at 11, so 10 is the highest shown to pass.
             EXPECT_EQ(p.BedConcOption, 1);
             EXPECT_EQ(p.F60Param2, 10);
         }},
        {"F 61 0.5\n", [](const Parameters& p) { EXPECT_EQ(p.TimeWeighting, 0.5); }},
        {"F 62 1\n", [](const Parameters& p) { EXPECT_EQ(p.TransientComponents, 1); }},
        {"F 63 1\n",
         [](const Parameters& p) {
             // F 63 with 1 sets more than its own field: it also sets EqScheme entries 8 and 9 to
             // 1.
             EXPECT_EQ(p.SecondOrderComponents, 1);
             // Walking the whole array means a 1 anywhere except entries 8 and 9 fails too;
             // streaming e names the entry.
             for (std::size_t e = 0; e < p.EqScheme.size(); ++e)
                 EXPECT_EQ(p.EqScheme[e], e == 8 || e == 9 ? 1 : 0) << e;
         }},
        {"F 63 2\n",
         [](const Parameters& p) {
             // With 2, EqScheme[8] stays at 0, so among the cases shown only the value 1 sets
             // those entries. 11 and -1 are refused.
             EXPECT_EQ(p.SecondOrderComponents, 2);
             EXPECT_EQ(p.EqScheme[8], 0);
         }},
        {"F 65 1000 2000 3000 0 1\n",
         [](const Parameters& p) {
             // The first three values are capacities, stored as given. A text with 1 6 6 for them
             // passes, while 0 as the first or 5 as the second is refused as too low.
             EXPECT_EQ(p.MaxCeller, 1000);
             EXPECT_EQ(p.MaxFlater, 2000);
             EXPECT_EQ(p.MaxPoints, 3000);
             // The fourth and fifth values are raised: 0 and 1 both end up as 2.
             EXPECT_EQ(p.MaxNestItems, 2);
             EXPECT_EQ(p.MaxConnectSurfaces, 2);
         }},
        {"F 65 1 6 6 3 -4\n",
         [](const Parameters& p) {
             // 3 is kept as given and -4 becomes 2, so in these cases a value below 2 is raised to
             // 2 instead of being refused.
             EXPECT_EQ(p.MaxNestItems, 3);
             EXPECT_EQ(p.MaxConnectSurfaces, 2);
         }},
        {"F 66 1.0\n", [](const Parameters& p) { EXPECT_EQ(p.NestWeight, 1.0); }},
        {"F 67 1\n",
         [](const Parameters& p) {
             // F 67 with 1 also raises NoComponents from its default 0 to 1 and writes the first
             // component name.
             EXPECT_EQ(p.DensityFlowOn, 1);
             EXPECT_EQ(p.NoComponents, 1);
             // name0 reads up to the first NUL, so the comparison includes the trailing blanks:
             // the name is stored as Temperature followed by eight blanks, nineteen characters in
             // all.
             EXPECT_EQ(name0(p), "Temperature        ");
         }},
        {"F 50 3\nF 67 1\n",
         [](const Parameters& p) {
             // An earlier F 50 3 is not lowered to 1 by F 67, yet the name is still written into
             // slot 0.
             EXPECT_EQ(p.NoComponents, 3);
             EXPECT_EQ(name0(p), "Temperature        ");
         }},
        {"F 67 0\n",
         [](const Parameters& p) {
             // With 0 nothing is written: the count and the first name keep their defaults.
             EXPECT_EQ(p.NoComponents, 0);
             EXPECT_EQ(name0(p), "");
         }},
        {"F 68 10\n", [](const Parameters& p) { EXPECT_EQ(p.Hydrostatic, 10); }},
        {"F 69 1 2 3 4 5 6 7\n",
         [](const Parameters& p) {
             // Seven values go to seven fields in order; six values are refused.
             EXPECT_EQ(p.DensityMethod, 1);
             EXPECT_EQ(p.DensitySwitch, 2);
             EXPECT_EQ(p.CorrectionSwitch, 3);
             EXPECT_EQ(p.VerticalFromContinuity, 4);
             EXPECT_EQ(p.FastGradientSwitch, 5);
             EXPECT_EQ(p.FaceFluxSwitch, 6);
             EXPECT_EQ(p.InitFlowVariant, 7);
         }},
        {"F 70 3\n", [](const Parameters& p) { EXPECT_EQ(p.WallLawSides, 3); }},
        {"F 71 100\n", [](const Parameters& p) { EXPECT_EQ(p.TurbDensFlag, 100); }},
        {"F 72 100\n", [](const Parameters& p) { EXPECT_EQ(p.MinGamma, 100.0); }},
        {"F 73 2\n", [](const Parameters& p) { EXPECT_EQ(p.WindDragFormula, 2); }},
        {"F 74 2\n", [](const Parameters& p) { EXPECT_EQ(p.NoTransientTerm, 2); }},
        {"F 75 -0.5\n",
         [](const Parameters& p) {
             // -0.5 is the lowest shown to pass, since -0.6 is refused, as is 40.1. Giving any
             // temperature turns TempBuoyancyOn on.
             EXPECT_EQ(p.WaterTemperature, -0.5);
             EXPECT_EQ(p.TempBuoyancyOn, 1);
         }},
        {"F 76 1000 0 1\n",
         [](const Parameters& p) {
             // 1000 is the highest horizontal factor shown to pass (1001 is refused for either
             // factor). A vertical factor of 0 passes, and the exponent may be 1 but not 1.1 or
             // -1.
             EXPECT_EQ(p.DiffFactorHoriz, 1000.0);
             EXPECT_EQ(p.DiffFactorVert, 0.0);
             EXPECT_EQ(p.DampingExponent, 1.0);
         }},
        {"F 77 0 5\n",
         [](const Parameters& p) {
             // Both constants may be 0; only negative values and a single value are refused in the
             // cases shown.
             EXPECT_EQ(p.ConstDiffHoriz, 0.0);
             EXPECT_EQ(p.ConstDiffVert, 5.0);
         }},
        {"F 78 3 -1.0\n",
         [](const Parameters& p) {
             // A factor of -1.0 passes, so no lower bound on the factor shows here; a mode of -1
             // and a single value are refused.
             EXPECT_EQ(p.SlopeTransportMode, 3);
             EXPECT_EQ(p.SlopeTransportFactor, -1.0);
         }},
        {"F 79 10 50\n",
         [](const Parameters& p) {
             // 10 extra bed fields and 50 sizes both pass, while 11 and 51 are refused.
             EXPECT_EQ(p.NoExtraBedFields, 10);
             EXPECT_EQ(p.NoSizes, 50);
         }},
        {"F 80 1.5 0.2\n",
         [](const Parameters& p) {
             // F 80 writes the same CoriolisParam as F 51 and also turns CoriolisOn on; the
             // file-order test shows that whichever line comes later wins.
             EXPECT_EQ(p.CoriolisParam, 1.5);
             EXPECT_EQ(p.CoriolisParam2, 0.2);
             EXPECT_EQ(p.CoriolisOn, 1);
         }},
        {"F 81 1\n", [](const Parameters& p) { EXPECT_EQ(p.TimeiLength, 1); }},
        {"F 82 0 0 0 0\n",
         [](const Parameters& p) {
             // All four may be 0, although 0.1 for the first or third and -1 for the second or
             // fourth are refused, so zero is the edge for each.
             for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(p.DampingCoeffs[i], 0.0);
         }},
        {"F 83 1 2 3 -4\n",
         [](const Parameters& p) {
             // No range is shown for these four coefficients; a negative value passes, and only
             // three values are refused.
             EXPECT_EQ(p.BedLoadCoeff[1], 1.0);
             EXPECT_EQ(p.BedLoadCoeff[4], -4.0);
         }},
        {"F 84 7\n", [](const Parameters& p) { EXPECT_EQ(p.SedFormulaNo, 7); }},
        {"F 85 1\n", [](const Parameters& p) { EXPECT_EQ(p.NoContinuityCheck, 1); }},
        {"F 86 0.4\n",
         [](const Parameters& p) {
             // MinDepth and MinDepths[1] both take the given value.
             EXPECT_EQ(p.MinDepth, 0.4);
             // MinDepths[0] is not in the text but derived from 0.4, giving 0.1, so it is compared
             // within a few units in the last place rather than bit for bit.
             EXPECT_DOUBLE_EQ(p.MinDepths[0], 0.1);
             EXPECT_EQ(p.MinDepths[1], 0.4);
         }},
        {"F 87 10\n", [](const Parameters& p) { EXPECT_EQ(p.CellCountExponent, 10.0); }},
        {"F 88 0\n", [](const Parameters& p) { EXPECT_EQ(p.MaxGamma, 0.0); }},
        {"F 89 0.001\n", [](const Parameters& p) { EXPECT_EQ(p.LevelFactor89, 0.001); }},
        {"F 90 10\n", [](const Parameters& p) { EXPECT_EQ(p.BedRoughnessMode, 10); }},
        {"F 91 5 7\n",
         [](const Parameters& p) {
             // The two indices are stored as given; -1 in either place and a single value are
             // refused.
             EXPECT_EQ(p.iPres, 5);
             EXPECT_EQ(p.jPres, 7);
         }},
        {"F 92 1\n", [](const Parameters& p) { EXPECT_EQ(p.ShallowWallOption, 1); }},
        {"F 93 0\n",
         [](const Parameters& p) {
             // A limit of 0 passes, and reading F 93 switches the limit on whatever its value; -1
             // and 1001 are refused.
             EXPECT_EQ(p.FroudeLimit, 0.0);
             EXPECT_EQ(p.FroudeLimitOn, 1);
         }},
        {"F 94 -5 0\n",
         [](const Parameters& p) {
             // The first depth may be negative, while a negative second one is refused. MinDepth
             // follows the second value, here 0.
             EXPECT_EQ(p.MinDepths[0], -5.0);
             EXPECT_EQ(p.MinDepths[1], 0.0);
             EXPECT_EQ(p.MinDepth, 0.0);
         }},
        {"F 95 0 0\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.F95Param1, 0.0);
             EXPECT_EQ(p.F95Param2, 0.0);
             // Reading F 95 moves ShallowWallOption from its default 0 to 2; the file-order test
             // shows when an F 92 keeps it from doing so.
             EXPECT_EQ(p.ShallowWallOption, 2);
         }},
        {"F 96 1\n", [](const Parameters& p) { EXPECT_EQ(p.WindTurbOption, 1); }},
        {"F 98 3\n", [](const Parameters& p) { EXPECT_EQ(p.BlockCorrectionMode, 3); }},
        {"F 99 1\n", [](const Parameters& p) { EXPECT_EQ(p.GridUpdateInterval, 1); }},
        {"F 101 0 40 -5 10\n",
         [](const Parameters& p) {
             // The four values go to OutputPeriods[1] to [4], and [0] is derived from them: from 0
             // 40 -5 10 it becomes 10, from 7 0 0 0 it becomes 7, and with no positive period it
             // becomes 1000000.
             EXPECT_EQ(p.OutputPeriods[0], 10);
             EXPECT_EQ(p.OutputPeriods[1], 0);
             EXPECT_EQ(p.OutputPeriods[2], 40);
             EXPECT_EQ(p.OutputPeriods[3], -5);
             EXPECT_EQ(p.OutputPeriods[4], 10);
         }},
        {"F 101 0 0 0 0\n", [](const Parameters& p) { EXPECT_EQ(p.OutputPeriods[0], 1000000); }},
        {"F 101 7 0 0 0\n", [](const Parameters& p) { EXPECT_EQ(p.OutputPeriods[0], 7); }},
        {"F 102 4\n", [](const Parameters& p) { EXPECT_EQ(p.MinDepthRule, 4); }},
        {"F 103 1\n", [](const Parameters& p) { EXPECT_EQ(p.RoughnessOption, 1); }},
        {"F 104 2\n", [](const Parameters& p) { EXPECT_EQ(p.IsolatedCellAp, 2); }},
        {"F 105 1\n", [](const Parameters& p) { EXPECT_EQ(p.SurfUpdatePeriod, 1); }},
        {"F 106 -0.5\n", [](const Parameters& p) { EXPECT_EQ(p.ActiveLayerThickness, -0.5); }},
        {"F 106 100000\n", [](const Parameters& p) { EXPECT_EQ(p.ActiveLayerThickness, 100000.0); }},
        {"F 109 0 0 1\n",
         [](const Parameters& p) {
             // The third value may be 1 but not 1.1; the first two may be 0 but not -1.
             EXPECT_EQ(p.SlopeCorrParam[1], 0.0);
             EXPECT_EQ(p.SlopeCorrParam[3], 1.0);
         }},
        {"F 60 1 0\nF 110 0 1\n",
         [](const Parameters& p) {
             // The F 60 line with 1 must come first. A lower limit of 0 and an upper limit of 1
             // pass, while 1.1 and -0.1 as the upper limit are refused.
             EXPECT_EQ(p.SuspFactorLimits[1], 0.0);
             EXPECT_EQ(p.SuspFactorLimits[2], 1.0);
         }},
        {"F 111 1\n", [](const Parameters& p) { EXPECT_EQ(p.SedFormulaDll, 1); }},
        {"F 112 100\n", [](const Parameters& p) { EXPECT_EQ(p.WaterLevelFromKoordina, 100); }},
        {"F 113 7\n",
         [](const Parameters& p) {
             // The one value is written to both fields, so both are checked.
             EXPECT_EQ(p.FluxInterpOption, 7);
             EXPECT_EQ(p.FluxOptionSaved, 7);
         }},
        {"F 114 100\n", [](const Parameters& p) { EXPECT_EQ(p.PressureGradType, 100); }},
        {"F 115 500\n", [](const Parameters& p) { EXPECT_EQ(p.VegetationOption, 500); }},
        {"F 116 12\n", [](const Parameters& p) { EXPECT_EQ(p.SurfDllOption, 12); }},
        // Numbers without a data set: their values are passed over.
        {"F 55 1 2\nF 57 3\nF 59 4\nF 97 -1\nF 100 5\nF 107 6\nF 108 7\nF 117 8\nF 118 9\nF 119 4\nF 50 2\n",
         [](const Parameters& p) {
             // None of these lines stops the read: the final F 50 2 is still applied.
             EXPECT_EQ(p.NoComponents, 2);
             // GridAlgorithm keeps its default 11, so none of the passed-over values reached the F
             // 64 field.
             EXPECT_EQ(p.GridAlgorithm, 11);
         }},
    });
}

// The flag is not a range test on the algorithm number: the table below lists for each accepted
// algorithm whether WetDryGridFlag becomes 1 or 0.
TEST(DataSetsF050, GridAlgorithmSetsTheWetDryFlag) {
    // Pairs of algorithm number and expected flag; 0 and 500 are the ends of the accepted range,
    // since -1 and 501 are refused.
    const std::vector<std::pair<int, int>> cases = {
        {0, 1},  {1, 1},  {3, 0},  {4, 0},  {5, 1},  {8, 0},  {10, 0}, {11, 0}, {12, 0}, {13, 0},
        {14, 1}, {33, 0}, {34, 1}, {38, 0}, {39, 1}, {99, 1}, {100, 0}, {250, 0}, {500, 0}};
    for (auto [algorithm, flag] : cases) {
        // Each number is read alone, so the flag can only come from this one F 64 line.
        const auto out = readDataSetText("F 64 " + std::to_string(algorithm) + "\n");
        // ASSERT stops the test at the first refused number, since its flag would mean nothing;
        // streaming the number names the case.
        ASSERT_FALSE(out.code) << algorithm;
        EXPECT_EQ(out.par.GridAlgorithm, algorithm);
        EXPECT_EQ(out.par.WetDryGridFlag, flag) << algorithm;
    }
}

// ---------------------------------------------------------------------------------------------
// Refused data sets

// Each refused data set ends the run with exit code 1.
TEST(DataSetsF050, RefusedDataSetsEndTheRunWithTheirMessage) {
    // Each entry pairs text with the message it must produce. Most messages only name the data
    // set; F 65 adds which test failed, and F 65 50000 80000 5 reports too low numbers rather than
    // the count, so the capacities are checked first. F 68 followed by F 50 1 is refused as F 68,
    // so the next line does not supply its value.
    test::expectErrors({
        {"F 50 -1\n", "Error for F 50 in control"},
        {"F 50 11\n", "Error for F 50 in control"},
        {"F 51 2.1\n", "Error for F 51 in control"},
        {"F 51 -2.1\n", "Error for F 51 in control"},
        {"F 52 5 1\n", "Error for F 52 in control"},
        {"F 52 5 1.5 -0.6\n", "Error for F 52 in control"},
        {"F 52 0 1 1\n", "Error for F 52 in control"},
        {"F 52 1001 0 0\n", "Error for F 52 in control"},
        {"F 53 10 100 1\n", "Error for F 53 in control"},
        {"F 53 0 100 1 1\n", "Error for F 53 in control"},
        {"F 53 10 100 0 1\n", "Error for F 53 in control"},
        {"F 53 10 100 1 0\n", "Error for F 53 in control"},
        {"F 54 -0.1\n", "Error for F 54 in control"},
        {"F 56 1\n", "Error for F 56 in control"},
        {"F 56 -1 1\n", "Error for F 56 in control"},
        {"F 56 0 0.001\n", "Error for F 56 in control"},
        {"F 56 0 51\n", "Error for F 56 in control"},
        // F 58: one case per test, each breaking one element of a valid set.
        {"F 58 1 0 0 1 -1 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 6 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 6 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 -1 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 -1 0 1 0\n", "Error for F 58 in control"},
        {"F 58 2 0 0 1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 -1 0 0 1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 2 0 1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 -1 0 1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 2 6 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 2 -0.001 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 2 0 -0.001 0\n", "Error for F 58 in control"},
        {"F 58 1 0 2 1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 -1 1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 2 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 -1 0.02 2 2 0 1 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 2 0 6 0\n", "Error for F 58 in control"},
        {"F 58 1 0 0 1 0.02 2 2 0 1 -1\n", "Error for F 58 in control"},
        {"F 60 1\n", "Error for F 60 in control"},
        {"F 60 -1 0\n", "Error for F 60 in control"},
        {"F 60 11 0\n", "Error for F 60 in control"},
        {"F 60 0 11\n", "Error for F 60 in control"},
        {"F 60 0 -1\n", "Error for F 60 in control"},
        {"F 61 1.1\n", "Error for F 61 in control"},
        {"F 61 -0.1\n", "Error for F 61 in control"},
        {"F 61 nan\n", "Error for F 61 in control"},
        {"F 62 2\n", "Error for F 62 in control"},
        {"F 62 -1\n", "Error for F 62 in control"},
        {"F 63 11\n", "Error for F 63 in control"},
        {"F 63 -1\n", "Error for F 63 in control"},
        {"F 64 501\n", "Error for F 64 in control"},
        {"F 64 -1\n", "Error for F 64 in control"},
        {"F 64 x\n", "Error for F 64 in control"},
        // F 65: the capacity test comes before the count test.
        {"F 65 50000 80000 5\n", "Error for F 65 in control: too low numbers"},
        {"F 65 0 80000 50000 1 1\n", "Error for F 65 in control: too low numbers"},
        {"F 65 50000 5 50000 1 1\n", "Error for F 65 in control: too low numbers"},
        {"F 65 50000 80000 50000\n", "Error for F 65 in control: Have only read 3 numbers."},
        {"F 65 50000 80000 50000 10 x\n", "Error for F 65 in control: Have only read 4 numbers."},
        {"F 65\n", "Error for F 65 in control: Have only read 0 numbers."},
        {"F 66 1.1\n", "Error for F 66 in control"},
        {"F 66 -0.1\n", "Error for F 66 in control"},
        {"F 67 2\n", "Error for F 67 in control"},
        {"F 67 -1\n", "Error for F 67 in control"},
        {"F 68 11\n", "Error for F 68 in control"},
        {"F 68 -1\n", "Error for F 68 in control"},
        {"F 68\nF 50 1\n", "Error for F 68 in control"},
        {"F 69 1 2 3 4 5 6\n", "Error for F 69 in control"},
        {"F 70 -1\n", "Error for F 70 in control"},
        {"F 70 101\n", "Error for F 70 in control"},
        {"F 71 -1\n", "Error for F 71 in control"},
        {"F 71 101\n", "Error for F 71 in control"},
        {"F 72 -0.1\n", "Error for F 72 in control"},
        {"F 72 101\n", "Error for F 72 in control"},
        {"F 73 -1\n", "Error for F 73 in control"},
        {"F 73 101\n", "Error for F 73 in control"},
        {"F 74 -1\n", "Error for F 74 in control"},
        {"F 74 3\n", "Error for F 74 in control"},
        {"F 75 -0.6\n", "Error for F 75 in control"},
        {"F 75 40.1\n", "Error for F 75 in control"},
        {"F 76 1 1\n", "Error for F 76 in control"},
        {"F 76 -1 1 0\n", "Error for F 76 in control"},
        {"F 76 1 -1 0\n", "Error for F 76 in control"},
        {"F 76 1 1 -1\n", "Error for F 76 in control"},
        {"F 76 1001 1 0\n", "Error for F 76 in control"},
        {"F 76 1 1001 0\n", "Error for F 76 in control"},
        {"F 76 1 1 1.1\n", "Error for F 76 in control"},
        {"F 77 1\n", "Error for F 77 in control"},
        {"F 77 -1 1\n", "Error for F 77 in control"},
        {"F 77 1 -1\n", "Error for F 77 in control"},
        {"F 78 1\n", "Error for F 78 in control"},
        {"F 78 -1 0.6\n", "Error for F 78 in control"},
        {"F 79 3\n", "Error for F 79 in control"},
        {"F 79 -1 1\n", "Error for F 79 in control"},
        {"F 79 11 1\n", "Error for F 79 in control"},
        {"F 79 0 -1\n", "Error for F 79 in control"},
        {"F 79 0 51\n", "Error for F 79 in control"},
        {"F 80 1\n", "Error for F 80 in control"},
        {"F 80 1 -0.1\n", "Error for F 80 in control"},
        {"F 80 -2.1 0\n", "Error for F 80 in control"},
        {"F 81 0\n", "Error for F 81 in control"},
        {"F 82 -0.5 10 -1.5\n", "Error for F 82 in control"},
        {"F 82 0.1 10 -1.5 3\n", "Error for F 82 in control"},
        {"F 82 -0.5 -1 -1.5 3\n", "Error for F 82 in control"},
        {"F 82 -0.5 10 0.1 3\n", "Error for F 82 in control"},
        {"F 82 -0.5 10 -1.5 -1\n", "Error for F 82 in control"},
        {"F 83 1 2 3\n", "Error for F 83 in control"},
        {"F 84 -1\n", "Error for F 84 in control"},
        {"F 85 -1\n", "Error for F 85 in control"},
        {"F 86 -0.1\n", "Error for F 86 in control"},
        {"F 86 10.1\n", "Error for F 86 in control"},
        {"F 87 -1\n", "Error for F 87 in control"},
        {"F 87 11\n", "Error for F 87 in control"},
        {"F 88 -1\n", "Error for F 88 in control"},
        {"F 89 0.0005\n", "Error for F 89 in control"},
        {"F 89 1.1\n", "Error for F 89 in control"},
        {"F 90 -1\n", "Error for F 90 in control"},
        {"F 90 11\n", "Error for F 90 in control"},
        {"F 91 1\n", "Error for F 91 in control"},
        {"F 91 -1 0\n", "Error for F 91 in control"},
        {"F 91 0 -1\n", "Error for F 91 in control"},
        {"F 92 -1\n", "Error for F 92 in control"},
        {"F 93 -1\n", "Error for F 93 in control"},
        {"F 93 1001\n", "Error for F 93 in control"},
        {"F 94 0.1\n", "Error for F 94 in control"},
        {"F 94 0.1 -0.1\n", "Error for F 94 in control"},
        {"F 95 1\n", "Error for F 95 in control"},
        {"F 95 -1 0\n", "Error for F 95 in control"},
        {"F 95 0 -1\n", "Error for F 95 in control"},
        {"F 96 -1\n", "Error for F 96 in control"},
        {"F 98 -1\n", "Error for F 98 in control"},
        {"F 99 0\n", "Error for F 99 in control"},
        {"F 101 1 2 3\n", "Error for F 101 in control"},
        {"F 102 -1\n", "Error for F 102 in control"},
        {"F 103 -1\n", "Error for F 103 in control"},
        {"F 104 -1\n", "Error for F 104 in control"},
        {"F 105 0\n", "Error for F 105 in control"},
        {"F 106 0\n", "Error for F 106 in control"},
        {"F 106 200000\n", "Error for F 106 in control"},
        {"F 106 -200000\n", "Error for F 106 in control"},
        {"F 106 1e-11\n", "Error for F 106 in control"},
        {"F 109 1 1\n", "Error for F 109 in control"},
        {"F 109 -1 1 0.5\n", "Error for F 109 in control"},
        {"F 109 1 -1 0.5\n", "Error for F 109 in control"},
        {"F 109 1 1 -0.1\n", "Error for F 109 in control"},
        {"F 109 1 1 1.1\n", "Error for F 109 in control"},
        // F 110 needs the bed-concentration option 1 of an earlier F 60.
        {"F 110 2.0 0.01\n", "Error for F 110 in control"},
        {"F 60 2 0\nF 110 2.0 0.01\n", "Error for F 110 in control"},
        {"F 110 2.0 0.01\nF 60 1 0\n", "Error for F 110 in control"},
        {"F 60 1 0\nF 110 2\n", "Error for F 110 in control"},
        {"F 60 1 0\nF 110 -1 0.5\n", "Error for F 110 in control"},
        {"F 60 1 0\nF 110 1 1.1\n", "Error for F 110 in control"},
        {"F 60 1 0\nF 110 1 -0.1\n", "Error for F 110 in control"},
        {"F 111 -1\n", "Error for F 111 in control"},
        {"F 111 2\n", "Error for F 111 in control"},
        {"F 111 x\n", "Error for F 111 in control"},
        {"F 112 -1\n", "Error for F 112 in control"},
        {"F 112 101\n", "Error for F 112 in control"},
        {"F 113 -1\n", "Error for F 113 in control"},
        {"F 113 101\n", "Error for F 113 in control"},
        {"F 114 -1\n", "Error for F 114 in control"},
        {"F 114 101\n", "Error for F 114 in control"},
        {"F 115 -1\n", "Error for F 115 in control"},
        {"F 115 501\n", "Error for F 115 in control"},
        {"F 116 -1\n", "Error for F 116 in control"},
        {"F 116 --3\n", "Error for F 116 in control"},
    });
}

// Data sets without a count test: a value that is missing or not a plain number gets the
// reader's message and exit code 1.
TEST(DataSetsF050, MalformedValuesWithoutACountTestGetTheReadersMessage) {
    // The reader's message gives the 1-based position of the bad value and ends with a newline. F
    // 58 with nine values reports value 10 as missing, so values are not taken from the next line,
    // and F 62 with no newline shows that the end of the text also counts as missing. nan, inf,
    // --3 and 1e are not plain numbers here; F 61 nan, F 111 x and F 116 --3 instead get their
    // data set's own message.
    test::expectErrors({
        {"F 50 nan\n", "Input error for F 50 in control: value 1 is not a number\n"},
        {"F 51 --3\n", "Input error for F 51 in control: value 1 is not a number\n"},
        {"F 54 1e\n", "Input error for F 54 in control: value 1 is not a number\n"},
        {"F 58 1 0 0 1 0.02 2 2 0 1\nF 50 1\n", "Input error for F 58 in control: value 10 is missing\n"},
        {"F 58 1 0 0 x\n", "Input error for F 58 in control: value 4 is not a number\n"},
        {"F 62", "Input error for F 62 in control: value 1 is missing\n"},
        {"F 66 inf\n", "Input error for F 66 in control: value 1 is not a number\n"},
    });
}

// ---------------------------------------------------------------------------------------------
// File order

TEST(DataSetsF050, DataSetsThatShareValuesFollowFileOrder) {
    // Each case reads two or three lines that write the same fields, and the check shows which
    // line's value is kept.
    test::expectAcceptedCases({
        // F 86 sets both depths; a later F 94 overrides them and the minimum depth.
        {"F 86 0.4\nF 94 0.02 0.3\n",
         [](const Parameters& p) {
             // F 94 after F 86 replaces both depths and also sets MinDepth from its second value.
             EXPECT_EQ(p.MinDepths[0], 0.02);
             EXPECT_EQ(p.MinDepths[1], 0.3);
             EXPECT_EQ(p.MinDepth, 0.3);
         }},
        {"F 94 0.02 0.3\nF 86 0.4\n",
         [](const Parameters& p) {
             // In the reverse order F 86 derives MinDepths[0] from 0.4 again, so F 94's 0.02 is
             // lost and the derived 0.1 is compared within a few units in the last place.
             EXPECT_DOUBLE_EQ(p.MinDepths[0], 0.1);
             EXPECT_EQ(p.MinDepths[1], 0.4);
             EXPECT_EQ(p.MinDepth, 0.4);
         }},
        // F 95 switches the shallow-wall option only while F 92 has not set one.
        {"F 92 1\nF 95 0.5 0.2\n", [](const Parameters& p) { EXPECT_EQ(p.ShallowWallOption, 1); }},
        {"F 95 0.5 0.2\nF 92 1\n", [](const Parameters& p) { EXPECT_EQ(p.ShallowWallOption, 1); }},
        {"F 92 0\nF 95 0.5 0.2\n", [](const Parameters& p) { EXPECT_EQ(p.ShallowWallOption, 2); }},
        // F 51 and F 80 share the Coriolis parameter.
        {"F 51 1.0\nF 80 0.5 0.1\n", [](const Parameters& p) { EXPECT_EQ(p.CoriolisParam, 0.5); }},
        {"F 80 0.5 0.1\nF 51 1.0\n",
         [](const Parameters& p) {
             // A later F 51 replaces CoriolisParam but leaves CoriolisParam2 as F 80 set it.
             EXPECT_EQ(p.CoriolisParam, 1.0);
             EXPECT_EQ(p.CoriolisParam2, 0.1);
         }},
        // F 67 raises the component count; a later F 50 sets it as given.
        {"F 67 1\nF 50 0\n",
         [](const Parameters& p) {
             // F 50 0 after F 67 lowers the count to 0, but the component name F 67 wrote stays.
             EXPECT_EQ(p.NoComponents, 0);
             EXPECT_EQ(std::string(p.WQComponentName[0].data()), "Temperature        ");
         }},
        {"F 79 3 4\nF 79 0 2\n", [](const Parameters& p) { EXPECT_EQ(p.NoSizes, 2); }},
        // F 110 after F 60 with 1 is accepted; a later F 60 does not undo it.
        {"F 60 1 0\nF 110 3 0.5\nF 60 0 0\n",
         [](const Parameters& p) {
             // SuspFactorLimits keeps 3.0 although BedConcOption is back at 0, so the F 60
             // condition is judged only when the F 110 line is read.
             EXPECT_EQ(p.SuspFactorLimits[1], 3.0);
             EXPECT_EQ(p.BedConcOption, 0);
         }},
        // A later F 101 replaces the derived period.
        {"F 101 5 0 0 0\nF 101 0 0 0 0\n", [](const Parameters& p) { EXPECT_EQ(p.OutputPeriods[0], 1000000); }},
    });
}

}  // namespace
}  // namespace vemto
