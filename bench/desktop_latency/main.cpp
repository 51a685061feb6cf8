// How quickly the desktop program's interface answers while a water-flow run computes. The case in
// the given directory (its "control" with the task letters) runs on the desktop's start-up worker,
// as the shell starts it: the worker holds the model lock and lets go of it between two outer steps
// when the interface asks. The interface thread runs a Qt event loop (any platform; offscreen in the
// benchmark) and measures
//   (a) events: every 10 ms an event is posted to the loop; the time from posting to handling;
//   (b) repaints: every 100 ms a repaint that needs the model asks for the lock the way the window
//       does (try, ask the worker, try again 5 ms later without blocking the loop); the time from
//       the first try until the lock is held, then the picture is drawn and the lock given back.
// Prints the count, the median, the 99th percentile and the largest of both when the run ends.
//
//   vemto-desktop-latency CASE_DIR
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "model/model.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace {

// The shell's window services: nothing is shown.
class NoWindow : public vemto::UiServices {
public:
    void redrawAll() override {}
    int runDialog(vemto::DialogForm&) override { return 2; }
    void withModel(std::function<void()>) override {}
    void print() override {}
    void printPreview() override {}
    void printSetup() override {}
    void copyToClipboard() override {}
};

class StampedEvent : public QEvent {
public:
    explicit StampedEvent(qint64 posted) : QEvent(QEvent::User), posted_(posted) {}
    qint64 posted() const { return posted_; }

private:
    qint64 posted_;
};

class Receiver : public QObject {
public:
    Receiver(const QElapsedTimer& clock, std::vector<double>& delays) : clock_(clock), delays_(delays) {}
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        delays_.push_back(1e-6 * static_cast<double>(clock_.nsecsElapsed() - static_cast<StampedEvent*>(e)->posted()));
        return true;
    }

private:
    const QElapsedTimer& clock_;
    std::vector<double>& delays_;
};

void report(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("%-9s none measured\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const double p99 = v[std::min(v.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(v.size())))];
    std::printf("%-9s %6zu measured, median %8.2f ms, 99th percentile %8.2f ms, largest %8.2f ms\n", what, v.size(),
                v[v.size() / 2], p99, v.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: vemto-desktop-latency CASE_DIR\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    auto m = std::make_unique<vemto::Model>();
    m->run.dir = argv[1];
    vemto::ViewState v;
    NoWindow ui;
    std::atomic<int> ended{-1};
    vemto::WorkerServices workers{[](std::function<void()> body) { std::thread(std::move(body)).detach(); },
                                  [&](int code) { ended = code; }};
    vemto::Shell shell(*m, v, ui, workers);
    m->run.InterfaceThread = std::this_thread::get_id();
    QElapsedTimer clock;
    clock.start();
    shell.start();

    std::vector<double> eventDelays, repaintWaits;
    Receiver receiver(clock, eventDelays);
    QTimer poster;
    QObject::connect(&poster, &QTimer::timeout,
                     [&] { QCoreApplication::postEvent(&receiver, new StampedEvent(clock.nsecsElapsed())); });
    poster.start(10);

    // A repaint in progress: the time of its first try, -1 when none waits.
    qint64 firstTry = -1;
    bool requesting = false;
    QTimer retry;
    retry.setSingleShot(true);
    const auto tryRepaint = [&] {
        if (firstTry < 0) firstTry = clock.nsecsElapsed();
        if (!m->run.Lock.try_lock()) {
            if (!requesting) {
                m->run.Lock.request();
                requesting = true;
            }
            retry.start(5);
            return;
        }
        repaintWaits.push_back(1e-6 * static_cast<double>(clock.nsecsElapsed() - firstTry));
        firstTry = -1;
        vemto::RecordingCanvas c(800, 600);
        vemto::drawScreen(c, *m, v);
        m->run.Lock.unlock();
        if (requesting) {
            m->run.Lock.withdraw();
            requesting = false;
        }
    };
    QObject::connect(&retry, &QTimer::timeout, tryRepaint);
    QTimer repainter;
    QObject::connect(&repainter, &QTimer::timeout, [&] {
        if (firstTry < 0 && !retry.isActive()) tryRepaint();
    });

    // Measures from the moment the flow run works until the start-up worker returns.
    QTimer watch;
    bool measuring = false;
    qint64 flowStart = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!measuring && m->run.FlowRunning.load() != 0) {
            measuring = true;
            eventDelays.clear();
            repainter.start(100);
            flowStart = clock.nsecsElapsed();
            std::printf("flow run started after %.1f s\n", 1e-9 * static_cast<double>(clock.nsecsElapsed()));
        }
        if (shell.startupDone() || ended.load() >= 0) app.quit();
    });
    watch.start(20);
    app.exec();
    std::printf("run ended after %.1f s (%s)\n", 1e-9 * static_cast<double>(clock.nsecsElapsed()),
                measuring ? "flow run seen" : "no flow run seen");
    if (measuring && m->run.Iter > 0)
        std::printf("%d outer steps, %.0f ms per outer step (with the start of the flow run)\n", m->run.Iter,
                    1e-6 * static_cast<double>(clock.nsecsElapsed() - flowStart) / m->run.Iter);
    report("events", eventDelays);
    report("repaints", repaintWaits);
    std::fflush(stdout);
    // The worker has returned; the model is not torn down (as in the program, which ends with _Exit).
    std::_Exit(ended.load() > 0 ? ended.load() : 0);
}
