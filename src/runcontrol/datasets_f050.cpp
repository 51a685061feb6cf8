// Data sets F 50 to F 119 of "control". Each entry scans its values from the file position right
// after its number, makes its tests in order (the first failing one decides the message) and stores
// the values with their effects on other parameters.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

void F50(DataSetReader& r) { scanWithin(r, r.p.NoComponents, 0, 10, ""); }

void F51(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf", &p.CoriolisParam);
    if (std::fabs(p.CoriolisParam) > 2.0) refuse(r);
    p.CoriolisOn = 1;
}

// F 52: constant wind; the direction factors together at most 2.
void F52(DataSetReader& r) {
    auto& p = r.p;
    readAll(r, "%lf %lf %lf", "", &p.WindSpeed, &p.WindDirX, &p.WindDirY);
    if (std::fabs(p.WindDirX) + std::fabs(p.WindDirY) > 2.0) refuse(r);
    if (p.WindSpeed < 1e-7 || p.WindSpeed > 1000.0) refuse(r);
}

void F53(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %d", &p.ResidualPrintPeriod, &p.F53Param2, &p.F53Param3, &p.TimeoPeriod);
    if (r.count != 4 || p.ResidualPrintPeriod <= 0 || p.F53Param3 <= 0 || p.TimeoPeriod <= 0) refuse(r);
}

void F54(DataSetReader& r) { scanAtLeast(r, r.p.ConvergenceLimit, 0.0, ""); }

void F56(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.CriticalSlopeMode, &p.CriticalSlope);
    if (r.count != 2 || p.CriticalSlopeMode < 0 || p.CriticalSlope < 0.01 || p.CriticalSlope > 50.0) refuse(r);
}

// F 58: four integers and six reals into elements 1..10 of one table of reals.
void F58(DataSetReader& r) {
    auto& e = r.p.F58Param;
    int whole[4] = {0, 0, 0, 0};
    r.scan("%d %d %d %d %lf %lf %lf %lf %lf %lf", &whole[0], &whole[1], &whole[2], &whole[3], &e[5], &e[6],
           &e[7], &e[8], &e[9], &e[10]);
    // Only the integers that converted replace their elements.
    for (int i = 0; i < 4 && i < r.count; ++i) e[static_cast<std::size_t>(i) + 1] = whole[i];
    if (e[5] < 0.0) refuse(r);
    if (e[6] > 5.0) refuse(r);
    if (e[7] > 5.0) refuse(r);
    if (e[6] < 0.0) refuse(r);
    if (e[7] < 0.0) refuse(r);
    if (e[1] > 1 || e[1] < 0) refuse(r);
    if (e[2] < 0 || e[2] > 1) refuse(r);
    if (e[8] > 5.0 || e[8] < -0.0001) refuse(r);
    if (e[9] < -0.0001) refuse(r);
    if (e[3] < 0 || e[3] > 1) refuse(r);
    if (e[4] < 0 || e[4] > 1) refuse(r);
    if (e[9] > 5.0) refuse(r);
    if (e[10] < 0.0) refuse(r);
}

void F60(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.BedConcOption, &p.F60Param2);
    if (r.count != 2 || p.BedConcOption < 0 || p.BedConcOption > 10 || p.F60Param2 > 10 || p.F60Param2 < 0)
        refuse(r);
}

void F61(DataSetReader& r) { readWithin(r, r.p.TimeWeighting, 0.0, 1.0, ""); }

void F62(DataSetReader& r) { scanWithin(r, r.p.TransientComponents, 0, 1, ""); }

// F 63: 1 also gives the first two water-quality equations (8 and 9) the second-order scheme.
void F63(DataSetReader& r) {
    auto& p = r.p;
    scanWithin(r, p.SecondOrderComponents, 0, 10, "");
    if (p.SecondOrderComponents == 1) p.EqScheme[8] = p.EqScheme[9] = 1;
}

