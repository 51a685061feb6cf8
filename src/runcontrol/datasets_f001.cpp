// Data sets F 1 to F 49 of "control". Each entry scans its values from the file position right
// after its number, makes its tests in order (the first failing one decides the message) and stores
// the values; a value that does not convert leaves its variable as it was, and the reader reports
// it after the entry unless a test of the entry ended the run first.
#include <cmath>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

void F1(DataSetReader& r) { r.scan(" %c", &r.p.OptionLetterF1); }

// F 2: the run choice, read one character at a time from the character right after the number.
void F2(DataSetReader& r) {
    auto& rc = r.p.RunChoice;
    rc.fill(' ');
    for (std::size_t i = 0; i < rc.size(); ++i) {
        const int c = r.get();
        if (c == FormattedReader::kEof) break;
        rc[i] = static_cast<char>(c);
        if (!isPrintable(c)) break;
    }
}

void F3(DataSetReader& r) { r.scan("%lf", &r.p.F3Param); }

void F4(DataSetReader& r) { r.scan("%lf %d %lf", &r.p.F4Param1, &r.p.MorphologyIterations, &r.p.F4Param3); }

// F 5: an angle in degrees, kept as its sine.
void F5(DataSetReader& r) {
    double degrees = 0.0;
    if (r.scan("%lf", &degrees) == 1) r.p.F5Sine = std::sin(3.1415926535897 * degrees / 180.0);
}

void F6(DataSetReader& r) {
    auto& c = r.p.RefConcCoeff;
    r.scan("%lf %lf %lf", &c[1], &c[2], &c[3]);
}

// F 7: the run options, read one character at a time into positions 1..8; some letters switch
// options at once, "F" and "S" are refused.
void F7(DataSetReader& r) {
    auto& ro = r.p.RunOptions;
    for (std::size_t i = 1; i < ro.size(); ++i) ro[i] = ' ';
    for (std::size_t i = 1; i < ro.size(); ++i) {
        const int c = r.get();
        if (c == FormattedReader::kEof) break;
        ro[i] = static_cast<char>(c);
        switch (c) {
        case 'B': r.p.SlopeCorrMode = 1; break;
        case 'P': r.p.RunOptionsMode = 1; break;
        case 'G': r.p.RunOptionsMode = 2; break;
        case 'E': r.p.AllOutflowCellCorr = 1; break;
        case 'F':
        case 'S': r.fail("Error for F 7 data set in control file\n", -1);
        default: break;
        }
        if (!isPrintable(c)) break;
    }
}

void F8(DataSetReader& r) { scanWithin(r, r.p.F8Param, 0.0, 1.0, ""); }

void F9(DataSetReader& r) { scanWithin(r, r.p.F9Param, 0.1, 10.0, ""); }

void F10(DataSetReader& r) {
    auto& p = r.p;
    r.scan(" %c", &p.SedimentFormula);
    switch (p.SedimentFormula) {
    case 'A': case 'E': case 'I': case 'M': case 'R': case 'S': case 'Y': break;
    default: refuse(r);
    }
}

void F11(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.SedDensity, &p.ShieldsCrit);
    if (p.ShieldsCrit > 1.0 || p.SedDensity > 10.0 || p.SedDensity < 1.0) refuse(r);
}

void F12(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf", &p.SchmidtNumber);
    if (p.SchmidtNumber > 5.0 || p.SchmidtNumber <= 0.0) refuse(r);
}

void F13(DataSetReader& r) { scanWithin(r, r.p.F13Param, 0.0, 5.0, ""); }

void F14(DataSetReader& r) { scanWithin(r, r.p.AddedEddyViscosity, 0.0, 5e10, ""); }

void F15(DataSetReader& r) { scanWithin(r, r.p.WallLawType, 0, 20, ""); }

// F 16: the roughness also becomes the roughness of the logarithmic inflow profile.
void F16(DataSetReader& r) {
    auto& p = r.p;
    scanWithin(r, p.Roughness, -3.0, 10.0, "");
    p.LogInflowRoughness = p.Roughness;
}

void F17(DataSetReader& r) { scanAtLeast(r, r.p.TimeStep, 1e-10, ""); }

void F18(DataSetReader& r) { scanWithin(r, r.p.BuoyancyCoeff, 0.0001, 100.0, ""); }

void F19(DataSetReader& r) { scanWithin(r, r.p.F19Param, 0.0, 10.0, ""); }

void F20(DataSetReader& r) { scanAtLeast(r, r.p.RunPasses, 1, ""); }

void F21(DataSetReader& r) { scanWithin(r, r.p.RhieChowRelax, -1.0, 20.0, ""); }

void F22(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.VegHookParam, &p.VegHookParam2);
    if (p.VegHookParam < 0.001 || p.VegHookParam > 1.0) refuse(r);
    if (p.VegHookParam2 > 10.0 || p.VegHookParam2 < -1.0) refuse(r);
}

void F23(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.DepositionParam1, &p.DepositionParam2);
    if (p.DepositionParam1 < 0.0 || p.DepositionParam1 > 1.0 || p.DepositionParam2 < 0.0) refuse(r);
}

void F24(DataSetReader& r) { scanWithin(r, r.p.TurbulenceModel, 0, 20, ""); }

void F25(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf %lf %lf %d", &p.VegHookParam, &p.VegHookParam2, &p.VegHookParam3, &p.VegHookParam4,
           &p.VegHookOption);
    if (p.VegHookParam < 0.001 || p.VegHookParam > 1.0) refuse(r);
    if (p.VegHookParam3 < 0.001 || p.VegHookParam3 > 1.0) refuse(r);
    if (p.VegHookParam4 < 0.001 || p.VegHookParam4 > 1.0) refuse(r);
    if (p.VegHookOption < 0 || p.VegHookOption > 7) refuse(r);
    if (p.VegHookParam2 > 10.0 || p.VegHookParam2 < -1.0) refuse(r);
}

