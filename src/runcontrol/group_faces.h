// Look-ups of the discharge groups (records 1 .. 9 of DischargeGroups): a group by number and the
// faces its list holds, with each face's vertical level.
#pragma once

#include <algorithm>
#include <cstddef>

#include "runcontrol/boundary_state.h"

namespace vemto {

// The discharge groups are numbered 1 .. kDischargeGroups.
inline constexpr int kDischargeGroups = 9;

inline DischargeGroup& groupOf(BoundaryState& bc, int g) { return bc.DischargeGroups[static_cast<std::size_t>(g)]; }
inline const DischargeGroup& groupOf(const BoundaryState& bc, int g) {
    return bc.DischargeGroups[static_cast<std::size_t>(g)];
}

// Calls f(g, d) for every discharge group g = 1 .. kDischargeGroups, d its record.
template <class F>
void forEachGroup(BoundaryState& bc, F&& f) {
    for (int g = 1; g <= kDischargeGroups; ++g) f(g, groupOf(bc, g));
}
template <class F>
void forEachGroup(const BoundaryState& bc, F&& f) {
    for (int g = 1; g <= kDischargeGroups; ++g) f(g, groupOf(bc, g));
}

// The faces of group d that its list holds (DgNoFaces, limited to the list), in list order.
inline int faceCount(const DischargeGroup& d) { return std::clamp(d.DgNoFaces, 0, static_cast<int>(d.DgFaces.size())); }
inline int faceAt(const DischargeGroup& d, int n) { return d.DgFaces[static_cast<std::size_t>(n)]; }
// The vertical level of face n of the list; 0 where the list of levels is shorter.
inline int levelAt(const DischargeGroup& d, int n) {
    return static_cast<std::size_t>(n) < d.DgFaceLevel.size() ? d.DgFaceLevel[static_cast<std::size_t>(n)] : 0;
}

}  // namespace vemto
