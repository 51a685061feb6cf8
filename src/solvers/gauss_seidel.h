// The point Gauss-Seidel solver of the current equation: symmetric sweeps (a forward and a
// backward pass) over a cell range, in the 7-point, 13-point and split-face forms.
#pragma once

namespace vemto {

struct Model;

// Sweeps the cells first..last (inclusive) of the variable Cf in place. The form follows the
// equation's scheme (1: 13-point) and the split-face switch; the 7- and 13-point forms run
// `sweeps` iterations (none when it is 0 or less), the split-face forms exactly one whatever it is.
void GaussSeidel(Model& m, int first, int last, int sweeps);

// The same for a slice of a range that other threads sweep at the same time: values are read
// and written through relaxed atomic accesses, so cells at the slice borders see the other
// slices' values from before or after their updates. With one slice the result is that of
// GaussSeidel.
void GaussSeidelShared(Model& m, int first, int last, int sweeps);

}  // namespace vemto
