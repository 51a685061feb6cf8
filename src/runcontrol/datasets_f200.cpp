// Data sets F 200 to F 279 of "control".
#include <algorithm>
#include <string>
#include <string_view>

#include "runcontrol/datasets.h"
#include "runcontrol/run_log.h"
#include "runcontrol/thread_count.h"

namespace vemto {
namespace {

enum class Sign { Any, NotNegative };

// The common form of this family: one value that must convert and, with Sign::NotNegative, must
// not be below 0; either failure ends the run with the data set's message.
void oneInt(DataSetReader& r, int& v, std::string_view message, Sign sign = Sign::Any) {
    r.scan("%d", &v);
    if (r.count != 1 || (sign == Sign::NotNegative && v < 0)) r.fail(message);
}

void oneReal(DataSetReader& r, double& v, std::string_view message, Sign sign = Sign::Any) {
    r.scan("%lf", &v);
    if (r.count != 1 || (sign == Sign::NotNegative && v < 0)) r.fail(message);
}

// Numbers without a data set: the values behind them are passed over by the reader.
void PassOver(DataSetReader&) {}

// ---------------------------------------------------------------------------------------------
// Threads

void F206(DataSetReader& r) {
    int value = 0;
    r.scan("%d", &value);
    // A negative count would give the parallel regions no partitions at all: refused.
    if (r.count != 1 || value < 0) r.fail("Error for F 206 in control");
    r.warn(format("Max. number of threads: %d, value F 206: %d\n", runtimeMaxThreads(), value));
    r.p.NoThreads = std::min(value, runtimeMaxThreads());
    applyThreadCount(r.p.NoThreads);
}

// ---------------------------------------------------------------------------------------------
// Data sets with more than one value or with rules of their own

void F200(DataSetReader& r) {
    auto& p = r.p;
    r.scan(" %d %lf %lf", &p.InitFlowMode, &p.InitFlowParam1, &p.InitFlowParam2);
    if (r.count != 3 || p.InitFlowMode <= 0 || p.InitFlowParam1 < 0 || p.InitFlowParam2 < 0)
        r.fail("Error for F 200 in control");
    if (p.InitFlowMode == 2) {
        r.scan(" %lf %lf", &p.InitFlowParam3, &p.InitFlowParam4);
        if (r.count != 2 || p.InitFlowParam3 < 0 || p.InitFlowParam4 < 0) r.fail("Error for F 200 in control");
    }
}

void F201(DataSetReader& r) {
    auto& p = r.p;
    r.scan(" %d %d %d", &p.NoVegTimes, &p.NoVegLevels, &p.NoVegDataSets);
    if (r.count != 3 || p.NoVegTimes <= 0 || p.NoVegLevels <= 0 || p.NoVegDataSets <= 0 || p.NoVegTimes > 5)
        r.fail("Error for F 201 in control");
}

void F202(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.LogInflowOption, &p.LogInflowRoughness);
    if (r.count != 2 || p.LogInflowOption < 0 || p.LogInflowRoughness < 0) r.fail("Error for F 202 in control");
}

void F213(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.F213Param1, &p.F213Param2);
    if (r.count != 2 || p.F213Param1 < 0) r.fail("Error for F 213 in control\n");
}

void F214(DataSetReader& r) {
    auto& p = r.p;
    auto& q = p.ParamF214;
    r.scan("%d %lf %lf %lf %lf", &p.OptionF214, &q[1], &q[2], &q[3], &q[4]);
    if (r.count != 5 || p.OptionF214 < 0) r.fail("Error for F 214 in control\n");
}

void F215(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.OptionF215, &p.ParamF215);
    if (r.count != 2 || p.OptionF215 < 0) r.fail("Error for F 215 in control\n");
}

void F216(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.OptionF216, &p.ParamF216);
    if (r.count != 2 || p.OptionF216 < 0) r.fail("Error for F 216 in control\n");
}

