// The coupling of nested grid blocks to the enclosing coarse grid in the transport equations.
#pragma once

namespace vemto {

struct Model;

// Adds the nested-grid coupling source of the current equation to Cap and Csource of the cells
// at the outer sides of the nested blocks (through the nested-grid library when F 126 is set).
void ComputeNestedSource(Model& m);

}  // namespace vemto