void F26(DataSetReader& r) { scanWithin(r, r.p.BedSolidFraction, 0.0, 15.0, ""); }

void F27(DataSetReader& r) {
    auto& p = r.p;
    scanWithin(r, p.SouSediment, 0, 10, "");
    r.warn("Using SOU scheme for sediment calculations\n");
}

void F28(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %lf", &p.F28Param1, &p.F28Param2, &p.F28Param3, &p.F28Param4);
    if (p.F28Param1 > 1 || p.F28Param1 < 0 || p.F28Param2 < 0 || p.F28Param3 < 0 || p.F28Param4 < 0.0 ||
        p.F28Param4 > 100.0)
        refuse(r);
}

// F 30: six switches, each scanned and tested on its own.
void F30(DataSetReader& r) {
    for (int& s : r.p.F30Switches) {
        if (r.scan("%d ", &s) != 1) return;
        if (s < 0 || s > 6) refuse(r);
    }
}

void F31(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf ", &p.F31Param1, &p.F31Param2);
    if (p.F31Param1 < 0.0 || p.F31Param2 < 0.0 || p.F31Param1 > 10.0 || p.F31Param2 > 10.0) refuse(r);
}

void F32(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf ", &p.F32Param);
    if (p.F32Param < 0.0 || p.F32Param > 1000.0) refuse(r);
}

void F33(DataSetReader& r) {
    r.scan("%lf %d", &r.p.TimeStep, &r.p.InnerIterMax);
    if (r.p.TimeStep < 1e-20 || r.p.InnerIterMax < 0) refuse(r);
    if (r.count != 2) r.fail("Two numbers are required on F 33 data set\n");
}

void F34(DataSetReader& r) { scanAtLeast(r, r.p.ArtEddyVisc, 0.0, ""); }

void F35(DataSetReader& r) { scanWithin(r, r.p.F35Param, 0.0, 1.0, ""); }

// F 36: the free-surface options 1 and 11..18 also switch on the slope force; 11 also selects
// the velocity-correction variant 30.
void F36(DataSetReader& r) {
    auto& p = r.p;
    scanWithin(r, p.FreeSurfaceOption, 0, 200, "");
    const int v = p.FreeSurfaceOption;
    if (v == 1 || (v >= 11 && v <= 18)) p.SlopeForceOption = 1;
    if (v == 11) p.CorrectionVariant = 30;
}

void F37(DataSetReader& r) { scanWithin(r, r.p.TransientSediment, 0, 3, ""); }

void F38(DataSetReader& r) { scanAtLeast(r, r.p.ResidualReportFactor, 0.0, ""); }

void F39(DataSetReader& r) { scanAtLeast(r, r.p.F39Param, 0.0, ""); }

void F40(DataSetReader& r) { scanWithin(r, r.p.DensityMultiplier, 0.0, 10.0, ""); }

// F 42: field 3 of the grid points as a level (F 41 and F 375 give it as a depth below the bed);
// the later of F 41, F 42 and F 375 decides which.
void F42(DataSetReader& r) {
    auto& p = r.p;
    scanWithin(r, p.Field3Level, -10000.0, 10000.0, "");
    p.Field3Source = 42;
}

// F 47: the second value is optional; when it does not follow, it keeps its value silently.
void F47(DataSetReader& r) {
    auto& p = r.p;
    scanAtLeast(r, p.BedInterpParam1, 0.0, "");
    r.scanOptional("%lf", &p.BedInterpParam2);
}

void F48(DataSetReader& r) { scanWithin(r, r.p.ResultFileCode, 0, 100, ""); }

}  // namespace

void readField3Depth(DataSetReader& r) {
    scanWithin(r, r.p.Field3Param, 0.0, 10000.0, "");
    r.p.Field3Source = r.number;
}

void registerDataSetsF001(DataSetTable& t) {
    t.add('F', 1, F1);
    t.add('F', 2, F2);
    t.add('F', 3, F3);
    t.add('F', 4, F4);
    t.add('F', 5, F5);
    t.add('F', 6, F6);
    t.add('F', 7, F7);
    t.add('F', 8, F8);
    t.add('F', 9, F9);
    t.add('F', 10, F10);
    t.add('F', 11, F11);
    t.add('F', 12, F12);
    t.add('F', 13, F13);
    t.add('F', 14, F14);
    t.add('F', 15, F15);
    t.add('F', 16, F16);
    t.add('F', 17, F17);
    t.add('F', 18, F18);
    t.add('F', 19, F19);
    t.add('F', 20, F20);
    t.add('F', 21, F21);
    t.add('F', 22, F22);
    t.add('F', 23, F23);
    t.add('F', 24, F24);
    t.add('F', 25, F25);
    t.add('F', 26, F26);
    t.add('F', 27, F27);
    t.add('F', 28, F28);
    t.add('F', 29, passOver);
    t.add('F', 30, F30);
    t.add('F', 31, F31);
    t.add('F', 32, F32);
    t.add('F', 33, F33);
    t.add('F', 34, F34);
    t.add('F', 35, F35);
    t.add('F', 36, F36);
    t.add('F', 37, F37);
    t.add('F', 38, F38);
    t.add('F', 39, F39);
    t.add('F', 40, F40);
    t.add('F', 41, readField3Depth);
    t.add('F', 42, F42);
    for (int n : {43, 44, 45, 46}) t.add('F', n, passOver);
    t.add('F', 47, F47);
    t.add('F', 48, F48);
    t.add('F', 49, passOver);
}

}  // namespace vemto
