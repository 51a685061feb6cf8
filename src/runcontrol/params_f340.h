// Parameters of the data sets F 340 to F 396 of "control".
#pragma once

namespace vemto {

struct ParamsF340 {
    int InflowPointAlign = 0;  // F 390: 1 = the inflow points are aligned after the depth rules
    int DryColumnRule = 0;     // F 391
};

}  // namespace vemto
