// Suspended-sediment state of the model: concentrations per size fraction and cell, and the bed
// exchange per size and water column.
#pragma once

#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"

#include <vector>

namespace vemto {

struct SedimentState {
    Array2<double> Cconc;      // [size 0..NoSizes][cell]
    Array2<double> Cconc_old;  // second field of the same layout (transient runs)
    // Per size [0..NoSizes][bed cell]: potential bed concentration; the deposition and pick-up
    // parts of the bed source term.
    Array2<double> BpotentialConc, Bdeposit, Bpickup;
    // Per bed cell: time summed; mean of the four corner values of a grid-point field.
    Array1<double> BElapsedTime, BCornerMean;
    // Sediment continuity totals of the run (bed change, inflow and outflow), kept by the
    // sediment time loop and written by the "f" item of the time series.
    double ContBedchange = 0.0, SedInflowTotal = 0.0, ContOutflow = 0.0;
    // Per size 1..NoSizes: the suspended mass (sum of volume times concentration) of the last
    // time step, kept by the sediment time loop; a size without an entry has none.
    std::vector<double> SumVolConc;

    // The arrays of the sediment state with their index ranges and conditions (see ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        v(Concentrations, "Cconc", Cconc, z.sizes, z.cells);
        if (z.transient) v(Concentrations, "Cconc_old", Cconc_old, z.sizes, z.cells);
        v(ColumnTables, "BpotentialConc", BpotentialConc, z.sizes, z.bedCells);
        v(ColumnTables, "Bdeposit", Bdeposit, z.sizes, z.bedCells);
        v(ColumnTables, "Bpickup", Bpickup, z.sizes, z.bedCells);
        if (p.BedConcVariant == 3) {
            v(ColumnOptions, "BElapsedTime", BElapsedTime, z.bedCells);
            v(ColumnOptions, "BCornerMean", BCornerMean, z.bedCells);
        }
    }
};

}  // namespace vemto