void F217(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.OptionF217, &p.ParamF217[1], &p.ParamF217[2]);
    if (r.count != 3 || p.OptionF217 < 0) r.fail("Error for F 217 in control\n");
}

// The dump cell is optional: without it the dump is of cell 0.
void F218(DataSetReader& r) {
    oneInt(r, r.p.BugtrapIter, "Error for F 218 in control");
    if (r.scanOptional("%d", &r.p.BugtrapCell) < 1) r.p.BugtrapCell = 0;
}

void F225(DataSetReader& r) {
    r.scan("%lf %lf", &r.p.GeodataScale, &r.p.GeodataParam2);
    if (r.count != 2) r.fail("Error for F 225 in control");
}

// The fourth parameter of F 58.
void F227(DataSetReader& r) {
    int v = 0;
    oneInt(r, v, "Error for F 227 in control");
    r.p.F58Param[4] = v;
}

void F232(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %lf", &p.OptionF232a, &p.OptionF232b, &p.ParamF232);
    if (r.count != 3) r.fail("Error for F 232 in control");
}

void F235(DataSetReader& r) {
    oneInt(r, r.p.OptionF235, "Error for F 235 in control\n");
    const int v = r.p.OptionF235;
    if (v != 1 && v != 5 && v != 10 && v != 21)
        r.warn(format("Warning: The F 235 %d data set will only work when\n", v) +
               "not used in combination with the F 206 data set\n\n");
}

void F236(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf %lf", &p.SlideSwitch, &p.SlideParam, &p.SlideCohesion, &p.SlideFriction);
    if (r.count != 4) r.fail("Error for F 236 in control\n");
}

// Repeatable: one group's discharge per data set.
void F237(DataSetReader& r) {
    int group = 0;
    double discharge = 0;
    r.scan("%d %lf", &group, &discharge);
    if (r.count != 2 || group < 1 || group > ParamsF200::kMaxGroup || discharge < 0)
        r.fail("Error for F 237 in control\n");
    if (discharge < 1e-20) r.fail(format("Error for F 237, group %d: discharge is too low\n", group));
    r.p.GroupDischarge[static_cast<std::size_t>(group)] = discharge;
}

void F238(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.NestLevelOption, &p.NestLevelParam);
    if (r.count != 2 || p.NestLevelOption < 0 || p.NestLevelParam < -20000.0) {
        std::string message = "Error for F 238 in control\n";
        if (r.count != 2) message += "You have to give in two numbers: an integer and a float\n\n";
        r.fail(message);
    }
}

void F239(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.SurfSweepsAlt, &p.SurfSweeps);
    if (r.count != 2 || p.SurfSweepsAlt < 0 || p.SurfSweeps < 0) r.fail("Error for F 239 in control\n");
}

void F242(DataSetReader& r) {
    r.scan("%d", &r.p.CornerMoveIterations);
    if (r.count != 1) r.fail("Have not read any integer\n");
    if (r.p.CornerMoveIterations <= 0)
        r.fail(format("Invalid number on data set: %d\n", r.p.CornerMoveIterations));
}

void F244(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.GammaRelax, &p.TriangleFluxRelax);
    if (r.count != 2 || p.GammaRelax < 0 || p.GammaRelax > 1.0 || p.TriangleFluxRelax < 0 ||
        p.TriangleFluxRelax > 1.0)
        r.fail("Error for F 244 in control\n");
}

// The first value is the variant switch of F 235; the third, when 1, also limits the levels
// between shallow diagonal corners (as F 383 does).
void F245(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d", &p.OptionF235, &p.DepthRuleMethod, &p.DepthRuleOption);
    if (r.count != 3) r.fail("Error for F 245 in control\n");
    if (p.DepthRuleOption == 1) p.ShallowCornerLimit = 1;
}

void F246(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %lf", &p.SurfCoeffMethod, &p.SurfCoeffMethod2, &p.SurfLimitMethod, &p.SurfLevelLimit);
    if (r.count != 4) r.fail("Error for F 246 in control, not correct number of parameters\n");
}

