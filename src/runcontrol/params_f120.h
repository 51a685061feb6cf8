// Parameters of the data sets F 120 to F 199 of "control": extension-library options, nesting,
// bed layers and cohesion, wall and turbulence bounds, grid-regeneration and grid-build options,
// free-surface variants, solver and driver switches.
#pragma once

#include <array>

namespace vemto {

struct ParamsF120 {
    // Extension libraries and nesting.
    int WallLawHookOption = 0;  // F 120: above 0 the wall law comes from the wall-law library
    int EddyHookOption = 0;     // F 121: 1 and more, the turbulence library gives the eddy viscosity
    int F125Param = 0;          // F 125: stored only
    int NestOption = 0;         // F 126: nested-grid coupling through the nested-grid library
    int OptionF129 = 0;         // F 129: option of the parallel bed interpolation
    // F 130: the main-grid index range that the nested block refines (0: no nested region).
    int NestRangeIFirst = 0;
    int NestRangeILast = 0;
    int NestRangeJFirst = 0;
    int NestRangeJLast = 0;

    // Sediment and bed.
    static constexpr int kMaxCohesionSizes = 20;
    // F 131: cohesion per size fraction 1..20 (element 0 belongs to no fraction).
    std::array<double, kMaxCohesionSizes + 1> SizeCohesion{};
    int NoBedLayers = 2;             // F 134: 2..50
    int BedSmoothMode = 0;           // F 144
    double SlideRheologyCoef = 0.0;  // F 144
    int OptionF160 = 0;              // F 160: sediment time loop
    int CornerMoveMode = 0;          // F 163: distribution of a bed cell's change to its corners
    int CritShearOption = 0;         // F 169
    double CritShearParam = 0.0;     // F 169
    int OptionF172 = 0;              // F 172: van Rijn routine option and its two parameters
    double ParamF172a = 2.0;
    double ParamF172b = 2.3333333333333335;
    int OptionF188 = 0;              // F 188: sediment time loop
    int CriticalSlopeOption = 0;     // F 198: critical-slope slide also after the bed update

    // Pressure, free surface and water levels.
    int SurfPressureMode = 0;        // F 128
    double SurfFroudeLimit = 0.0;    // F 132
    int OptionF135 = 0;              // F 135: surface-slope source
    double ParamF136 = 0.0;          // F 136: limit of the pressure-flux limiter
    int SurfTrendOn = 0;             // F 143
    double SurfSlopeLimit = -0.1;    // F 148: below 0 the slope rule is off
    int SmoothOption = 0;            // F 154
    double SmoothFactor = 0.0;       // F 154
    int SurfSaveOldFlag = 0;         // F 166
    double SurfTfsRelax = 0.1;       // F 175: surface_tfs parameter
    int SurfProfileOption = 0;       // F 178
    int SurfCornerMode = 1;          // F 179: two surface_tfs options
    int SurfCornerWeightLaw = 0;
    int OptionF180 = 0;              // F 180: face-flux step of the pressure correction
    int PcoeffAverage = 0;           // F 184
    int SurfResetOption = 0;         // F 187

    // Turbulence and wall laws.
    double MinKinen = 1e-20;         // F 138: lower bound of k
    double MinUplus = 1.0;           // F 139: lower bounds of u+
    double MinUplus2 = 1.0;
    double ParamF149a = 1.0;         // F 149: eddy-viscosity parameters
    double ParamF149b = 1.0;
    int F150Param1 = 0;              // F 150: stored only
    int OptionF150b = 0;             // F 150: wall-law option
    int WallDiffOption = 0;          // F 176: extra wall and bank diffusion
    double WallDiffCoeff = 0.0;
    int OptionF185 = 0;              // F 185: wall-law option and its parameter
    double ParamF185 = 0.43;
    int EpsColumnTDMA = 0;           // F 186

    // Stored only.
    int F140Param = 0;               // F 140
    double F141Param = 100.0;        // F 141
    int F177Param = 0;               // F 177

    // Grid regeneration and grid build.
    int SplitFaceFlag = 0;           // F 137
    // F 147: filling of newly wet columns after a grid regeneration.
    int FillPasses = 20;
    int OldGridCopy = 2;
    int FillOption = 1;
    double FillFactor1 = 0.2;
    double FillFactor2 = 1.0;
    double FillFactor3 = 1.0;
    // F 159: slide regions, grid build, shallow and dry columns.
    int SlideGapOption = 1;
    int GridArmOption = 0;
    int OptionF159c = 0;
    int DryColumnOption = 1;
    int GridArmOption2 = 0;
    // Copies of the 2nd and 5th value of F 159 from which WaterSolveNew restores the options.
    int GridArmOptionSaved = 0;
    int GridArmOption2Saved = 0;
    double DryDepthLimit = 0.0;      // F 162
    int OptionF165 = 0;              // F 165: grid-build branch
    int MetricOption174 = 0;         // F 174: extra geometry pass over the bed cells
    int OutconcMode = 0;             // F 174 2nd value: above 1 "outconc" is written
    double SideMatchTolerance = 1e-5;  // F 191
    double DepthScale192 = 1.0;        // F 192
    double MinFaceArea = 1e-8;         // F 193

    // Drivers, solvers and diagnostics.
    int NoLevels = 0;                // F 152: coarse column levels; above 0 the multi-level driver
    int CellResidualFlag = 1;        // F 153
    int SolverNumber = 0;            // F 164
    int MultigridOn = 0;             // F 168
    int MultigridOnSaved = 0;        // F 168, copy from which WaterSolveNew restores MultigridOn
    int FastSolverFlag = 0;          // F 170
    int MomentumPath = 0;            // F 171
    int DumpOption = 0;              // F 183
};

}  // namespace vemto
