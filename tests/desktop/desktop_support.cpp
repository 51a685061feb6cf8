/*
 * Sets up what the desktop tests share: one QApplication for the whole process, a TestWindow whose
 * DesktopWindow reports scripted-dialog lines and command ids into its vectors, and runRender,
 * which runs the desktop program with --render and collects its exit code and output.
 */
#include "desktop/desktop_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vemto::test {

QApplication& application() {
    // Created once, on the first call, and never deleted; argc and argv are static because
    // QApplication keeps using them for its lifetime.
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vemto_desktop_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

TestWindow::TestWindow() {
    // The application must exist before any widget is built.
    application();
    m->run.StartupStarted = 1;
    w = std::make_unique<DesktopWindow>(*m, v, workers.services());
    w->setScripted([this](const std::string& line) { log.push_back(line); });
    w->shell().commandObserver = [this](int id) { commands.push_back(id); };
    w->pictureWidget().setFixedSize(400, 200);
    w->show();
    QCoreApplication::processEvents();
}

VemtoRun runRender(const std::filesystem::path& dir, const std::vector<std::string>& steps) {
    std::string cmd = "cd '" + dir.string() + "' && QT_QPA_PLATFORM=offscreen '" VEMTO_DESKTOP_EXE "' --render";
    // Each step is wrapped in single quotes, so it reaches the program as one argument.
    for (const auto& s : steps) cmd += " --do '" + s + "'";
    cmd += " >.out 2>.err </dev/null";
    const int status = std::system(cmd.c_str());
    VemtoRun r;
    // The exit status is read as a signed byte, so 255 becomes -1; a run that did not exit
    // normally gives 1000, outside that range.
    r.exitCode = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000;
    const auto take = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The capture files are removed after reading, so a later run in the same folder starts
        // without them.
        std::filesystem::remove(dir / name);
        return text;
    };
    r.out = take(".out");
    r.err = take(".err");
    return r;
}

}  // namespace vemto::test