// F 64: the grid algorithm, and with it whether neighbours come from the column's top cell.
void F64(DataSetReader& r) {
    auto& p = r.p;
    readWithin(r, p.GridAlgorithm, 0, 500, "");
    switch (p.GridAlgorithm) {
    case 3: case 4: case 8: case 10: case 11: case 12: case 13: case 33: case 38:
        p.WetDryGridFlag = 0;
        break;
    default:
        p.WetDryGridFlag = p.GridAlgorithm >= 100 ? 0 : 1;
        break;
    }
}

// F 65: the capacities of the model arrays; the two list capacities are at least 2.
void F65(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d %d %d %d", &p.MaxCeller, &p.MaxFlater, &p.MaxPoints, &p.MaxNestItems, &p.MaxConnectSurfaces);
    if (p.MaxPoints < 6 || p.MaxCeller <= 0 || p.MaxFlater < 6) refuse(r, ": too low numbers");
    if (r.count != 5)
        refuse(r, format(": Have only read %d numbers.", std::max(r.count, 0)));
    if (p.MaxNestItems <= 2) p.MaxNestItems = 2;
    if (p.MaxConnectSurfaces <= 2) p.MaxConnectSurfaces = 2;
}

void F66(DataSetReader& r) { scanWithin(r, r.p.NestWeight, 0.0, 1.0, ""); }

// F 67: density flow; the first water-quality component then carries the temperature. The
// depth-integrated drivers (F 68 1 and 3) take its density force relative to the mean density of
// the grid's cells, so water of one temperature gives none there, whatever the heights of the
// cells.
void F67(DataSetReader& r) {
    auto& p = r.p;
    scanWithin(r, p.DensityFlowOn, 0, 1, "");
    if (p.DensityFlowOn == 1) {
        static constexpr char kName[] = "Temperature        ";
        auto& name = p.WQComponentName[0];
        name.fill('\0');
        std::memcpy(name.data(), kName, sizeof kName);
        p.NoComponents = std::max(p.NoComponents, 1);
    }
}

void F68(DataSetReader& r) { readWithin(r, r.p.Hydrostatic, 0, 10, ""); }

void F69(DataSetReader& r) {
    auto& p = r.p;
    readAll(r, "%d %d %d %d %d %d %d", "", &p.DensityMethod, &p.DensitySwitch, &p.CorrectionSwitch,
            &p.VerticalFromContinuity, &p.FastGradientSwitch, &p.FaceFluxSwitch, &p.InitFlowVariant);
}

void F70(DataSetReader& r) { readWithin(r, r.p.WallLawSides, 0, 100, ""); }

void F71(DataSetReader& r) { readWithin(r, r.p.TurbDensFlag, 0, 100, ""); }

void F72(DataSetReader& r) { readWithin(r, r.p.MinGamma, 0.0, 100.0, ""); }

void F73(DataSetReader& r) { readWithin(r, r.p.WindDragFormula, 0, 100, ""); }

void F74(DataSetReader& r) { readWithin(r, r.p.NoTransientTerm, 0, 2, ""); }

void F75(DataSetReader& r) {
    auto& p = r.p;
    readWithin(r, p.WaterTemperature, -0.5, 40.0, "");
    p.TempBuoyancyOn = 1;
}

void F76(DataSetReader& r) {
    auto& p = r.p;
    readAll(r, "%lf %lf %lf", "", &p.DiffFactorHoriz, &p.DiffFactorVert, &p.DampingExponent);
    if (p.DiffFactorHoriz < 0.0 || p.DiffFactorVert < 0.0 || p.DampingExponent < 0.0) refuse(r);
    if (p.DiffFactorHoriz > 1000.0 || p.DiffFactorVert > 1000.0 || p.DampingExponent > 1.0) refuse(r);
}

void F77(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.ConstDiffHoriz, &p.ConstDiffVert);
    if (r.count != 2 || p.ConstDiffHoriz < 0.0 || p.ConstDiffVert < 0.0) refuse(r);
}

