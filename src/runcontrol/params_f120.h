// Parameters of the data sets F 120 to F 199 of "control".
#pragma once

namespace vemto {

struct ParamsF120 {
    int NoLevels = 0;        // F 152
    int FastSolverFlag = 0;  // F 170
    int GridArmOption = 0;     // F 159, 2nd value
    int DryColumnOption = 1;   // F 159, 4th value
    int GridArmOption2 = 0;    // F 159, 5th value
    int DumpOption = 0;        // F 183
    double SideMatchTolerance = 1e-5;  // F 191: plan tolerance of the side matching
};

}  // namespace vemto
