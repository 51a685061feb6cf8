#include "app/shell.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/compute_threads.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "output/tecplot_files.h"
#include "runcontrol/text_file.h"
#include "views/editor_roughness_picture.h"
#include "views/verify_file.h"
#include "views/view_state.h"

namespace vemto {

void ensureControlFile(const Model& m) {
    const auto file = m.run.file("control");
    // Only a folder with nothing by that name gets one. Whatever is there (a file the user cannot
    // read, a pipe, a link, even one to nothing) is left as it is, and the start-up reports what
    // it cannot read; the new file is made in the folder itself, never through a link.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 || errno != ENOENT) return;
    if (std::FILE* f = openCaseFile(file, "wx")) {
        std::fputs("no values given\n", f);
        std::fclose(f);
    }
}

Shell::Shell(Model& m, ViewState& v, UiServices& ui, WorkerServices workers, const TaskEntryPoints& tasks)
    : m_(m), v_(v), ui_(ui), workers_(std::move(workers)), tasks_(tasks), startupTasks_(tasks), menu_(initialMenuBar()) {}

void Shell::start() {
    m_.run.interactive = true;
    v_ = ViewState{};
    std::string verifyRefusal;
    v_.verify = ReadVerifyFile(m_.run.file("verify"), verifyRefusal);
    if (!verifyRefusal.empty()) ui_.onInterfaceThread([this, verifyRefusal] { showMessage(verifyRefusal); });
    // A computation lets the interface have the model between two outer steps when it asks, and
    // whoever waits on the run's progress looks again.
    m_.it.OuterStepReport = [this](Model& mm) {
        mm.run.Lock.yieldToInterface();
        ui_.wake();
    };
    // An export asked for during a computation that cannot be written gives the box it gives
    // with no computation going, and the run goes on.
    m_.run.ExportDuringRun = [this](Model& mm, const std::function<void()>& write) {
        if (std::string box = writeReported(mm, write); !box.empty())
            ui_.onInterfaceThread([this, box = std::move(box)] { warn(box); });
    };
    runStartup({});
}

void Shell::runStartup(std::function<void()> then) {
    startupDone_ = 0;
    workers_.startThread([this, then = std::move(then)] {
        std::uintmax_t mark = 0;
        std::vector<std::string> notices;
        // The start-up's letters compute in the case folder too: with another run going on there
        // nothing is read or written (not even a missing "control" is made), and the window opens
        // on an empty model.
        std::optional<CaseFolderLock> folder(std::in_place, m_.run.dir);
        if (folder->inUse()) {
            const std::string text = anotherRunText(m_);
            setStatus(m_, text);
            startupRefused_ = 1;
            ui_.onInterfaceThread([this, text] { showMessage(text); });
            startupDone_ = 1;
            ui_.wake();
            return;
        }
        startupRefused_ = 0;
        outcome_ = StartupOutcome{};
        ensureControlFile(m_);
        // A folder that cannot be locked: the start-up goes on, and says so on stderr and in "boogie".
        if (const std::string& w = folder->warning(); !w.empty()) {
            std::fprintf(stderr, "vemto: %s", w.c_str());
            m_.run.FolderLockWarning = w;
        }
        {
            std::unique_lock lock(m_.run.Lock);
            startupTasks_.runStartup(m_, outcome_);
            mark = DesktopTasks::lastMark();
            notices = DesktopTasks::takeNotices();
            // A flow run of the letters that stopped without a solution says so at the end.
            if (const std::string stop = flowStopStatus(m_, 0); !stop.empty()) setStatus(m_, stop);
        }
        // What the user is told is queued before the start-up counts as done, so that it comes
        // before anything that waits for the start-up.
        if (outcome_.processEnded && outcome_.file.empty()) {
            ui_.onInterfaceThread([this, mark] { endWithMessage(outcome_.exitCode, mark); });
        } else if (outcome_.processEnded) {
            // A file of the case that is missing or does not read (an input that is there but
            // cannot be opened, a byte that is not text) ends the start-up, not the program: the
            // box gives the file and the reason.
            const std::string reason = failureReason(m_, mark);
            ui_.onInterfaceThread([this, reason] { showMessage(reason); });
        } else if (outcome_.end != StartupEnd::Finished || !notices.empty()) {
            const bool finished = outcome_.end == StartupEnd::Finished;
            std::string reason;
            if (!finished) reason = outcome_.end == StartupEnd::ReturnedEarly ? failureReason(m_, mark) : outcome_.message;
            ui_.onInterfaceThread([this, notices, reason, finished] {
                // A file that the letters U and R did not find is no error, but the user is told:
                // in the status too, unless a failure after it has set the status.
                for (const std::string& n : notices) finished ? warn(n) : showMessage(n);
                if (!finished) showMessage(reason);
            });
        }
        // Let go of the folder before the start-up counts as done: a computation started then
        // takes it anew.
        folder.reset();
        if (then && !outcome_.processEnded && outcome_.end == StartupEnd::Finished) {
            // The command that asked for the start-up follows it at once: the program is never
            // seen idle in between.
            ui_.onInterfaceThread([this, then] {
                startupDone_ = 1;
                then();
                ui_.wake();
            });
            return;
        }
        startupDone_ = 1;
        ui_.wake();
    });
}

void Shell::startupFor(int id) {
    // One start-up at a time: a command while it runs is refused as while a computation runs.
    if (refuseWhileComputing()) return;
    runStartup(id == 0 ? std::function<void()>{} : std::function<void()>([this, id] { execute(id); }));
}

bool Shell::applyControlOnce() {
    if (!controlApplied_ && m_.run.StartupStarted.load() == 1) {
        applyControlValues(v_, m_);
        controlApplied_ = true;
    }
    return controlApplied_;
}

void Shell::execute(int id) {
    applyControlOnce();
    const auto& table = shellCommands();
    const auto it = table.find(id);
    if (it == table.end()) return;
    if (commandObserver) commandObserver(id);
    const ShellCommand& c = it->second;
    if (c.needsCase && startupRefused()) return startupFor(id);
    if (c.refusedWhileComputing && refuseWhileComputing()) return;
    if (c.underModelLock) withModel([this, &c] { c.handler(*this, c.id); });
    else c.handler(*this, c.id);
}

void Shell::warn(std::string_view text) {
    setStatus(m_, text);
    DialogForm f = warningForm(m_);
    ui_.runDialog(f);
}

void UiServices::showEnd(const std::string& text) {
    DialogForm f = warningForm(text);
    runDialog(f);
}

void Shell::showMessage(std::string_view text) {
    DialogForm f = warningForm(text);
    ui_.runDialog(f);
}

void Shell::endWithMessage(int code, std::uintmax_t mark) {
    if (code != 0) {
        char b[64];
        std::snprintf(b, sizeof b, " (the program ends with exit code %d)", code);
        std::string reason = failureReason(m_, mark);
        // Without a run log the reason is the status text ("cannot open file 'boogie' "): the
        // system's reason why the log could not be made or written follows it.
        const int logError = m_.run.log.writeError() != 0 ? m_.run.log.writeError() : m_.run.log.openError();
        if (logError != 0 && reason.find("file 'boogie'") != std::string::npos) reason += ": " + writeErrorText(logError);
        ui_.showEnd(reason + b);
    }
    workers_.exitProcess(code);
}

WorkerServices Shell::computeServices(std::uintmax_t mark) {
    return {[this](std::function<void()> body) {
                ++computationThreads_;
                try {
                    workers_.startThread([this, body = std::move(body)] {
                        body();
                        --computationThreads_;
                        ui_.wake();
                    });
                } catch (...) {
                    --computationThreads_;
                    throw;
                }
            },
            [this, mark](int code) { ui_.onInterfaceThread([this, code, mark] { endWithMessage(code, mark); }); },
            [this](const std::string& report) { ui_.onInterfaceThread([this, report] { showMessage(report); }); }};
}

void Shell::withModel(std::function<void()> fn) {
    ui_.withModel([this, fn = std::move(fn)] {
        const std::uintmax_t mark = logMark(m_);
        try {
            fn();
        } catch (const ProcessEnd& e) {
            endWithMessage(e.code, mark);
        }
    });
}

void Shell::compute(char letter, bool (*start)(Model&, const TaskEntryPoints&, const WorkerServices&)) {
    withModel([this, letter, start] {
        if (m_.grid.NoCells < 1 || !m_.grid.IncompleteFrom.empty()) {
            return showMessage(logRefusal(m_, m_.grid.NoCells < 1 ? noGridRefusal(letter)
                                                                  : incompleteGridRefusal(letterTask(letter), m_.grid.IncompleteFrom)));
        }
        start(m_, tasks_, computeServices(logMark(m_)));
    });
}

void Shell::mouseDown(int x, int y, int clientWidth, int clientHeight) {
    // A click that edits the model takes the model lock and is refused while a computation runs.
    if (pressEditsModel(v_) && startupRefused()) return startupFor(0);
    if (pressEditsModel(v_) && refuseWhileComputing()) return;
    withModel([this, x, y, clientWidth, clientHeight] {
        showMouseOutcome(editorMouseDown(m_, v_, x, y, clientWidth, clientHeight));
    });
}

void Shell::mouseUp(int x, int y) {
    if (releaseEditsModel(v_) && startupRefused()) return;  // its press asked for the start-up
    if (releaseEditsModel(v_) && refuseWhileComputing()) return;
    withModel([this, x, y] { showMouseOutcome(editorMouseUp(m_, v_, x, y)); });
}

void Shell::showMouseOutcome(const MouseOutcome& out) {
    if (!out.warning.empty()) warn(out.warning);
    if (out.redraw) ui_.redrawAll();
}

bool Shell::columnsWanted() const {
    const Grid& g = m_.grid;
    return g.NoBedCells == 0 && g.IncompleteFrom.empty() && !roughnessDataMissing(m_) && waterColumnArraysExist(g);
}

bool Shell::refuseWhileComputing() {
    const RunState& r = m_.run;
    if (r.ComputeBusy.load() == 0 && r.SedimentBusy.load() == 0 && r.WaterQualityBusy.load() == 0 && startupDone())
        return false;
    warn("A computation is running: the grid cannot be changed until it has finished");
    return true;
}

void Shell::exitDialog() {
    for (;;) {
        DialogForm f = endDialogForm();
        const int button = ui_.runDialog(f);
        if (button != 1 && button != 1053) return;
        // "If result files are not being written": ends only when no result file is being written;
        // else the dialog stays open.
        if (button == 1 || m_.run.WritingResults.load() == 0) return workers_.exitProcess(0);
    }
}

}  // namespace vemto
