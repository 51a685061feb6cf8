// Parameters of the data sets F 280 to F 339 of "control".
#pragma once

namespace vemto {

struct ParamsF280 {
    int WaterSolveNewFlag = 0;  // F 328
    int CellPointOption = 0;    // F 299: above 0 the cell builders merge short vertical edges
};

}  // namespace vemto
