// A whole run of the example channel: its files copied into a scratch folder, "control" extended
// by extra data sets, and the run made as vemto-batch makes it, in this process.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model/initial_run.h"
#include "support/test_support.h"

namespace vemto::test {

struct ChannelRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;  // the code the run ended the process with, if it did
};

// Runs examples/channel with `extra` appended to its "control", with the task routines `tasks`.
std::unique_ptr<ChannelRun> runChannel(const std::string& extra, const TaskEntryPoints& tasks = systemTasks());

// The discharge through every cross-section of the channel (the west faces of the cells of each
// grid line i that have a west neighbour) and the mean velocity U of the middle reach, 40 m to
// 60 m, weighted by cell volume.
struct ChannelSections {
    std::map<int, double> discharge;
    double meanU = 0.0;
};
ChannelSections channelSections(const Model& m);

}  // namespace vemto::test