// F 78: the mode of the bed-slope transport and its factor, both to be given: "F 78 1" alone
// ends the reading with "Error for F 78 in control". The mode selects where the transport acts.
// The lateral exchange between the lowest cells, made in every sediment iteration: with several
// sizes under F 37 1 and 2 for modes 1 and 3 alike (the two give the same result), under F 37 3
// for mode 1 only; with one size under F 37 2 for mode 3 and under F 37 3 for mode 1. The
// deflection of the lowest cells' velocities by the bed slope: with one size for mode 1 (and with
// F 84 10); it acts on the sediment's transport alone, the flow's face fluxes (and so "result")
// stay as the flow made them. It turns the lowest cell's velocity (u, v) across the bed slope, to
// (u + v f, v - u f) with f = factor x sqrt(1 - nz^2) / sqrt(r) x (v nx - u ny) / (|(u, v)|
// |(nx, ny)|), (nx, ny, nz) the bed's unit normal and r = 300 k over the critical shear stress of
// size 1: a velocity along the slope's fall line is not turned. Mode 10 only scales that deflection of F 84 10 by the mean grain
// diameter of the top bed layer; other modes do nothing.
void F78(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %lf", &p.SlopeTransportMode, &p.SlopeTransportFactor);
    if (r.count != 2 || p.SlopeTransportMode < 0) refuse(r);
}

// F 79: extra bed fields and the number of sediment sizes (which G 1 sets as well).
void F79(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.NoExtraBedFields, &p.NoSizes);
    if (r.count != 2 || p.NoExtraBedFields < 0 || p.NoExtraBedFields > 10 || p.NoSizes < 0 || p.NoSizes > 50)
        refuse(r);
    p.NoSizesSource = 79;
}

void F80(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.CoriolisParam, &p.CoriolisParam2);
    if (r.count != 2 || p.CoriolisParam2 < 0.0 || std::fabs(p.CoriolisParam) > 2.0) refuse(r);
    p.CoriolisOn = 1;
}

void F81(DataSetReader& r) { readAtLeast(r, r.p.TimeiLength, 1, ""); }

void F82(DataSetReader& r) {
    auto& d = r.p.DampingCoeffs;
    r.scan("%lf %lf %lf %lf", &d[1], &d[2], &d[3], &d[4]);
    if (r.count != 4 || d[1] > 0.0 || d[2] < 0.0 || d[3] > 0.0 || d[4] < 0.0) refuse(r);
}

void F83(DataSetReader& r) {
    auto& b = r.p.BedLoadCoeff;
    readAll(r, "%lf %lf %lf %lf", "", &b[1], &b[2], &b[3], &b[4]);
}

void F84(DataSetReader& r) { readAtLeast(r, r.p.SedFormulaNo, 0, ""); }

void F85(DataSetReader& r) { readAtLeast(r, r.p.NoContinuityCheck, 0, ""); }

// F 86: the minimum depth; the grid build's one- and two-cell depths follow from it.
void F86(DataSetReader& r) {
    auto& p = r.p;
    readWithin(r, p.MinDepth, 0.0, 10.0, "");
    p.MinDepths[0] = 0.25 * p.MinDepth;
    p.MinDepths[1] = p.MinDepth;
}

void F87(DataSetReader& r) { readWithin(r, r.p.CellCountExponent, 0.0, 10.0, ""); }

void F88(DataSetReader& r) { readAtLeast(r, r.p.MaxGamma, 0.0, ""); }

void F89(DataSetReader& r) { readWithin(r, r.p.LevelFactor89, 0.001, 1.0, ""); }

// F 90: the bed roughness. 1 takes the roughness of each column's bottom cell from "bedrough"; 2
// to 6 give the bed roughness that the sediment computation sets to the lowest cell of each water
// column, at every flow computation after the first. In a sediment run (F 37) that is done over
// the water columns of the flow pass: the blocks of the pass of G 25, without G 25 every block
// (but a slide block); F 188 does not limit it, since it limits only the sediment part of a step.
// In a run without sediment over every water column of the grid.
void F90(DataSetReader& r) { readWithin(r, r.p.BedRoughnessMode, 0, 10, ""); }

