// The weight with which a neighbouring water column enters the level equation of a column, and the
// scan of a solved level equation for implausible values.
#pragma once

namespace vemto {

struct Model;

// The weight of a neighbour whose direction from the column makes the cosine c with the flow
// (positive: downstream), at the Froude number d: one-sided upstream in supercritical and
// downstream in subcritical flow, by F 36, F 278, F 154 = 5 and the library of F 116 above 10.
double ComputeCoeffSurf(const Model& m, double c, double d);

// Appends to "boogie" every bottom cell of the grid blocks whose level-equation row or solved
// value is implausible, with the caller's location; location 9 also lists the cell ranges of the
// first twelve block records.
void WarnSurfaceValues(Model& m, int location);

}  // namespace vemto
