// The application shell without the window system: start-up of the desktop program, the command
// handlers of the menu and the accelerators (routed by command number; a command without a
// handler is shown disabled), the pause and export commands, the dialogs' callers and the warning
// box. The window system is reached through UiServices, which the program implements with Qt and
// the tests with a script.
//
// A new command: a handler in addHandlers (a command that only changes display state goes into
// app/display_commands.cpp); its menu item and keys are enabled from then on. A new dialog: a form
// in app/dialog_forms.h (fields by control number, ranges, start values from the model) and, in
// the handler, `if (ui_.runDialog(form) == 1)` the write-back, under ui_.withModel when it changes
// the model. A command that rebuilds or re-reads the grid first asks refuseWhileComputing().
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string_view>

#include "app/compute_threads.h"
#include "app/dialog_forms.h"
#include "app/editor_mouse.h"
#include "app/menu_state.h"
#include "program/initial_run.h"

namespace vemto {

struct Model;
struct ViewState;

class UiServices {
public:
    virtual ~UiServices() = default;
    // Redraws every view (after the current event).
    virtual void redrawAll() = 0;
    // Shows the form modally; returns the button that closed it (1 OK or "Yes", 2 Cancel, or an
    // extra button). After 1 the form holds the values the user gave, all within their ranges.
    virtual int runDialog(DialogForm& form) = 0;
    // Runs fn on the interface thread while it holds the model lock: at once when the lock is
    // free, else later, once the computation lets go of it (never blocking the interface).
    virtual void withModel(std::function<void()> fn) = 0;
    virtual void print() = 0;
    virtual void printPreview() = 0;
    virtual void printSetup() = 0;
    virtual void copyToClipboard() = 0;
};

// Creates "control" in the case folder with the single line "no values given" when it cannot be
// opened for reading.
void ensureControlFile(const Model& m);

class Shell {
public:
    Shell(Model& m, ViewState& v, UiServices& ui, WorkerServices workers, const TaskEntryPoints& tasks = systemTasks());

    // The program's start: "control" made when missing, the view's defaults and "verify", then
    // the start-up worker on its own thread (holding the model lock while it runs).
    void start();
    // True once the start-up worker has returned (or ended the process).
    bool startupDone() const { return startupDone_.load() != 0; }
    const StartupOutcome& startupOutcome() const { return outcome_; }
    // Applies the control file's view values once "control" has been read (StartupStarted 1);
    // called by the interface's timer and before each command. True once applied.
    bool applyControlOnce();

    bool hasHandler(int id) const { return handlers_.count(id) > 0; }
    // Carries out a command; a command without a handler does nothing.
    void execute(int id);

    // The left mouse button went down / up at a client point of the picture (device pixels from
    // the top-left corner): the grid editor's handling (app/editor_mouse.h), converting with the
    // transform of the picture drawn last (the press takes the client size first).
    void mouseDown(int x, int y, int clientWidth, int clientHeight);
    void mouseUp(int x, int y);

    // The warning protocol: StatusText takes the text (199 characters at most), then the modal
    // warning box shows it.
    void warn(std::string_view text);

    MenuBarState& menu() { return menu_; }
    // Told the number of every command carried out (tests and logs).
    std::function<void(int)> commandObserver;
    Model& model() { return m_; }
    ViewState& view() { return v_; }

    // True, after a warning, while a computation or the start-up runs: commands that rebuild or
    // re-read the grid are refused then.
    bool refuseWhileComputing();

private:
    void add(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
    void addHandlers();
    void exitDialog();
    void showMouseOutcome(const MouseOutcome& out);
    // True when the roughness editor needs the water columns numbered: none are, the roughness
    // data exist and so do the arrays of the numbering.
    bool columnsWanted() const;

    Model& m_;
    ViewState& v_;
    UiServices& ui_;
    WorkerServices workers_;
    const TaskEntryPoints& tasks_;
    MenuBarState menu_;
    std::map<int, std::function<void()>> handlers_;
    std::atomic<int> startupDone_{0};
    StartupOutcome outcome_;
    bool controlApplied_ = false;
};

}  // namespace vemto
