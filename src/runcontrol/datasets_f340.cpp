// Data sets F 340 to F 396 of "control".
#include <cmath>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// "Error for F <number> in control" followed by the rest of the data set's message.
std::string errorFor(const DataSetReader& r, const char* rest = "\n") {
    return format("Error for F %d in control%s", r.number, rest);
}

// One integer: count 1 and not below `min`; the message ends as `rest` says.
void intAtLeast(DataSetReader& r, int& value, int min = 0, const char* rest = "\n") {
    r.scan("%d", &value);
    if (r.count != 1 || value < min) r.fail(errorFor(r, rest));
}

// One real: count 1 and not below `min`.
void realAtLeast(DataSetReader& r, double& value, double min, const char* rest = "\n") {
    r.scan("%lf", &value);
    if (r.count != 1 || value < min) r.fail(errorFor(r, rest));
}

// Values whose only test is their count.
template <class... P>
void counted(DataSetReader& r, const char* fmt, const char* rest, P*... targets) {
    if (r.scan(fmt, targets...) != static_cast<int>(sizeof...(P))) r.fail(errorFor(r, rest));
}

void F350(DataSetReader& r) {
    auto& d = r.p.DischargeStepParam;
    r.scan("%lf %lf %lf %lf\n", &d[1], &d[2], &d[3], &d[4]);
    if (r.count != 4 || d[2] > d[1] || d[2] < 0 || d[1] < 0 || d[3] < 0 || d[4] < 0) r.fail(errorFor(r));
    r.p.DischargeStepOn = 1;
}

void F358(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %d %lf %lf", &p.WindowIFirst, &p.WindowILast, &p.WindowJFirst, &p.WindowJLast,
           &p.WindowParam1, &p.WindowParam2);
    if (r.count != 6 || p.WindowIFirst <= 0 || p.WindowIFirst > p.WindowILast) r.fail(errorFor(r));
}

// F 370: the dune section; the J limit is the G 1 value in force at this point of the file.
void F370(DataSetReader& r) {
    auto& d = r.p.DuneSection;
    r.scan("%d %d %d %d %d", &d[1], &d[2], &d[3], &d[4], &d[5]);
    if (r.count != 5) r.fail(errorFor(r, ": have not read 5 integers\n"));
    if (d[3] < d[2] || d[4] > r.p.NoGridLinesJ - 2 || d[5] <= 0) r.fail(errorFor(r));
}

void F375(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf", &p.Field3Param);
    if (p.Field3Param < 0 || p.Field3Param > 10000.0) r.fail(errorFor(r, ""));
    p.Field3Source = 375;
}

void F381(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.SurfLevelMin, &p.SurfLevelMax);
    if (r.count != 2 || p.SurfLevelMin > p.SurfLevelMax) r.fail(errorFor(r));
    p.SurfLevelRangeSet = 1;
}

void F395(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.ModifyGridOn, &p.ModifyGridThreshold, &p.ModifyGridParam);
    if (r.count != 3 || p.ModifyGridOn < 0 || p.ModifyGridThreshold < 0 || p.ModifyGridParam < 0)
        r.fail(errorFor(r, ""));
}

}  // namespace

