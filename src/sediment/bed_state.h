// The bed of the model per water column: bed levels, layers with their grain-size distribution,
// roughness, slides, groundwater and vegetation, and the slide state of the cells.
#pragma once

#include <array>
#include <vector>

#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"

namespace vemto {

struct BedState {
    // Per water column (bed cell); element 0 belongs to no column.
    Array1<int> BslideLabel;  // region label of the slide computation, 0 = outside
    Array1<double> Blevel;    // bed level at the bed-cell centre
    // Per bed layer [0 .. NoBedLayers][bed cell]: solid fraction and cohesion.
    Array2<double> BsolidFraction, Bcohesion;
    Array1<double> BbedFormHeight, Broughness, Bd90;
    Array1<double> Bmove;             // bed-level change of the step
    Array1<double> BInflowDischarge;  // inflow discharge of the column
    // Level field, sums and solution of the slide computations.
    Array1<double> BslideLevel, Bslidework, BslideSolution;
    // Per layer l [0 .. NoBedLayers][0 .. NoSizes][bed cell]: row 0 the thickness of the layer,
    // row s the fraction of size s.
    Array3<double> BSedDistrib;
    Array1<int> BnoLayers;     // highest bed layer present at the bed cell
    Array2<double> BmoveSize;  // bed-level change of the step per size [0 .. NoSizes][bed cell]
    Array1<double> Bgroundwater;
    // Slope parameters per bed cell: up-slope and down-slope factors, slope limiter, sand-slide
    // slope.
    Array1<double> BshieldsUp, BshieldsDown, BslopeLimiter, BsandslideSlope;
    Array1<double> BchangeDefect;  // bed-change defect
    // Vegetation data [bed cell][time step][value 0 .. n][level] and the times of its steps.
    Array4<double> Bveg;
    Array1<double> VegTime;
    // --- Reading state of "vegdata" (the control reader clears VegDataRead, so a new run reads
    // the file again) ---
    int VegDataRead = 0;    // 1 once "vegdata" has been read
    int VegStep = -1;       // the time step being read
    int VegKindV = 0;       // 1: the file held records of kind "V"
    int VegKindCA = 0;      // 1: the file held records of kind "C" or "A"
    // --- end of the reading state ---

    // Per cell: slide state counter and the ratio of driving shear to the resistance of the slide
    // material.
    Array1<int> CslideState;
    Array1<double> CslideRatio;

    // --- Slide zones of the groundwater and sand-slide computations (read by the eddy viscosity) ---
    // Zone labels of the slide computation; element 0 above 0 also marks a non-empty list.
    std::array<int, 300> SlideIndexList{};
    // Element 0: the mean column quantity of the groundwater block.
    std::array<double, 300> GroundwaterMean{};
    // --- end of the slide zones ---

    // --- Accounts of the bed change (kg), printed by the reports of the sediment time loop ---
    // Signed and unsigned mass of column change that the corner distribution left unplaced, and
    // the change of the suspended mass caused by the grid updates (zeroed at the start of a
    // sediment run).
    double BedMoveDefect = 0.0, BedMoveDefectAbs = 0.0, SuspVolumeChangeDefect = 0.0;
    // Mass removed at outflow boundaries; a total over the whole process, never reset.
    double BedOutflowMoveDefect = 0.0;
    // Erosion that a budget could not take because a size ran out (zeroed at the start of a run).
    double NonMovableDefect = 0.0;
    // Per size 1 .. NoSizes: 1000 times the solid volume of bed change of the run (zeroed and
    // sized by the sediment time loop; the budgets grow it to NoSizes + 1 when shorter).
    std::vector<double> BedchangeSize;
    // Per size 0 .. NoSizes: the material of one slide move between two grid points (element 0
    // its volume, then the eroded volume or the fraction of each size).
    std::vector<double> LayerTransferFractions;
    // Thickness up to which a slide deposit enters the active layer: the active thickness of the
    // sediment run (set by its start-up).
    double TopLayerCapacity = 0.0;
    // --- end of the accounts ---

    // The arrays of the bed with their index ranges and conditions (see ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        const bool slides = p.SlideSwitch > 0 || p.ElasticStressFlag > 0;
        if (slides) {
            v(ResidualsAndSlides, "CslideState", CslideState, z.cells);
            v(ResidualsAndSlides, "CslideRatio", CslideRatio, z.cells);
        }

        v(Columns, "BslideLabel", BslideLabel, z.bedCells);
        if (p.BedChangeVariant > 1 || p.TransientSediment == 3 || p.SlideSwitch > 0) {
            v(Columns, "Blevel", Blevel, z.bedCells);
            v(BedLayers, "BsolidFraction", BsolidFraction, z.layers, z.bedCells);
        }
        if (p.CohesionOption > 0) v(BedLayers, "Bcohesion", Bcohesion, z.layers, z.bedCells);
        v(ColumnFields, "BbedFormHeight", BbedFormHeight, z.bedCells);
        v(ColumnFields, "Broughness", Broughness, z.bedCells);
        v(ColumnFields, "Bd90", Bd90, z.bedCells);
        v(ColumnFields, "Bmove", Bmove, z.bedCells);
        v(ColumnFields, "BInflowDischarge", BInflowDischarge, z.bedCells);
        if (slides) {
            v(ColumnFields, "BslideLevel", BslideLevel, z.bedCells);
            v(ColumnFields, "Bslidework", Bslidework, z.bedCells);
            v(ColumnFields, "BslideSolution", BslideSolution, z.bedCells);
        }
        v(ColumnTables, "BSedDistrib", BSedDistrib, z.layers, z.sizes, z.bedCells);
        if (p.NoBedLayers > 2 || p.TransientSediment == 3) v(SizeChanges, "BnoLayers", BnoLayers, z.bedCells);
        if (p.TransientSediment == 3) v(SizeChanges, "BmoveSize", BmoveSize, z.sizes, z.bedCells);
        if (p.GroundwaterMode > 0) v(ColumnOptions, "Bgroundwater", Bgroundwater, z.bedCells);
        if (p.BedParamPerCell > 0) {
            v(ColumnOptions, "BshieldsUp", BshieldsUp, z.bedCells);
            v(ColumnOptions, "BshieldsDown", BshieldsDown, z.bedCells);
            v(ColumnOptions, "BslopeLimiter", BslopeLimiter, z.bedCells);
            v(ColumnOptions, "BsandslideSlope", BsandslideSlope, z.bedCells);
        }
        if (p.OptionF277 > 0) v(ColumnOptions, "BchangeDefect", BchangeDefect, z.bedCells);
        if (p.VegetationOption > 0) {
            v(Vegetation, "Bveg", Bveg, z.bedCells, z.vegTimes, z.vegValues, z.vegLevels);
            v(Vegetation, "VegTime", VegTime, IndexRange{0, z.vegTimes.hi + 1});
        }
    }
};

}  // namespace vemto
