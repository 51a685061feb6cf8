// Data sets F 120 to F 199 of "control".
//
// Most of them read a fixed number of values: fewer values converted end the run with the data
// set's own message, and so does a value outside its accepted range (same message, tests in the
// order listed). Values that did convert are stored in place before the tests.
#include <cctype>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// Scans the values of the format into the targets; fewer converted ends the run with the message.
template <class... P>
void scanAll(DataSetReader& r, std::string_view fmt, std::string_view message, P*... targets) {
    if (r.scan(fmt, targets...) != static_cast<int>(sizeof...(P))) r.fail(message);
}

void require(DataSetReader& r, bool ok, std::string_view message) {
    if (!ok) r.fail(message);
}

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

// A number of this range that selects no data set: its values are passed over by the reader.
void passOver(DataSetReader&) {}

void F120(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 120 in control";
    scanAll(r, "%d", msg, &r.p.WallLawHookOption);
    require(r, r.p.WallLawHookOption >= 0, msg);
    r.p.WallLawType = 1000;  // the law of the wall of the library, whatever the value
}

void F121(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 121 in control";
    scanAll(r, "%d", msg, &r.p.EddyHookOption);
    require(r, r.p.EddyHookOption >= 0, msg);
}

void F125(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 125 in control";
    scanAll(r, "%d", msg, &r.p.F125Param);
    require(r, r.p.F125Param >= 0, msg);
}

void F126(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 126 in control";
    scanAll(r, "%d", msg, &r.p.NestOption);
    require(r, r.p.NestOption >= 0, msg);
}

void F128(DataSetReader& r) { scanAll(r, "%d", "Error for F 128 in control", &r.p.SurfPressureMode); }

void F129(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 129 in control";
    scanAll(r, "%d", msg, &r.p.OptionF129);
    require(r, r.p.OptionF129 >= 0, msg);
}

// The nested block's range must lie inside the main grid of G 1 as it stands at this point.
void F130(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 130 in control";
    auto& p = r.p;
    scanAll(r, "%d %d %d %d", msg, &p.NestRangeIFirst, &p.NestRangeILast, &p.NestRangeJFirst,
            &p.NestRangeJLast);
    require(r, p.NestRangeIFirst >= 2, msg);
    require(r, p.NestRangeILast <= p.NoGridLinesI, msg);
    require(r, p.NestRangeJFirst >= 2, msg);
    require(r, p.NestRangeJLast <= p.NoGridLinesJ, msg);
    require(r, p.NestRangeIFirst <= p.NestRangeILast && p.NestRangeJFirst <= p.NestRangeJLast, msg);
}

// Cohesion of one size fraction; each occurrence sets one element.
void F131(DataSetReader& r) {
    int index = 0;
    scanAll(r, "%d", "Error for F 131 in control - index\n", &index);
    require(r, index >= 1 && index <= ParamsF120::kMaxCohesionSizes, "Error for F 131 in control - index\n");
    double cohesion = 0.0;
    scanAll(r, "%lf", "Error for F 131 in control - negative cohesion\n", &cohesion);
    require(r, cohesion >= 0.0, "Error for F 131 in control - negative cohesion\n");
    r.p.SizeCohesion[static_cast<std::size_t>(index)] = cohesion;
}

void F132(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 132 in control - negative value\n";
    scanAll(r, "%lf", msg, &r.p.SurfFroudeLimit);
    require(r, r.p.SurfFroudeLimit >= 0.0, msg);
}

void F134(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 134 in control\n";
    scanAll(r, "%d", msg, &r.p.NoBedLayers);
    require(r, r.p.NoBedLayers >= 2, msg);
    require(r, r.p.NoBedLayers <= 50, msg);
}

void F135(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 135 in control\n";
    scanAll(r, "%d", msg, &r.p.OptionF135);
    require(r, r.p.OptionF135 >= 0, msg);
}

void F136(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 136 in control\n";
    scanAll(r, "%lf", msg, &r.p.ParamF136);
    require(r, r.p.ParamF136 >= 0.0, msg);
}

void F137(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 137 in control\n";
    scanAll(r, "%d", msg, &r.p.SplitFaceFlag);
    require(r, r.p.SplitFaceFlag >= 0, msg);
}

void F138(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 138 in control\n";
    scanAll(r, "%lf", msg, &r.p.MinKinen);
    require(r, r.p.MinKinen >= 0.0, msg);
}

