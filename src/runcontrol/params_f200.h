// Parameters of the data sets F 200 to F 279 of "control": flow initialisation, threads, free
// surface, grid-build and bed-change options, slide and groundwater, the per-group overrides.
#pragma once

#include <array>
#include <cstddef>

namespace vemto {

struct ParamsF200 {
    // Per-group overrides, indexed by discharge group 1..9; a negative element means "not given".
    static constexpr std::size_t kGroupTableSize = 20;
    static constexpr int kMaxGroup = 9;
    template <class T>
    static constexpr std::array<T, kGroupTableSize> groupTable(T value) {
        std::array<T, kGroupTableSize> a{};
        a.fill(value);
        return a;
    }

    // F 200: mode and parameters of the flow initialisation (the last two only with mode 2)
    int InitFlowMode = 0;
    double InitFlowParam1 = 0.0001;
    double InitFlowParam2 = 0.0001;
    double InitFlowParam3 = 0.001;
    double InitFlowParam4 = 0.001;
    // F 201: layout of the "vegdata" file
    int NoVegVariables = 1;
    int NoVegLevels = 4;
    int NoVegDataSets = 1;
    int LogInflowOption = 0;          // F 202, first value (the roughness is LogInflowRoughness)
    int SurfaceFluxLimit = 0;         // F 203
    double SlopeSmoothing = 0.0;      // F 204
    int CornerMoveFactor = 0;         // F 205
    int NoThreads = 0;                // F 206: threads and partitions of the parallel regions
    int SecondOrderTime = 0;          // F 208
    double FixedMaxDepth = -1.0;      // F 209
    int F210Param = 0;                // F 210
    int CellOrderOption = 0;          // F 212
    int F213Param1 = 0;               // F 213
    double F213Param2 = 0.0;
    int OptionF214 = 0;               // F 214, with its parameters in elements 1..4
    std::array<double, 5> ParamF214{};
    int OptionF215 = 0;               // F 215
    double ParamF215 = 0.0;
    int OptionF216 = 0;               // F 216
    double ParamF216 = 0.0;
    int OptionF217 = 0;               // F 217, with its parameters in elements 1..2
    std::array<double, 3> ParamF217{};
    int BugtrapIter = -10;            // F 218: dump iteration and cell
    int BugtrapCell = 0;
    int MaxFlushes = 0;               // F 219
    int OptionF221 = 0;               // F 221
    int OutflowBedOption = 1;         // F 222
    int ResetCoeffOption = 0;         // F 223
    double SurfUpdateLimit = 100.0;   // F 224
    double GeodataScale = 1.0;        // F 225
    double GeodataParam2 = 0.0;
    int OptionF226 = 0;               // F 226
    int SurfBlockOption = 0;          // F 229
    int SideNormalOption = 0;         // F 230
    int OptionF231 = 0;               // F 231
    int OptionF232a = 1;              // F 232
    int OptionF232b = 0;
    double ParamF232 = 0.0;
    int SurfPressureOption = 0;       // F 233
    int OptionF234 = 0;               // F 234
    int OptionF235 = 0;               // F 235; also the first value of F 245
    // F 236: slide run and the slide material
    int SlideSwitch = 0;
    double SlideParam = 0.0;
    double SlideCohesion = 0.0;
    double SlideFriction = 0.8;
    // F 237: discharge per group (m3/s)
    std::array<double, kGroupTableSize> GroupDischarge = groupTable(-1.0);
    int NestLevelOption = 0;          // F 238
    double NestLevelParam = -20000.0;
    int SurfSweepsAlt = 50;           // F 239
    int SurfSweeps = 350;
    int GridOption241 = 0;            // F 241
    int CornerMoveIterations = 100;   // F 242
    double GammaRelax = 0.5;          // F 244
    double TriangleFluxRelax = 0.8;
    int DepthRuleMethod = 0;          // F 245, second and third values
    int DepthRuleOption = 0;
    int SurfCoeffMethod = 1;          // F 246
    int SurfCoeffMethod2 = 0;
    int SurfLimitMethod = 0;
    double SurfLevelLimit = 0.1;
    double ElasticModulus = 6.5e7;    // F 247
    double PoissonRatio = 0.4;
    int ElasticStressFlag = 0;        // F 248
    int OptionF249 = 0;               // F 249
    int OptionF251 = 0;               // F 251
    double StorageWeight = 0.9;       // F 252
    int BedExchangeOption = 0;        // F 253
    double SurfFluxBlend = 0.5;       // F 254
    int BedChangeVariant = 0;         // F 255
    double MaxBedConc = 0.1;          // F 256
    int DebugFileLevel = 0;           // F 257
    int CorrectionRelax = 0;          // F 258
    int StressFaceType = 9;           // F 259
    int OptionF260 = 0;               // F 260
    int BlockCoupling = 0;            // F 261
    double BlockCouplingFactor = 0.5;
    int GroundwaterMode = 0;          // F 262
    double GroundwaterParam = 5.3e-6;
    // F 263: zero-gradient flag per group
    std::array<int, kGroupTableSize> GroupZeroGradient = groupTable(-1);
    int BedDensityMode = 0;           // F 264
    double GrainSizePercentile = 0.5; // F 265
    int BankFailureMode = 0;          // F 266
    double BankFailureParam1 = 0.65;
    double BankFailureParam2 = 0.0;
    int ContourPlot = 0;              // F 267
    int NestedBlockDisplay = 0;       // F 268
    int SerialGroupsSwitch = 1;       // F 269
    int SerialNestSearch = 1;
    double CriticalSlope2 = 0.0;      // F 270, second value (mode and slope are shared with F 56)
    int SurfaceStorageOff = 0;        // F 271
    int ProductionVariant = 0;        // F 272
    int WallOptionF273 = 0;           // F 273, with its parameter when the option is 2
    double WallParamF273 = 1.0;
    int BedParamPerCell = 0;          // F 274
    double C1eps = 1.44;              // F 275
    double C2eps = 1.92;
    int OptionF276 = 1;               // F 276
    int OptionF277 = 0;               // F 277
    int OptionF278 = 0;               // F 278
    int OptionF279 = 0;               // F 279

    bool operator==(const ParamsF200&) const = default;
};

}  // namespace vemto
