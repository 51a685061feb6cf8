// Data sets F 200 to F 279 of "control".
#include <algorithm>
#include <string>
#include <string_view>

#include "runcontrol/datasets.h"
#include "runcontrol/run_log.h"
#include "runcontrol/thread_count.h"

namespace vemto {
namespace {

// ---------------------------------------------------------------------------------------------
// Threads

void F206(DataSetReader& r) {
    int value = 0;
    // A negative count would give the parallel regions no partitions at all: refused.
    readAtLeast(r, value, 0, "");
    // The message carries the value as given, before the cap below, and it is written for every
    // accepted F 206, whether capped or not.
    r.warn(format("Max. number of threads: %d, value F 206: %d\n", runtimeMaxThreads(), value));
    // Capped at the runtime maximum: with a maximum of 8, F 206 12 stores 8 and F 206 3 stores 3.
    // F 206 0 stores 0, which F 261 treats as no thread count set.
    r.p.NoThreads = std::min(value, runtimeMaxThreads());
    // The capped count is the one handed on, so the stored value and the applied one always agree.
    applyThreadCount(r.p.NoThreads);
}

// ---------------------------------------------------------------------------------------------
// Data sets with more than one value or with rules of their own

void F200(DataSetReader& r) {
    auto& p = r.p;
    r.scan(" %d %lf %lf", &p.InitFlowMode, &p.InitFlowParam1, &p.InitFlowParam2);
    // Mode 0 is refused like a negative mode, while both parameters may be 0.
    if (r.count != 3 || p.InitFlowMode <= 0 || p.InitFlowParam1 < 0 || p.InitFlowParam2 < 0)
        refuse(r);
    // Only mode 2 reads two more values. That scan goes on where the first one stopped, and only
    // its own count is tested: F 200 2 1 1 0.5 stores 0.5 as the third parameter and is then
    // refused for the missing fourth.
    if (p.InitFlowMode == 2) {
        r.scan(" %lf %lf", &p.InitFlowParam3, &p.InitFlowParam4);
        if (r.count != 2 || p.InitFlowParam3 < 0 || p.InitFlowParam4 < 0) refuse(r);
    }
}

void F201(DataSetReader& r) {
    auto& p = r.p;
    r.scan(" %d %d %d", &p.NoVegVariables, &p.NoVegLevels, &p.NoVegDataSets);
    // Only the number of variables has an upper bound (5); the levels and data sets need only be
    // above 0.
    if (r.count != 3 || p.NoVegVariables <= 0 || p.NoVegLevels <= 0 || p.NoVegDataSets <= 0 || p.NoVegVariables > 5)
        refuse(r);
}

void F202(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.LogInflowOption, &p.LogInflowRoughness);
    // The roughness may be 0; only negatives fail.
    if (r.count != 2 || p.LogInflowOption < 0 || p.LogInflowRoughness < 0) refuse(r);
}

void F213(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.F213Param1, &p.F213Param2);
    // The real value has no range of its own: any second value that converts passes.
    if (r.count != 2 || p.F213Param1 < 0) refuse(r, "\n");
}

void F214(DataSetReader& r) {
    auto& p = r.p;
    auto& q = p.ParamF214;
    // The four reals fill elements 1 to 4 of the table; element 0 is not written here.
    r.scan("%d %lf %lf %lf %lf", &p.OptionF214, &q[1], &q[2], &q[3], &q[4]);
    if (r.count != 5 || p.OptionF214 < 0) refuse(r, "\n");
}

void F215(DataSetReader& r) {
    auto& p = r.p;
    // As in F 216 and F 217, only the integer option is tested; the reals pass with any sign.
    r.scan("%d %lf", &p.OptionF215, &p.ParamF215);
    if (r.count != 2 || p.OptionF215 < 0) refuse(r, "\n");
}

void F216(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.OptionF216, &p.ParamF216);
    if (r.count != 2 || p.OptionF216 < 0) refuse(r, "\n");
}

void F217(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.OptionF217, &p.ParamF217[1], &p.ParamF217[2]);
    if (r.count != 3 || p.OptionF217 < 0) refuse(r, "\n");
}

