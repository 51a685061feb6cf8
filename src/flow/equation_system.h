// The equation system of the equation being solved: its coefficients and sources, the variable it
// solves for with its old-time values, and the work arrays of the solvers.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "flow/cell_field.h"
#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"

namespace vemto {

// The two copies of the variable that the slices of the threaded point solver read each other's
// cells from, grown to hold cells 0 .. last (only when a range reaches past them, so not within
// the iterations of a run on one grid).
struct SliceCopyPair {
    std::vector<double> a, b;
    void reserveUpTo(int last) {
        const std::size_t n = static_cast<std::size_t>(last) + 1;
        if (a.size() < n) a.resize(n);
        if (b.size() < n) b.resize(n);
    }
};

// An order of the cells of a range in which a point solver's pass gives exactly the values of the
// pass in cell order, with groups of cells that read nothing of each other computed side by side
// (solvers/sweep_order.h builds and checks it). Kept with a copy of the neighbour maps it was made
// from, so that a changed grid makes it anew.
struct SweepOrder {
    int first = 1, last = 0;
    bool far = false;             // made for the 13-point form (far neighbours read too)
    std::vector<int> neighbours;  // the six neighbour maps over first..last, one after the other
    // Step n computes cell x[n] and, when y[n] > 0 (z[n] > 0, w[n] > 0), cell y[n] (z[n], w[n]).
    std::vector<int> x, y, z, w;
    // The same steps as groups (empty when not made): per group its width (1 to 4), its length
    // and four first cells; step t of a group computes the width cells first + t side by side,
    // each the cell above the one before in its column.
    std::vector<int> groups;
    bool paired = false;          // some step has two or more cells
    unsigned long use = 0;        // the solve that last took it (SweepOrders::solve)
    // The grid's NeighbourMapsGeneration when it was last found to fit the maps (0: never).
    unsigned long mapsGeneration = 0;
    // As a slice of the threaded solver (made with the order when first swept as one): the
    // slice's own neighbour maps over its cells first..last and its halo, the cells it reads
    // outside first..last, numbered last + 1 + k for cell halo[k] (six maps of
    // last - first + 1 + halo.size() entries, one after the other); and its values in that
    // numbering.
    std::vector<int> sliceMaps, halo;
    std::vector<double> sliceValues;
};

// The sweep orders of the ranges that the point solver swept last (one per slice).
struct SweepOrders {
    std::vector<SweepOrder> entries;
    unsigned long solve = 0;  // counts the solves that take orders
};

struct EquationSystem {
    EquationSystem() = default;
    // Cf and Cold point into this object: it is never copied.
    EquationSystem(const EquationSystem&) = delete;
    EquationSystem& operator=(const EquationSystem&) = delete;

    // The variable the current equation solves for and its old-time values. They point at the
    // two arrays below until an equation driver points them at its own variable; CfStorage is
    // the pressure correction.
    Array1<double> CfStorage, ColdStorage;
    CellField Cf{CfStorage};
    CellField Cold{ColdStorage};

    // --- The current equation and its residuals (equation selection, solvers, residuals) ---
    // Number of the equation assembled or solved: 1 U, 2 V, 3 W, 4 pressure correction, 5 k,
    // 6 epsilon, 7 sediment concentration, 8 + c water-quality component c.
    int iEquation = 0;
    // Values one time level older than Cold (second-order time stepping only; else no field).
    CellField ColdOld;
    // Per flow equation 1 .. 6: the normalising value of its residual and its residual in the
    // current inner iteration.
    std::array<double, 7> ResidualNorm{};
    std::array<double, 7> MaxResidual{};
    // --- end of the current equation ---

    // Per cell: central and six neighbour coefficients and the source of the current equation.
    Array1<double> Cap, Cae, Caw, Cas, Can, Cat, Cab;
    Array1<double> Csource;
    // Coefficients of the cell two steps away east, west, south, north, up and down
    // (second-order upwind).
    Array1<double> Caee, Caww, Cass, Cann, Catt, Cabb;

    // 1 / central coefficient of the momentum equations; its value at the previous time step;
    // the second array of the momentum step; the one built by the point solver.
    Array1<double> CinvAp, CinvAp_old, CinvApSwap, CinvApSolver;
    Array1<double> Cfold;  // the solved variable before a solver sweep
    // Bounds of the column-aligned partitions of the parallel point solvers: partition p covers
    // the cells PartitionBounds[p] + 1 .. PartitionBounds[p + 1]. Grows to the partition count.
    std::vector<int> PartitionBounds;
    // The copies the slices of the threaded point solver read each other's cells from.
    SliceCopyPair SliceCopies;
    // The cell orders of the point solver's passes (see SweepOrder).
    SweepOrders SweepOrderCache;

    // Per sediment size [0 .. NoSizes][cell]: top, bottom and central coefficients of its
    // concentration equation, and its source. The fast driver uses rows 0 .. 4 of Csources for its
    // coupled variables, so that table has at least five rows when that driver is on.
    Array2<double> CatSize, CabSize, CapSize;
    Array2<double> Csources;
    // Fast driver: 1 / central coefficient and value of the five coupled variables (U, V, W, k,
    // epsilon) [0 .. 4][cell].
    Array2<double> CinvApCoupled, CfCoupled;

