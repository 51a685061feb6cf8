// Parameters of the data sets F 120 to F 199 of "control".
#pragma once

namespace vemto {

struct ParamsF120 {
    int NoLevels = 0;        // F 152
    int FastSolverFlag = 0;  // F 170
};

}  // namespace vemto
