// The coupling of nested grid blocks to the enclosing coarse grid in the transport equations.
#pragma once

namespace vemto {

struct Model;

// Adds the nested-grid coupling source of the current equation to Cap and Csource of the cells
// at the outer sides of the nested blocks (through the nested-grid library when F 126 is set).
void ComputeNestedSource(Model& m);

// Calls computeSourceNestedgrid of the nested-grid library, when F 126 is set and the library is
// installed, with the equation number and the field handed in the concentration slot (the
// water-quality components, or the sediment concentrations); false when it was not called.
bool callNestedSourceHook(Model& m, int equation, const double* field);

}  // namespace vemto
