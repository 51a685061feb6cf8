// The scan of an assembled or solved level equation of the free surface for implausible values.
#pragma once

namespace vemto {

struct Model;

// Appends to "boogie" every bottom cell of the grid blocks whose level-equation row or solved
// value is implausible, with the caller's location; location 9 also lists the cell ranges of the
// first twelve block records.
void WarnSurfaceValues(Model& m, int location);

}  // namespace vemto