// F 91: the reference column (i, j) of the free-surface updates. When it holds no water cell at
// an update, "boogie" says "Error 1 in Surface update, reference cell i j is dry"; vemto-batch
// ends with -5, the desktop program holds the run ("PauseFlag = 11") and, once it goes on, skips
// that surface update: no level moves.
void F91(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%d %d", &p.iPres, &p.jPres);
    if (r.count != 2 || p.iPres < 0 || p.jPres < 0) refuse(r);
}

void F92(DataSetReader& r) { readAtLeast(r, r.p.ShallowWallOption, 0, ""); }

// F 93: the Froude limit. After each pressure-correction solve, every water column whose mean
// speed u is supercritical (u^2 > 9.81 x depth) takes the column means of the pressure and of the
// variable just solved. In a sediment run (F 37) over the water columns of the flow pass: the
// blocks of the pass of G 25, without G 25 every block (but a slide block); F 188 does not limit
// it, since it limits only the sediment part of a step. In a run without sediment over every
// water column of the grid.
void F93(DataSetReader& r) {
    auto& p = r.p;
    readWithin(r, p.FroudeLimit, 0.0, 1000.0, "");
    p.FroudeLimitOn = 1;
}

// F 94: the one- and two-cell depths; the second is also the minimum depth.
void F94(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.MinDepths[0], &p.MinDepths[1]);
    if (r.count != 2 || p.MinDepths[1] < 0.0) refuse(r);
    p.MinDepth = p.MinDepths[1];
}

// F 95: switches the shallow-wall option to 2 unless F 92 gave one.
void F95(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf %lf", &p.F95Param1, &p.F95Param2);
    if (r.count != 2 || p.F95Param1 < 0.0 || p.F95Param2 < 0.0) refuse(r);
    if (p.ShallowWallOption == 0) p.ShallowWallOption = 2;
}

void F96(DataSetReader& r) { readAtLeast(r, r.p.WindTurbOption, 0, ""); }

void F98(DataSetReader& r) { readAtLeast(r, r.p.BlockCorrectionMode, 0, ""); }

void F99(DataSetReader& r) { readAtLeast(r, r.p.GridUpdateInterval, 1, ""); }

// F 101: four output periods; element 0 becomes the smallest positive one.
void F101(DataSetReader& r) {
    auto& o = r.p.OutputPeriods;
    readAll(r, "%d %d %d %d", "", &o[1], &o[2], &o[3], &o[4]);
    o[0] = 0;
    for (std::size_t i = 1; i <= 4; ++i)
        if (o[i] > 0 && (o[0] == 0 || o[i] < o[0])) o[0] = o[i];
    if (o[0] == 0) o[0] = 1000000;
}

void F102(DataSetReader& r) { readAtLeast(r, r.p.MinDepthRule, 0, ""); }

void F103(DataSetReader& r) { readAtLeast(r, r.p.RoughnessOption, 0, ""); }

void F104(DataSetReader& r) { readAtLeast(r, r.p.IsolatedCellAp, 0, ""); }

void F105(DataSetReader& r) { readAtLeast(r, r.p.SurfUpdatePeriod, 1, ""); }

// F 106: a negative thickness passes when its absolute value lies in the range.
void F106(DataSetReader& r) {
    auto& p = r.p;
    r.scan("%lf", &p.ActiveLayerThickness);
    const double a = std::fabs(p.ActiveLayerThickness);
    if (r.count != 1 || a < 1e-10 || a > 100000.0) refuse(r);
}

void F109(DataSetReader& r) {
    auto& s = r.p.SlopeCorrParam;
    r.scan("%lf %lf %lf", &s[1], &s[2], &s[3]);
    if (r.count != 3 || s[1] < 0.0 || s[2] < 0.0 || s[3] < 0.0 || s[3] > 1.0) refuse(r);
}

