// The weight with which a neighbouring water column enters the level equation of a column.
#pragma once

namespace vemto {

struct Model;

// The weight of a neighbour whose direction from the column makes the cosine c with the flow
// (positive: downstream), at the Froude number d: one-sided upstream in supercritical and
// downstream in subcritical flow, by F 36, F 278, F 154 = 5 and the library of F 116 above 10.
double ComputeCoeffSurf(const Model& m, double c, double d);

}  // namespace vemto
