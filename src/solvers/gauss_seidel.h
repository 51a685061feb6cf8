// The point Gauss-Seidel solver of the current equation: symmetric sweeps (a forward and a
// backward pass) over a cell range, in the 7-point, 13-point and split-face forms.
#pragma once

namespace vemto {

struct Model;

// Sweeps the cells first..last (inclusive) of the variable Cf in place. The form follows the
// equation's scheme (1: 13-point) and the split-face switch; the 7- and 13-point forms run
// `sweeps` iterations (none when it is 0 or less), the split-face forms exactly one whatever it is.
void GaussSeidel(Model& m, int first, int last, int sweeps);

// The same over first..last in `parts` slices (partitionOf) swept at the same time, one thread
// per slice. Each pass (per iteration a forward and a backward one over every slice) reads the
// cells of the other slices from a copy of the range taken before it (see slicedSweeps), so a
// run repeats exactly for a given slice count. With one slice the result is that of GaussSeidel.
void GaussSeidelSlices(Model& m, int first, int last, int parts, int sweeps);

}  // namespace vemto