// Both bounds are required; the second starts as a copy of the first.
void F139(DataSetReader& r) {
    constexpr std::string_view first = "Error for F 139 in control, 1st. parameter\n";
    constexpr std::string_view second = "Error for F 139 in control, 2nd. parameter\n";
    scanAll(r, "%lf", first, &r.p.MinUplus);
    require(r, r.p.MinUplus >= 0.0, first);
    r.p.MinUplus2 = r.p.MinUplus;
    scanAll(r, "%lf", second, &r.p.MinUplus2);
    require(r, r.p.MinUplus2 >= 0.0, second);
}

void F140(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 140 in control\n";
    scanAll(r, "%d", msg, &r.p.F140Param);
    require(r, r.p.F140Param >= 0, msg);
}

void F141(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 141 in control\n";
    scanAll(r, "%lf", msg, &r.p.F141Param);
    require(r, r.p.F141Param >= 0.0, msg);
}

void F143(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 143 in control\n";
    scanAll(r, "%d", msg, &r.p.SurfTrendOn);
    require(r, r.p.SurfTrendOn >= 0, msg);
}

void F144(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 144 in control\n";
    scanAll(r, "%d %lf", msg, &r.p.BedSmoothMode, &r.p.SlideRheologyCoef);
    require(r, r.p.BedSmoothMode >= 0, msg);
}

void F147(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 147 in control\n";
    auto& p = r.p;
    scanAll(r, "%d %d %d %lf %lf %lf", msg, &p.FillPasses, &p.OldGridCopy, &p.FillOption, &p.FillFactor1,
            &p.FillFactor2, &p.FillFactor3);
    require(r, p.FillPasses >= 0, msg);
    require(r, p.FillFactor1 >= 0.0 && p.FillFactor2 >= 0.0 && p.FillFactor3 >= 0.0, msg);
}

void F148(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 148 in control\n";
    scanAll(r, "%lf", msg, &r.p.SurfSlopeLimit);
    require(r, r.p.SurfSlopeLimit >= 0.0, msg);
}

void F149(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 149 in control\n";
    scanAll(r, "%lf %lf", msg, &r.p.ParamF149a, &r.p.ParamF149b);
    require(r, r.p.ParamF149a >= 0.0 && r.p.ParamF149b >= 0.0, msg);
}

void F150(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 150 in control\n";
    scanAll(r, "%d %d", msg, &r.p.F150Param1, &r.p.OptionF150b);
    require(r, r.p.F150Param1 >= 0 && r.p.OptionF150b >= 0, msg);
}

void F152(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 152 in control\n";
    scanAll(r, "%d", msg, &r.p.NoLevels);
    require(r, r.p.NoLevels >= 0, msg);
    require(r, r.p.NoLevels <= 10, msg);
}

void F153(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 153 in control\n";
    scanAll(r, "%d", msg, &r.p.CellResidualFlag);
    require(r, r.p.CellResidualFlag >= 0, msg);
    require(r, r.p.CellResidualFlag <= 10, msg);
}

void F154(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 154 in control\n";
    scanAll(r, "%d %lf", msg, &r.p.SmoothOption, &r.p.SmoothFactor);
    require(r, r.p.SmoothOption > 0, msg);
}

// The start value of the pause handshake with the interface (a batch run never waits at a pause
// point, so a value here cannot hold a run without an interface).
void F156(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 156 in control\n";
    int value = r.m.run.PauseFlag.load();
    scanAll(r, "%d", msg, &value);
    require(r, value >= 0, msg);
    r.m.run.PauseFlag.store(value);
}

void F157(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 157 in control\n";
    scanAll(r, "%d", msg, &r.p.CorrectionVariant);
    require(r, r.p.CorrectionVariant >= 0, msg);
}

// Five options; a failure writes the defaults as a hint before the run ends.
void F159(DataSetReader& r) {
    auto& p = r.p;
    const int n = r.scan("%d %d %d %d %d", &p.SlideGapOption, &p.GridArmOption, &p.OptionF159c,
                         &p.DryColumnOption, &p.GridArmOption2);
    if (n != 5 || p.SlideGapOption < 0 || p.GridArmOption < 0 || p.OptionF159c < 0 || p.DryColumnOption < 0 ||
        p.GridArmOption2 < 0) {
        r.warn("Error for F 159 in control\n");
        r.fail("Default F 159: 1 0 0 1 0\n");
    }
    p.GridArmOptionSaved = p.GridArmOption;
    p.GridArmOption2Saved = p.GridArmOption2;
}

void F160(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 160 in control\n";
    scanAll(r, "%d", msg, &r.p.OptionF160);
    require(r, r.p.OptionF160 >= 0, msg);
}

