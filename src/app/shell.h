// The application shell without the window system: start-up of the desktop program, the command
// handlers of the menu and the accelerators (routed by command number; a command without a
// handler is shown disabled), the pause and export commands, the dialogs' callers and the warning
// box. The window system is reached through UiServices, which the program implements with Qt and
// the tests with a script.
//
// A new command: a line in the command table (app/shell_commands.cpp) with its guard, whether it
// runs under the model lock, and its handler (a command that only changes display state goes into
// the table of app/display_commands.cpp); its menu item and keys are enabled from then on. A new
// dialog: a form in app/dialog_forms.h (fields by control number, ranges, start values from the
// model) and, in the handler, `if (s.ui_.runDialog(form) == 1)` the write-back, under
// s.withModel when it changes the model. A command that rebuilds or re-reads the grid is guarded:
// it is refused while a computation runs.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/compute_threads.h"
#include "app/dialog_forms.h"
#include "app/editor_mouse.h"
#include "app/menu_state.h"
#include "app/run_reports.h"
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
    // Runs fn on the interface thread (after the current event); may be called from any thread.
    // The stand-in runs it at once.
    virtual void onInterfaceThread(std::function<void()> fn) { fn(); }
    // Told from any thread that a worker ended or made a step: whoever waits on the program's state
    // looks again.
    virtual void wake() {}
    // The message of an end of the process, shown before the process ends: the warning box (the
    // window also writes it on stderr; without a window only there).
    virtual void showEnd(const std::string& text);
};

class Shell;

// One command of the menus and keys: its number, its guard (refused, after the warning, while a
// computation or the start-up runs), whether its handler runs under the model lock
// (UiServices::withModel), and the handler, told the command's number.
struct ShellCommand {
    int id = 0;
    bool refusedWhileComputing = false;
    bool underModelLock = false;
    void (*handler)(Shell& s, int id) = nullptr;
    // The command works on the case (its "control", grid, fields or files): after a start-up that
    // another run kept out of the case folder, it first carries out the start-up.
    bool needsCase = true;
};

// The commands of the desktop program by number. A command without an entry has no handler and
// is shown disabled.
const std::map<int, ShellCommand>& shellCommands();

// Creates "control" in the case folder with the single line "no values given" when it cannot be
// opened for reading.
void ensureControlFile(const Model& m);

class Shell {
public:
    Shell(Model& m, ViewState& v, UiServices& ui, WorkerServices workers, const TaskEntryPoints& tasks = systemTasks());

    // The program's start: the view's defaults and "verify", then the start-up worker on its own
    // thread, which holds the case folder and, while it runs, the model lock: it makes "control"
    // when missing, reads it and carries out the task letters. When another run holds the case
    // folder the worker writes nothing there, and a box says why.
    void start();
    // True once the start-up worker has returned (or ended the process).
    bool startupDone() const { return startupDone_.load() != 0; }
    // True while a computation's thread has not yet returned: its busy flag may already be down
    // while it posts the boxes of its end.
    bool computationThreadsRunning() const { return computationThreads_.load() != 0; }
    // True while the start-up has been kept out of the case folder by another run: "control" is
    // not read and the model is empty. A command that needs the case then carries out the start-up
    // first (the box again while the folder is held) and, once it has finished, the command.
    bool startupRefused() const { return startupRefused_.load() != 0; }
    const StartupOutcome& startupOutcome() const { return outcome_; }
    // Applies the control file's view values once "control" has been read (StartupStarted 1);
    // called by the interface's timer and before each command. True once applied.
    bool applyControlOnce();

    bool hasHandler(int id) const { return shellCommands().count(id) > 0; }
    // Carries out a command by its table entry: the guard, then the handler (under the model lock
    // when the entry says so); a command without an entry does nothing.
    void execute(int id);

    // The left mouse button went down / up at a client point of the picture (device pixels from
    // the top-left corner): the grid editor's handling (app/editor_mouse.h), converting with the
    // transform of the picture drawn last (the press takes the client size first).
    void mouseDown(int x, int y, int clientWidth, int clientHeight);
    void mouseUp(int x, int y);

    // The warning protocol: StatusText takes the text (199 characters at most), then the modal
    // warning box shows it.
    void warn(std::string_view text);
    // A message box with the text that leaves the status text as it is (the reason of a failure
    // whose status the routine has set).
    void showMessage(std::string_view text);
    // Ends the process with the code, after the message of the failure found in "boogie" since the
    // mark (the status text when it logged nothing; for a "boogie" that cannot be made or written,
    // with the system's reason). Code 0 ends without a message.
    void endWithMessage(int code, std::uintmax_t mark);

    MenuBarState& menu() { return menu_; }
    // Told the number of every command carried out (tests and logs).
    std::function<void(int)> commandObserver;
    Model& model() { return m_; }
    ViewState& view() { return v_; }

    // True, after a warning, while a computation or the start-up runs: commands that rebuild or
    // re-read the grid are refused then.
    bool refuseWhileComputing();

private:
    friend struct ShellHandlers;
    // The start-up worker on its own thread; `then`, when set, runs on the interface thread after
    // a start-up that carried out every letter.
    void runStartup(std::function<void()> then);
    // A command (0: a click of the editor, not repeated) that needs the case after a refused
    // start-up: the start-up, then the command.
    void startupFor(int id);
    void exitDialog();
    void showMouseOutcome(const MouseOutcome& out);
    // Model work on the interface thread (UiServices::withModel): a routine that ends the process
    // shows why before the process ends.
    void withModel(std::function<void()> fn);
    // The services of a computation's worker: its end wakes the interface, an end of the process
    // shows the failure logged since the mark first, and a computation that a failed write ended
    // shows its report in a box while the program goes on.
    WorkerServices computeServices(std::uintmax_t mark);
    // Compute > Waterflow, Sediments, Waterquality (task letter W, S, C): refused with the
    // start-up's message on a model without cells, else started.
    void compute(char letter, bool (*start)(Model&, const TaskEntryPoints&, const WorkerServices&));
    // True when the roughness editor needs the water columns numbered: none are, the roughness
    // data exist and so do the arrays of the numbering.
    bool columnsWanted() const;

    Model& m_;
    ViewState& v_;
    UiServices& ui_;
    WorkerServices workers_;
    const TaskEntryPoints& tasks_;
    DesktopTasks startupTasks_;
    MenuBarState menu_;
    std::atomic<int> startupDone_{0};
    std::atomic<int> startupRefused_{0};
    std::atomic<int> computationThreads_{0};
    StartupOutcome outcome_;
    bool controlApplied_ = false;
};

}  // namespace vemto
