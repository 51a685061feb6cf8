// Parameters of the data sets F 1 to F 49 of "control": run choice and options, time step and
// passes, sediment and turbulence constants, the vegetation hook and the bed-interpolation values.
#pragma once

#include <array>

namespace vemto {

struct ParamsF001 {
    // Run control
    char OptionLetterF1 = 'N';         // F 1: letter of a special computation mode
    std::array<char, 20> RunChoice{};  // F 2: task letters; all NUL when F 2 is absent
    std::array<char, 9> RunOptions{};  // F 7: option letters in positions 1..8 (0 is never written)
    int RunOptionsMode = 0;            // F 7 "P" sets 1, "G" sets 2
    int AllOutflowCellCorr = 0;        // F 7 "E" sets 1
    int RunPasses = 1;                 // F 20: passes over the task letters
    double TimeStep = 1e-20;           // F 17 and F 33; above 1e-8 the run is transient
    int InnerIterMax = 1;              // F 33
    int TurbulenceModel = 0;           // F 24
    int FreeSurfaceOption = 0;         // F 36
    double ResidualReportFactor = 1e12;  // F 38
    int ResultFileCode = 0;            // F 48

    // Values that are only stored (and written back to control.new)
    double F3Param = 1e-6;             // F 3
    double F4Param1 = 0.5;             // F 4, first value
    int MorphologyIterations = 50;     // F 4, second value: loop count of the sediment time loop
    double F4Param3 = 0.01;            // F 4, third value
    double F5Sine = 1.0;               // F 5: sine of the angle given in degrees
    double F8Param = 0.1;              // F 8
    double F9Param = 1.0;              // F 9
    double F13Param = 0.0;             // F 13
    double F19Param = 0.0;             // F 19
    double DepositionParam1 = 0.0;     // F 23
    double DepositionParam2 = 0.0;     // F 23
    int F28Param1 = 1;                 // F 28
    int F28Param2 = 2;
    int F28Param3 = 0;
    double F28Param4 = 1.0;
    double F31Param1 = 0.8;            // F 31
    double F31Param2 = 0.8;
    double F32Param = 0.0;             // F 32
    double F35Param = 0.5;             // F 35
    double F39Param = 1.0;             // F 39

    // Sediment
    std::array<double, 4> RefConcCoeff{0.0, 0.015, 1.5, 0.3};  // F 6: elements 1..3
    char SedimentFormula = 'R';        // F 10: A, E, I, M, R, S or Y
    double SedDensity = 2.65;          // F 11: relative density of the sediment
    double ShieldsCrit = -0.047;       // F 11: critical Shields parameter
    double SchmidtNumber = 1.0;        // F 12
    double BedSolidFraction = 0.5;     // F 26
    int SouSediment = 0;               // F 27
    std::array<int, 6> F30Switches{};  // F 30: switches of the sediment time loop
    int TransientSediment = 0;         // F 37

    // Flow and turbulence
    double AddedEddyViscosity = 0.0;   // F 14
    double Roughness = -2.0;           // F 16: bed and wall roughness (m)
    double BuoyancyCoeff = 0.0;        // F 18
    double RhieChowRelax = 1.0;        // F 21
    double ArtEddyVisc = 0.0;          // F 34
    double DensityMultiplier = 0.0;    // F 40

    // Vegetation extension library (F 22 sets the first two, F 25 all five)
    double VegHookParam = 0.35;
    double VegHookParam2 = 2.0;
    double VegHookParam3 = 0.5;
    double VegHookParam4 = 0.8;
    int VegHookOption = 5;

    // Grid points and bed interpolation
    double Field3Level = 0.0;          // F 42: level of field 3 of the grid points
    double BedInterpParam1 = 0.05;     // F 47
    double BedInterpParam2 = 1e10;     // F 47, optional second value
};

}  // namespace vemto