void registerDataSetsF340(DataSetTable& t) {
    using R = DataSetReader;
    t.add('F', 340, [](R& r) {
        intAtLeast(r, r.p.OptionF340, 1);
        if (r.p.OptionF340 > 9) r.fail(errorFor(r));
    });
    t.add('F', 341, [](R& r) {
        intAtLeast(r, r.p.OptionF341);
        if (r.p.OptionF341 > 9) r.fail(errorFor(r));
    });
    t.add('F', 342, [](R& r) { intAtLeast(r, r.p.OptionF342); });
    t.add('F', 343, [](R& r) { intAtLeast(r, r.p.SurfMultigridOption); });
    t.add('F', 344, [](R& r) { intAtLeast(r, r.p.MgPostCorrection); });
    t.add('F', 345, [](R& r) { realAtLeast(r, r.p.SurfTolerance, 0.0); });
    t.add('F', 346, [](R& r) { intAtLeast(r, r.p.OptionF346); });
    t.add('F', 347, [](R& r) { intAtLeast(r, r.p.OptionF347); });
    t.add('F', 348, [](R& r) { intAtLeast(r, r.p.BlockJoinMode); });
    t.add('F', 349, [](R& r) { intAtLeast(r, r.p.OptionF349); });
    t.add('F', 350, F350);
    t.add('F', 351, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.CriticalLevelFlag, &p.CriticalFroude);
        if (r.count != 2 || p.CriticalLevelFlag < 0 || p.CriticalFroude < 0.0001) r.fail(errorFor(r));
    });
    t.add('F', 352, [](R& r) { counted(r, "%d %d", "\n", &r.p.OptionF352a, &r.p.OptionF352b); });
    t.add('F', 353, [](R& r) { counted(r, "%d", "\n", &r.p.OptionF353); });
    t.add('F', 354, [](R& r) { counted(r, "%d %d", "\n", &r.p.OpenFoamLevels, &r.p.OpenFoamLevelsParam); });
    t.add('F', 355, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.DiffWeightType, &p.DiffWeightFactor);
        if (r.count != 2 || p.DiffWeightType < 0) r.fail(errorFor(r));
    });
    t.add('F', 356, [](R& r) {
        intAtLeast(r, r.p.GeodataInterval);
        r.p.GeodataWriteInterval = r.p.GeodataInterval;
    });
    t.add('F', 357, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.OptionF357, &p.ParamF357);
        if (r.count != 2 || p.OptionF357 < -10 || p.ParamF357 < 0) r.fail(errorFor(r));
    });
    t.add('F', 358, F358);
    t.add('F', 359, [](R& r) {
        auto& p = r.p;
        r.scan("%lf %lf", &p.ParamF359a, &p.ParamF359b);
        if (r.count != 2 || p.ParamF359a < -10.0 || p.ParamF359b < 0) r.fail(errorFor(r));
    });
    t.add('F', 360, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.FluxLimiterOption, &p.FluxLimiterFactor);
        if (r.count != 2 || p.FluxLimiterOption < 0 || p.FluxLimiterFactor < 1e-5) r.fail(errorFor(r));
    });
    t.add('F', 361, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.SurfProfileFlag, &p.ParamF361);
        if (r.count != 2 || p.SurfProfileFlag < 0 || std::fabs(p.ParamF361) > 2.0) r.fail(errorFor(r));
    });
    t.add('F', 362, [](R& r) {
        intAtLeast(r, r.p.OptionF362);
        if (r.p.OptionF362 > 3) r.fail(errorFor(r));
    });
    t.add('F', 363, [](R& r) {
        counted(r, "%lf %lf", "\n", &r.p.GeodataWriteParam1, &r.p.GeodataWriteParam2);
        r.p.GeodataWriteSet = 1;
    });
    t.add('F', 364, [](R& r) {
        counted(r, "%lf %lf", "\n", &r.p.GeodataPointsParam1, &r.p.GeodataPointsParam2);
        r.p.GeodataPointsSet = 1;
    });
    t.add('F', 365, [](R& r) { counted(r, "%d", "\n", &r.p.OptionF365); });
    t.add('F', 366, [](R& r) { counted(r, "%d", "\n", &r.p.OptionF366); });
    t.add('F', 367, [](R& r) { counted(r, "%lf", "\n", &r.p.ParamF367); });
    t.add('F', 368, [](R& r) {
        auto& b = r.p.BraidedParams;
        counted(r, "%d %lf %lf %d", ": have not read 4 numbers\n", &b.value1, &b.value2, &b.value3, &b.value4);
        r.p.BraidedOutput = 1;
    });
    t.add('F', 369, [](R& r) { counted(r, "%d", ": have not read 1 number\n", &r.p.BugfindOption); });
    t.add('F', 370, F370);
    t.add('F', 371, [](R& r) {
        auto& p = r.p;
        counted(r, "%d %d %d", ": have not read 3 integers\n", &p.WetAreaOption, &p.WetAreaParam2, &p.WetAreaParam3);
    });
    t.add('F', 372, [](R& r) { counted(r, "%d", ": have not read 1 number\n", &r.p.OptionF372); });
    t.add('F', 373, [](R& r) { counted(r, "%d", ": have not read 1 number\n", &r.p.PressureOptionF373); });
    t.add('F', 374, [](R& r) { counted(r, "%d", ": have not read 1 number\n", &r.p.MgCoarseSweeps); });
    t.add('F', 375, F375);
    t.add('F', 376, [](R& r) {
        counted(r, "%lf %lf", ": Have not read two numbers", &r.p.ParamF376a, &r.p.ParamF376b);
        r.p.BedConcVariant = 3;
    });
    t.add('F', 377, [](R& r) { counted(r, "%d", ": Have not read one number", &r.p.OutconcStartRow); });
    t.add('F', 378, [](R& r) { counted(r, "%d", ": Have not read one number", &r.p.ThalwegOutput); });
    t.add('F', 379, [](R& r) {
        auto& p = r.p;
        counted(r, "%d %lf %lf", ": Have not read three numbers", &p.SurfRelaxOption, &p.SurfRelaxParam1,
                &p.SurfRelaxParam2);
    });
    t.add('F', 380, [](R& r) { counted(r, "%d", ": Have not read one number", &r.p.OptionF380); });
    t.add('F', 381, F381);
    t.add('F', 382, [](R& r) { counted(r, "%d", ": Have not read one number", &r.p.ApFixOption); });
    t.add('F', 383, [](R& r) { counted(r, "%d", ": Have not read one number", &r.p.ShallowCornerLimit); });
    t.add('F', 384, [](R& r) {
        counted(r, "%lf %lf", ": Have not read two numbers", &r.p.F384Param1, &r.p.F384Param2);
    });
    t.add('F', 385, [](R& r) {
        counted(r, "%d %lf", ": Have not read two numbers", &r.p.CohesionOption, &r.p.CohesionParam);
    });
    t.add('F', 386, [](R& r) { counted(r, "%d", ": Have not read one number", &r.p.OptionF386); });
    t.add('F', 387, [](R& r) { realAtLeast(r, r.p.ParamF387, 0.0, ""); });
    t.add('F', 388, [](R& r) { realAtLeast(r, r.p.ParamF388, 0.0, ""); });
    t.add('F', 389, [](R& r) { intAtLeast(r, r.p.OptionF389, 0, ""); });
    t.add('F', 390, [](R& r) { intAtLeast(r, r.p.InflowPointAlign, 0, ""); });
    t.add('F', 391, [](R& r) { intAtLeast(r, r.p.DryColumnRule, 0, ""); });
    t.add('F', 392, [](R& r) { intAtLeast(r, r.p.OptionF392, 0, ""); });
    t.add('F', 393, [](R& r) { intAtLeast(r, r.p.OptionF393, 0, ""); });
    t.add('F', 394, [](R& r) { intAtLeast(r, r.p.WetFillPasses, 0, ""); });
    t.add('F', 395, F395);
    t.add('F', 396, [](R& r) { intAtLeast(r, r.p.OptionF396, 0, ""); });
}

}  // namespace vemto
