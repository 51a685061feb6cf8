// vemto: the desktop program. Run in the case folder: opens the window, reads "control" (created
// with "no values given" when missing) and carries out its task letters on the start-up worker.
// `vemto --render [--do STEP]... [--script FILE]` runs the same start-up without a display and
// carries out scripted steps (see platform/render_command.h and the README).
#include <QApplication>
#include <QSettings>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/compute_threads.h"
#include "model/model.h"
#include "platform/main_window.h"
#include "platform/render_command.h"
#include "runcontrol/formatted_reader.h"
#include "views/view_state.h"

namespace {

constexpr const char* kUsage =
    "Usage: vemto [--help | --version]\n"
    "       vemto --render [--do STEP]... [--script FILE]\n"
    "Opens the desktop program on the case in the current directory. With --render it runs the\n"
    "case's start-up without a display, then the steps (see README.md).\n";

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write beyond it fail with EFBIG instead of ending the
    // program: the writer reports the file it could not write in full.
    std::signal(SIGXFSZ, SIG_IGN);
    bool render = false;
    std::vector<std::string> steps;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::puts("vemto 2");
            return 0;
        }
        if (a == "--render") render = true;
        else if (a == "--do" && k + 1 < argc) steps.push_back(argv[++k]);
        else if (a == "--script" && k + 1 < argc) {
            const std::optional<vemto::FormattedReader> script = vemto::FormattedReader::open(argv[++k]);
            if (!script) {
                std::fprintf(stderr, "vemto: cannot read the script %s\n", argv[k]);
                return vemto::kScriptError;
            }
            std::istringstream in{std::string(script->text())};
            for (std::string line; std::getline(in, line);) steps.push_back(line);
        } else {
            std::fprintf(stderr, "vemto: unknown argument %s\n%s", a.c_str(), kUsage);
            return vemto::kScriptError;
        }
    }
    if (render && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scripts read stdout and stderr: Qt's notes about the offscreen platform are not theirs.
    if (render)
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
        });

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // files are written with a decimal point
    QCoreApplication::setOrganizationName("VEMTO 2");
    QCoreApplication::setApplicationName("vemto");

    // The model lives until the process ends: workers may still use it when the program exits, so it
    // is never destroyed (every end goes through exitProcess).
    auto* model = new vemto::Model;
    if (render) vemto::exitProcess(vemto::runRenderCommand(*model, steps));

    auto* view = new vemto::ViewState;
    auto* window = new vemto::DesktopWindow(*model, *view, vemto::systemWorkerServices());
    window->restoreGeometry(QSettings().value("geometry").toByteArray());
    window->show();
    window->shell().start();
    app.exec();
    vemto::exitProcess(0);
}
