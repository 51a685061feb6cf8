// Run state shared by the start-up worker, the computations and the interface: the working
// directory, the run log, the status lines and the progress and pause flags.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "runcontrol/run_log.h"

namespace vemto {

struct Model;

// A text of bounded length that the interface reads while a worker writes it.
class SharedText {
public:
    explicit SharedText(std::size_t capacity) : capacity_(capacity) {}
    void set(std::string_view text);
    std::string get() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::size_t capacity_;
};

// The model lock of the desktop program. A computation holds it while it changes the model and
// lets go of it while it waits at a pause point and, when the interface has asked for the model,
// between two outer steps; the interface only ever tries it (it never waits on a computation). A
// run without an interface never takes it.
class ModelLock {
public:
    void lock();
    void unlock();
    bool try_lock();
    bool heldByThisThread() const { return owner_.load() == std::this_thread::get_id(); }

    // The interface asks for the model (paint, export, edit) and withdraws when it is done; while
    // a request stands, yieldToInterface lets go of the lock for the interface.
    void request() { ++requests_; }
    void withdraw();
    bool requested() const { return requests_.load() > 0; }
    // Called by the holder between two steps: when the interface asks, lets go of the lock until the
    // interface withdraws its request (at most 200 ms), then takes it again.
    void yieldToInterface();

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::atomic<int> requests_{0};
    std::mutex waitMutex_;
    std::condition_variable withdrawn_;
};

// A result file that could not be opened or written in full: its name, whether it was opened (a
// write, the close or the rename failed), and the system's error number.
struct WriteFailure {
    std::string file;
    bool opened = false;
    int error = 0;
};

struct RunState {
    // Directory that every file name of the run is resolved against.
    std::filesystem::path dir = ".";
    RunLog log;
    // The file of the case that the reader or writer at work handles (FileAtWork): an end of the
    // process meanwhile is one caused by that file.
    std::string FileAtWork;

    SharedText StatusText{199};     // status text of the views (200 characters with the end)
    SharedText RoutineText{199};    // second status line: the running routine
    SharedText ResultCaption{199};  // caption of the next result write

    // Progress flags of the start-up worker, read by the interface.
    std::atomic<int> StartupStarted{0};
    std::atomic<int> ReadingInput{0};
    std::atomic<int> WritingResults{0};
    std::atomic<int> ComputeBusy{0};  // 0 idle, 1 water flow, 2 sediment
    std::atomic<int> FlowRunning{0};
    std::atomic<int> SedimentBusy{0};
    std::atomic<int> WaterQualityBusy{0};
    std::atomic<int> SlideRunFlag{0};
    std::atomic<int> MpiSplitRun{0};

    // Pause protocol with the interface.
    std::atomic<int> PauseFlag{0};
    std::atomic<int> ExportRequest{0};
    // True when an interface can release a pause point; in a batch run pause points never wait.
    bool interactive = false;
    // The thread of the interface: a pause point reached on it (a grid rebuild of an editor
    // command) never waits, since nobody else could release it.
    std::atomic<std::thread::id> InterfaceThread{};
    // The model lock of the desktop program and the wake-up of the threads waiting at a pause point.
    ModelLock Lock;
    std::mutex PauseMutex;
    std::condition_variable PauseChanged;

    // An end of the process met inside an OpenMP region, carried out once the region is left:
    // 1 while one is pending, and its exit code (the first one recorded).
    std::atomic<int> DeferredEnd{0};
    std::atomic<int> DeferredEndCode{0};
    // The number of a signal (SIGINT, SIGTERM) that asked the run to stop, 0 when none: the water
    // flow ends after the outer step it is in, with its results written.
    std::atomic<int> StopSignal{0};
    // True once the log holds the header line of the residual report ("Iter: ..., Resid: ...");
    // the control reader starts a new log without it.
    bool ResidualHeaderLogged = false;
    // The warning of a case folder that could not be locked (CaseFolderLock::warning), which the
    // control reader puts into the new log after its head; empty when there is none.
    std::string FolderLockWarning;
    // The last result file that could not be opened or written in full (recordWriteFailure).
    WriteFailure LastWriteFailure;

    // Outer iteration counter and simulated time of the flow and sediment loops.
    int Iter = 0;
    double SimTime = 0.0;
    // The level the multi-level driver computes (0 outside it; above 1 a coarse level).
    int CurrentLevel = 0;
    // 1 once a "bedres" result file has been read.
    int BedresInflowFlag = 0;

    // The desktop program's way of carrying out an export that the interface asked for while a
    // computation runs (ExportRequest): it runs `write` on the computation's thread and shows a
    // file that could not be written in a box, and the run goes on. Unset (vemto-batch), the export
    // is written as it is, and a failure ends the process as every failed write does.
    std::function<void(Model&, const std::function<void()>& write)> ExportDuringRun;

    // Called with the text of every warning that logWarning appends to the log (vemto-batch
    // prints it on stderr); unset, the warning goes to the log only.
    std::function<void(std::string_view)> WarningReport;

    std::filesystem::path file(std::string_view name) const { return dir / std::string(name); }
};

// Sets a run flag to a value for the time of a scope and back to 0 when the scope ends, also when
// it ends by an exception (an end of the process). Every busy flag of RunState is set this way.
class FlagDuring {
public:
    FlagDuring(std::atomic<int>& flag, int value) : flag_(flag) { flag_ = value; }
    ~FlagDuring() {
        if (!kept_) flag_ = 0;
    }
    FlagDuring(const FlagDuring&) = delete;
    FlagDuring& operator=(const FlagDuring&) = delete;

    // Leaves the flag at its value when the scope ends: for a failure that the interface must go on
    // seeing.
    void keep() { kept_ = true; }

private:
    std::atomic<int>& flag_;
    bool kept_ = false;
};

// Sets the status text.
void setStatus(Model& m, std::string_view text);

// A pause point: while PauseFlag holds the point's value the worker waits on a condition variable
// (it uses no processor), with the point's text in the status text and the model lock let go.
// Returns at once in a batch run and on the interface thread.
void pausePoint(Model& m, int point, std::string_view text);

// Sets PauseFlag and wakes the workers waiting at a pause point (the interface's commands).
void setPauseFlag(Model& m, int value);

}  // namespace vemto
