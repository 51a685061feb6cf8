// The model arrays: their sizes from the grid capacities of "control", their allocation and the
// memory count.
#pragma once

namespace vemto {

struct Model;

// Makes every model array whose condition holds. Returns the bytes allocated by this call, or -1
// when memory ran out.
double InitializeArrays(Model& m);

}  // namespace vemto
