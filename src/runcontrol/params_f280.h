// Parameters of the data sets F 280 to F 339 of "control".
#pragma once

namespace vemto {

struct ParamsF280 {
    int WaterSolveNewFlag = 0;  // F 328
};

}  // namespace vemto
