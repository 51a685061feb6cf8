/*
 * Runs the example channel in this process with extra lines appended to its "control". It also
 * measures the result: the discharge through each cross-section and the volume-weighted mean
 * velocity of the middle reach.
 */
#include "support/channel_case.h"

#include <filesystem>

#include "model/initial_run.h"

namespace vemto::test {

std::unique_ptr<ChannelRun> runChannel(const std::string& extra, const TaskEntryPoints& tasks) {
    auto run = std::make_unique<ChannelRun>();
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VEMTO_EXAMPLES) / "channel"))
        std::filesystem::copy_file(e.path(), run->dir.path() / e.path().filename());
    run->dir.write("control", run->dir.read("control") + extra);
    run->m->run.dir = run->dir.path();
    run->endCode = endCodeOf(*run->m, [&tasks](Model& m) { InitialRun(m, tasks); });
    return run;
}

ChannelSections channelSections(const Model& m) {
    const Grid& g = m.grid;
    ChannelSections out;
    double uv = 0.0, vol = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        // Only cells with a west neighbour add their west-face flux, keyed by the grid line of
        // their bed cell.
        if (g.Ccellw[c] > 0) out.discharge[g.Bi[g.Cbedcell[c]]] += m.flow.Fflux[g.Csurfw[c]];
        if (g.Cxcenter[c] >= 40.0 && g.Cxcenter[c] <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
    }
    // When no cell centre lies between 40 m and 60 m, meanU is 0.
    out.meanU = vol > 0.0 ? uv / vol : 0.0;
    return out;
}

}  // namespace vemto::test
