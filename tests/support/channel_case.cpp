#include "support/channel_case.h"

#include <filesystem>

#include "runcontrol/initial_run.h"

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

}  // namespace vemto::test
