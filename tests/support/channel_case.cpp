#include "support/channel_case.h"

namespace vemto::test {

ChannelSections channelSections(const Model& m) {
    const Grid& g = m.grid;
    ChannelSections out;
    double uv = 0.0, vol = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        if (g.Ccellw[c] > 0) out.discharge[g.Bi[g.Cbedcell[c]]] += m.flow.Fflux[g.Csurfw[c]];
        if (g.Cxcenter[c] >= 40.0 && g.Cxcenter[c] <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
    }
    out.meanU = vol > 0.0 ? uv / vol : 0.0;
    return out;
}

ReachSlope bottomPressureSlope(const Model& m) {
    const Grid& g = m.grid;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double x = g.Cxcenter[c];
        if (g.Ccellb[c] != 0 || x < 40.0 || x > 80.0) continue;
        const double p = m.flow.Cpres[c];
        sx += x, sy += p, sxx += x * x, sxy += x * p;
        ++n;
    }
    return {(n * sxy - sx * sy) / (n * sxx - sx * sx), n};
}

}  // namespace vemto::test
