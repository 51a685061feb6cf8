// Data sets F 120 to F 199 of "control".
//
// Most of them read a fixed number of values: fewer values converted end the run with the data
// set's own message, and so does a value outside its accepted range (same message, tests in the
// order listed). Values that did convert are stored in place before the tests.
#include <cctype>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// After an optional value that starts at `from` failed to convert: true when the word there was
// meant as a number but is broken ("--3", "-1x", beyond the integer range), false for a comment
// word or the next data set. The reading position is kept.
bool brokenNumberAt(DataSetReader& r, std::size_t from) {
    if (r.in.lastStop() != FormattedReader::Stop::Malformed) return false;
    const std::size_t after = r.in.position();
    r.in.seek(from);
    r.in.skipWhite();
    bool digit = false;
    for (int c = r.in.get(); c != FormattedReader::kEof && !isCSpace(c); c = r.in.get())
        if (std::isdigit(c)) digit = true;
    r.in.seek(after);
    return digit;
}

void F120(DataSetReader& r) {
    readAtLeast(r, r.p.WallLawHookOption, 0, "");
    r.p.WallLawType = 1000;  // the law of the wall of the library, whatever the value
}

void F121(DataSetReader& r) { readAtLeast(r, r.p.EddyHookOption, 0, ""); }

void F125(DataSetReader& r) { readAtLeast(r, r.p.F125Param, 0, ""); }

void F126(DataSetReader& r) { readAtLeast(r, r.p.NestOption, 0, ""); }

// F 128: the pressure after a free-surface update. -1 sets every cell pressure to 0; 2 raises the
// pressures of the water column upstream of every supercritical face between two columns (east
// and north faces; Froude number of the face's discharge over its area and height above 1) to a
// floor from the reference level, the velocity heads and the face speed; 1 sets the pressures of
// the sediment range to 0 after the flow part of a sediment step. The height of a face, east or
// north, is the sum over its surfaces of the mean length of their two vertical edges.
void F128(DataSetReader& r) { readOne(r, r.p.SurfPressureMode, ""); }

void F129(DataSetReader& r) { readAtLeast(r, r.p.OptionF129, 0, ""); }

// The nested block's range must lie inside the main grid of G 1 as it stands at this point.
void F130(DataSetReader& r) {
    auto& p = r.p;
    readAll(r, "%d %d %d %d", "", &p.NestRangeIFirst, &p.NestRangeILast, &p.NestRangeJFirst, &p.NestRangeJLast);
    if (p.NestRangeIFirst < 2 || p.NestRangeILast > p.NoGridLinesI || p.NestRangeJFirst < 2 ||
        p.NestRangeJLast > p.NoGridLinesJ || p.NestRangeIFirst > p.NestRangeILast ||
        p.NestRangeJFirst > p.NestRangeJLast)
        refuse(r);
}

// Cohesion of one size fraction; each occurrence sets one element.
void F131(DataSetReader& r) {
    int index = 0;
    readWithin(r, index, 1, ParamsF120::kMaxCohesionSizes, " - index\n");
    double cohesion = 0.0;
    readAtLeast(r, cohesion, 0.0, " - negative cohesion\n");
    r.p.SizeCohesion[static_cast<std::size_t>(index)] = cohesion;
}

void F132(DataSetReader& r) { readAtLeast(r, r.p.SurfFroudeLimit, 0.0, " - negative value\n"); }

void F134(DataSetReader& r) { readWithin(r, r.p.NoBedLayers, 2, 50, "\n"); }

void F135(DataSetReader& r) { readAtLeast(r, r.p.OptionF135, 0, "\n"); }

void F136(DataSetReader& r) { readAtLeast(r, r.p.ParamF136, 0.0, "\n"); }

void F137(DataSetReader& r) { readAtLeast(r, r.p.SplitFaceFlag, 0, "\n"); }

void F138(DataSetReader& r) { readAtLeast(r, r.p.MinKinen, 0.0, "\n"); }

// Both bounds are required; the second starts as a copy of the first.
void F139(DataSetReader& r) {
    readAtLeast(r, r.p.MinUplus, 0.0, ", 1st. parameter\n");
    r.p.MinUplus2 = r.p.MinUplus;
    readAtLeast(r, r.p.MinUplus2, 0.0, ", 2nd. parameter\n");
}

void F140(DataSetReader& r) { readAtLeast(r, r.p.F140Param, 0, "\n"); }

void F141(DataSetReader& r) { readAtLeast(r, r.p.F141Param, 0.0, "\n"); }

void F143(DataSetReader& r) { readAtLeast(r, r.p.SurfTrendOn, 0, "\n"); }

void F144(DataSetReader& r) {
    readAll(r, "%d %lf", "\n", &r.p.BedSmoothMode, &r.p.SlideRheologyCoef);
    if (r.p.BedSmoothMode < 0) refuse(r, "\n");
}