// The dump cell is optional: without it the dump is of cell 0.
void F218(DataSetReader& r) {
    readOne(r, r.p.BugtrapIter, "");
    // Any failed conversion of the second value leaves cell 0, whether the word is missing or
    // malformed; it is not told apart as F 174 does.
    if (r.scanOptional("%d", &r.p.BugtrapCell) < 1) r.p.BugtrapCell = 0;
}

void F225(DataSetReader& r) {
    // Both reals are stored without range tests.
    readAll(r, "%lf %lf", "", &r.p.GeodataScale, &r.p.GeodataParam2);
}

// The fourth parameter of F 58.
void F227(DataSetReader& r) {
    int v = 0;
    // The value is stored without F 58's 0..1 test, so F 227 5 sets element 4 to 5, where F 58
    // would refuse it. Whichever of the two data sets comes later decides.
    readOne(r, v, "");
    r.p.F58Param[4] = v;
}

void F232(DataSetReader& r) {
    auto& p = r.p;
    // No range tests: the two options and the real are kept as read.
    readAll(r, "%d %d %lf", "", &p.OptionF232a, &p.OptionF232b, &p.ParamF232);
}

void F235(DataSetReader& r) {
    readOne(r, r.p.OptionF235, "\n");
    const int v = r.p.OptionF235;
    // Values other than 1, 5, 10 and 21 are still stored, and the warning does not end the run. F
    // 245 writes the same option without this warning, and whichever comes later decides.
    if (v != 1 && v != 5 && v != 10 && v != 21)
        r.warn(format("Warning: The F 235 %d data set will only work when\n", v) +
               "not used in combination with the F 206 data set\n\n");
}

// F 236: the slide run (first value above 0). The result files show the lowest cell of every
// water column of the slide blocks at rest; those velocities are set to 0 only while the results
// are written and are put back afterwards, so writing results never changes the flow.
void F236(DataSetReader& r) {
    auto& p = r.p;
    // None of the four values is tested for range.
    readAll(r, "%d %lf %lf %lf", "\n", &p.SlideSwitch, &p.SlideParam, &p.SlideCohesion, &p.SlideFriction);
}

// Repeatable: one group's discharge per data set.
void F237(DataSetReader& r) {
    int group = 0;
    double discharge = 0;
    r.scan("%d %lf", &group, &discharge);
    // A negative discharge gets the data set's own message; 0 passes this test and meets the next
    // one.
    if (r.count != 2 || group < 1 || group > ParamsF200::kMaxGroup || discharge < 0)
        refuse(r, "\n");
    // Values from 0 up to just below 1e-20 end the run with a message that names the group: F 237
    // 3 0 gives "Error for F 237, group 3: discharge is too low".
    if (discharge < 1e-20) r.fail(format("Error for F 237, group %d: discharge is too low\n", group));
    // Group numbers index the array directly, starting at 1; a second F 237 for the same group
    // replaces its discharge.
    r.p.GroupDischarge[static_cast<std::size_t>(group)] = discharge;
}

void F238(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.NestLevelOption, &p.NestLevelParam);
    // The level parameter may be negative, down to -20000.
    if (r.count != 2 || p.NestLevelOption < 0 || p.NestLevelParam < -20000.0) {
        std::string message = r.errorText("\n");
        // The hint about two numbers is added only when the count is wrong; a value out of range
        // gets the bare message.
        if (r.count != 2) message += "You have to give in two numbers: an integer and a float\n\n";
        r.fail(message);
    }
}

void F239(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.SurfSweepsAlt, &p.SurfSweeps);
    if (r.count != 2 || p.SurfSweepsAlt < 0 || p.SurfSweeps < 0) refuse(r, "\n");
}

void F242(DataSetReader& r) {
    r.scan("%d", &r.p.CornerMoveIterations);
    // The count is tested first, so a missing value never reaches the range message; neither
    // message names the data set.
    if (r.count != 1) r.fail("Have not read any integer\n");
    if (r.p.CornerMoveIterations <= 0)
        r.fail(format("Invalid number on data set: %d\n", r.p.CornerMoveIterations));
}

void F244(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.GammaRelax, &p.TriangleFluxRelax);
    // Both factors must lie in 0..1, bounds included.
    if (r.count != 2 || p.GammaRelax < 0 || p.GammaRelax > 1.0 || p.TriangleFluxRelax < 0 ||
        p.TriangleFluxRelax > 1.0)
        refuse(r, "\n");
}

