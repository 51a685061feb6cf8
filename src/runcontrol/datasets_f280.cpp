// Data sets F 280 to F 339 of "control".
#include <algorithm>
#include <cmath>

#include "runcontrol/datasets.h"
#include "runcontrol/text_file.h"
#include "runcontrol/wirpen.h"

namespace vemto {
namespace {

// Two integers: count 2 and neither below 0.
void twoIntsNotNegative(DataSetReader& r, int& a, int& b) {
    // r.count holds how many fields the scan converted; both must be there before the sign tests
    // mean anything, so "3" alone is refused even though 3 is not negative.
    r.scan("%d %d", &a, &b);
    if (r.count != 2 || a < 0 || b < 0) refuse(r, "\n");
}

// F 317 and F 318: one table element per occurrence, index 1..98 and value above 0.
void setElement(DataSetReader& r, std::array<int, 99>& table) {
    // Both start at 0, so a scan that converts nothing leaves values that also fail the "above 0"
    // tests.
    int index = 0;
    int value = 0;
    r.scan("%d %d", &index, &value);
    // Index 0 is refused although the 99-slot table has a slot 0, so only slots 1 to 98 are ever
    // written; 98 is also the last slot, which keeps every write inside the array.
    if (r.count != 2 || index <= 0 || value <= 0 || index > 98) refuse(r, "\n");
    // For example "5 3" stores 3 in slot 5. A later occurrence with the same index overwrites the
    // earlier value.
    table[static_cast<std::size_t>(index)] = value;
}

void F287(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d", &p.VolumeBalanceType);
    if (r.count != 1 || p.VolumeBalanceType < 0) refuse(r, "\n");
    // Only type 6 reads the two reals below; any other type that is not negative ends the data set
    // after the first integer.
    if (p.VolumeBalanceType == 6) {
        r.scan("%lf %lf", &p.VolumeBalanceParam1, &p.VolumeBalanceParam2);
        // Param1 must lie between 0 and Param2: "6 0.2 0.8" passes, while "6 0.9 0.5" reaches the
        // F 287 6 message.
        if (r.count != 2 || p.VolumeBalanceParam1 < 0 || p.VolumeBalanceParam1 > p.VolumeBalanceParam2)
            r.fail("Error for F 287 6 in control\n");
    }
}

void F289(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %d", &p.SlideModel, &p.SlideGridOption, &p.F289Param3, &p.SlideFreeze);
    if (r.count != 4 || p.SlideModel < 0 || p.SlideGridOption < 0 || p.F289Param3 < 0 || p.SlideFreeze < 0) {
        // errorText gives the common message. A count hint is added only when fields are missing,
        // not when a value is negative.
        std::string message = r.errorText("\n");
        // At the end of the file the scan reports -1; the line names the integers actually there.
        if (r.count < 4)
            message += format("There should be four integers on the data set. Now there is %d\n", std::max(r.count, 0));
        r.fail(message);
    }
}

void F291(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d", &p.OptionF291a, &p.OptionF291b, &p.OptionF291c);
    if (r.count != 3 || p.OptionF291a < 0 || p.OptionF291b < 0 || p.OptionF291c < 0) refuse(r, "\n");
    // The warning follows the checks, so every F 291 that gets past them prints it, whatever its
    // three values.
    r.warn("Warning: The F 291 data set parameters will mostly only work\nwith F 206 0\n\n");
}

void F293(DataSetReader& r) {
    // readAtLeast takes the field, its lower bound and the message suffix. Here the option is read
    // before the residual file is created.
    readAtLeast(r, r.p.ResidualFileOption, 0, "\n");
    // createResidualFile yields an empty result when it succeeds. Otherwise the result
    // dereferences to a reason, which is joined to the message and failed with code -4.
    if (const auto e = createResidualFile(r.m)) r.fail(withReason("Error, cannot open file 'wirpen'\n", *e), -4);
}

// F 329: up to 20 output switches 0..99; the first value that is missing, negative or 100 and above
// ends the list without a message (a value read that way is not stored).
void F329(DataSetReader& r) {
    // stored counts the accepted values and is also the next slot, so switches fill slots 0 to 19
    // in order.
    int stored = 0;
    while (stored < 20) {
        int value = 0;
        // scanOptional lets a short list end quietly. For example "3 7 150" stores 3 and 7, and
        // the 150 ends the list.
        if (r.scanOptional("%d", &value) != 1 || value < 0 || value >= 100) break;
        r.p.OutputSwitches[static_cast<std::size_t>(stored++)] = value;
    }
    // The count is reported even when it is 0, for example when the first value is missing.
    r.warn(format("Have read %d integers from the F 329 data set\n", stored));
}

void F330(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.F330Param1, &p.F330Param2);
    // Param1 must lie between 0 and 1e8, and Param2 between -1e8 and 1e8.
    if (r.count != 2 || p.F330Param1 < 0 || std::abs(p.F330Param1) > 1e8 || std::abs(p.F330Param2) > 1e8)
        refuse(r, "\n");
}

void F337(DataSetReader& r) {
    auto& p = r.p;
    // MpiNumber is set only by F 308, so an F 308 earlier in the file must have given a value
    // other than 0; otherwise this fails with code -1.
    if (p.MpiNumber == 0)
        r.fail("Error in control file. The F 337 data set can only be used\n"
               "when preceded by an F 308 (MPI) data set\n\n",
               -1);
    int block = 0;
    int group = 0;
    double discharge = 0.0;
    // scan returns the number of converted fields, which is tested directly here instead of
    // through r.count.
    if (r.scan("%d %d %lf", &block, &group, &discharge) != 3)
        refuse(r, ": have not read three numbers\n");
    // The group indexes the second dimension of the table, so only 1 to 9 are written.
    if (group < 1 || group > 9) refuse(r, ": 2nd integer not between 1 and 9\n");
    // Zero is accepted; only a negative discharge fails, with a message that names both integers.
    if (discharge < 0) r.fail(format("Error for F 337, group %d, block %d: discharge is too low\n", group, block));
    // The table holds the block records 0..99; a block number outside it is refused.
    if (block < 0 || block >= ParamsF280::kBlockRecords)
        refuse(r, format(": 1st integer not between 0 and %d\n", ParamsF280::kBlockRecords - 1));
    // For example "12 3 4.5" sets element [12][3] to 4.5. A repeated block and group pair
    // overwrites the earlier value.
    p.GroupBlockDischarge[static_cast<std::size_t>(block)][static_cast<std::size_t>(group)] = discharge;
}

}  // namespace