void F247(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.ElasticModulus, &p.PoissonRatio);
    if (r.count != 2 || p.PoissonRatio < 0 || p.PoissonRatio > 0.5 || p.ElasticModulus < 1e7 ||
        p.ElasticModulus > 5e8)
        r.fail("Error for F 247 in control\n");
}

void F256(DataSetReader& r) {
    r.scan("%lf", &r.p.MaxBedConc);
    if (r.count != 1) r.fail("Error for F 256 in control\nHave not read any floating point number\n");
    if (r.p.MaxBedConc < 0) r.fail("Error for F 256 in control\n");
}

// The option works only with a transient sediment computation of F 37 set to 2 or 3: advice when
// F 37, as read so far, is 1 or less.
void F260(DataSetReader& r) {
    oneInt(r, r.p.OptionF260, "Error for F 260 in control\n", Sign::NotNegative);
    if (r.p.OptionF260 > 0 && r.p.TransientSediment <= 1)
        r.warn("Error in control file. The F 260 data set will only work\n"
               "when the F 37 data set is set to 2 or 3\n\n");
}

// Warns when threads were set by an F 206 read earlier and the coupling is 16 or 18.
void F261(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.BlockCoupling, &p.BlockCouplingFactor);
    if (r.count != 2 || p.BlockCoupling < 0 || p.BlockCouplingFactor < 0) r.fail("Error for F 261 in control\n");
    if (p.NoThreads > 0 && (p.BlockCoupling == 16 || p.BlockCoupling == 18))
        r.warn("Warning: The combination of F 206 and F 261 data sets in the control file will\n"
               "give incorrect residuals\n");
}

void F262(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.GroundwaterMode, &p.GroundwaterParam);
    if (r.count != 2 || p.GroundwaterMode < 0 || p.GroundwaterParam < 0) r.fail("Error for F 262 in control\n");
}

// Repeatable: one group's zero-gradient flag per data set.
void F263(DataSetReader& r) {
    int group = 0;
    int flag = 0;
    r.scan("%d %d", &group, &flag);
    if (r.count != 2 || group < 1 || group > ParamsF200::kMaxGroup || flag < 0)
        r.fail("Error for F 263 in control\n");
    r.p.GroupZeroGradient[static_cast<std::size_t>(group)] = flag;
}

void F265(DataSetReader& r) {
    oneReal(r, r.p.GrainSizePercentile, "Error for F 265 in control\n");
    if (r.p.GrainSizePercentile < 0.001 || r.p.GrainSizePercentile > 0.999) r.fail("Error for F 265 in control\n");
}

void F266(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.BankFailureMode, &p.BankFailureParam1, &p.BankFailureParam2);
    if (r.count != 3 || p.BankFailureMode < 0 || p.BankFailureParam1 < 0 || p.BankFailureParam2 < 0)
        r.fail("Error for F 266 in control\n");
}

void F269(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.SerialGroupsSwitch, &p.SerialNestSearch);
    if (r.count != 2 || p.SerialGroupsSwitch < 0 || p.SerialNestSearch < 0) {
        std::string message = "Error for F 269 in control\n";
        if (r.count == 1) message += "The data set needs two integers. Default F 269 1 1\n";
        r.fail(message);
    }
}

// The critical-slope slide of F 56 (the same mode and slope) with a second slope.
void F270(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.CriticalSlopeMode, &p.CriticalSlope2, &p.CriticalSlope);
    if (r.count != 3 || p.CriticalSlopeMode < 0 || p.CriticalSlope < 0.01 || p.CriticalSlope > 70.0 ||
        p.CriticalSlope2 < 0.01 || p.CriticalSlope2 > 70.0)
        r.fail("Error for F 270 in control");
}