    // Split faces [cell][0 .. NoGridLinesK - 1]: coefficients of the split-face neighbours of each
    // face, and their second-order-upwind coefficients.
    Array2<double> CsplitCaE, CsplitCaW, CsplitCaS, CsplitCaN;
    Array2<double> CsplitSouE, CsplitSouW, CsplitSouS, CsplitSouN;

    // Block correction: line sums and line corrections [0 .. largest grid-line count + 1].
    Array1<double> BlockCorrWork1, BlockCorrWork2;
    // Recurrence coefficients of the tridiagonal column solves, per cell.
    Array1<double> TdmaP, TdmaQ;
    // Sums per coarse cell of the nested-block coupling (F 261 = 18 and 19): the values or sources
    // of its fine cells and their count or volume. Storage of their own: a solver between two
    // couplings may use its work arrays.
    Array1<double> NestSumP, NestSumQ;

    // The arrays of the equation system with their index ranges and conditions (see ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        for (auto [name, a] : {std::pair{"CinvAp", &CinvAp}, {"Cf", &CfStorage}, {"Cold", &ColdStorage},
                               {"Cap", &Cap}, {"Cae", &Cae}, {"Caw", &Caw}, {"Cas", &Cas}, {"Can", &Can},
                               {"Cat", &Cat}, {"Cab", &Cab}, {"Cfold", &Cfold}, {"CinvApSolver", &CinvApSolver}})
            v(CellFields, name, *a, z.cells);

        if (p.NoSizes > 1 || p.TransientSediment == 3) {
            v(CoefficientTables, "CatSize", CatSize, z.sizes, z.cells);
            v(CoefficientTables, "CabSize", CabSize, z.sizes, z.cells);
            v(CoefficientTables, "CapSize", CapSize, z.sizes, z.cells);
            if (p.FastSolverFlag == 0 || p.NoSizes >= 5) v(CoefficientTables, "Csources", Csources, z.sizes, z.cells);
        }
        if (p.FastSolverFlag > 0) {
            v(CoefficientTables, "CinvApCoupled", CinvApCoupled, IndexRange{0, 4}, z.cells);
            v(CoefficientTables, "CfCoupled", CfCoupled, IndexRange{0, 4}, z.cells);
            if (p.NoSizes < 5) v(CoefficientTables, "Csources", Csources, IndexRange{0, 4}, z.cells);
        }
        if (p.SplitFaceFlag > 0) {
            v(CoefficientTables, "CsplitCaE", CsplitCaE, z.cells, z.splitLevels);
            v(CoefficientTables, "CsplitCaW", CsplitCaW, z.cells, z.splitLevels);
            v(CoefficientTables, "CsplitCaS", CsplitCaS, z.cells, z.splitLevels);
            v(CoefficientTables, "CsplitCaN", CsplitCaN, z.cells, z.splitLevels);
            if (z.secondOrder) {
                v(CoefficientTables, "CsplitSouE", CsplitSouE, z.cells, z.splitLevels);
                v(CoefficientTables, "CsplitSouW", CsplitSouW, z.cells, z.splitLevels);
                v(CoefficientTables, "CsplitSouS", CsplitSouS, z.cells, z.splitLevels);
                v(CoefficientTables, "CsplitSouN", CsplitSouN, z.cells, z.splitLevels);
            }
        }

        if (z.secondOrder || (p.FreeSurfaceOption >= 7 && p.FreeSurfaceOption <= 10)) {
            for (auto [name, a] : {std::pair{"Caee", &Caee}, {"Caww", &Caww}, {"Cass", &Cass}, {"Cann", &Cann},
                                   {"Catt", &Catt}, {"Cabb", &Cabb}})
                v(SourcesAndTimeLevels, name, *a, z.cells);
        }
        v(SourcesAndTimeLevels, "Csource", Csource, z.cells);
        if (z.transient) v(SourcesAndTimeLevels, "CinvAp_old", CinvAp_old, z.cells);
        if (p.MomentumPath > 0) v(SourcesAndTimeLevels, "CinvApSwap", CinvApSwap, z.cells);

        v(SolverLines, "BlockCorrWork1", BlockCorrWork1, z.blockCorrLine);
        v(SolverLines, "BlockCorrWork2", BlockCorrWork2, z.blockCorrLine);
        if (p.EpsColumnTDMA > 0 || p.BlockCoupling == 18 || p.SurfMultigridOption == 2) {
            v(SolverLines, "TdmaP", TdmaP, z.cells);
            v(SolverLines, "TdmaQ", TdmaQ, z.cells);
        }
        if (p.BlockCoupling == 18 || p.BlockCoupling == 19) {
            v(SolverLines, "NestSumP", NestSumP, z.cells);
            v(SolverLines, "NestSumQ", NestSumQ, z.cells);
        }
    }
};

}  // namespace vemto