// F 110: only with the bed-concentration option 1 of an earlier F 60; refused before reading.
void F110(DataSetReader& r) {
    auto& p = r.p;
    if (p.BedConcOption != 1) refuse(r);
    auto& s = p.SuspFactorLimits;
    r.scan("%lf %lf", &s[1], &s[2]);
    if (r.count != 2 || s[1] < 0.0 || s[2] > 1.0 || s[2] < 0.0) refuse(r);
}

void F111(DataSetReader& r) { readWithin(r, r.p.SedFormulaDll, 0, 1, ""); }

void F112(DataSetReader& r) { readWithin(r, r.p.WaterLevelFromKoordina, 0, 100, ""); }

// F 113: the option is kept twice, so that the flow drivers can restore it after a run. 2 closes
// (flux 0) every side surface between two water columns that is lower than F 86, across i and
// across j alike; its height is the mean length of its two vertical edges. Surfaces between a
// cell and the one above it have no such height and are not closed.
void F113(DataSetReader& r) {
    auto& p = r.p;
    readWithin(r, p.FluxInterpOption, 0, 100, "");
    p.FluxOptionSaved = p.FluxInterpOption;
}

void F114(DataSetReader& r) { readWithin(r, r.p.PressureGradType, 0, 100, ""); }

void F115(DataSetReader& r) { readWithin(r, r.p.VegetationOption, 0, 500, ""); }

void F116(DataSetReader& r) { readAtLeast(r, r.p.SurfDllOption, 0, ""); }

}  // namespace

void registerDataSetsF050(DataSetTable& t) {
    t.add('F', 50, F50);
    t.add('F', 51, F51);
    t.add('F', 52, F52);
    t.add('F', 53, F53);
    t.add('F', 54, F54);
    t.add('F', 56, F56);
    t.add('F', 58, F58);
    t.add('F', 60, F60);
    t.add('F', 61, F61);
    t.add('F', 62, F62);
    t.add('F', 63, F63);
    t.add('F', 64, F64);
    t.add('F', 65, F65);
    t.add('F', 66, F66);
    t.add('F', 67, F67);
    t.add('F', 68, F68);
    t.add('F', 69, F69);
    t.add('F', 70, F70);
    t.add('F', 71, F71);
    t.add('F', 72, F72);
    t.add('F', 73, F73);
    t.add('F', 74, F74);
    t.add('F', 75, F75);
    t.add('F', 76, F76);
    t.add('F', 77, F77);
    t.add('F', 78, F78);
    t.add('F', 79, F79);
    t.add('F', 80, F80);
    t.add('F', 81, F81);
    t.add('F', 82, F82);
    t.add('F', 83, F83);
    t.add('F', 84, F84);
    t.add('F', 85, F85);
    t.add('F', 86, F86);
    t.add('F', 87, F87);
    t.add('F', 88, F88);
    t.add('F', 89, F89);
    t.add('F', 90, F90);
    t.add('F', 91, F91);
    t.add('F', 92, F92);
    t.add('F', 93, F93);
    t.add('F', 94, F94);
    t.add('F', 95, F95);
    t.add('F', 96, F96);
    t.add('F', 98, F98);
    t.add('F', 99, F99);
    t.add('F', 101, F101);
    t.add('F', 102, F102);
    t.add('F', 103, F103);
    t.add('F', 104, F104);
    t.add('F', 105, F105);
    t.add('F', 106, F106);
    t.add('F', 109, F109);
    t.add('F', 110, F110);
    t.add('F', 111, F111);
    t.add('F', 112, F112);
    t.add('F', 113, F113);
    t.add('F', 114, F114);
    t.add('F', 115, F115);
    t.add('F', 116, F116);
    for (int n : {55, 57, 59, 97, 100, 107, 108, 117, 118, 119}) t.add('F', n, passOver);
}

}  // namespace vemto
