/*
 * Runs a scripted session on the offscreen desktop window. runRenderCommand splits each step into
 * words with splitStep and drops blank and `#` lines. It then starts the shell, waits for its
 * start-up, and hands each step to runStep, with a settle (events, repaint, events) after every
 * step. Waiting steps go through waitFor, which spins a local event loop that the window's waker,
 * a 100 ms poll during computations and a timeout all feed. A malformed step throws ScriptError,
 * which ends the script with kScriptError and a message on stderr.
 */
#include "platform/render_command.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeySequence>
#include <QPainter>
#include <QSvgGenerator>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/editor_dump.h"
#include "model/model.h"
#include "platform/main_window.h"
#include "platform/qpainter_canvas.h"
#include "runcontrol/text_file.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {

// Words end at spaces, tabs or CRs. Inside quotes a backslash takes the next character as it is,
// and a missing closing quote runs to the end. For example, `dialog accept "3=a b"` gives dialog,
// accept and `3=a b`, and `"a\"b"` gives `a"b`.
std::vector<std::string> splitStep(const std::string& step) {
    std::vector<std::string> words;
    std::size_t k = 0;
    while (k < step.size()) {
        while (k < step.size() && (step[k] == ' ' || step[k] == '\t' || step[k] == '\r')) ++k;
        if (k >= step.size()) break;
        std::string w;
        if (step[k] == '"') {
            ++k;
            while (k < step.size() && step[k] != '"') {
                if (step[k] == '\\' && k + 1 < step.size()) ++k;
                w += step[k++];
            }
            // Steps over the closing quote. A character right after it starts a new word, so
            // `"ab"cd` gives ab and cd.
            ++k;
        } else {
            while (k < step.size() && step[k] != ' ' && step[k] != '\t' && step[k] != '\r') w += step[k++];
        }
        words.push_back(w);
    }
    return words;
}

