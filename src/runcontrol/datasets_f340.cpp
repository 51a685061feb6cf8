// Data sets F 340 to F 396 of "control".
#include <cmath>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

void F350(DataSetReader& r) {
    auto& d = r.p.DischargeStepParam;
    // Slots 1 to 4 are filled, and slot 0 of the table is not touched.
    r.scan("%lf %lf %lf %lf\n", &d[1], &d[2], &d[3], &d[4]);
    // All four must not be negative, and the second must not exceed the first: "5 2 1 1" passes,
    // "2 5 1 1" is refused.
    if (r.count != 4 || d[2] > d[1] || d[2] < 0 || d[1] < 0 || d[3] < 0 || d[4] < 0) refuse(r, "\n");
    // The flag is set after the checks and marks that an F 350 was read.
    r.p.DischargeStepOn = 1;
}

void F358(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %d %lf %lf", &p.WindowIFirst, &p.WindowILast, &p.WindowJFirst, &p.WindowJLast,
           &p.WindowParam1, &p.WindowParam2);
    if (r.count != 6 || p.WindowIFirst <= 0 || p.WindowIFirst > p.WindowILast) refuse(r, "\n");
}

// F 370: the dune section; the J limit is the G 1 value in force at this point of the file.
void F370(DataSetReader& r) {
    auto& d = r.p.DuneSection;
    // readAll's second argument is the suffix used when fewer than five integers are converted.
    readAll(r, "%d %d %d %d %d", ": have not read 5 integers\n", &d[1], &d[2], &d[3], &d[4], &d[5]);
    // d[1] is not checked. For example, with a G 1 J value of 20, d[4] may be at most 18, d[3]
    // must be at least d[2], and d[5] must be above 0.
    if (d[3] < d[2] || d[4] > r.p.NoGridLinesJ - 2 || d[5] <= 0) refuse(r, "\n");
}

void F381(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.SurfLevelMin, &p.SurfLevelMax);
    // Equal minimum and maximum pass; only a reversed pair is refused.
    if (r.count != 2 || p.SurfLevelMin > p.SurfLevelMax) refuse(r, "\n");
    // The flag is set only after a pair passes the checks.
    p.SurfLevelRangeSet = 1;
}

void F395(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf %lf", &p.ModifyGridOn, &p.ModifyGridThreshold, &p.ModifyGridParam);
    if (r.count != 3 || p.ModifyGridOn < 0 || p.ModifyGridThreshold < 0 || p.ModifyGridParam < 0)
        refuse(r);
}

}  // namespace

