#include "flow/terms/group_discharges.h"

#include <algorithm>
#include <cstddef>

#include "flow/terms/inflow.h"
#include "runcontrol/group_faces.h"
#include "runcontrol/timei.h"
#include "model/model.h"

namespace vemto {

namespace {

void givenDischarges(BoundaryState& bc) {
    for (int g = 1; g <= kDischargeGroups; ++g) bc.DischargeNow[static_cast<std::size_t>(g)] = groupOf(bc, g).GroupQ;
}

// DischargeNow = 1000 flow(g) (m3/s to l/s) for groups 1 and 2 and the groups with faces.
template <class Flow>
void seriesDischarges(BoundaryState& bc, Flow&& flow) {
    for (int g = 1; g <= kDischargeGroups; ++g) {
        if (g > 2 && groupOf(bc, g).DgNoFaces <= 0) continue;
        bc.DischargeNow[static_cast<std::size_t>(g)] = 1000.0 * flow(g);
    }
}

}  // namespace

void DischargesNowExtrapolated(Model& m) {
    BoundaryState& bc = m.bc;
    if (bc.TimeiActive == 0 || bc.NoTimei < 1) {
        givenDischarges(bc);
        return;
    }
    seriesDischarges(bc, [&m](int g) { return TimeiGroupFlow(m, g); });
}

double DischargesNowHeldWithLevel(Model& m) {
    BoundaryState& bc = m.bc;
    if (bc.TimeiActive == 0) {
        givenDischarges(bc);
        return 0.0;
    }
    // The weight is held at 1 before the first row, so that the first row's value holds there.
    const TimeiWeight w = timeiWeight(bc, m.run.SimTime);
    const int r = w.row;
    const double f = std::min(w.weight, 1.0);
    auto at = [&](auto&& row) { return r >= 1 ? f * row(r - 1) + (1.0 - f) * row(r) : row(r); };
    seriesDischarges(bc, [&](int g) { return at([&](int k) { return bc.TimeiFlow(k, g); }); });
    return at([&](int k) { return bc.TimeiLevel[k]; });
}

}  // namespace vemto