namespace {

struct ScriptError {
    std::string what;
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Accepts only a fully used string, so "12x", "" and out-of-range values all end in the
// ScriptError.
int toInt(const std::string& s) {
    try {
        std::size_t used = 0;
        const int v = std::stoi(s, &used);
        if (used == s.size()) return v;
    } catch (...) {
    }
    throw ScriptError{"not a number: " + s};
}

// An absent word means 60 seconds. std::stod accepts a leading number, so "5s" reads as 5.
double seconds(const std::vector<std::string>& w, std::size_t at) {
    if (w.size() <= at) return 60.0;
    try {
        return std::stod(w[at]);
    } catch (...) {
        throw ScriptError{"not a number of seconds: " + w[at]};
    }
}

void writeFile(const std::string& file, const std::string& text) {
    TextFile out(file, "wb");
    out.write(text.data(), text.size());
    if (!out.close()) throw ScriptError{"cannot write " + file};
}

bool computing(const Model& m) {
    return m.run.ComputeBusy.load() != 0 || m.run.SedimentBusy.load() != 0 || m.run.WaterQualityBusy.load() != 0;
}

// Idle needs all three: the start-up done, every busy counter at zero, and no computation thread
// left running.
bool idle(DesktopWindow& w, Model& m) {
    return w.shell().startupDone() && !computing(m) && !w.shell().computationThreadsRunning();
}

// Lets the events of the interface run until the test holds or s seconds are up. The test is looked
// at again whenever the window is woken (a worker ended or made an outer step) and, while a
// computation runs, every 100 ms besides (a pause point changes the status between two steps); an
// idle program is never woken.
bool waitFor(DesktopWindow& w, Model& m, const std::function<bool()>& test, double s) {
    // The loop's exit code tells the two ends apart: 0 when the test held, 1 when the timeout
    // fired.
    if (test()) return true;
    QEventLoop loop;
    QTimer timeout, poll;
    timeout.setSingleShot(true);
    poll.setInterval(100);
    const auto look = [&] {
        if (test()) return loop.exit(0);
        if (computing(m)) {
            if (!poll.isActive()) poll.start();
        } else {
            poll.stop();
        }
    };
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    QObject::connect(&poll, &QTimer::timeout, &loop, look);
    w.setWaker(look);
    // Waits of a million seconds or more get no timer, which also keeps s * 1000 within int. The
    // start-up wait passes 1e9 and so waits until the start-up ends.
    if (s < 1e6) timeout.start(static_cast<int>(s * 1000.0));
    // Starts the poll at once when a computation is already running, since the window may not wake
    // before the next status change.
    look();
    const bool held = loop.exec() == 0;
    // The waker captures look, which refers to this loop and these timers. It must be cleared
    // before they go out of scope.
    w.setWaker({});
    return held;
}

// Events, then a synchronous repaint, then events again, so each step sees the picture and state
// left by the one before.
void settle(DesktopWindow& w) {
    QCoreApplication::processEvents();
    w.pictureWidget().repaint();
    QCoreApplication::processEvents();
}

// The message boxes shown and the prints made so far, after the state: `MessageBox "TEXT"` and
// `PrintFile "FILE"` lines.
std::string shownDump(const DesktopWindow& w) {
    std::string out;
    for (const std::string& b : w.boxesShown()) out += "MessageBox \"" + b + "\"\n";
    for (const std::string& p : w.printsMade()) out += "PrintFile \"" + p + "\"\n";
    return out;
}

// s is never empty, because runRenderCommand keeps only steps with words. need(n) throws when the
// step has fewer than n words.
void runStep(DesktopWindow& w, Model& m, const std::vector<std::string>& s) {
    const std::string& op = s[0];
    const auto need = [&](std::size_t n) {
        if (s.size() < n) throw ScriptError{"too few words in step '" + op + "'"};
    };
    if (op == "size") {
        need(2);
        const auto x = s[1].find('x');
        if (x == std::string::npos) throw ScriptError{"size wants WxH"};
        // "640x480" gives 640 and 480. "x480" throws, since the empty width is not a number.
        const int width = toInt(s[1].substr(0, x)), height = toInt(s[1].substr(x + 1));
        if (width < 1 || height < 1) throw ScriptError{"size wants a positive WxH"};
        w.pictureWidget().setFixedSize(width, height);
        w.adjustSize();
    } else if (op == "command") {
        need(2);
        // A command without a menu item or key (1, 33095) goes to its handler directly.
        const int id = toInt(s[1]);
        // A disabled action is passed over silently, and so is an id with neither an action nor a
        // handler.
        if (QAction* a = w.action(id)) {
            if (a->isEnabled()) a->trigger();
        } else if (w.shell().hasHandler(id)) {
            w.shell().execute(id);
        }
    } else if (op == "key") {
        need(2);
        const QKeySequence seq(QString::fromStdString(s[1]), QKeySequence::PortableText);
        // Only a single combination is accepted. "Ctrl+P, Ctrl+Q" has a count of 2 and is refused.
        if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) throw ScriptError{"unknown key " + s[1]};
        const QKeyCombination k = seq[0];
        QTest::keyClick(&w.pictureWidget(), k.key(), k.keyboardModifiers());
    } else if (op == "press" || op == "release") {
        need(3);
        const QPoint at(toInt(s[1]), toInt(s[2]));
        if (op == "press") QTest::mousePress(&w.pictureWidget(), Qt::LeftButton, {}, at);
        else QTest::mouseRelease(&w.pictureWidget(), Qt::LeftButton, {}, at);
    } else if (op == "dialog") {
        need(2);
        DialogAnswer a;
        if (s[1] == "cancel") a.kind = DialogAnswer::Cancel;
        else if (s[1] == "button") {
            need(3);
            a.kind = DialogAnswer::Button;
            a.button = toInt(s[2]);
        } else if (s[1] == "accept") {
            a.kind = DialogAnswer::Accept;
            for (std::size_t k = 2; k < s.size(); ++k) {
                const auto eq = s[k].find('=');
                if (eq == std::string::npos) throw ScriptError{"dialog accept wants CTRL=VALUE"};
                // Splits at the first '=', so `3=a=b` gives control 3 the value `a=b`.
                a.values.emplace_back(toInt(s[k].substr(0, eq)), s[k].substr(eq + 1));
            }
        } else {
            throw ScriptError{"dialog wants accept, cancel or button"};
        }
        // The answer is queued ahead of time and taken by the next modal dialog the window opens.
        w.queueAnswer(std::move(a));
    } else if (op == "wait-idle") {
        // A computation's thread posts the boxes of its end before it returns: once it is idle,
        // they are shown before the next step.
        if (waitFor(w, m, [&] { return idle(w, m); }, seconds(s, 1))) QCoreApplication::processEvents();
        else say("timeout");
    } else if (op == "wait-status") {
        need(2);
        const std::string text = s[1];
        // A substring match: any status text that contains TEXT ends the wait.
        const auto shown = [&] { return m.run.StatusText.get().find(text) != std::string::npos; };
        if (!waitFor(w, m, shown, seconds(s, 2))) say("timeout");
    } else if (op == "png") {
        need(2);
        // Saves the picture as last painted; the settle after each step has repainted it.
        if (!w.pictureWidget().picture().save(QString::fromStdString(s[1]), "PNG")) throw ScriptError{"cannot write " + s[1]};
    } else if (op == "svg") {
        need(2);
        const QSize size = w.pictureWidget().size();
        QSvgGenerator gen;
        gen.setFileName(QString::fromStdString(s[1]));
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(0, 0), size));
        QPainter p;
        if (!p.begin(&gen)) throw ScriptError{"cannot write " + s[1]};
        // The canvas only draws lines, shapes and texts, so the white ground is filled first.
        p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        // c is declared after p and is destroyed first. Its destructor paints the kept calls
        // before p ends and finishes the SVG file.
        QPainterCanvas c(p, size.width(), size.height(), DeviceKind::Screen);
        w.drawScreenOn(c);
    } else if (op == "record") {
        need(2);
        RecordingCanvas c(w.pictureWidget().width(), w.pictureWidget().height());
        w.drawScreenOn(c);
        writeFile(s[1], c.text());
    } else if (op == "print") {
        need(2);
        RecordingCanvas c(w.pictureWidget().width(), w.pictureWidget().height(), DeviceKind::Printer);
        if (!w.printToPdf(QString::fromStdString(s[1]), &c)) throw ScriptError{"cannot print to " + s[1]};
        // The PDF goes to FILE and the printer-kind record of the same drawing to FILE.record.
        writeFile(s[1] + ".record", c.text());
    } else if (op == "clipboard") {
        need(2);
        RecordingCanvas c(w.pictureWidget().width(), w.pictureWidget().height(), DeviceKind::Clipboard);
        if (!w.copyPicture(QString::fromStdString(s[1]), &c)) throw ScriptError{"cannot write " + s[1]};
        writeFile(s[1] + ".record", c.text());
    } else if (op == "state") {
        need(2);
        // The state dump is followed by the MessageBox and PrintFile lines of shownDump.
        writeFile(s[1], stateDump(m, w.shell().view()) + shownDump(w));
    } else if (op == "model") {
        need(2);
        writeFile(s[1], editorModelDump(m));
    } else if (op == "menu") {
        need(2);
        writeFile(s[1], w.menuDump());
    } else {
        throw ScriptError{"unknown step '" + op + "'"};
    }
}

}  // namespace

int runRenderCommand(Model& m, const std::vector<std::string>& steps) {
    std::vector<std::vector<std::string>> parsed;
    for (const std::string& step : steps) {
        auto words = splitStep(step);
        // Also skips a step whose first word starts with '#', even a quoted one.
        if (!words.empty() && words[0][0] != '#') parsed.push_back(std::move(words));
    }
    static ViewState view;
    DesktopWindow w(m, view, systemWorkerServices());
    // The window's log lines (warnings, dialogs, refusals) go to stdout through say.
    w.setScripted(say);
    w.show();
    w.shell().start();
    // The steps begin once the start-up has carried out the task letters.
    waitFor(w, m, [&] { return w.shell().startupDone(); }, 1e9);
    // Settles once so that the first step sees a painted picture.
    settle(w);
    for (const auto& step : parsed) {
        try {
            runStep(w, m, step);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "vemto --render: %s\n", e.what.c_str());
            // Flushes every stream, so stdout logs and the error line come out before the exit;
            // the remaining steps are not run.
            std::fflush(nullptr);
            return kScriptError;
        }
        settle(w);
    }
    return 0;
}

}  // namespace vemto
