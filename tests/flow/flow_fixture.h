// Channel grids with their geometry for the face-flux, coefficient, eddy-viscosity and
// turbulence-source tests.
#pragma once

#include <functional>
#include <vector>

#include "support/test_support.h"

namespace vemto::test {

struct FlowCase {
    ScratchDir dir;
    Model m;

    // Block 1 of ci x cj columns of n cells each on a plan grid of spacing dx (i) and dy (j),
    // depth `depth`, every model array made as a run makes it for the parameters that
    // `configure` sets, and the geometry computed. The current ranges are all cells and all
    // surfaces. The water columns are numbered in the order of their bottom cells, with Cbedcell,
    // Bcellb, Barea and Bdepth.
    FlowCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure = {}, double depth = 1.0,
             double dx = 1.0, double dy = 1.0);
    // The same with cellsOf(i, j) cells in column (i, j) (0 = a dry column), depth 1 and spacing 1.
    FlowCase(int ci, int cj, const std::function<int(int, int)>& cellsOf,
             const std::function<void(Parameters&)>& configure = {});

    // Every cell gets f(cell) in a.
    void fill(Array1<double>& a, const std::function<double(int)>& f);
    // True when none of the six surfaces of cell c is closed and c has neighbours on all sides.
    bool interior(int c) const;
    // Elements 0 .. n of a.
    static std::vector<double> copy(const Array1<double>& a, int n);

private:
    void prepare(int ci, int cj, int n, const std::function<void(Parameters&)>& configure);
    void finish();
};

// Discharge group gr (inflow flag `inflow`, discharge Q in l/s) made of the west faces of the
// first plan column (i = 1) of every row, each column from its top cell down, with the levels
// counted from the bed cell and the area of the faces.
DischargeGroup& westGroup(Model& m, int gr, int inflow, double Q);

}  // namespace vemto::test