// The first value is the variant switch of F 235; the third, when 1, also limits the levels
// between shallow diagonal corners (as F 383 does).
void F245(DataSetReader& r) {
    auto& p = r.p;
    readAll(r, "%d %d %d", "\n", &p.OptionF235, &p.DepthRuleMethod, &p.DepthRuleOption);
    // The corner limit is only ever set here, never cleared: a third value other than 1 leaves any
    // earlier setting in place.
    if (p.DepthRuleOption == 1) p.ShallowCornerLimit = 1;
}

void F246(DataSetReader& r) {
    auto& p = r.p;
    // Any conversion failure among the four values gives this one message; the values have no
    // range tests.
    readAll(r, "%d %d %d %lf", ", not correct number of parameters\n", &p.SurfCoeffMethod, &p.SurfCoeffMethod2,
            &p.SurfLimitMethod, &p.SurfLevelLimit);
}

void F247(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.ElasticModulus, &p.PoissonRatio);
    // Poisson's ratio must lie in 0..0.5 and the elastic modulus in 1e7..5e8, bounds included.
    if (r.count != 2 || p.PoissonRatio < 0 || p.PoissonRatio > 0.5 || p.ElasticModulus < 1e7 ||
        p.ElasticModulus > 5e8)
        refuse(r, "\n");
}

void F256(DataSetReader& r) {
    readOne(r, r.p.MaxBedConc, "\nHave not read any floating point number\n");
    // A negative value passes the read and is then refused by this separate test, with a different
    // text.
    if (r.p.MaxBedConc < 0) refuse(r, "\n");
}

// The option works only with a transient sediment computation of F 37 set to 2 or 3: advice when
// F 37, as read so far, is 1 or less.
void F260(DataSetReader& r) {
    readAtLeast(r, r.p.OptionF260, 0, "\n");
    // The advice is a warning only: the option stays stored and the run goes on.
    if (r.p.OptionF260 > 0 && r.p.TransientSediment <= 1)
        r.warn("Error in control file. The F 260 data set will only work\n"
               "when the F 37 data set is set to 2 or 3\n\n");
}

// Warns when threads were set by an F 206 read earlier and the coupling is 16 or 18.
void F261(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.BlockCoupling, &p.BlockCouplingFactor);
    if (r.count != 2 || p.BlockCoupling < 0 || p.BlockCouplingFactor < 0) refuse(r, "\n");
    // F 206 0 leaves the count at 0, so that combination gets no warning.
    if (p.NoThreads > 0 && (p.BlockCoupling == 16 || p.BlockCoupling == 18))
        r.warn("Warning: The combination of F 206 and F 261 data sets in the control file will\n"
               "give incorrect residuals\n");
}

void F262(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.GroundwaterMode, &p.GroundwaterParam);
    if (r.count != 2 || p.GroundwaterMode < 0 || p.GroundwaterParam < 0) refuse(r, "\n");
}

// Repeatable: one group's zero-gradient flag per data set.
void F263(DataSetReader& r) {
    int group = 0;
    int flag = 0;
    r.scan("%d %d", &group, &flag);
    if (r.count != 2 || group < 1 || group > ParamsF200::kMaxGroup || flag < 0)
        refuse(r, "\n");
    // The flag may be any non-negative integer; a second F 263 for a group replaces its flag.
    r.p.GroupZeroGradient[static_cast<std::size_t>(group)] = flag;
}

void F265(DataSetReader& r) {
    // The percentile is a fraction: 0.5 is accepted and 50 is refused.
    readWithin(r, r.p.GrainSizePercentile, 0.001, 0.999, "\n");
}

void F266(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.BankFailureMode, &p.BankFailureParam1, &p.BankFailureParam2);
    if (r.count != 3 || p.BankFailureMode < 0 || p.BankFailureParam1 < 0 || p.BankFailureParam2 < 0)
        refuse(r, "\n");
}

