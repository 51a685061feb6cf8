// Suspended-sediment state of the model: concentrations per size fraction and cell.
#pragma once

#include "runcontrol/arrays.h"

namespace vemto {

struct SedimentState {
    Array2<double> Cconc;      // [size 0..NoSizes][cell]
    Array2<double> Cconc_old;  // previous time step; allocated only for transient sediment runs
};

}  // namespace vemto
