// The index ranges of the model arrays, computed from the parameters, and the groups in which the
// arrays are made. Every state struct lists its own arrays with them (see ArrayGroup).
#pragma once

#include "runcontrol/parameters.h"

namespace vemto {

// One cell adds at most this many surfaces and points.
inline constexpr int kSurfacesPerCell = 6;
inline constexpr int kPointsPerCell = 8;

// An index range lo..hi of one array dimension, in 64 bits so that no size computation overflows
// before its limit is tested.
struct IndexRange {
    long long lo;
    long long hi;
};

// The groups of arrays, in the order in which they are made. Each state struct that owns arrays
// has a member template
//
//     template <class V> void listArrays(V&& v, const Parameters& p, const ArraySizes& z);
//
// that calls v(group, "Name", array, ranges...) for every array whose condition holds, one line
// per array. The arrays of one group are made struct by struct (grid, boundary, flow, equation
// system, bed, sediment, water quality), each struct's in the order of its list; the order
// decides which array a failed allocation stops at and the megabytes reported with it.
// InitializeArrays makes the groups CellMaps .. Vegetation, AllocateStructuredArrays the last two.
enum class ArrayGroup {
    CellMaps,               // neighbours, surfaces and corners of the cells, per-cell labels
    SplitFaceLists,         // split-face neighbour lists [cell][level]
    CellFields,             // geometry, flow variables and coefficients per cell
    CoefficientTables,      // coefficients per sediment size, coupled variable or split face
    SourcesAndTimeLevels,   // second-order coefficients, sources, old time levels, momentum path
    Concentrations,         // sediment and water-quality concentrations [row][cell]
    ResidualsAndSlides,     // residuals and slide state per cell
    StressAndShallowWater,  // elastic-stress and shallow-water tables [row][cell]
    Surfaces,               // surface maps and geometry, fluxes
    ShallowWaterFaces,      // shallow-water face values [row][surface]
    Points,                 // point coordinates and maps
    NestedItems,            // nested-grid coupling items
    IndexMaps,              // coarse-level records, connections, structured cell and point index
    SolverLines,            // line and column work arrays of the solvers
    TimeTable,              // the "timei" table of a transient run
    BuildMaps,              // grid-builder maps per column, the cell's column, old cell levels
    Columns,                // water-column maps, depths and bed labels
    BedLayers,              // per bed layer and column
    ColumnFields,           // per-column flow and bed values
    ColumnTables,           // per size or pool and column
    SizeChanges,            // bed layers present and bed change per size
    ColumnOptions,          // per-column arrays of single options
    Vegetation,             // the vegetation table and its times
    StructuredGrid,         // grid points, plan fields and work arrays of the structured grid
    Inspace,                // the "inspace" time steps
};

// The index ranges and shared conditions of the arrays, from the parameters at the time of the
// call.
struct ArraySizes {
    // Capacities of F 65 (cells, surfaces, points), the water columns and the nested items.
    IndexRange cells, surfaces, points, bedCells, nestItems, connectSurfaces;
    // Grid points i, j and levels k, each with one line of margin.
    IndexRange gridI, gridJ, gridK;
    IndexRange sizes, layers, components, bedPools;
    IndexRange splitLevels;      // split-face neighbours of one face: at most NoGridLinesK
    IndexRange cellIndexLevels;  // levels of the structured cell index
    IndexRange mgRecord;         // coarse-level record of a cell
    IndexRange blockCorrLine;
    IndexRange timeiRows;
    IndexRange vegTimes, vegValues, vegLevels;
    // Structured grid: the plan fields per grid point, the profile views (rows and columns), the
    // F 358 window, the "inspace" time steps and sizes.
    IndexRange pointFields, profileRows, profileColumns, windowI, windowJ, inspaceSteps, inspaceSizes;

    bool secondOrder = false;  // second-order upwind in any equation
    bool transient = false;    // a time step is given
};

ArraySizes arraySizes(const Parameters& p);

// Array lengths for the capacities of F 65. The builders stop as soon as a count reaches its
// capacity minus one, testing after each cell; since one cell can still add six surfaces and eight
// points after the last test passed, the surface and point arrays are one whole cell longer than
// the capacity, so a builder never writes past an array.
long cellArrayLength(int maxCeller);
long surfaceArrayLength(int maxFlater);
long pointArrayLength(int maxPoints);
// Length of a per-water-column array: (NoGridLinesI + 3) x (NoGridLinesJ + 3).
long bedCellArrayLength(const Parameters& p);

}  // namespace vemto