void F269(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.SerialGroupsSwitch, &p.SerialNestSearch);
    if (r.count != 2 || p.SerialGroupsSwitch < 0 || p.SerialNestSearch < 0) {
        std::string message = r.errorText("\n");
        // The default hint is written only when exactly one integer converted; with none, or with
        // negatives, the message stands alone.
        if (r.count == 1) message += "The data set needs two integers. Default F 269 1 1\n";
        r.fail(message);
    }
}

// The critical-slope slide of F 56 (the same mode and slope) with a second slope.
void F270(DataSetReader& r) {
    auto& p = r.p;
    // The second value goes to the second slope and the third to the slope of F 56, each within
    // 0.01..70, a wider upper bound than F 56's 50. A later F 56 or F 270 overwrites the shared
    // mode and slope.
    r.scan("%d %lf %lf", &p.CriticalSlopeMode, &p.CriticalSlope2, &p.CriticalSlope);
    if (r.count != 3 || p.CriticalSlopeMode < 0 || p.CriticalSlope < 0.01 || p.CriticalSlope > 70.0 ||
        p.CriticalSlope2 < 0.01 || p.CriticalSlope2 > 70.0)
        refuse(r);
}

// The parameter follows only for option 2.
void F273(DataSetReader& r) {
    readAtLeast(r, r.p.WallOptionF273, 0, "\n");
    // For any other option nothing more is read here.
    if (r.p.WallOptionF273 == 2) {
        r.scan("%lf", &r.p.WallParamF273);
        // The message names the second parameter both for a failed conversion and for a negative
        // value.
        if (r.count != 1 || r.p.WallParamF273 < 0)
            r.fail("Error for 2nd parameter on F 273 data set in control file\n");
    }
}

void F275(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.C1eps, &p.C2eps);
    // Both constants may be 0; only negatives fail.
    if (r.count != 2 || p.C1eps < 0 || p.C2eps < 0) refuse(r, "\n");
}

}  // namespace

