// Parameters of the data sets F 280 to F 339 of "control": slide models, free-surface and pressure
// options, the residual file, partitions, output switches and the end time.
#pragma once

#include <array>

namespace vemto {

struct ParamsF280 {
    int NestSideMode = 0;                // F 280: 3 keeps the i-last sides of nested blocks out
    int SlideViscosityOption = 0;        // F 281
    double SlideViscosityParam = 1.0;    // F 281
    int SurfUpdateAltFlag = 0;           // F 282
    int SurfLimitFlag = 0;               // F 283
    int OptionF284 = 0;                  // F 284
    int BedConcVariant = 0;              // F 285 1st value; F 376 sets 3
    int SlopeCorrVariant = 0;            // F 285 2nd value
    int VolumeBalanceType = 0;           // F 287
    double VolumeBalanceParam1 = 0.5;       // F 287 with type 6
    double VolumeBalanceParam2 = 2.0;       // F 287 with type 6
    int SlideModel = 0;                  // F 289
    int SlideGridOption = 0;             // F 289
    int F289Param3 = 0;                  // F 289
    int SlideFreeze = 0;                 // F 289
    double ParamF290a = 0.0;             // F 290
    double F290Param2 = 0.0;             // F 290
    int OptionF291a = 0;                 // F 291
    int OptionF291b = 0;                 // F 291
    int OptionF291c = 0;                 // F 291
    int PseudoTimeOption = 0;            // F 292
    double PseudoTimeStep = 0.0;         // F 292
    int ResidualFileOption = 0;          // F 293: 1 appends a row to "wirpen" per reported iteration
    int OptionF294 = 0;                  // F 294
    double GeodataRoughnessFactor = 1.0; // F 295
    int SurfaceSourceOption = 0;         // F 296
    int OptionF297 = 3;                  // F 297
    int OpenFoamOption = 0;              // F 298
    double OpenFoamParam1 = 1e20;        // F 298
    double OpenFoamParam2 = 1e20;        // F 298
    int CellPointOption = 0;             // F 299
    double DivergenceLimit = 1e10;       // F 301
    int F303Param = 0;                   // F 303
    int OptionF304 = 0;                  // F 304
    int WallFunctionsOption = 0;         // F 305
    int SkipFracres = 0;                 // F 306
    int MpiNumber = 0;                   // F 308: partition number (".mpi%d" file names)
    int InterresOption = 0;              // F 309
    int OptionF310 = 0;                  // F 310
    int ShallowWater2D = 0;              // F 311
    int OptionF312 = 0;                  // F 312
    int F313Param = 0;                   // F 313
    int OptionF314a = 0;                 // F 314
    int OptionF314b = 0;                 // F 314
    int F315Param = 0;                   // F 315
    int OptionF316 = 0;                  // F 316
    // F 317 and F 318: one element 1..98 per occurrence; element 0 and 99 stay 0.
    std::array<int, 99> ClampOptions{};
    std::array<int, 99> F318Values{};
    int F319Param = 0;                   // F 319
    int InflowKinenCopy = 0;             // F 320
    int F321Param = 0;                   // F 321
    int OptionF322a = 0;                 // F 322
    int OptionF322b = 0;                 // F 322
    int OptionF323 = 0;                  // F 323
    int F324Param = 0;                   // F 324
    int SlideRegionMode = 0;             // F 325
    double SlideMoveFactor = 1.0;        // F 326
    int SlideMoveOption = 0;             // F 326
    int EddyOptionF327 = 0;              // F 327
    int WaterSolveNewFlag = 0;           // F 328
    // F 329: element k equal to 1 switches result output k on; the result file and the bed result
    // file are on unless F 329 says otherwise. F 329 sets at most the first 20 elements.
    std::array<int, 51> OutputSwitches{1, 1};
    double F330Param1 = 0.0;             // F 330
    double F330Param2 = 0.0;             // F 330
    int F331Param = 2;                   // F 331
    double SlideSurfFactor = 1.0;        // F 332
    int SlideGroundwaterMode = 0;        // F 333
    double SlideLimit = 1.0;             // F 334
    double SlideFactor = 0.2;            // F 334
    double EndTime = 1e50;               // F 335
    int OptionF336 = 0;                  // F 336
    // F 337: discharge per block record 0..99 (first index) and discharge group 1..9 (second).
    static constexpr int kBlockRecords = 100;
    std::array<std::array<double, 10>, kBlockRecords> GroupBlockDischarge{};
    double ParamF338 = 1000.0;           // F 338
    int InterpOption339 = 0;             // F 339
};

}  // namespace vemto
