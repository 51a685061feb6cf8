// Water-quality state of the model: the component concentrations per cell and the bed pools per
// water column.
#pragma once

#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"

#include <vector>

namespace vemto {

struct WaterQualityState {
    Array2<double> Ccomponent;     // [component 0 .. NoComponents - 1][cell]
    Array2<double> CcomponentOld;  // their values at the previous time step (transient runs)
    Array2<double> Bcomponent;     // [bed pool 0 .. NoExtraBedFields - 1][bed cell]

    // Work of the source terms, sized at the first assembly of a run: the depth of each cell's
    // centre below the water surface (the light rule), zeros for a component number that names no
    // component, and the base central coefficient of the component run.
    std::vector<double> CellDepth, ZeroField, BaseCap;
    // The numbers of the process records of the component being assembled, in record order.
    std::vector<int> ComponentRecords;
    // Per record of ComponentRecords: the factor G of the cell codes 1 and 2.
    std::vector<double> RecordFactor;

    // The arrays of the water-quality state with their index ranges and conditions (see
    // ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        if (p.NoComponents > 0) {
            v(Concentrations, "Ccomponent", Ccomponent, z.components, z.cells);
            if (z.transient) v(Concentrations, "CcomponentOld", CcomponentOld, z.components, z.cells);
        }
        if (p.NoExtraBedFields > 0) v(ColumnTables, "Bcomponent", Bcomponent, z.bedPools, z.bedCells);
    }
};

}  // namespace vemto