void registerDataSetsF340(DataSetTable& t) {
    using R = DataSetReader;
    // F 340 accepts 1 to 9, while F 341 below also accepts 0.
    t.add('F', 340, [](R& r) { readWithin(r, r.p.OptionF340, 1, 9, "\n"); });
    t.add('F', 341, [](R& r) { readWithin(r, r.p.OptionF341, 0, 9, "\n"); });
    t.add('F', 342, [](R& r) { readAtLeast(r, r.p.OptionF342, 0, "\n"); });
    t.add('F', 343, [](R& r) { readAtLeast(r, r.p.SurfMultigridOption, 0, "\n"); });
    t.add('F', 344, [](R& r) { readAtLeast(r, r.p.MgPostCorrection, 0, "\n"); });
    t.add('F', 345, [](R& r) { readAtLeast(r, r.p.SurfTolerance, 0.0, "\n"); });
    t.add('F', 346, [](R& r) { readAtLeast(r, r.p.SurfFroudeDamping, 0, "\n"); });
    t.add('F', 347, [](R& r) { readAtLeast(r, r.p.SlideMirrorSurface, 0, "\n"); });
    t.add('F', 348, [](R& r) { readAtLeast(r, r.p.BlockJoinMode, 0, "\n"); });
    t.add('F', 349, [](R& r) { readAtLeast(r, r.p.OptionF349, 0, "\n"); });
    t.add('F', 350, F350);
    t.add('F', 351, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.CriticalLevelFlag, &p.CriticalFroude);
        // The Froude value must be at least 0.0001, so 0 is refused.
        if (r.count != 2 || p.CriticalLevelFlag < 0 || p.CriticalFroude < 0.0001) refuse(r, "\n");
    });
    // readAll checks only that both integers are present; their values have no range.
    t.add('F', 352, [](R& r) { readAll(r, "%d %d", "\n", &r.p.OptionF352a, &r.p.OptionF352b); });
    // readOne takes any value and checks only that it is present.
    t.add('F', 353, [](R& r) { readOne(r, r.p.BoundaryLevelMode, "\n"); });
    t.add('F', 354, [](R& r) { readAll(r, "%d %d", "\n", &r.p.OpenFoamLevels, &r.p.OpenFoamLevelsParam); });
    t.add('F', 355, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.DiffWeightType, &p.DiffWeightFactor);
        if (r.count != 2 || p.DiffWeightType < 0) refuse(r, "\n");
    });
    t.add('F', 356, [](R& r) {
        readAtLeast(r, r.p.GeodataInterval, 0, "\n");
        // F 356 sets the write interval to the same value as the interval just read.
        r.p.GeodataWriteInterval = r.p.GeodataInterval;
    });
    t.add('F', 357, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.TopBoundaryOption, &p.TopBoundaryCoefficient);
        // The option may go down to -10, so negative options from -10 to -1 pass.
        if (r.count != 2 || p.TopBoundaryOption < -10 || p.TopBoundaryCoefficient < 0) refuse(r, "\n");
    });
    t.add('F', 358, F358);
    t.add('F', 359, [](R& r) {
        auto& p = r.p;
        r.scan("%lf %lf", &p.SurfRiseSpeed, &p.SurfRiseRate);
        // The speed may go down to -10.0, while the rate must not be negative.
        if (r.count != 2 || p.SurfRiseSpeed < -10.0 || p.SurfRiseRate < 0) refuse(r, "\n");
    });
    t.add('F', 360, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.FluxLimiterOption, &p.FluxLimiterFactor);
        // The factor must be at least 1e-5, so zero is refused.
        if (r.count != 2 || p.FluxLimiterOption < 0 || p.FluxLimiterFactor < 1e-5) refuse(r, "\n");
    });
    t.add('F', 361, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.SurfProfileFlag, &p.SurfProfileSlope);
        // The slope's magnitude may be at most 2.0, for example -1.5 passes and 2.5 is refused.
        if (r.count != 2 || p.SurfProfileFlag < 0 || std::fabs(p.SurfProfileSlope) > 2.0) refuse(r, "\n");
    });
    t.add('F', 362, [](R& r) { readWithin(r, r.p.SouFoldDirection, 0, 3, "\n"); });
    t.add('F', 363, [](R& r) {
        readAll(r, "%lf %lf", "\n", &r.p.GeodataWriteParam1, &r.p.GeodataWriteParam2);
        // The flag marks that F 363 gave the two write parameters, as F 364 below does for its
        // pair.
        r.p.GeodataWriteSet = 1;
    });
    t.add('F', 364, [](R& r) {
        readAll(r, "%lf %lf", "\n", &r.p.GeodataPointsParam1, &r.p.GeodataPointsParam2);
        r.p.GeodataPointsSet = 1;
    });
    t.add('F', 365, [](R& r) { readOne(r, r.p.OptionF365, "\n"); });
    t.add('F', 366, [](R& r) { readOne(r, r.p.OptionF366, "\n"); });
    t.add('F', 367, [](R& r) { readOne(r, r.p.ParamF367, "\n"); });
    t.add('F', 368, [](R& r) {
        auto& b = r.p.BraidedParams;
        readAll(r, "%d %lf %lf %d", ": have not read 4 numbers\n", &b.value1, &b.value2, &b.value3, &b.value4);
        // BraidedOutput is switched on by F 368 alone.
        r.p.BraidedOutput = 1;
    });
    t.add('F', 369, [](R& r) { readOne(r, r.p.BugfindOption, ": have not read 1 number\n"); });
    t.add('F', 370, F370);
    t.add('F', 371, [](R& r) {
        auto& p = r.p;
        readAll(r, "%d %d %d", ": have not read 3 integers\n", &p.WetAreaOption, &p.WetAreaMargin, &p.WetAreaParam3);
    });
    t.add('F', 372, [](R& r) { readOne(r, r.p.OptionF372, ": have not read 1 number\n"); });
    t.add('F', 373, [](R& r) { readOne(r, r.p.PressureOptionF373, ": have not read 1 number\n"); });
    t.add('F', 374, [](R& r) { readOne(r, r.p.MgCoarseSweeps, ": have not read 1 number\n"); });
    t.add('F', 375, readField3Depth);
    t.add('F', 376, [](R& r) {
        readAll(r, "%lf %lf", ": Have not read two numbers", &r.p.ParamF376a, &r.p.ParamF376b);
        // BedConcVariant is also written by F 285, so whichever of F 285 and F 376 comes later in
        // the file decides its value; F 376 always sets 3.
        r.p.BedConcVariant = 3;
    });
    t.add('F', 377, [](R& r) { readOne(r, r.p.OutconcStartRow, ": Have not read one number"); });
    t.add('F', 378, [](R& r) { readOne(r, r.p.ThalwegOutput, ": Have not read one number"); });
    t.add('F', 379, [](R& r) {
        auto& p = r.p;
        readAll(r, "%d %lf %lf", ": Have not read three numbers", &p.SurfRelaxOption, &p.SurfRelaxParam1,
                &p.SurfRelaxParam2);
    });
    t.add('F', 380, [](R& r) { readOne(r, r.p.OptionF380, ": Have not read one number"); });
    t.add('F', 381, F381);
    t.add('F', 382, [](R& r) { readOne(r, r.p.ApFixOption, ": Have not read one number"); });
    t.add('F', 383, [](R& r) { readOne(r, r.p.ShallowCornerLimit, ": Have not read one number"); });
    t.add('F', 384, [](R& r) {
        readAll(r, "%lf %lf", ": Have not read two numbers", &r.p.F384Param1, &r.p.F384Param2);
    });
    t.add('F', 385, [](R& r) {
        readAll(r, "%d %lf", ": Have not read two numbers", &r.p.CohesionOption, &r.p.CohesionParam);
    });
    t.add('F', 386, [](R& r) { readOne(r, r.p.OptionF386, ": Have not read one number"); });
    // From F 387 on, the suffix is empty, so these messages end without a newline.
    t.add('F', 387, [](R& r) { readAtLeast(r, r.p.ParamF387, 0.0, ""); });
    t.add('F', 388, [](R& r) { readAtLeast(r, r.p.ParamF388, 0.0, ""); });
    t.add('F', 389, [](R& r) { readAtLeast(r, r.p.OptionF389, 0, ""); });
    t.add('F', 390, [](R& r) { readAtLeast(r, r.p.InflowPointAlign, 0, ""); });
    t.add('F', 391, [](R& r) { readAtLeast(r, r.p.DryColumnRule, 0, ""); });
    t.add('F', 392, [](R& r) { readAtLeast(r, r.p.OptionF392, 0, ""); });
    t.add('F', 393, [](R& r) { readAtLeast(r, r.p.OptionF393, 0, ""); });
    t.add('F', 394, [](R& r) { readAtLeast(r, r.p.WetFillPasses, 0, ""); });
    t.add('F', 395, F395);
    t.add('F', 396, [](R& r) { readAtLeast(r, r.p.OptionF396, 0, ""); });
}

}  // namespace vemto
