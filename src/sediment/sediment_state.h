// Suspended-sediment state of the model: concentrations per size fraction and cell, and the bed
// exchange per size and water column.
#pragma once

#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"
#include "flow/cell_field.h"

#include <array>
#include <vector>

namespace vemto {

// Room of the per-size tables of the inflow budget: sizes 0 .. 50.
inline constexpr int kMaxSedimentSizes = 50;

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
    // Part of SedInflowTotal of each size 1..NoSizes (inflow rate times concentration times the
    // time step times the relative density, summed since the last reset).
    std::array<double, kMaxSedimentSizes + 1> SedInflowSize{};
    // Bed cells of the current computation pass (the cell and surface ranges are the grid's
    // CellRangeFirst .. CellRangeLast and SurfRangeFirst .. SurfRangeLast), set by SetSedimentRange.
    int FirstBedCell = 0, LastBedCell = 0;
    // The equation of each size: its top, bottom and central coefficients and its source live in
    // the equation system (m.eq.CatSize, CabSize, CapSize, Csources [size][cell], made when
    // NoSizes > 1 or F 37 = 3), whose source table the fast flow driver shares; the horizontal
    // coefficients are the general Cae, Caw, Can, Cas of all sizes. One size with F 37 < 3 uses
    // the general arrays Cap, Cat, Cab and Csource.

    // Per size 1..NoSizes: the suspended mass (sum of volume times concentration) of the last
    // time step, kept by the sediment time loop; a size without an entry has none.
    std::vector<double> SumVolConc;

    // --- The mass accounts of a sediment run (kg; volumes in m3), per size 1..NoSizes where
    // indexed, cleared at the start of every run; the defects of the bed change and the bed
    // change per size are the bed's (BedState). ---
    std::array<double, kMaxSedimentSizes + 1> ContOutflowSize{};  // left through outflow groups
    std::array<double, kMaxSedimentSizes + 1> SuspMass{};         // suspended after the step
    std::array<double, kMaxSedimentSizes + 1> SuspMassStart{};    // suspended at the start
    std::array<double, kMaxSedimentSizes + 1> BedMassStart{};     // in the bed layers at the start
    std::array<double, kMaxSedimentSizes + 1> BedLayerChange{};   // in the bed layers now - start
    // Per block [block]: the part of ContOutflow that crossed from the computed cells into block n,
    // which F 188 leaves out of the computation (negative when more came back from it).
    std::vector<double> OutflowToBlock;
    // Suspended volume of every size in all cells, the last values of a "bootime" record.
    std::array<double, kMaxSedimentSizes + 1> SuspVolume{};
    // --- end of the mass accounts ---

    // --- State of the sediment time loop (start-up and steps) ---
    double ActiveThickness = 0.0;  // thickness of the active bed layer (m)
    int PassCount = 1;             // computation passes of the flow part of a step
    CellField SavedCf;             // the solved field at the start of the loop
    // --- end of the loop state ---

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