void F147(DataSetReader& r) {
    auto& p = r.p;
    readAll(r, "%d %d %d %lf %lf %lf", "\n", &p.FillPasses, &p.OldGridCopy, &p.FillOption, &p.FillFactor1,
            &p.FillFactor2, &p.FillFactor3);
    if (p.FillPasses < 0 || p.FillFactor1 < 0.0 || p.FillFactor2 < 0.0 || p.FillFactor3 < 0.0) refuse(r, "\n");
}

void F148(DataSetReader& r) { readAtLeast(r, r.p.SurfSlopeLimit, 0.0, "\n"); }

void F149(DataSetReader& r) {
    readAll(r, "%lf %lf", "\n", &r.p.ParamF149a, &r.p.ParamF149b);
    if (r.p.ParamF149a < 0.0 || r.p.ParamF149b < 0.0) refuse(r, "\n");
}

void F150(DataSetReader& r) {
    readAll(r, "%d %d", "\n", &r.p.F150Param1, &r.p.OptionF150b);
    if (r.p.F150Param1 < 0 || r.p.OptionF150b < 0) refuse(r, "\n");
}

// F 152: coarse column levels. Above 0 (unless F 328 or F 170 picks another driver) the
// multi-level driver runs the water flow on each level, from the coarsest down to the grid, in
// passes. Each pass hands down to the next finer level what changed on a level since the start of
// that pass (in the first pass, the level's values against the means of the next finer level); the
// passes end when the grid's run converges or stops, at the latest after K 1's first value; a level
// whose run stopped hands nothing down and starts the next pass again from the means of the next
// finer level.
void F152(DataSetReader& r) { readWithin(r, r.p.NoLevels, 0, 10, "\n"); }

void F153(DataSetReader& r) { readWithin(r, r.p.CellResidualFlag, 0, 10, "\n"); }

void F154(DataSetReader& r) {
    readAll(r, "%d %lf", "\n", &r.p.SmoothOption, &r.p.SmoothFactor);
    if (r.p.SmoothOption <= 0) refuse(r, "\n");
}

// The start value of the pause handshake with the interface (a batch run never waits at a pause
// point, so a value here cannot hold a run without an interface).
void F156(DataSetReader& r) {
    int value = r.m.run.PauseFlag.load();
    readAtLeast(r, value, 0, "\n");
    r.m.run.PauseFlag.store(value);
}

void F157(DataSetReader& r) { readAtLeast(r, r.p.CorrectionVariant, 0, "\n"); }

// Five options; a failure writes the defaults as a hint before the run ends.
void F159(DataSetReader& r) {
    auto& p = r.p;
    const int n = r.scan("%d %d %d %d %d", &p.SlideGapOption, &p.GridArmOption, &p.OptionF159c,
                         &p.DryColumnOption, &p.GridArmOption2);
    if (n != 5 || p.SlideGapOption < 0 || p.GridArmOption < 0 || p.OptionF159c < 0 || p.DryColumnOption < 0 ||
        p.GridArmOption2 < 0) {
        r.warn(r.errorText("\n"));
        r.fail("Default F 159: 1 0 0 1 0\n");
    }
    p.GridArmOptionSaved = p.GridArmOption;
    p.GridArmOption2Saved = p.GridArmOption2;
}

void F160(DataSetReader& r) { readAtLeast(r, r.p.OptionF160, 0, "\n"); }

void F162(DataSetReader& r) { readOne(r, r.p.DryDepthLimit, "\n"); }
void F163(DataSetReader& r) { readOne(r, r.p.CornerMoveMode, "\n"); }
void F164(DataSetReader& r) { readOne(r, r.p.SolverNumber, "\n"); }
void F165(DataSetReader& r) { readOne(r, r.p.OptionF165, "\n"); }
void F166(DataSetReader& r) { readOne(r, r.p.SurfSaveOldFlag, "\n"); }

void F168(DataSetReader& r) {
    readOne(r, r.p.MultigridOn, "\n");
    r.p.MultigridOnSaved = r.p.MultigridOn;
}

void F169(DataSetReader& r) { readAll(r, "%d %lf", "\n", &r.p.CritShearOption, &r.p.CritShearParam); }

// F 170: above 0 the fast driver, which solves U, V, W, k and epsilon of a cell together. At the
// side walls and at a wall above a cell its wall laws take the roughness of F 16 as at least 1e-4,
// without storing that back (with F 16 0.00005, "result" gives "Roughness : 0.000050"); at the bed
// they take the roughness of the bed cell as the run set it (F 16, unless the grid or the bed gives
// one), with no such floor, so an F 16 below 1e-4 still changes the flow. An inflow group whose discharge is 0 or below gets no
// inflow terms and no mark from it (the other drivers mark a group below 0 as an outflow group);
// its discharge still enters the continuity, so such a group draws the water out at the rate
// given. Water is let out through an outflow group, whose discharge is given as a positive value.
void F170(DataSetReader& r) { readOne(r, r.p.FastSolverFlag, "\n"); }
void F171(DataSetReader& r) { readOne(r, r.p.MomentumPath, "\n"); }