void F162(DataSetReader& r) { scanAll(r, "%lf", "Error for F 162 in control\n", &r.p.DryDepthLimit); }
void F163(DataSetReader& r) { scanAll(r, "%d", "Error for F 163 in control\n", &r.p.CornerMoveMode); }
void F164(DataSetReader& r) { scanAll(r, "%d", "Error for F 164 in control\n", &r.p.SolverNumber); }
void F165(DataSetReader& r) { scanAll(r, "%d", "Error for F 165 in control\n", &r.p.OptionF165); }
void F166(DataSetReader& r) { scanAll(r, "%d", "Error for F 166 in control\n", &r.p.SurfSaveOldFlag); }

void F168(DataSetReader& r) {
    scanAll(r, "%d", "Error for F 168 in control\n", &r.p.MultigridOn);
    r.p.MultigridOnSaved = r.p.MultigridOn;
}

void F169(DataSetReader& r) {
    scanAll(r, "%d %lf", "Error for F 169 in control\n", &r.p.CritShearOption, &r.p.CritShearParam);
}

void F170(DataSetReader& r) { scanAll(r, "%d", "Error for F 170 in control\n", &r.p.FastSolverFlag); }
void F171(DataSetReader& r) { scanAll(r, "%d", "Error for F 171 in control\n", &r.p.MomentumPath); }

void F172(DataSetReader& r) {
    constexpr std::string_view msg = "Error for F 172 in control\n";
    scanAll(r, "%d %lf %lf", msg, &r.p.OptionF172, &r.p.ParamF172a, &r.p.ParamF172b);
    require(r, r.p.OptionF172 >= 0, msg);
}

// The "outconc" mode may be left out: it is then 0.
void F174(DataSetReader& r) {
    scanAll(r, "%d", "Error for F 174 in control\n", &r.p.MetricOption174);
    const std::size_t from = r.in.position();
    if (r.scanOptional("%d", &r.p.OutconcMode) == 1) return;
    if (brokenNumberAt(r, from)) r.fail("Input error for F 174 in control: value 2 is not a number\n");
    r.p.OutconcMode = 0;
}

void F175(DataSetReader& r) { scanAll(r, "%lf", "Error for F 175 in control\n", &r.p.ParamF175); }

void F176(DataSetReader& r) {
    scanAll(r, "%d %lf", "Error for F 176 in control\n", &r.p.WallDiffOption, &r.p.WallDiffCoeff);
}

void F177(DataSetReader& r) { scanAll(r, "%d", "Error for F 177 in control\n", &r.p.F177Param); }
void F178(DataSetReader& r) { scanAll(r, "%d", "Error for F 178 in control\n", &r.p.SurfProfileOption); }

void F179(DataSetReader& r) {
    scanAll(r, "%d %d", "Error for F 179 in control\n", &r.p.OptionF179a, &r.p.OptionF179b);
}

void F180(DataSetReader& r) { scanAll(r, "%d", "Error for F 180 in control\n", &r.p.OptionF180); }
void F181(DataSetReader& r) { scanAll(r, "%d", "Error for F 181 in control\n", &r.p.SlopeForceOption); }
void F182(DataSetReader& r) { scanAll(r, "%d", "Error for F 182 in control\n", &r.p.SlopeCorrMode); }
void F183(DataSetReader& r) { scanAll(r, "%d", "Error for F 183 in control\n", &r.p.DumpOption); }
void F184(DataSetReader& r) { scanAll(r, "%d", "Error for F 184 in control\n", &r.p.PcoeffAverage); }

void F185(DataSetReader& r) {
    scanAll(r, "%d %lf", "Error for F 185 in control\n", &r.p.OptionF185, &r.p.ParamF185);
}

void F186(DataSetReader& r) { scanAll(r, "%d", "Error for F 186 in control\n", &r.p.EpsColumnTDMA); }
void F187(DataSetReader& r) { scanAll(r, "%d", "Error for F 187 in control\n", &r.p.SurfResetOption); }
void F188(DataSetReader& r) { scanAll(r, "%d", "Error for F 188 in control\n", &r.p.OptionF188); }
void F191(DataSetReader& r) { scanAll(r, "%lf", "Error for F 191 in control\n", &r.p.SideMatchTolerance); }
void F192(DataSetReader& r) { scanAll(r, "%lf", "Error for F 192 in control\n", &r.p.DepthScale192); }
void F193(DataSetReader& r) { scanAll(r, "%lf", "Error for F 193 in control\n", &r.p.MinFaceArea); }
void F198(DataSetReader& r) { scanAll(r, "%d", "Error for F 198 in control\n", &r.p.CriticalSlopeOption); }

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