void registerDataSetsF200(DataSetTable& t) {
    // With these six, every number from 200 to 279 has an entry in the table.
    for (int n : {207, 211, 220, 228, 240, 243}) t.add('F', n, passOver);

    t.add('F', 200, F200);
    t.add('F', 201, F201);
    t.add('F', 202, F202);
    // The lambdas read one value with readOne, or with readAtLeast and a floor of 0, and make no
    // other test and have no other effect; F 203 takes any value that converts.
    t.add('F', 203, [](DataSetReader& r) { readOne(r, r.p.SurfaceFluxLimit, ""); });
    t.add('F', 204, [](DataSetReader& r) { readOne(r, r.p.SlopeSmoothing, ""); });
    t.add('F', 205, [](DataSetReader& r) { readOne(r, r.p.CornerMoveFactor, ""); });
    t.add('F', 206, F206);
    t.add('F', 208, [](DataSetReader& r) { readOne(r, r.p.SecondOrderTime, "\n"); });
    t.add('F', 209, [](DataSetReader& r) { readOne(r, r.p.FixedMaxDepth, ""); });
    t.add('F', 210, [](DataSetReader& r) { readOne(r, r.p.F210Param, ""); });
    t.add('F', 212, [](DataSetReader& r) { readAtLeast(r, r.p.CellOrderOption, 0, "\n"); });
    t.add('F', 213, F213);
    t.add('F', 214, F214);
    t.add('F', 215, F215);
    t.add('F', 216, F216);
    t.add('F', 217, F217);
    t.add('F', 218, F218);
    t.add('F', 219, [](DataSetReader& r) { readOne(r, r.p.MaxFlushes, ""); });
    t.add('F', 221, [](DataSetReader& r) { readOne(r, r.p.OptionF221, ""); });
    t.add('F', 222, [](DataSetReader& r) { readOne(r, r.p.OutflowBedOption, ""); });
    t.add('F', 223, [](DataSetReader& r) { readOne(r, r.p.ResetCoeffOption, ""); });
    t.add('F', 224, [](DataSetReader& r) { readOne(r, r.p.SurfUpdateLimit, ""); });
    t.add('F', 225, F225);
    t.add('F', 226, [](DataSetReader& r) { readOne(r, r.p.OptionF226, ""); });
    t.add('F', 227, F227);
    t.add('F', 229, [](DataSetReader& r) { readOne(r, r.p.SurfBlockOption, ""); });
    t.add('F', 230, [](DataSetReader& r) { readOne(r, r.p.SideNormalOption, ""); });
    t.add('F', 231, [](DataSetReader& r) { readOne(r, r.p.OptionF231, ""); });
    t.add('F', 232, F232);
    t.add('F', 233, [](DataSetReader& r) { readOne(r, r.p.SurfPressureOption, ""); });
    t.add('F', 234, [](DataSetReader& r) { readOne(r, r.p.OptionF234, "\n"); });
    t.add('F', 235, F235);
    t.add('F', 236, F236);
    t.add('F', 237, F237);
    t.add('F', 238, F238);
    t.add('F', 239, F239);
    t.add('F', 241, [](DataSetReader& r) { readAtLeast(r, r.p.GridOption241, 0, "\n"); });
    t.add('F', 242, F242);
    t.add('F', 244, F244);
    t.add('F', 245, F245);
    t.add('F', 246, F246);
    t.add('F', 247, F247);
    t.add('F', 248, [](DataSetReader& r) { readOne(r, r.p.ElasticStressFlag, "\n"); });
    t.add('F', 249, [](DataSetReader& r) { readOne(r, r.p.OptionF249, "\n"); });
    t.add('F', 250, [](DataSetReader& r) { readAtLeast(r, r.p.RefGroup2, 0, "\n"); });
    t.add('F', 251, [](DataSetReader& r) { readAtLeast(r, r.p.OptionF251, 0, "\n"); });
    t.add('F', 252, [](DataSetReader& r) { readAtLeast(r, r.p.StorageWeight, 0.0, "\n"); });
    t.add('F', 253, [](DataSetReader& r) { readAtLeast(r, r.p.BedExchangeOption, 0, "\n"); });
    t.add('F', 254, [](DataSetReader& r) { readOne(r, r.p.SurfFluxBlend, "\n"); });
    t.add('F', 255, [](DataSetReader& r) { readAtLeast(r, r.p.BedChangeVariant, 0, "\n"); });
    t.add('F', 256, F256);
    // A debug level of 0 passes; only negatives fail.
    t.add('F', 257, [](DataSetReader& r) { readAtLeast(r, r.p.DebugFileLevel, 0, "\n"); });
    t.add('F', 258, [](DataSetReader& r) { readAtLeast(r, r.p.CorrectionRelax, 0, "\n"); });
    t.add('F', 259, [](DataSetReader& r) { readAtLeast(r, r.p.StressFaceType, 0, "\n"); });
    t.add('F', 260, F260);
    t.add('F', 261, F261);
    t.add('F', 262, F262);
    t.add('F', 263, F263);
    t.add('F', 264, [](DataSetReader& r) { readOne(r, r.p.BedDensityMode, "\n"); });
    t.add('F', 265, F265);
    t.add('F', 266, F266);
    t.add('F', 267, [](DataSetReader& r) { readAtLeast(r, r.p.ContourPlot, 0, "\n"); });
    t.add('F', 268, [](DataSetReader& r) { readAtLeast(r, r.p.NestedBlockDisplay, 0, "\n"); });
    t.add('F', 269, F269);
    t.add('F', 270, F270);
    t.add('F', 271, [](DataSetReader& r) { readAtLeast(r, r.p.SurfaceStorageOff, 0, "\n"); });
    t.add('F', 272, [](DataSetReader& r) { readAtLeast(r, r.p.ProductionVariant, 0, "\n"); });
    t.add('F', 273, F273);
    t.add('F', 274, [](DataSetReader& r) { readAtLeast(r, r.p.BedParamPerCell, 0, "\n"); });
    t.add('F', 275, F275);
    t.add('F', 276, [](DataSetReader& r) { readAtLeast(r, r.p.OptionF276, 0, "\n"); });
    t.add('F', 277, [](DataSetReader& r) { readAtLeast(r, r.p.OptionF277, 0, "\n"); });
    t.add('F', 278, [](DataSetReader& r) { readAtLeast(r, r.p.OptionF278, 0, "\n"); });
    // Like the other one-value options of this range, any non-negative value is kept.
    t.add('F', 279, [](DataSetReader& r) { readAtLeast(r, r.p.OptionF279, 0, "\n"); });
}

}  // namespace vemto
