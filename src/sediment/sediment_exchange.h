// The sediment part of a time step: the coefficients and sources of the suspended-sediment
// equations, the bed concentration and the iterations of the bed exchange of F 37.
#pragma once

namespace vemto {

struct Model;

// The sediment part of a step: coefficients, sources, bed concentration and the iterations of the
// bed exchange of F 37. False when the run is to return at once.
bool SedimentExchange(Model& m);

// The concentrations of sizes 1..NoSizes on the cell range kept as the old values (Cconc_old).
void keepOldConcentrations(Model& m);

}  // namespace vemto
