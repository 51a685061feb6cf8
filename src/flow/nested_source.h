// The coupling of nested grid blocks to the enclosing coarse grid in the transport equations.
#pragma once

namespace vemto {

struct Model;

// Adds the nested-grid coupling source of the current equation to Csource.
void ComputeNestedSource(Model& m);

}  // namespace vemto
