// Parameters of the data sets F 50 to F 119 of "control": array capacities, grid-build depths,
// density, wind and Coriolis terms, turbulence limits, sediment options and output periods.
#pragma once

#include <array>

namespace vemto {

struct ParamsF050 {
    // F 65: capacities of the per-cell, per-surface and per-point arrays, the nested-grid item
    // list and the connecting-surface list.
    int MaxCeller = 50000;
    int MaxFlater = 80000;
    int MaxPoints = 50000;
    int MaxNestItems = 10000;
    int MaxConnectSurfaces = 1000;

    // Grid build
    int GridAlgorithm = 11;            // F 64
    int WetDryGridFlag = 0;            // derived from F 64
    int Hydrostatic = 0;               // F 68
    double MinDepth = 0.001;           // F 86; F 94 sets its second depth here
    std::array<double, 2> MinDepths{-0.001, 0.01};  // F 94; F 86 sets both
    double CellCountExponent = 0.6;    // F 87
    double LevelFactor89 = 0.5;        // F 89
    int MinDepthRule = 0;              // F 102
    int GridUpdateInterval = 1;        // F 99
    int WaterLevelFromKoordina = 0;    // F 112
    int NoExtraBedFields = 0;          // F 79, first value (the second is NoSizes)
    int TimeiLength = 200;             // F 81

    // Water-quality components
    int TransientComponents = 0;       // F 62
    int SecondOrderComponents = 0;     // F 63

    // Wind, Coriolis, density and temperature
    double CoriolisParam = 0.0;        // F 51, F 80 first value
    double CoriolisParam2 = 0.0;       // F 80 second value
    int CoriolisOn = 0;                // set by F 51 and F 80
    double WindSpeed = 0.0;            // F 52 (m/s)
    double WindDirX = 0.0;             // F 52
    double WindDirY = 0.0;             // F 52
    int WindDragFormula = 0;           // F 73
    int WindTurbOption = 0;            // F 96: 1 damps the dead-end cells of the flow equations
    int DensityFlowOn = 0;             // F 67
    // F 69
    int DensityMethod = 0;
    int DensitySwitch = 0;
    int CorrectionSwitch = 0;
    int VerticalFromContinuity = 0;
    int FastGradientSwitch = 0;
    int FaceFluxSwitch = 0;
    int InitFlowVariant = 0;
    double WaterTemperature = 0.0;     // F 75 (degrees Celsius)
    int TempBuoyancyOn = 0;            // set by F 75

    // Turbulence, diffusion and walls
    int WallLawSides = 0;              // F 70
    int TurbDensFlag = 0;              // F 71
    double MinGamma = 0.001;           // F 72
    double DiffFactorHoriz = 1.0;      // F 76
    double DiffFactorVert = 1.0;
    double DampingExponent = 0.0;
    double ConstDiffHoriz = 1.0;       // F 77
    double ConstDiffVert = 1.0;
    std::array<double, 5> DampingCoeffs{0.0, -0.5, 10.0, -1.5, 3.33};  // F 82: elements 1..4
    double MaxGamma = 1000.0;          // F 88
    int ShallowWallOption = 0;         // F 92; F 95 sets 2 while it is 0

    // Iteration, convergence and solver options
    int ResidualPrintPeriod = 100;     // F 53
    int F53Param2 = 100;
    int F53Param3 = 1;
    int TimeoPeriod = 1;
    double ConvergenceLimit = 0.002;   // F 54
    double TimeWeighting = 0.0;        // F 61
    double NestWeight = 0.0;           // F 66
    int NoTransientTerm = 0;           // F 74
    int NoContinuityCheck = 0;         // F 85
    int iPres = 0;                     // F 91: reference column of the free-surface algorithms
    int jPres = 0;
    double FroudeLimit = 1.0;          // F 93
    int FroudeLimitOn = 0;             // set by F 93
    int BlockCorrectionMode = 0;       // F 98
    int IsolatedCellAp = 0;            // F 104
    int SurfUpdatePeriod = 10;         // F 105
    int FluxInterpOption = 0;          // F 113
    int FluxOptionSaved = 0;           // F 113, restored by the flow drivers
    int PressureGradType = 0;          // F 114
    int VegetationOption = 0;          // F 115
    int SurfDllOption = 0;             // F 116

    // Sediment
    int BedConcOption = 0;             // F 60
    int F60Param2 = 0;
    int SlopeTransportMode = 0;        // F 78
    double SlopeTransportFactor = 0.6;
    std::array<double, 5> BedLoadCoeff{0.0, 0.053, 2.1, 0.3, 1.5};  // F 83: elements 1..4
    int SedFormulaNo = 0;              // F 84
    int BedRoughnessMode = 0;          // F 90
    int RoughnessOption = 0;           // F 103
    double ActiveLayerThickness = -1.0;  // F 106 (m); 0 or less: the largest grain diameter
    std::array<double, 4> SlopeCorrParam{0.0, 1.23, 0.78, 0.2};  // F 109: elements 1..3
    std::array<double, 3> SuspFactorLimits{0.0, 2.0, 0.01};      // F 110: elements 1..2
    int SedFormulaDll = 0;             // F 111

    // Output
    // F 101: elements 1..4 read; element 0 the smallest positive of them (0 while F 101 is absent)
    std::array<int, 5> OutputPeriods{};

    // Stored only
    double F95Param1 = 0.5;            // F 95
    double F95Param2 = 0.2;
};

}  // namespace vemto