// The parameter follows only for option 2.
void F273(DataSetReader& r) {
    oneInt(r, r.p.WallOptionF273, "Error for F 273 in control\n", Sign::NotNegative);
    if (r.p.WallOptionF273 == 2) {
        r.scan("%lf", &r.p.WallParamF273);
        if (r.count != 1 || r.p.WallParamF273 < 0)
            r.fail("Error for 2nd parameter on F 273 data set in control file\n");
    }
}

void F275(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.C1eps, &p.C2eps);
    if (r.count != 2 || p.C1eps < 0 || p.C2eps < 0) r.fail("Error for F 275 in control\n");
}

constexpr Sign kNN = Sign::NotNegative;

}  // namespace

void registerDataSetsF200(DataSetTable& t) {
    for (int n : {207, 211, 220, 228, 240, 243}) t.add('F', n, PassOver);

    t.add('F', 200, F200);
    t.add('F', 201, F201);
    t.add('F', 202, F202);
    t.add('F', 203, [](DataSetReader& r) { oneInt(r, r.p.SurfaceFluxLimit, "Error for F 203 in control"); });
    t.add('F', 204, [](DataSetReader& r) { oneReal(r, r.p.SlopeSmoothing, "Error for F 204 in control"); });
    t.add('F', 205, [](DataSetReader& r) { oneInt(r, r.p.CornerMoveFactor, "Error for F 205 in control"); });
    t.add('F', 206, F206);
    t.add('F', 208, [](DataSetReader& r) { oneInt(r, r.p.SecondOrderTime, "Error for F 208 in control\n"); });
    t.add('F', 209, [](DataSetReader& r) { oneReal(r, r.p.FixedMaxDepth, "Error for F 209 in control"); });
    t.add('F', 210, [](DataSetReader& r) { oneInt(r, r.p.F210Param, "Error for F 210 in control"); });
    t.add('F', 212, [](DataSetReader& r) { oneInt(r, r.p.CellOrderOption, "Error for F 212 in control\n", kNN); });
    t.add('F', 213, F213);
    t.add('F', 214, F214);
    t.add('F', 215, F215);
    t.add('F', 216, F216);
    t.add('F', 217, F217);
    t.add('F', 218, F218);
    t.add('F', 219, [](DataSetReader& r) { oneInt(r, r.p.MaxFlushes, "Error for F 219 in control"); });
    t.add('F', 221, [](DataSetReader& r) { oneInt(r, r.p.OptionF221, "Error for F 221 in control"); });
    t.add('F', 222, [](DataSetReader& r) { oneInt(r, r.p.OutflowBedOption, "Error for F 222 in control"); });
    t.add('F', 223, [](DataSetReader& r) { oneInt(r, r.p.ResetCoeffOption, "Error for F 223 in control"); });
    t.add('F', 224, [](DataSetReader& r) { oneReal(r, r.p.SurfUpdateLimit, "Error for F 224 in control"); });
    t.add('F', 225, F225);
    t.add('F', 226, [](DataSetReader& r) { oneInt(r, r.p.OptionF226, "Error for F 226 in control"); });
    t.add('F', 227, F227);
    t.add('F', 229, [](DataSetReader& r) { oneInt(r, r.p.SurfBlockOption, "Error for F 229 in control"); });
    t.add('F', 230, [](DataSetReader& r) { oneInt(r, r.p.SideNormalOption, "Error for F 230 in control"); });
    t.add('F', 231, [](DataSetReader& r) { oneInt(r, r.p.OptionF231, "Error for F 231 in control"); });
    t.add('F', 232, F232);
    t.add('F', 233, [](DataSetReader& r) { oneInt(r, r.p.SurfPressureOption, "Error for F 233 in control"); });
    t.add('F', 234, [](DataSetReader& r) { oneInt(r, r.p.OptionF234, "Error for F 234 in control\n"); });
    t.add('F', 235, F235);
    t.add('F', 236, F236);
    t.add('F', 237, F237);
    t.add('F', 238, F238);
    t.add('F', 239, F239);
    t.add('F', 241, [](DataSetReader& r) { oneInt(r, r.p.GridOption241, "Error for F 241 in control\n", kNN); });
    t.add('F', 242, F242);
    t.add('F', 244, F244);
    t.add('F', 245, F245);
    t.add('F', 246, F246);
    t.add('F', 247, F247);
    t.add('F', 248, [](DataSetReader& r) { oneInt(r, r.p.ElasticStressFlag, "Error for F 248 in control\n"); });
    t.add('F', 249, [](DataSetReader& r) { oneInt(r, r.p.OptionF249, "Error for F 249 in control\n"); });
    t.add('F', 250, [](DataSetReader& r) { oneInt(r, r.p.RefGroup2, "Error for F 250 in control\n", kNN); });
    t.add('F', 251, [](DataSetReader& r) { oneInt(r, r.p.OptionF251, "Error for F 251 in control\n", kNN); });
    t.add('F', 252, [](DataSetReader& r) { oneReal(r, r.p.StorageWeight, "Error for F 252 in control\n", kNN); });
    t.add('F', 253, [](DataSetReader& r) { oneInt(r, r.p.BedExchangeOption, "Error for F 253 in control\n", kNN); });
    t.add('F', 254, [](DataSetReader& r) { oneReal(r, r.p.ParamF254, "Error for F 254 in control\n"); });
    t.add('F', 255, [](DataSetReader& r) { oneInt(r, r.p.BedChangeVariant, "Error for F 255 in control\n", kNN); });
    t.add('F', 256, F256);
    t.add('F', 257, [](DataSetReader& r) { oneInt(r, r.p.DebugFileLevel, "Error for F 257 in control\n", kNN); });
    t.add('F', 258, [](DataSetReader& r) { oneInt(r, r.p.CorrectionRelax, "Error for F 258 in control\n", kNN); });
    t.add('F', 259, [](DataSetReader& r) { oneInt(r, r.p.StressFaceType, "Error for F 259 in control\n", kNN); });
    t.add('F', 260, F260);
    t.add('F', 261, F261);
    t.add('F', 262, F262);
    t.add('F', 263, F263);
    t.add('F', 264, [](DataSetReader& r) { oneInt(r, r.p.BedDensityMode, "Error for F 264 in control\n"); });
    t.add('F', 265, F265);
    t.add('F', 266, F266);
    t.add('F', 267, [](DataSetReader& r) { oneInt(r, r.p.ContourPlot, "Error for F 267 in control\n", kNN); });
    t.add('F', 268, [](DataSetReader& r) { oneInt(r, r.p.NestedBlockDisplay, "Error for F 268 in control\n", kNN); });
    t.add('F', 269, F269);
    t.add('F', 270, F270);
    t.add('F', 271, [](DataSetReader& r) { oneInt(r, r.p.SurfaceStorageOff, "Error for F 271 in control\n", kNN); });
    t.add('F', 272, [](DataSetReader& r) { oneInt(r, r.p.ProductionVariant, "Error for F 272 in control\n", kNN); });
    t.add('F', 273, F273);
    t.add('F', 274, [](DataSetReader& r) { oneInt(r, r.p.BedParamPerCell, "Error for F 274 in control\n", kNN); });
    t.add('F', 275, F275);
    t.add('F', 276, [](DataSetReader& r) { oneInt(r, r.p.OptionF276, "Error for F 276 in control\n", kNN); });
    t.add('F', 277, [](DataSetReader& r) { oneInt(r, r.p.OptionF277, "Error for F 277 in control\n", kNN); });
    t.add('F', 278, [](DataSetReader& r) { oneInt(r, r.p.OptionF278, "Error for F 278 in control\n", kNN); });
    t.add('F', 279, [](DataSetReader& r) { oneInt(r, r.p.OptionF279, "Error for F 279 in control\n", kNN); });
}

}  // namespace vemto
