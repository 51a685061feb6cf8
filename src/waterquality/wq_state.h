// Water-quality state of the model: the component concentrations per cell and the bed pools per
// water column.
#pragma once

#include "runcontrol/arrays.h"

namespace vemto {

struct WaterQualityState {
    Array2<double> Ccomponent;     // [component 0 .. NoComponents - 1][cell]
    Array2<double> CcomponentOld;  // their values at the previous time step (transient runs)
    Array2<double> Bcomponent;     // [bed pool 0 .. NoExtraBedFields - 1][bed cell]
};

}  // namespace vemto
