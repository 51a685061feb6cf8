// Parameters of the data sets F 340 to F 396 of "control": free-surface, multigrid and grid-build
// options, geodata writer settings, sediment outputs and the local grid modification.
#pragma once

#include <array>

namespace vemto {

// F 368: the parameters of the "braided" output, in the order of the data set.
struct BraidedParamSet {
    int value1 = 2;
    double value2 = 0.001;
    double value3 = 0.1;
    int value4 = 4;
};

struct ParamsF340 {
    int OptionF340 = 0;                       // F 340
    int OptionF341 = 0;                       // F 341
    int OptionF342 = 1;                       // F 342
    int SurfMultigridOption = 0;              // F 343
    int MgPostCorrection = 0;                 // F 344
    double SurfTolerance = 1e-5;              // F 345
    int SurfFroudeDamping = 0;                // F 346
    int SlideMirrorSurface = 0;               // F 347
    int BlockJoinMode = 0;                    // F 348
    int OptionF349 = 0;                       // F 349
    std::array<double, 5> DischargeStepParam{};  // F 350, elements 1..4
    int DischargeStepOn = 0;                  // set by F 350
    int CriticalLevelFlag = 0;                // F 351
    double CriticalFroude = 1.0;              // F 351
    int OptionF352a = 0;                      // F 352
    int OptionF352b = 0;                      // F 352
    int BoundaryLevelMode = 1;                // F 353
    int OpenFoamLevels = 0;                   // F 354
    int OpenFoamLevelsParam = 0;              // F 354
    int DiffWeightType = 0;                   // F 355
    double DiffWeightFactor = 0.5;            // F 355
    int GeodataInterval = 0;                  // F 356
    int GeodataWriteInterval = 0;             // F 356 copies its value here
    int TopBoundaryOption = 0;                // F 357
    double TopBoundaryCoefficient = 1e30;     // F 357
    int WindowIFirst = 0;                     // F 358
    int WindowILast = 0;                      // F 358
    int WindowJFirst = 0;                     // F 358
    int WindowJLast = 0;                      // F 358
    double WindowParam1 = 0.0;                // F 358
    double WindowParam2 = 0.0;                // F 358
    double SurfRiseSpeed = 0.0;               // F 359
    double SurfRiseRate = 0.001;              // F 359
    int FluxLimiterOption = 0;                // F 360
    double FluxLimiterFactor = 1.1;           // F 360
    int SurfProfileFlag = 0;                  // F 361
    double SurfProfileSlope = 0.0;            // F 361
    int SouFoldDirection = 0;                 // F 362: folding of the second-order-upwind far terms
    double GeodataWriteParam1 = 0.0;          // F 363
    double GeodataWriteParam2 = 0.0;          // F 363
    int GeodataWriteSet = 0;                  // set by F 363
    double GeodataPointsParam1 = 0.0;         // F 364
    double GeodataPointsParam2 = 0.0;         // F 364
    int GeodataPointsSet = 0;                 // set by F 364
    int OptionF365 = 0;                       // F 365
    int OptionF366 = 0;                       // F 366: uniform inflow without velocity
    double ParamF367 = -1.0;                  // F 367: W source of the bottom cells of row j = 2
    BraidedParamSet BraidedParams;            // F 368
    int BraidedOutput = 0;                    // set by F 368
    int BugfindOption = 0;                    // F 369
    std::array<int, 6> DuneSection{};         // F 370, elements 1..5
    int WetAreaOption = 0;                    // F 371
    int WetAreaMargin = 0;                    // F 371
    int WetAreaParam3 = 0;                    // F 371
    int OptionF372 = 0;                       // F 372
    int PressureOptionF373 = 0;               // F 373
    int MgCoarseSweeps = 1;                   // F 374
    double ParamF376a = 0.0;                  // F 376
    double ParamF376b = 0.0;                  // F 376
    int OutconcStartRow = 0;                  // F 377
    int ThalwegOutput = 0;                    // F 378
    int SurfRelaxOption = 0;                  // F 379
    double SurfRelaxParam1 = 5.0;             // F 379
    double SurfRelaxParam2 = 0.001;           // F 379
    int OptionF380 = 0;                       // F 380
    double SurfLevelMin = 0.0;                // F 381
    double SurfLevelMax = 0.0;                // F 381
    int SurfLevelRangeSet = 0;                // set by F 381
    int ApFixOption = 0;                      // F 382
    double F384Param1 = -1e20;                // F 384
    double F384Param2 = -1e20;                // F 384
    int CohesionOption = 0;                   // F 385
    double CohesionParam = 0.0;               // F 385
    int OptionF386 = 0;                       // F 386
    double ParamF387 = -1.0;                  // F 387
    double ParamF388 = 1.0;                   // F 388
    int OptionF389 = 0;                       // F 389
    int InflowPointAlign = 0;                 // F 390
    int DryColumnRule = 0;                    // F 391
    int OptionF392 = 0;                       // F 392
    int OptionF393 = 0;                       // F 393
    int WetFillPasses = 0;                    // F 394
    int ModifyGridOn = 0;                     // F 395
    double ModifyGridThreshold = 0.0;         // F 395
    double ModifyGridParam = 0.0;             // F 395
    int OptionF396 = 0;                       // F 396
};

}  // namespace vemto
