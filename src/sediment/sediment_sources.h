// The boundary and source terms of the suspended-sediment equations: the inflow of the discharge
// groups (by area, by a logarithmic profile or by the "inspace" polynomial), the recirculation of
// the outflow concentration with the "outconc" series, the inflow budget and the outlet sinks.
#pragma once

namespace vemto {

struct Model;

// Sources of size k in CapSize[k] and Csources[k]: the group discharges and inflow concentrations
// at SimTime (from "timei", the M data sets or neither), the recirculation and "outconc" of
// F 174, the group inflow (F 37 > 0) or the "inspace" polynomial, the inflow budget; then the
// nested-grid library with equation 8 + k when F 126 > 10. Without the per-size tables (one size,
// F 37 below 3) it adds to the general Cap and Csource.
void AddConcSources(Model& m, int k);

// The same for the single size into Cap and Csource, with the inflow spread by area (F 202 = 0),
// by a logarithmic profile over the face heights (F 202 > 0) or not added (F 202 < 0).
void AddConcSourcesOneSize(Model& m);

// The group discharges at SimTime and the sinks of size k at the outlets of the outflow groups
// that lie in the lowest cell of a column (Bdeposit[k], and BInflowDischarge for size 1).
void UpdateGroupDischarges(Model& m, int k);

// The factor of "G 31" on the inspace inflow of size k: 1.0 for a size "G 31" does not set.
double inspaceSizeFactor(const Model& m, int k);

}  // namespace vemto
