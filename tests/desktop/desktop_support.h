// What the desktop tests share: the application object (offscreen platform), a window on a model
// of the test's own whose threads and exits are recorded, and runs of the vemto program.
#pragma once

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/main_window.h"
#include "support/scripted_ui.h"
#include "views/view_state.h"

namespace vemto::test {

QApplication& application();

struct TestWindow {
    TestWindow();
    std::unique_ptr<Model> m = std::make_unique<Model>();
    ViewState v;
    RecordedWorkers workers;
    std::vector<std::string> log;   // the scripted dialogs' log
    std::vector<int> commands;      // the commands carried out
    std::unique_ptr<DesktopWindow> w;
};

struct VemtoRun {
    int exitCode = 0;  // as a signed byte
    std::string out, err;
};

// Runs `vemto --render` with the steps in dir.
VemtoRun runRender(const std::filesystem::path& dir, const std::vector<std::string>& steps);

}  // namespace vemto::test
