// Suspended-sediment state of the model: concentrations per size fraction and cell, and the bed
// exchange per size and water column.
#pragma once

#include "runcontrol/arrays.h"

namespace vemto {

struct SedimentState {
    Array2<double> Cconc;      // [size 0..NoSizes][cell]
    Array2<double> Cconc_old;  // second field of the same layout (transient runs)
    // Per size [0..NoSizes][bed cell]: potential bed concentration; the deposition and pick-up
    // parts of the bed source term.
    Array2<double> BpotentialConc, Bdeposit, Bpickup;
    // Per bed cell: time summed; mean of the four corner values of a grid-point field.
    Array1<double> BElapsedTime, BCornerMean;
};

}  // namespace vemto
