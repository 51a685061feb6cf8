// Data sets F 200 to F 279 of "control": stored values, ordered tests with their messages and exit
// codes, rules between data sets, the thread count, and the defaults.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runcontrol/run_log.h"
#include "support/data_set_cases.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace vemto {
namespace {

using test::readControlText;
using test::ScratchDir;

// The runtime's thread count before any test changes it (taken at load time, as the reader does).
const int kStartMaxThreads = [] {
#ifdef _OPENMP
    // With OpenMP this is the runtime's maximum during static initialization, before any test body
    // runs. The thread tests expect the reader's cap and the logged maximum to equal this number,
    // even after a test has lowered the runtime's own setting.
    return omp_get_max_threads();
#else
    // Without OpenMP one thread is the expected maximum, so a request such as F 206 100000 is
    // expected to be cut to 1 and logged with a maximum of 1.
    return 1;
#endif
}();

// Keeps the thread settings of the process as they were before a test that reads F 206.
class ThreadSettings {
public:
    // Construct it as a local at the top of a test. The destructor restores the settings when the
    // scope ends, so they are put back even when an ASSERT leaves the test early. Without it, a
    // reading of F 206, which changes the runtime's thread count and its dynamic adjustment, would
    // carry over into later tests.
    ThreadSettings() {
#ifdef _OPENMP
        // Both the maximum thread count and the dynamic-adjustment flag are saved, because the
        // thread test shows a reading of F 206 turning dynamic adjustment off as well as setting
        // the count.
        threads_ = omp_get_max_threads();
        dynamic_ = omp_get_dynamic();
#endif
    }
    // Restores the count first, then the dynamic flag; without OpenMP neither the constructor nor
    // the destructor does anything.
    ~ThreadSettings() {
#ifdef _OPENMP
        omp_set_num_threads(threads_);
        omp_set_dynamic(dynamic_);
#endif
    }

private:
    int threads_ = 1;
    int dynamic_ = 0;
};

TEST(DataSetsF200, WellFormedExamplesAreStored) {
    // Each case holds a control text and a check run on the parameters it produced. Later data
    // sets in one text overwrite the same fields, so a case that lists several data sets checks
    // their combined result.
    const std::vector<test::AcceptedCase> cases = {
        {"F 200 1 0.2 0.3 0.7 0.8\n",  // mode 1 takes no further reals: the last two are passed over
         [](const Parameters& p) {
             EXPECT_EQ(p.InitFlowMode, 1);
             EXPECT_EQ(p.InitFlowParam1, 0.2);
             EXPECT_EQ(p.InitFlowParam2, 0.3);
             // InitFlowParam3 and InitFlowParam4 keep 0.001, the same values the default table
             // lists for them.
             EXPECT_EQ(p.InitFlowParam3, 0.001);
             EXPECT_EQ(p.InitFlowParam4, 0.001);
         }},
        {"F 200 2 0.1 0.1\n 0.5 0.25\n",
         [](const Parameters& p) {
             // Mode 2 takes four reals, and here the last two come from the next line: 0.5 and
             // 0.25 land in the third and fourth fields, so the reader continues a data set across
             // a line break.
             EXPECT_EQ(p.InitFlowMode, 2);
             EXPECT_EQ(p.InitFlowParam3, 0.5);
             EXPECT_EQ(p.InitFlowParam4, 0.25);
         }},
        {"F 201 5 6 2\n",
         [](const Parameters& p) {
             // The three integers are stored in order. The error cases reject "6 4 1", "1 0 1" and
             // the two-value "1 4", while five variables with six levels is accepted.
             EXPECT_EQ(p.NoVegVariables, 5);
             EXPECT_EQ(p.NoVegLevels, 6);
             EXPECT_EQ(p.NoVegDataSets, 2);
         }},
        {"F 202 2 0.05\n",
         [](const Parameters& p) {
             // The integer option comes first and the roughness second; a negative option, a
             // negative roughness or a missing roughness are each rejected among the error cases.
             EXPECT_EQ(p.LogInflowOption, 2);
             EXPECT_EQ(p.LogInflowRoughness, 0.05);
         }},
        {"F 203 3\n", [](const Parameters& p) { EXPECT_EQ(p.SurfaceFluxLimit, 3); }},
        {"F 204 1e-6\n", [](const Parameters& p) { EXPECT_EQ(p.SlopeSmoothing, 1e-6); }},
        {"F 205 4\n", [](const Parameters& p) { EXPECT_EQ(p.CornerMoveFactor, 4); }},
        {"F 208 1\n", [](const Parameters& p) { EXPECT_EQ(p.SecondOrderTime, 1); }},
        {"F 209 12.5\n", [](const Parameters& p) { EXPECT_EQ(p.FixedMaxDepth, 12.5); }},
        {"F 210 -3\n", [](const Parameters& p) { EXPECT_EQ(p.F210Param, -3); }},
        {"F 212 12\n", [](const Parameters& p) { EXPECT_EQ(p.CellOrderOption, 12); }},
        {"F 213 2 -0.5\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.F213Param1, 2);
             EXPECT_EQ(p.F213Param2, -0.5);
         }},
        {"F 214 1 0.1 0.2 0.3 0.4\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF214, 1);
             // The four reals fill indices 1 to 4 and leave index 0 at 0.0: with "0.1 0.2 0.3
             // 0.4", index 1 holds 0.1 and index 4 holds 0.4.
             EXPECT_EQ(p.ParamF214[0], 0.0);
             EXPECT_EQ(p.ParamF214[1], 0.1);
             EXPECT_EQ(p.ParamF214[2], 0.2);
             EXPECT_EQ(p.ParamF214[3], 0.3);
             EXPECT_EQ(p.ParamF214[4], 0.4);
         }},
        {"F 215 3 1.5\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF215, 3);
             EXPECT_EQ(p.ParamF215, 1.5);
         }},
        {"F 216 4 2.5\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF216, 4);
             EXPECT_EQ(p.ParamF216, 2.5);
         }},
        {"F 217 5 0.7 0.9\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF217, 5);
             // As with F 214, the reals start at index 1: 0.7 goes to index 1 and 0.9 to index 2.
             EXPECT_EQ(p.ParamF217[1], 0.7);
             EXPECT_EQ(p.ParamF217[2], 0.9);
         }},
        {"F 218 40 1234\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.BugtrapIter, 40);
             EXPECT_EQ(p.BugtrapCell, 1234);
         }},
        // The dump cell is optional; without it the cell is 0, even after an earlier F 218.
        {"F 218 7 99\nF 218 40\nF 203 2\n",
         [](const Parameters& p) {
             // The later F 218 wins for the iteration, and because it gives no cell, the earlier
             // 99 is reset to 0 rather than kept. F 203 on the next line is still read as its own
             // data set, so the reader does not take its number as the missing cell.
             EXPECT_EQ(p.BugtrapIter, 40);
             EXPECT_EQ(p.BugtrapCell, 0);
             EXPECT_EQ(p.SurfaceFluxLimit, 2);
         }},
        {"F 219 3\n", [](const Parameters& p) { EXPECT_EQ(p.MaxFlushes, 3); }},
        {"F 221 2\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF221, 2); }},
        {"F 222 0\n", [](const Parameters& p) { EXPECT_EQ(p.OutflowBedOption, 0); }},
        {"F 223 2\n", [](const Parameters& p) { EXPECT_EQ(p.ResetCoeffOption, 2); }},
        {"F 224 -0.5\n", [](const Parameters& p) { EXPECT_EQ(p.SurfUpdateLimit, -0.5); }},
        {"F 225 2 10\n",
         [](const Parameters& p) {
             // Both reals are stored; the error case "F 225 1.0" shows that the second one is
             // required.
             EXPECT_EQ(p.GeodataScale, 2.0);
             EXPECT_EQ(p.GeodataParam2, 10.0);
         }},
        {"F 226 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF226, 1); }},
        {"F 227 2\n",
         [](const Parameters& p) {
             // F 227 writes into the array used by F 58, at index 4, whose default is 1 in the
             // default table; the neighbouring elements are checked to stay at 0.0 and 0.02.
             EXPECT_EQ(p.F58Param[4], 2.0);
             EXPECT_EQ(p.F58Param[3], 0.0);  // only the fourth parameter changes
             EXPECT_EQ(p.F58Param[5], 0.02);
         }},
        {"F 229 1\n", [](const Parameters& p) { EXPECT_EQ(p.SurfBlockOption, 1); }},
        {"F 230 1\n", [](const Parameters& p) { EXPECT_EQ(p.SideNormalOption, 1); }},
        {"F 231 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF231, 1); }},
        {"F 232 0 1 0.25\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF232a, 0);
             EXPECT_EQ(p.OptionF232b, 1);
             EXPECT_EQ(p.ParamF232, 0.25);
         }},
        {"F 233 6\n", [](const Parameters& p) { EXPECT_EQ(p.SurfPressureOption, 6); }},
        {"F 234 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF234, 1); }},
        {"F 235 10\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF235, 10); }},
        {"F 236 2 0.3 1500 0.6\n",
         [](const Parameters& p) {
             // The four values are stored in order: switch, parameter, cohesion, friction. The
             // error case with three values shows that all four are needed.
             EXPECT_EQ(p.SlideSwitch, 2);
             EXPECT_EQ(p.SlideParam, 0.3);
             EXPECT_EQ(p.SlideCohesion, 1500.0);
             EXPECT_EQ(p.SlideFriction, 0.6);
         }},
        {"F 238 5 101.5\n",
         [](const Parameters& p) {
             // An integer option comes first, then a real level. In the next case -20000 is
             // accepted, while the error case -20000.5 fails, so the boundary lies at -20000,
             // which is also the default; a negative option or a missing level fail too.
             EXPECT_EQ(p.NestLevelOption, 5);
             EXPECT_EQ(p.NestLevelParam, 101.5);
         }},
        {"F 238 1 -20000\n", [](const Parameters& p) { EXPECT_EQ(p.NestLevelParam, -20000.0); }},
        {"F 239 20 200\n",
         [](const Parameters& p) {
             // The first integer goes to SurfSweepsAlt and the second to SurfSweeps, whose
             // defaults are 50 and 350.
             EXPECT_EQ(p.SurfSweepsAlt, 20);
             EXPECT_EQ(p.SurfSweeps, 200);
         }},
        {"F 241 1\n", [](const Parameters& p) { EXPECT_EQ(p.GridOption241, 1); }},
        {"F 242 30\n", [](const Parameters& p) { EXPECT_EQ(p.CornerMoveIterations, 30); }},
        {"F 244 0 1\n",
         [](const Parameters& p) {
             // Both ends of the unit range pass here, 0 and 1, while the error cases reject 1.1,
             // -0.1 and a single value.
             EXPECT_EQ(p.GammaRelax, 0.0);
             EXPECT_EQ(p.TriangleFluxRelax, 1.0);
         }},
        {"F 245 1 2 1\n",
         [](const Parameters& p) {
             // F 245 writes its first integer into the same field as F 235. ShallowCornerLimit is
             // not simply one of the read integers: it is 1 for "1 2 1" but 0 for "3 1 2" in the
             // next case. DepthRuleOption follows the third integer in both cases.
             EXPECT_EQ(p.OptionF235, 1);
             EXPECT_EQ(p.DepthRuleMethod, 2);
             EXPECT_EQ(p.DepthRuleOption, 1);
             EXPECT_EQ(p.ShallowCornerLimit, 1);
         }},
        {"F 245 3 1 2\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.DepthRuleOption, 2);
             EXPECT_EQ(p.ShallowCornerLimit, 0);
         }},
        {"F 246 2 1 1 0.05\n",
         [](const Parameters& p) {
             // The four values are two methods, a limit method and a real limit; with "F 246 1 0
             // 0" the reader reports that the count of parameters is wrong.
             EXPECT_EQ(p.SurfCoeffMethod, 2);
             EXPECT_EQ(p.SurfCoeffMethod2, 1);
             EXPECT_EQ(p.SurfLimitMethod, 1);
             EXPECT_EQ(p.SurfLevelLimit, 0.05);
         }},
        {"F 247 1e7 0.4\n",  // the lower limit itself passes
         [](const Parameters& p) {
             // Together with the error cases, the modulus is accepted at 1e7 and 5e8 and rejected
             // at 9.9e6 and 5.1e8. The ratio passes at 0 and 0.4 but fails at -0.1 and 0.6, and a
             // missing ratio also fails.
             EXPECT_EQ(p.ElasticModulus, 1e7);
             EXPECT_EQ(p.PoissonRatio, 0.4);
         }},
        {"F 247 5e8 0\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.ElasticModulus, 5e8);
             EXPECT_EQ(p.PoissonRatio, 0.0);
         }},
        {"F 248 2\n", [](const Parameters& p) { EXPECT_EQ(p.ElasticStressFlag, 2); }},
        {"F 249 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF249, 1); }},
        {"F 250 3\n", [](const Parameters& p) { EXPECT_EQ(p.RefGroup2, 3); }},
        {"F 251 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF251, 1); }},
        {"F 252 0.75\n", [](const Parameters& p) { EXPECT_EQ(p.StorageWeight, 0.75); }},
        {"F 253 1\n", [](const Parameters& p) { EXPECT_EQ(p.BedExchangeOption, 1); }},
        {"F 254 -0.25\n", [](const Parameters& p) { EXPECT_EQ(p.SurfFluxBlend, -0.25); }},
        {"F 255 3\n", [](const Parameters& p) { EXPECT_EQ(p.BedChangeVariant, 3); }},
        {"F 256 0.3\n", [](const Parameters& p) { EXPECT_EQ(p.MaxBedConc, 0.3); }},
        {"F 257 2\n", [](const Parameters& p) { EXPECT_EQ(p.DebugFileLevel, 2); }},
        {"F 258 100\n", [](const Parameters& p) { EXPECT_EQ(p.CorrectionRelax, 100); }},
        {"F 259 0\n", [](const Parameters& p) { EXPECT_EQ(p.StressFaceType, 0); }},
        {"F 260 0\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF260, 0); }},
        {"F 261 19 0.25\n",
         [](const Parameters& p) {
             // The integer coupling comes first, then a real factor; a negative in either place or
             // a missing factor is rejected.
             EXPECT_EQ(p.BlockCoupling, 19);
             EXPECT_EQ(p.BlockCouplingFactor, 0.25);
         }},
        {"F 262 2 1e-5\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.GroundwaterMode, 2);
             EXPECT_EQ(p.GroundwaterParam, 1e-5);
         }},
        {"F 264 -1\n", [](const Parameters& p) { EXPECT_EQ(p.BedDensityMode, -1); }},
        {"F 265 0.001\n", [](const Parameters& p) { EXPECT_EQ(p.GrainSizePercentile, 0.001); }},
        {"F 265 0.999\n", [](const Parameters& p) { EXPECT_EQ(p.GrainSizePercentile, 0.999); }},
        {"F 266 1 0.5 0.1\n",
         [](const Parameters& p) {
             // The values are a mode and two reals; the error cases reject a negative in each of
             // the three places and a missing last real.
             EXPECT_EQ(p.BankFailureMode, 1);
             EXPECT_EQ(p.BankFailureParam1, 0.5);
             EXPECT_EQ(p.BankFailureParam2, 0.1);
         }},
        {"F 267 1\n", [](const Parameters& p) { EXPECT_EQ(p.ContourPlot, 1); }},
        {"F 268 2\n", [](const Parameters& p) { EXPECT_EQ(p.NestedBlockDisplay, 2); }},
        {"F 269 0 0\n",
         [](const Parameters& p) {
             // "0 0" is accepted, while a single value fails with a message naming the default "1
             // 1", which matches the defaults listed for both fields.
             EXPECT_EQ(p.SerialGroupsSwitch, 0);
             EXPECT_EQ(p.SerialNestSearch, 0);
         }},
        {"F 270 1 30 0.01\n",  // mode, second slope, slope
         [](const Parameters& p) {
             // The second number is stored in CriticalSlope2 and the third in CriticalSlope. In
             // the error cases 0.009 and 70.1 fail in either slot, and a missing third value
             // fails; 0.01 passes here.
             EXPECT_EQ(p.CriticalSlopeMode, 1);
             EXPECT_EQ(p.CriticalSlope2, 30.0);
             EXPECT_EQ(p.CriticalSlope, 0.01);
         }},
        {"F 271 1\n", [](const Parameters& p) { EXPECT_EQ(p.SurfaceStorageOff, 1); }},
        {"F 272 2\n", [](const Parameters& p) { EXPECT_EQ(p.ProductionVariant, 2); }},
        {"F 273 2 0.5\n",
         [](const Parameters& p) {
             // Option 2 reads the real that follows it.
             EXPECT_EQ(p.WallOptionF273, 2);
             EXPECT_EQ(p.WallParamF273, 0.5);
         }},
        {"F 273 1 0.5\n",  // only option 2 reads a parameter
         [](const Parameters& p) {
             // The 0.5 after option 1 is left unread, so the parameter shows its default 1.0.
             EXPECT_EQ(p.WallOptionF273, 1);
             EXPECT_EQ(p.WallParamF273, 1.0);
         }},
        {"F 274 1\n", [](const Parameters& p) { EXPECT_EQ(p.BedParamPerCell, 1); }},
        {"F 275 1.5 2\n",
         [](const Parameters& p) {
             // C1eps and C2eps take the two reals in order; their defaults are 1.44 and 1.92, and
             // a single value or a negative first value fails.
             EXPECT_EQ(p.C1eps, 1.5);
             EXPECT_EQ(p.C2eps, 2.0);
         }},
        {"F 276 0\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF276, 0); }},
        {"F 277 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF277, 1); }},
        {"F 278 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF278, 1); }},
        {"F 279 1\n", [](const Parameters& p) { EXPECT_EQ(p.OptionF279, 1); }},
        // Values split over lines, and a lower-case comment after the values.
        {"F 236\n 1 0.1\n 0 0.9  slide on\nF 203 1\n",
         [](const Parameters& p) {
             // The four values of F 236 come from three lines. The words after 0.9 end the data
             // set without error, and F 203 on the following line is read normally.
             EXPECT_EQ(p.SlideSwitch, 1);
             EXPECT_EQ(p.SlideFriction, 0.9);
             EXPECT_EQ(p.SurfaceFluxLimit, 1);
         }},
    };
    // The shared helper receives the cases together with readControlText as the reader.
    test::expectAcceptedCases(cases, readControlText);
}

TEST(DataSetsF200, NumbersWithoutDataSetPassTheirValuesOver) {
    // None of F 207, 211, 220, 228, 240 and 243 stores values, so their numbers cause no error,
    // even "nan" and "x", which fail for other data sets. The F 203 at the end shows that reading
    // went on past them.
    const auto out = readControlText("F 207 5\nF 211 -1 2\nF 220 3\nF 228 nan\nF 240 1 2 3\nF 243 x\nF 203 2\n");
    // nullopt means the run was not ended; on failure the log is printed to show why.
    ASSERT_EQ(out.code, std::nullopt) << out.log;
    // A default-built ParamsF200 with only SurfaceFluxLimit set is compared against the ParamsF200
    // part of the result, so any field written by the passed-over data sets would make the
    // comparison fail.
    ParamsF200 expected;
    expected.SurfaceFluxLimit = 2;
    EXPECT_TRUE(static_cast<const ParamsF200&>(out.par) == expected);
}

// Each failing test appends its message (and only it) to the log and ends the run with exit code 1.
TEST(DataSetsF200, ErrorRulesGiveTheirMessages) {
    // Cases fall into a few kinds: a value outside its range; a token that is not a number of the
    // right kind, such as "nan", "inf", "1e", "--3", or 99999999999 for an integer; and a data set
    // cut short. A short data set fails even when the next line starts another data set, as with F
    // 200 mode 2 or F 273 2 followed by F 274, so the reader does not borrow the next line's
    // numbers.
    const std::vector<test::ErrorCase> cases = {
        {"F 200 0 0.1 0.1\n", "Error for F 200 in control"},
        {"F 200 1 -0.1 0.1\n", "Error for F 200 in control"},
        {"F 200 1 0.1\n", "Error for F 200 in control"},
        {"F 200 2 0.1 0.1\nF 203 1\n", "Error for F 200 in control"},  // mode 2 needs two more reals
        {"F 200 2 0.1 0.1 0.2 -0.2\n", "Error for F 200 in control"},
        {"F 201 6 4 1\n", "Error for F 201 in control"},
        {"F 201 1 0 1\n", "Error for F 201 in control"},
        {"F 201 1 4\n", "Error for F 201 in control"},
        {"F 202 -1 0.1\n", "Error for F 202 in control"},
        {"F 202 1 -0.1\n", "Error for F 202 in control"},
        {"F 202 1\n", "Error for F 202 in control"},
        {"F 203 nan\n", "Error for F 203 in control"},
        {"F 203 99999999999\n", "Error for F 203 in control"},
        {"F 204 1e\n", "Error for F 204 in control"},
        {"F 205\nF 203 1\n", "Error for F 205 in control"},
        {"F 206 x\n", "Error for F 206 in control"},
        {"F 206 -2\n", "Error for F 206 in control"},
        {"F 208 --3\n", "Error for F 208 in control\n"},
        {"F 209 inf\n", "Error for F 209 in control"},
        {"F 210", "Error for F 210 in control"},  // end of the file right after the number
        {"F 212 -1\n", "Error for F 212 in control\n"},
        {"F 213 -1 0.5\n", "Error for F 213 in control\n"},
        {"F 213 1\n", "Error for F 213 in control\n"},
        {"F 214 1 0.1 0.2 0.3\n", "Error for F 214 in control\n"},
        {"F 214 -1 0.1 0.2 0.3 0.4\n", "Error for F 214 in control\n"},
        {"F 215 -1 0.5\n", "Error for F 215 in control\n"},
        {"F 216 1\n", "Error for F 216 in control\n"},
        {"F 217 1 0.5\n", "Error for F 217 in control\n"},
        {"F 217 -1 0.5 0.5\n", "Error for F 217 in control\n"},
        {"F 218 x\n", "Error for F 218 in control"},
        {"F 219 a\n", "Error for F 219 in control"},
        {"F 221 .\n", "Error for F 221 in control"},
        {"F 222 -\n", "Error for F 222 in control"},
        {"F 223 \n", "Error for F 223 in control"},
        {"F 224 nan\n", "Error for F 224 in control"},
        {"F 225 1.0\n", "Error for F 225 in control"},
        {"F 226 x\n", "Error for F 226 in control"},
        {"F 227 x\n", "Error for F 227 in control"},
        {"F 229 x\n", "Error for F 229 in control"},
        {"F 230 x\n", "Error for F 230 in control"},
        {"F 231 x\n", "Error for F 231 in control"},
        {"F 232 1 0\n", "Error for F 232 in control"},
        {"F 233 x\n", "Error for F 233 in control"},
        {"F 234 x\n", "Error for F 234 in control\n"},
        {"F 235 x\n", "Error for F 235 in control\n"},
        {"F 236 1 0.1 0.2\n", "Error for F 236 in control\n"},
        {"F 237 10 1.0\n", "Error for F 237 in control\n"},
        {"F 237 0 1.0\n", "Error for F 237 in control\n"},
        {"F 237 1 -1.0\n", "Error for F 237 in control\n"},
        {"F 237 1\n", "Error for F 237 in control\n"},
        {"F 237 3 0\n", "Error for F 237, group 3: discharge is too low\n"},
        {"F 237 9 1e-21\n", "Error for F 237, group 9: discharge is too low\n"},
        {"F 238 1\n", "Error for F 238 in control\nYou have to give in two numbers: an integer and a float\n\n"},
        {"F 238 -1 0\n", "Error for F 238 in control\n"},
        {"F 238 1 -20000.5\n", "Error for F 238 in control\n"},
        {"F 239 1 -1\n", "Error for F 239 in control\n"},
        {"F 239 1\n", "Error for F 239 in control\n"},
        {"F 241 -1\n", "Error for F 241 in control\n"},
        {"F 242 x\n", "Have not read any integer\n"},
        {"F 242 0\n", "Invalid number on data set: 0\n"},
        {"F 242 -5\n", "Invalid number on data set: -5\n"},
        {"F 244 0.5 1.1\n", "Error for F 244 in control\n"},
        {"F 244 -0.1 0.5\n", "Error for F 244 in control\n"},
        {"F 244 0.5\n", "Error for F 244 in control\n"},
        {"F 245 1 2\n", "Error for F 245 in control\n"},
        {"F 246 1 0 0\n", "Error for F 246 in control, not correct number of parameters\n"},
        {"F 247 6.5e7 0.6\n", "Error for F 247 in control\n"},
        {"F 247 6.5e7 -0.1\n", "Error for F 247 in control\n"},
        {"F 247 9.9e6 0.4\n", "Error for F 247 in control\n"},
        {"F 247 5.1e8 0.4\n", "Error for F 247 in control\n"},
        {"F 247 6.5e7\n", "Error for F 247 in control\n"},
        {"F 248 x\n", "Error for F 248 in control\n"},
        {"F 249 x\n", "Error for F 249 in control\n"},
        {"F 250 -1\n", "Error for F 250 in control\n"},
        {"F 251 -1\n", "Error for F 251 in control\n"},
        {"F 252 -0.1\n", "Error for F 252 in control\n"},
        {"F 253 -1\n", "Error for F 253 in control\n"},
        {"F 254 x\n", "Error for F 254 in control\n"},
        {"F 255 -1\n", "Error for F 255 in control\n"},
        {"F 256 x\n", "Error for F 256 in control\nHave not read any floating point number\n"},
        {"F 256", "Error for F 256 in control\nHave not read any floating point number\n"},
        {"F 256 -0.1\n", "Error for F 256 in control\n"},
        {"F 257 -1\n", "Error for F 257 in control\n"},
        {"F 258 -1\n", "Error for F 258 in control\n"},
        {"F 259 -1\n", "Error for F 259 in control\n"},
        {"F 260 -1\n", "Error for F 260 in control\n"},
        {"F 261 -1 0.5\n", "Error for F 261 in control\n"},
        {"F 261 1 -0.5\n", "Error for F 261 in control\n"},
        {"F 261 1\n", "Error for F 261 in control\n"},
        {"F 262 -1 0.1\n", "Error for F 262 in control\n"},
        {"F 262 1 -0.1\n", "Error for F 262 in control\n"},
        {"F 262 1\n", "Error for F 262 in control\n"},
        {"F 263 10 1\n", "Error for F 263 in control\n"},
        {"F 263 0 1\n", "Error for F 263 in control\n"},
        {"F 263 1 -1\n", "Error for F 263 in control\n"},
        {"F 263 1\n", "Error for F 263 in control\n"},
        {"F 264 x\n", "Error for F 264 in control\n"},
        {"F 265 0.0009\n", "Error for F 265 in control\n"},
        {"F 265 0.9991\n", "Error for F 265 in control\n"},
        {"F 265 x\n", "Error for F 265 in control\n"},
        {"F 266 -1 0.5 0.5\n", "Error for F 266 in control\n"},
        {"F 266 1 -0.5 0.5\n", "Error for F 266 in control\n"},
        {"F 266 1 0.5 -0.5\n", "Error for F 266 in control\n"},
        {"F 266 1 0.5\n", "Error for F 266 in control\n"},
        {"F 267 -1\n", "Error for F 267 in control\n"},
        {"F 268 -1\n", "Error for F 268 in control\n"},
        {"F 269 1\n", "Error for F 269 in control\nThe data set needs two integers. Default F 269 1 1\n"},
        {"F 269 -1 1\n", "Error for F 269 in control\n"},
        {"F 269\nF 203 1\n", "Error for F 269 in control\n"},
        {"F 270 -1 30 30\n", "Error for F 270 in control"},
        {"F 270 1 30 0.009\n", "Error for F 270 in control"},
        {"F 270 1 30 70.1\n", "Error for F 270 in control"},
        {"F 270 1 0.009 30\n", "Error for F 270 in control"},
        {"F 270 1 70.1 30\n", "Error for F 270 in control"},
        {"F 270 1 30\n", "Error for F 270 in control"},
        {"F 271 -1\n", "Error for F 271 in control\n"},
        {"F 272 -1\n", "Error for F 272 in control\n"},
        {"F 273 -1\n", "Error for F 273 in control\n"},
        {"F 273 x\n", "Error for F 273 in control\n"},
        {"F 273 2\nF 274 1\n", "Error for 2nd parameter on F 273 data set in control file\n"},
        {"F 273 2 -0.5\n", "Error for 2nd parameter on F 273 data set in control file\n"},
        {"F 274 -1\n", "Error for F 274 in control\n"},
        {"F 275 1.44\nF 276 1\n", "Error for F 275 in control\n"},
        {"F 275 -1.44 1.92\n", "Error for F 275 in control\n"},
        {"F 276 -1\n", "Error for F 276 in control\n"},
        {"F 277 -1\n", "Error for F 277 in control\n"},
        {"F 278 -1\n", "Error for F 278 in control\n"},
        {"F 279 -1\n", "Error for F 279 in control\n"},
    };
    // Among the cases above, F 237 and F 263 reject groups 0 and 10 with the general message and
    // accept 9. A valid group with discharge 0 or 1e-21 gets the group-specific message instead. F
    // 242 reports only the integer problem, without the general header, and F 238, F 256 and F 269
    // add a hint line.
    test::expectErrors(cases, readControlText);
}

// A failure after a warning: the warning stays in the log, the message follows it.
TEST(DataSetsF200, FailureAfterWarningKeepsBothInOrder) {
    // F 235 7 only warns and reading continues, so the following F 237 with discharge 0 is reached
    // and fails. The log then holds the warning with its blank line, directly followed by the
    // group message, and the exit code is 1.
    const auto out = readControlText("F 235 7\nF 237 3 0\n");
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.log,
              "Warning: The F 235 7 data set will only work when\n"
              "not used in combination with the F 206 data set\n\n"
              "Error for F 237, group 3: discharge is too low\n");
}

TEST(DataSetsF200, VariantSwitchWarnsForUntestedValues) {
    // The expected warning ends with a blank line and is checked as the start of the log.
    const std::string warning7 =
        "Warning: The F 235 7 data set will only work when\nnot used in combination with the F 206 data set\n\n";
    // Variants 1, 5, 10 and 21 are stored without the warning; among the values tried, only 7
    // warns.
    for (int v : {1, 5, 10, 21}) {
        const auto out = readControlText("F 235 " + std::to_string(v) + "\n");
        ASSERT_EQ(out.code, std::nullopt);
        EXPECT_EQ(out.log.find("Warning: The F 235"), std::string::npos) << v;
        EXPECT_EQ(out.par.OptionF235, v);
    }
    // With 7 the value is still stored and F 203 3 on the next line is read, so the warning does
    // not stop the run.
    const auto out = readControlText("F 235 7\nF 203 3\n");
    ASSERT_EQ(out.code, std::nullopt);  // reading goes on
    EXPECT_TRUE(out.log.starts_with(warning7));
    EXPECT_EQ(out.par.OptionF235, 7);
    EXPECT_EQ(out.par.SurfaceFluxLimit, 3);
}

TEST(DataSetsF200, GroupOverridesFillOnlyTheirGroups) {
    // F 237 gives group 2 twice and F 263 gives group 9 twice, to show that the later data set
    // wins. Group 1 of F 263 gets 0, a valid value distinct from the -1 marker.
    const auto out = readControlText(
        "F 237 1 12.5\nF 237 2 3\nF 237 2 4.5\nF 237 9 0.25\n"
        "F 263 1 0\nF 263 9 2\nF 263 9 1\n");
    ASSERT_EQ(out.code, std::nullopt);
    // Both arrays have 20 elements indexed by group number, as the static_asserts in the default
    // test require.
    const auto& q = out.par.GroupDischarge;
    const auto& z = out.par.GroupZeroGradient;
    EXPECT_EQ(q[1], 12.5);
    EXPECT_EQ(q[2], 4.5);  // the later data set for a group wins
    EXPECT_EQ(q[9], 0.25);
    EXPECT_EQ(z[1], 0);
    EXPECT_EQ(z[9], 1);
    // Groups not given keep -1 (not applied), and so do the elements beyond group 9.
    for (std::size_t g = 0; g < q.size(); ++g) {
        if (g != 1 && g != 2 && g != 9) {
            EXPECT_EQ(q[g], -1.0) << g;
        }
        if (g != 1 && g != 9) {
            EXPECT_EQ(z[g], -1) << g;
        }
    }
}

// F 245 and F 235 share the variant switch: the one read last wins.
TEST(DataSetsF200, VariantSwitchSharedWithThreeOptions) {
    // In the first case, F 245 after F 235 10 replaces 10 with its own first integer 1. In the
    // second case, F 235 21 after F 245 replaces only the shared field and leaves DepthRuleMethod
    // at 2 from F 245.
    const std::vector<test::AcceptedCase> cases = {
        {"F 235 10\nF 245 1 2 1\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF235, 1);
             EXPECT_EQ(p.ShallowCornerLimit, 1);
         }},
        {"F 245 1 2 1\nF 235 21\n",
         [](const Parameters& p) {
             EXPECT_EQ(p.OptionF235, 21);
             EXPECT_EQ(p.DepthRuleMethod, 2);
         }},
    };
    test::expectAcceptedCases(cases, readControlText);
}

// F 260 is tested against F 37 as read so far.
TEST(DataSetsF200, SedimentLoopOptionAdviceDependsOnEarlierTransientSediment) {
    // The advice begins with "Error" but does not end the run: each case asserts that no exit code
    // was set.
    const std::string advice =
        "Error in control file. The F 260 data set will only work\nwhen the F 37 data set is set to 2 or 3\n\n";
    struct Case {
        const char* control;
        bool advised;
    };
    // The check uses F 37 as it stands when F 260 is read. F 260 1 read before any F 37 is advised
    // even though F 37 2 follows, and F 37 1 is not 2 or 3. F 37 2 or 3 given first prevents the
    // advice, also for F 260 4, and F 260 0 is never advised.
    const std::vector<Case> cases = {
        {"F 260 1\nF 37 2\n", true},   // F 37 given later: the advice is already written
        {"F 37 1\nF 260 1\n", true},
        {"F 37 2\nF 260 1\n", false},
        {"F 37 3\nF 260 4\n", false},
        {"F 260 0\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const auto out = readControlText(c.control);
        ASSERT_EQ(out.code, std::nullopt);
        const std::string& body = out.log;
        // When advised, the log must start with the advice; otherwise "F 260" must not appear in
        // the log at all.
        if (c.advised) EXPECT_TRUE(body.starts_with(advice)) << body;
        else EXPECT_EQ(body.find("F 260"), std::string::npos);
    }
}

// F 261 warns only when an F 206 read earlier set threads.
TEST(DataSetsF200, BlockCouplingWarningNeedsEarlierThreads) {
    // Most cases give F 206, which changes the runtime's thread settings; keep restores them when
    // the test ends.
    ThreadSettings keep;
    const std::string warning =
        "Warning: The combination of F 206 and F 261 data sets in the control file will\ngive incorrect residuals\n";
    struct Case {
        const char* control;
        bool warned;
    };
    // After F 206 1, couplings 16 and 18 warn but 17 does not. F 206 given after F 261 gives no
    // warning, so the check is made when F 261 is read; F 206 0 gives no warning either.
    const std::vector<Case> cases = {
        {"F 206 1\nF 261 16 0.5\n", true},
        {"F 206 1\nF 261 18 0.5\n", true},
        {"F 206 1\nF 261 17 0.5\n", false},
        {"F 261 18 0.5\nF 206 1\n", false},  // threads given later
        {"F 206 0\nF 261 18 0.5\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const auto out = readControlText(c.control);
        ASSERT_EQ(out.code, std::nullopt);
        const std::string& body = out.log;
        EXPECT_EQ(body.find(warning) != std::string::npos, c.warned) << body;
        // find and rfind agree only if the text occurs at most once (both are npos when it is
        // absent), so the warning must never be written twice.
        EXPECT_EQ(body.find("F 261 data sets"), body.rfind("F 261 data sets"));  // at most once
    }
}

TEST(DataSetsF200, ThreadCountIsCappedLoggedAndApplied) {
    // Each block reads its own control text; the runtime settings they leave behind are restored
    // when keep goes out of scope.
    ThreadSettings keep;
    {
        // A request above the maximum is cut to kStartMaxThreads; the log line shows both that
        // maximum and the requested 100000.
        const auto out = readControlText("F 206 100000\n");
        ASSERT_EQ(out.code, std::nullopt);
        EXPECT_EQ(out.par.NoThreads, kStartMaxThreads);
        EXPECT_TRUE(out.log.starts_with(
            format("Max. number of threads: %d, value F 206: 100000\n", kStartMaxThreads)));
#ifdef _OPENMP
        // The reader applies the stored count to the runtime and turns dynamic adjustment off.
        EXPECT_EQ(omp_get_max_threads(), kStartMaxThreads);
        EXPECT_EQ(omp_get_dynamic(), 0);
#endif
    }
    {
        // A smaller count is taken as given; the maximum logged is still the runtime's own.
        const auto out = readControlText("F 206 1\n");
        ASSERT_EQ(out.code, std::nullopt);
        // NoThreads is 1, and the runtime's maximum drops to 1 with it.
        EXPECT_EQ(out.par.NoThreads, 1);
        EXPECT_TRUE(out.log.starts_with(format("Max. number of threads: %d, value F 206: 1\n", kStartMaxThreads)));
#ifdef _OPENMP
        EXPECT_EQ(omp_get_max_threads(), 1);
        // A parallel region started now must have a team of one. The single construct lets exactly
        // one thread write inRegion.
        int inRegion = 0;
#pragma omp parallel
        {
#pragma omp single
            inRegion = omp_get_num_threads();
        }
        EXPECT_EQ(inRegion, 1);
#endif
    }
    {
        // After a one-thread setting, a later reading still sees the runtime's own maximum.
        const auto out = readControlText("F 206 100000\n");
        ASSERT_EQ(out.code, std::nullopt);
        // The runtime's maximum is 1 at this point, yet the result equals kStartMaxThreads, so the
        // cap does not come from asking the runtime again.
        EXPECT_EQ(out.par.NoThreads, kStartMaxThreads);
    }
    {
        // 0 selects the serial paths: the count stays 0, the runtime gets one thread.
        const auto out = readControlText("F 206 0\n");
        ASSERT_EQ(out.code, std::nullopt);
        // 0 is stored unchanged rather than raised to 1; only the runtime is given one thread.
        EXPECT_EQ(out.par.NoThreads, 0);
        EXPECT_TRUE(out.log.starts_with(format("Max. number of threads: %d, value F 206: 0\n", kStartMaxThreads)));
#ifdef _OPENMP
        EXPECT_EQ(omp_get_max_threads(), 1);
#endif
    }
}

// A "control" of a realistic case with many of these data sets, comments in small letters.
TEST(DataSetsF200, RealisticControlReadsWithoutError) {
    ThreadSettings keep;
    // The text has a title line, an F 2 line, and F 37 2 before F 260 1, so the F 260 advice is
    // not triggered. F 206 4 comes before F 261 19, a coupling that gives no warning here.
    const std::string control =
        "T channel bend with two groups\n"
        "F 2 UWM\n"
        "F 37 2         transient sediment\n"
        "F 200 2 0.01 0.02 0.003 0.004    initial flow\n"
        "F 202 1 0.05   log profile at the inflow\n"
        "F 206 4        threads\n"
        "F 209 6.5\n"
        "F 218 120 55\n"
        "F 224 1e-3\n"
        "F 225 1.0 0.0\n"
        "F 232 1 0 0.5\n"
        "F 236 1 0.2 0.0 0.8\n"
        "F 237 1 25.0   inflow, m3/s\n"
        "F 237 2 25.0   outflow\n"
        "F 239 50 350\n"
        "F 244 0.4 0.7\n"
        "F 245 1 1 1\n"
        "F 246 1 0 0 0.1\n"
        "F 247 6.5e7 0.35\n"
        "F 252 0.9\n"
        "F 256 0.15\n"
        "F 260 1\n"
        "F 261 19 0.5\n"
        "F 262 0 5.3e-6\n"
        "F 263 2 1\n"
        "F 265 0.9\n"
        "F 266 1 0.65 0\n"
        "F 269 1 0\n"
        "F 270 1 30.0 32.0\n"
        "F 273 2 0.5\n"
        "F 275 1.44 1.92\n"
        "F 276 0\n";
    const auto out = readControlText(control);
    ASSERT_EQ(out.code, std::nullopt) << out.log;
    // Only the thread line: F 37 2 comes first, F 235's variant 1 and coupling 19 give no warning.
    EXPECT_TRUE(out.log.starts_with(format("Max. number of threads: %d, value F 206: 4\n", kStartMaxThreads)));
    // No "Warning" or "Error" text may appear anywhere, which also rules out the F 260 advice that
    // starts with "Error".
    EXPECT_EQ(out.log.find("Warning"), std::string::npos);
    EXPECT_EQ(out.log.find("Error"), std::string::npos);
    const auto& p = out.par;
    // NoThreads is the smaller of 4 and the load-time maximum. CriticalSlope is the third F 270
    // value, 32.0. GroupDischarge[3] was not given and stays -1, and GroupZeroGradient[2] comes
    // from F 263 2 1.
    test::expectNamedValues({
        {"InitFlowMode", p.InitFlowMode, 2},
        {"InitFlowParam4", p.InitFlowParam4, 0.004},
        {"LogInflowRoughness", p.LogInflowRoughness, 0.05},
        {"NoThreads", p.NoThreads, std::min(4, kStartMaxThreads)},
        {"FixedMaxDepth", p.FixedMaxDepth, 6.5},
        {"BugtrapCell", p.BugtrapCell, 55},
        {"SlideSwitch", p.SlideSwitch, 1},
        {"GroupDischarge[1]", p.GroupDischarge[1], 25.0},
        {"GroupDischarge[2]", p.GroupDischarge[2], 25.0},
        {"GroupDischarge[3]", p.GroupDischarge[3], -1.0},
        {"GroupZeroGradient[2]", p.GroupZeroGradient[2], 1},
        {"ShallowCornerLimit", p.ShallowCornerLimit, 1},
        {"PoissonRatio", p.PoissonRatio, 0.35},
        {"MaxBedConc", p.MaxBedConc, 0.15},
        {"OptionF260", p.OptionF260, 1},
        {"BlockCoupling", p.BlockCoupling, 19},
        {"SerialNestSearch", p.SerialNestSearch, 0},
        {"CriticalSlope", p.CriticalSlope, 32.0},
        {"WallParamF273", p.WallParamF273, 0.5},
        {"OptionF276", p.OptionF276, 0},
    });
}

// Every value of these data sets at its default after a "control" without any of them, also in a
// model that held other values before.
TEST(DataSetsF200, ControlWithoutTheseDataSetsLeavesDefaults) {
    // Each entry reads one field as a double: integer fields convert, and array checks fold to a
    // sum or to a bool that becomes 1.0 when every element is -1.
    struct Default {
        const char* name;
        std::function<double(const Parameters&)> value;
        double expected;
    };
    const std::vector<Default> defaults = {
        {"InitFlowMode", [](const Parameters& p) { return p.InitFlowMode; }, 0},
        {"InitFlowParam1", [](const Parameters& p) { return p.InitFlowParam1; }, 0.0001},
        {"InitFlowParam2", [](const Parameters& p) { return p.InitFlowParam2; }, 0.0001},
        {"InitFlowParam3", [](const Parameters& p) { return p.InitFlowParam3; }, 0.001},
        {"InitFlowParam4", [](const Parameters& p) { return p.InitFlowParam4; }, 0.001},
        {"NoVegVariables", [](const Parameters& p) { return p.NoVegVariables; }, 1},
        {"NoVegLevels", [](const Parameters& p) { return p.NoVegLevels; }, 4},
        {"NoVegDataSets", [](const Parameters& p) { return p.NoVegDataSets; }, 1},
        {"LogInflowOption", [](const Parameters& p) { return p.LogInflowOption; }, 0},
        {"LogInflowRoughness", [](const Parameters& p) { return p.LogInflowRoughness; }, 0},
        {"SurfaceFluxLimit", [](const Parameters& p) { return p.SurfaceFluxLimit; }, 0},
        {"SlopeSmoothing", [](const Parameters& p) { return p.SlopeSmoothing; }, 0},
        {"CornerMoveFactor", [](const Parameters& p) { return p.CornerMoveFactor; }, 0},
        {"NoThreads", [](const Parameters& p) { return p.NoThreads; }, 0},
        {"SecondOrderTime", [](const Parameters& p) { return p.SecondOrderTime; }, 0},
        {"FixedMaxDepth", [](const Parameters& p) { return p.FixedMaxDepth; }, -1.0},
        {"F210Param", [](const Parameters& p) { return p.F210Param; }, 0},
        {"CellOrderOption", [](const Parameters& p) { return p.CellOrderOption; }, 0},
        {"F213Param1", [](const Parameters& p) { return p.F213Param1; }, 0},
        {"F213Param2", [](const Parameters& p) { return p.F213Param2; }, 0},
        {"OptionF214", [](const Parameters& p) { return p.OptionF214; }, 0},
        {"ParamF214 1..4",
         [](const Parameters& p) { return p.ParamF214[1] + p.ParamF214[2] + p.ParamF214[3] + p.ParamF214[4]; }, 0},
        {"OptionF215", [](const Parameters& p) { return p.OptionF215; }, 0},
        {"ParamF215", [](const Parameters& p) { return p.ParamF215; }, 0},
        {"OptionF216", [](const Parameters& p) { return p.OptionF216; }, 0},
        {"ParamF216", [](const Parameters& p) { return p.ParamF216; }, 0},
        {"OptionF217", [](const Parameters& p) { return p.OptionF217; }, 0},
        {"ParamF217 1..2", [](const Parameters& p) { return p.ParamF217[1] + p.ParamF217[2]; }, 0},
        {"BugtrapIter", [](const Parameters& p) { return p.BugtrapIter; }, -10},
        {"BugtrapCell", [](const Parameters& p) { return p.BugtrapCell; }, 0},
        {"MaxFlushes", [](const Parameters& p) { return p.MaxFlushes; }, 0},
        {"OptionF221", [](const Parameters& p) { return p.OptionF221; }, 0},
        {"OutflowBedOption", [](const Parameters& p) { return p.OutflowBedOption; }, 1},
        {"ResetCoeffOption", [](const Parameters& p) { return p.ResetCoeffOption; }, 0},
        {"SurfUpdateLimit", [](const Parameters& p) { return p.SurfUpdateLimit; }, 100.0},
        {"GeodataScale", [](const Parameters& p) { return p.GeodataScale; }, 1.0},
        {"GeodataParam2", [](const Parameters& p) { return p.GeodataParam2; }, 0},
        {"OptionF226", [](const Parameters& p) { return p.OptionF226; }, 0},
        {"F58Param[4]", [](const Parameters& p) { return p.F58Param[4]; }, 1},
        {"SurfBlockOption", [](const Parameters& p) { return p.SurfBlockOption; }, 0},
        {"SideNormalOption", [](const Parameters& p) { return p.SideNormalOption; }, 0},
        {"OptionF231", [](const Parameters& p) { return p.OptionF231; }, 0},
        {"OptionF232a", [](const Parameters& p) { return p.OptionF232a; }, 1},
        {"OptionF232b", [](const Parameters& p) { return p.OptionF232b; }, 0},
        {"ParamF232", [](const Parameters& p) { return p.ParamF232; }, 0},
        {"SurfPressureOption", [](const Parameters& p) { return p.SurfPressureOption; }, 0},
        {"OptionF234", [](const Parameters& p) { return p.OptionF234; }, 0},
        {"OptionF235", [](const Parameters& p) { return p.OptionF235; }, 0},
        {"SlideSwitch", [](const Parameters& p) { return p.SlideSwitch; }, 0},
        {"SlideParam", [](const Parameters& p) { return p.SlideParam; }, 0},
        {"SlideCohesion", [](const Parameters& p) { return p.SlideCohesion; }, 0},
        {"SlideFriction", [](const Parameters& p) { return p.SlideFriction; }, 0.8},
        {"GroupDischarge all -1",
         [](const Parameters& p) {
             // true converts to 1 and matches the expected value; any element other than -1 gives
             // 0.
             return std::all_of(p.GroupDischarge.begin(), p.GroupDischarge.end(), [](double v) { return v == -1.0; });
         },
         1},
        {"NestLevelOption", [](const Parameters& p) { return p.NestLevelOption; }, 0},
        {"NestLevelParam", [](const Parameters& p) { return p.NestLevelParam; }, -20000.0},
        {"SurfSweepsAlt", [](const Parameters& p) { return p.SurfSweepsAlt; }, 50},
        {"SurfSweeps", [](const Parameters& p) { return p.SurfSweeps; }, 350},
        {"GridOption241", [](const Parameters& p) { return p.GridOption241; }, 0},
        {"CornerMoveIterations", [](const Parameters& p) { return p.CornerMoveIterations; }, 100},
        {"GammaRelax", [](const Parameters& p) { return p.GammaRelax; }, 0.5},
        {"TriangleFluxRelax", [](const Parameters& p) { return p.TriangleFluxRelax; }, 0.8},
        {"DepthRuleMethod", [](const Parameters& p) { return p.DepthRuleMethod; }, 0},
        {"DepthRuleOption", [](const Parameters& p) { return p.DepthRuleOption; }, 0},
        {"ShallowCornerLimit", [](const Parameters& p) { return p.ShallowCornerLimit; }, 0},
        {"SurfCoeffMethod", [](const Parameters& p) { return p.SurfCoeffMethod; }, 1},
        {"SurfCoeffMethod2", [](const Parameters& p) { return p.SurfCoeffMethod2; }, 0},
        {"SurfLimitMethod", [](const Parameters& p) { return p.SurfLimitMethod; }, 0},
        {"SurfLevelLimit", [](const Parameters& p) { return p.SurfLevelLimit; }, 0.1},
        {"ElasticModulus", [](const Parameters& p) { return p.ElasticModulus; }, 6.5e7},
        {"PoissonRatio", [](const Parameters& p) { return p.PoissonRatio; }, 0.4},
        {"ElasticStressFlag", [](const Parameters& p) { return p.ElasticStressFlag; }, 0},
        {"OptionF249", [](const Parameters& p) { return p.OptionF249; }, 0},
        {"RefGroup2", [](const Parameters& p) { return p.RefGroup2; }, 0},
        {"OptionF251", [](const Parameters& p) { return p.OptionF251; }, 0},
        {"StorageWeight", [](const Parameters& p) { return p.StorageWeight; }, 0.9},
        {"BedExchangeOption", [](const Parameters& p) { return p.BedExchangeOption; }, 0},
        {"SurfFluxBlend", [](const Parameters& p) { return p.SurfFluxBlend; }, 0.5},
        {"BedChangeVariant", [](const Parameters& p) { return p.BedChangeVariant; }, 0},
        {"MaxBedConc", [](const Parameters& p) { return p.MaxBedConc; }, 0.1},
        {"DebugFileLevel", [](const Parameters& p) { return p.DebugFileLevel; }, 0},
        {"CorrectionRelax", [](const Parameters& p) { return p.CorrectionRelax; }, 0},
        {"StressFaceType", [](const Parameters& p) { return p.StressFaceType; }, 9},
        {"OptionF260", [](const Parameters& p) { return p.OptionF260; }, 0},
        {"BlockCoupling", [](const Parameters& p) { return p.BlockCoupling; }, 0},
        {"BlockCouplingFactor", [](const Parameters& p) { return p.BlockCouplingFactor; }, 0.5},
        {"GroundwaterMode", [](const Parameters& p) { return p.GroundwaterMode; }, 0},
        {"GroundwaterParam", [](const Parameters& p) { return p.GroundwaterParam; }, 5.3e-6},
        {"GroupZeroGradient all -1",
         [](const Parameters& p) {
             return std::all_of(p.GroupZeroGradient.begin(), p.GroupZeroGradient.end(), [](int v) { return v == -1; });
         },
         1},
        {"BedDensityMode", [](const Parameters& p) { return p.BedDensityMode; }, 0},
        {"GrainSizePercentile", [](const Parameters& p) { return p.GrainSizePercentile; }, 0.5},
        {"BankFailureMode", [](const Parameters& p) { return p.BankFailureMode; }, 0},
        {"BankFailureParam1", [](const Parameters& p) { return p.BankFailureParam1; }, 0.65},
        {"BankFailureParam2", [](const Parameters& p) { return p.BankFailureParam2; }, 0},
        {"ContourPlot", [](const Parameters& p) { return p.ContourPlot; }, 0},
        {"NestedBlockDisplay", [](const Parameters& p) { return p.NestedBlockDisplay; }, 0},
        {"SerialGroupsSwitch", [](const Parameters& p) { return p.SerialGroupsSwitch; }, 1},
        {"SerialNestSearch", [](const Parameters& p) { return p.SerialNestSearch; }, 1},
        {"CriticalSlopeMode", [](const Parameters& p) { return p.CriticalSlopeMode; }, 0},
        {"CriticalSlope2", [](const Parameters& p) { return p.CriticalSlope2; }, 0},
        {"CriticalSlope", [](const Parameters& p) { return p.CriticalSlope; }, 1.0},
        {"SurfaceStorageOff", [](const Parameters& p) { return p.SurfaceStorageOff; }, 0},
        {"ProductionVariant", [](const Parameters& p) { return p.ProductionVariant; }, 0},
        {"WallOptionF273", [](const Parameters& p) { return p.WallOptionF273; }, 0},
        {"WallParamF273", [](const Parameters& p) { return p.WallParamF273; }, 1.0},
        {"BedParamPerCell", [](const Parameters& p) { return p.BedParamPerCell; }, 0},
        {"C1eps", [](const Parameters& p) { return p.C1eps; }, 1.44},
        {"C2eps", [](const Parameters& p) { return p.C2eps; }, 1.92},
        {"OptionF276", [](const Parameters& p) { return p.OptionF276; }, 1},
        {"OptionF277", [](const Parameters& p) { return p.OptionF277; }, 0},
        {"OptionF278", [](const Parameters& p) { return p.OptionF278; }, 0},
        {"OptionF279", [](const Parameters& p) { return p.OptionF279; }, 0},
    };

    // Pins both group arrays at 20 elements, the size that the all_of checks and the loop in the
    // group test walk over.
    static_assert(std::tuple_size_v<decltype(ParamsF200::GroupDischarge)> == 20);
    static_assert(std::tuple_size_v<decltype(ParamsF200::GroupZeroGradient)> == 20);

    // The first control includes F 206 1, which changes the runtime's thread settings.
    ThreadSettings keep;
    ScratchDir dir;
    // Both readings go into the same Model, so the second reading must reset these fields rather
    // than leave the first control's values.
    Model m;
    // First a "control" that changes every one of these values...
    const std::string everything =
        "F 200 2 1 1 1 1\nF 201 2 2 2\nF 202 1 1\nF 203 1\nF 204 1\nF 205 1\nF 206 1\nF 208 1\nF 209 1\n"
        "F 210 1\nF 212 1\nF 213 1 1\nF 214 1 1 1 1 1\nF 215 1 1\nF 216 1 1\nF 217 1 1 1\nF 218 1 1\n"
        "F 219 1\nF 221 1\nF 222 0\nF 223 1\nF 224 1\nF 225 2 1\nF 226 1\nF 227 2\nF 229 1\nF 230 1\n"
        "F 231 1\nF 232 0 1 1\nF 233 1\nF 234 1\nF 236 1 1 1 1\nF 237 1 1\nF 238 1 1\nF 239 1 1\n"
        "F 241 1\nF 242 1\nF 244 1 1\nF 245 1 1 1\nF 246 2 1 1 1\nF 247 1e8 0.1\nF 248 1\nF 249 1\n"
        "F 250 1\nF 251 1\nF 252 1\nF 253 1\nF 254 1\nF 256 1\nF 257 1\nF 258 1\nF 259 1\n"
        "F 260 1\nF 261 1 1\nF 262 1 1\nF 263 1 1\nF 264 1\nF 265 0.1\nF 266 1 1 1\nF 267 1\nF 268 1\n"
        "F 269 0 0\nF 270 1 2 2\nF 271 1\nF 272 1\nF 273 2 2\nF 274 1\nF 275 1 1\nF 276 0\nF 277 1\n"
        "F 278 1\nF 279 1\n";
    const auto first = readControlText(m, dir, everything);
    ASSERT_EQ(first.code, std::nullopt) << first.log;
    // Without this assignment BedChangeVariant would still hold its default 0, and the check below
    // would fail for it.
    m.par.BedChangeVariant = 1;  // F 255 may not join F 205 and F 266 in one "control"
    // A field left at its default after the first control could not show a reset, so every field
    // must differ here first.
    for (const auto& d : defaults)
        EXPECT_NE(d.value(m.par), d.expected) << d.name << " is not changed by the first control";
    // ...then one without any of them, read into the same model.
    ASSERT_EQ(readControlText(m, dir, "no values given\n").code, std::nullopt);
    for (const auto& d : defaults) EXPECT_EQ(d.value(m.par), d.expected) << d.name;
}

}  // namespace
}  // namespace vemto