void F172(DataSetReader& r) {
    readAll(r, "%d %lf %lf", "\n", &r.p.OptionF172, &r.p.ParamF172a, &r.p.ParamF172b);
    if (r.p.OptionF172 < 0) refuse(r, "\n");
}

// The "outconc" mode may be left out: it is then 0.
void F174(DataSetReader& r) {
    readOne(r, r.p.MetricOption174, "\n");
    const std::size_t from = r.in.position();
    if (r.scanOptional("%d", &r.p.OutconcMode) == 1) return;
    if (brokenNumberAt(r, from)) r.fail("Input error for F 174 in control: value 2 is not a number\n");
    r.p.OutconcMode = 0;
}

void F175(DataSetReader& r) { readOne(r, r.p.SurfTfsRelax, "\n"); }

void F176(DataSetReader& r) { readAll(r, "%d %lf", "\n", &r.p.WallDiffOption, &r.p.WallDiffCoeff); }

void F177(DataSetReader& r) { readOne(r, r.p.F177Param, "\n"); }
void F178(DataSetReader& r) { readOne(r, r.p.SurfProfileOption, "\n"); }

void F179(DataSetReader& r) { readAll(r, "%d %d", "\n", &r.p.SurfCornerMode, &r.p.SurfCornerWeightLaw); }

void F180(DataSetReader& r) { readOne(r, r.p.OptionF180, "\n"); }
void F181(DataSetReader& r) { readOne(r, r.p.SlopeForceOption, "\n"); }
void F182(DataSetReader& r) { readOne(r, r.p.SlopeCorrMode, "\n"); }
void F183(DataSetReader& r) { readOne(r, r.p.DumpOption, "\n"); }
void F184(DataSetReader& r) { readOne(r, r.p.PcoeffAverage, "\n"); }

void F185(DataSetReader& r) { readAll(r, "%d %lf", "\n", &r.p.OptionF185, &r.p.ParamF185); }

void F186(DataSetReader& r) { readOne(r, r.p.EpsColumnTDMA, "\n"); }
void F187(DataSetReader& r) { readOne(r, r.p.SurfResetOption, "\n"); }
void F188(DataSetReader& r) { readOne(r, r.p.OptionF188, "\n"); }
void F191(DataSetReader& r) { readOne(r, r.p.SideMatchTolerance, "\n"); }
void F192(DataSetReader& r) { readOne(r, r.p.DepthScale192, "\n"); }
void F193(DataSetReader& r) { readOne(r, r.p.MinFaceArea, "\n"); }
void F198(DataSetReader& r) { readOne(r, r.p.CriticalSlopeOption, "\n"); }

}  // namespace

void registerDataSetsF120(DataSetTable& t) {
    t.add('F', 120, F120);
    t.add('F', 121, F121);
    t.add('F', 125, F125);
    t.add('F', 126, F126);
    t.add('F', 128, F128);
    t.add('F', 129, F129);
    t.add('F', 130, F130);
    t.add('F', 131, F131);
    t.add('F', 132, F132);
    t.add('F', 134, F134);
    t.add('F', 135, F135);
    t.add('F', 136, F136);
    t.add('F', 137, F137);
    t.add('F', 138, F138);
    t.add('F', 139, F139);
    t.add('F', 140, F140);
    t.add('F', 141, F141);
    t.add('F', 143, F143);
    t.add('F', 144, F144);
    t.add('F', 147, F147);
    t.add('F', 148, F148);
    t.add('F', 149, F149);
    t.add('F', 150, F150);
    t.add('F', 152, F152);
    t.add('F', 153, F153);
    t.add('F', 154, F154);
    t.add('F', 156, F156);
    t.add('F', 157, F157);
    t.add('F', 159, F159);
    t.add('F', 160, F160);
    t.add('F', 162, F162);
    t.add('F', 163, F163);
    t.add('F', 164, F164);
    t.add('F', 165, F165);
    t.add('F', 166, F166);
    t.add('F', 168, F168);
    t.add('F', 169, F169);
    t.add('F', 170, F170);
    t.add('F', 171, F171);
    t.add('F', 172, F172);
    t.add('F', 174, F174);
    t.add('F', 175, F175);
    t.add('F', 176, F176);
    t.add('F', 177, F177);
    t.add('F', 178, F178);
    t.add('F', 179, F179);
    t.add('F', 180, F180);
    t.add('F', 181, F181);
    t.add('F', 182, F182);
    t.add('F', 183, F183);
    t.add('F', 184, F184);
    t.add('F', 185, F185);
    t.add('F', 186, F186);
    t.add('F', 187, F187);
    t.add('F', 188, F188);
    t.add('F', 191, F191);
    t.add('F', 192, F192);
    t.add('F', 193, F193);
    t.add('F', 198, F198);
    // Numbers of this range without a data set: the number is read, the rest is passed over.
    for (int n : {122, 123, 124, 127, 133, 142, 145, 146, 151, 155, 158, 161, 167, 173, 189, 190, 194, 195, 196,
                  197, 199})
        t.add('F', n, passOver);
}

}  // namespace vemto
