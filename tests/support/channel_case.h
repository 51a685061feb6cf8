// A whole run of the example channel: its files copied into a scratch folder, "control" extended
// by extra data sets, and the run made as vemto-batch makes it, in this process.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runcontrol/initial_run.h"
#include "support/test_support.h"

namespace vemto::test {

struct ChannelRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;  // the code the run ended the process with, if it did
};

// Runs examples/channel with `extra` appended to its "control", with the task routines `tasks`.
std::unique_ptr<ChannelRun> runChannel(const std::string& extra, const TaskEntryPoints& tasks = systemTasks());

}  // namespace vemto::test