void registerDataSetsF280(DataSetTable& t) {
    using R = DataSetReader;
    // Numbers without a data set: their values are passed over.
    for (int n : {286, 288, 300, 302, 307}) t.add('F', n, passOver);

    // The bound's type follows the field: 0 for integer fields, 0.0 or -0.001 for real ones.
    t.add('F', 280, [](R& r) { readAtLeast(r, r.p.NestSideMode, 0, "\n"); });
    t.add('F', 281, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.SlideViscosityOption, &p.SlideViscosityParam);
        if (r.count != 2 || p.SlideViscosityOption < 0 || p.SlideViscosityParam < 0) refuse(r, "\n");
    });
    t.add('F', 282, [](R& r) { readAtLeast(r, r.p.SurfUpdateAltFlag, 0, "\n"); });
    t.add('F', 283, [](R& r) { readAtLeast(r, r.p.SurfLimitFlag, 0, "\n"); });
    t.add('F', 284, [](R& r) { readAtLeast(r, r.p.OptionF284, 0, "\n"); });
    t.add('F', 285, [](R& r) { twoIntsNotNegative(r, r.p.BedConcVariant, r.p.SlopeCorrVariant); });
    t.add('F', 287, F287);
    t.add('F', 289, F289);
    t.add('F', 290, [](R& r) {
        auto& p = r.p;
        r.scan("%lf %lf", &p.ParamF290a, &p.F290Param2);
        if (r.count != 2 || p.ParamF290a < 0) refuse(r, "\n");
    });
    t.add('F', 291, F291);
    t.add('F', 292, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf", &p.PseudoTimeOption, &p.PseudoTimeStep);
        // The step must be at least 1e-20, so zero and negative steps are refused.
        if (r.count != 2 || p.PseudoTimeOption < 0 || p.PseudoTimeStep < 1e-20) refuse(r, "\n");
    });
    t.add('F', 293, F293);
    t.add('F', 294, [](R& r) { readAtLeast(r, r.p.OptionF294, 0, "\n"); });
    t.add('F', 295, [](R& r) { readAtLeast(r, r.p.GeodataRoughnessFactor, 0.0, "\n"); });
    t.add('F', 296, [](R& r) { readAtLeast(r, r.p.SurfaceSourceOption, 0, "\n"); });
    // readWithin gives an inclusive range; F 297 accepts only 2, 3 or 4.
    t.add('F', 297, [](R& r) { readWithin(r, r.p.OptionF297, 2, 4, "\n"); });
    t.add('F', 298, [](R& r) {
        auto& p = r.p;
        r.scan("%d %lf %lf", &p.OpenFoamOption, &p.OpenFoamParam1, &p.OpenFoamParam2);
        // Both reals have only an upper limit of 2e20; negative values pass.
        if (r.count != 3 || p.OpenFoamOption < 0 || p.OpenFoamParam1 > 2e20 || p.OpenFoamParam2 > 2e20)
            refuse(r, "\n");
    });
    t.add('F', 299, [](R& r) { readAtLeast(r, r.p.CellPointOption, 0, "\n"); });
    t.add('F', 301, [](R& r) { readAtLeast(r, r.p.DivergenceLimit, 0.0, "\n"); });
    t.add('F', 303, [](R& r) { readAtLeast(r, r.p.F303Param, 0, "\n"); });
    t.add('F', 304, [](R& r) { readAtLeast(r, r.p.OptionF304, 0, "\n"); });
    t.add('F', 305, [](R& r) { readAtLeast(r, r.p.WallFunctionsOption, 0, "\n"); });
    t.add('F', 306, [](R& r) { readAtLeast(r, r.p.SkipFracres, 0, "\n"); });
    // The value stored here is the one F 337 and G 27 test, so F 308 must come before them in the
    // file.
    t.add('F', 308, [](R& r) { readAtLeast(r, r.p.MpiNumber, 0, "\n"); });
    t.add('F', 309, [](R& r) { readAtLeast(r, r.p.InterresOption, 0, "\n"); });
    t.add('F', 310, [](R& r) { readAtLeast(r, r.p.OptionF310, 0, "\n"); });
    t.add('F', 311, [](R& r) { readAtLeast(r, r.p.ShallowWater2D, 0, "\n"); });
    t.add('F', 312, [](R& r) { readAtLeast(r, r.p.OptionF312, 0, "\n"); });
    t.add('F', 313, [](R& r) { readAtLeast(r, r.p.F313Param, 0, "\n"); });
    t.add('F', 314, [](R& r) {
        twoIntsNotNegative(r, r.p.OptionF314a, r.p.OptionF314b);
        // Both are already known not to be negative, so this limits each to 0 or 1: "1 0" passes
        // and "2 0" is refused.
        if (r.p.OptionF314a > 1 || r.p.OptionF314b > 1) refuse(r, "\n");
    });
    t.add('F', 315, [](R& r) { readAtLeast(r, r.p.F315Param, 0, "\n"); });
    t.add('F', 316, [](R& r) { readAtLeast(r, r.p.OptionF316, 0, "\n"); });
    // F 317 and F 318 share setElement but fill separate tables.
    t.add('F', 317, [](R& r) { setElement(r, r.p.ClampOptions); });
    t.add('F', 318, [](R& r) { setElement(r, r.p.F318Values); });
    t.add('F', 319, [](R& r) { readAtLeast(r, r.p.F319Param, 0, "\n"); });
    t.add('F', 320, [](R& r) { readAtLeast(r, r.p.InflowKinenCopy, 0, "\n"); });
    t.add('F', 321, [](R& r) { readAtLeast(r, r.p.F321Param, 0, "\n"); });
    t.add('F', 322, [](R& r) { twoIntsNotNegative(r, r.p.OptionF322a, r.p.OptionF322b); });
    t.add('F', 323, [](R& r) { readAtLeast(r, r.p.OptionF323, 0, "\n"); });
    t.add('F', 324, [](R& r) { readAtLeast(r, r.p.F324Param, 0, "\n"); });
    t.add('F', 325, [](R& r) { readAtLeast(r, r.p.SlideRegionMode, 0, "\n"); });
    t.add('F', 326, [](R& r) {
        auto& p = r.p;
        r.scan("%lf %d", &p.SlideMoveFactor, &p.SlideMoveOption);
        if (r.count != 2 || p.SlideMoveOption < 0 || p.SlideMoveFactor < 0) refuse(r, "\n");
    });
    t.add('F', 327, [](R& r) { readAtLeast(r, r.p.EddyOptionF327, 0, "\n"); });
    t.add('F', 328, [](R& r) { readAtLeast(r, r.p.WaterSolveNewFlag, 0, "\n"); });
    t.add('F', 329, F329);
    t.add('F', 330, F330);
    // The lower bound is 2, not 0, so 0 and 1 are refused.
    t.add('F', 331, [](R& r) { readAtLeast(r, r.p.F331Param, 2, "\n"); });
    // The bound -0.001 accepts 0 and values just below it.
    t.add('F', 332, [](R& r) { readAtLeast(r, r.p.SlideSurfFactor, -0.001, "\n"); });
    t.add('F', 333, [](R& r) { readAtLeast(r, r.p.SlideGroundwaterMode, 0, "\n"); });
    t.add('F', 334, [](R& r) {
        auto& p = r.p;
        r.scan("%lf %lf", &p.SlideLimit, &p.SlideFactor);
        if (r.count != 2 || p.SlideLimit < -0.001 || p.SlideFactor < 0) refuse(r, "\n");
    });
    // EndTime takes the same -0.001 bound, so an end time of 0 is accepted.
    t.add('F', 335, [](R& r) { readAtLeast(r, r.p.EndTime, -0.001, "\n"); });
    t.add('F', 336, [](R& r) { readAtLeast(r, r.p.OptionF336, 0, "\n"); });
    t.add('F', 337, F337);
    t.add('F', 338, [](R& r) { readAtLeast(r, r.p.ParamF338, 0.0, "\n"); });
    t.add('F', 339, [](R& r) { readAtLeast(r, r.p.InterpOption339, 0, "\n"); });
}

}  // namespace vemto
