// The computations that the Compute menu starts on worker threads (water flow, sediments, water
// quality), with the busy flags that keep two of them from sharing the model, and the one way a
// process of the desktop program ends.
#pragma once

#include <functional>
#include <string>
#include <string>

namespace vemto {

struct Model;
struct TaskEntryPoints;

// Ends the process at once with the code: flushes stdout, stderr and the run log, then
// std::_Exit, so that no static destructor runs while worker threads still use the model.
[[noreturn]] void exitProcess(int code);

// How the shell starts and ends things; the tests replace both.
struct WorkerServices {
    // Starts a detached thread running the body.
    std::function<void(std::function<void()>)> startThread;
    // Ends the process with the code (exitProcess in the program).
    std::function<void(int)> exitProcess;
    // Shows the report of a computation that ended because a file could not be written (exit
    // code -3), an input file was refused (-20) or "timei" did not read, while the program goes
    // on; unset, such an end ends the process as any other does.
    std::function<void(const std::string&)> reportWriteFailure;
};

// The program's services: std::thread(...).detach() and exitProcess.
WorkerServices systemWorkerServices();

// The status text and box of a computation that another run keeps out of the case folder.
std::string anotherRunText(const Model& m);

// Runs a computation's body on the calling (worker) thread: holds the model lock while it runs,
// ends the process through the services when the body ends the process, and reports any other
// exception in the status text and the log. A file that could not be written (an end with -3)
// or an input file that the reading door refused (a byte that is not text, -20) ends only the
// computation when the services can report it: the report names the file and the system's reason
// (writeFailureReport, else the failure's line in "boogie"), is the status text, and the window,
// the model and the editor's work stay. The warnings the body gives (logWarning: a table skipped,
// an input passed over) are shown through the same report, one box each, once the body ends.
void runWorkerBody(Model& m, const WorkerServices& s, const std::function<void()>& body);

// Each computation holds the case folder (CaseFolderLock) while it runs; when another run holds it,
// the computation does not start and says so (status and reportWriteFailure).
// Compute > Waterflow. The starter claims ComputeBusy (0 -> 1) before the thread starts, so two
// quick commands cannot both start a run, and refuses while a water-quality run works on the shared
// equation arrays. The worker reads "timei" in a transient run (an error ends it with ComputeBusy
// back at 0, its reason in a box through reportWriteFailure), ends the process with -7 when F 37
// is set, and runs the driver that F 170, F 152 and F 68 choose (none for other F 68 values); a
// run that stopped without a solution ends with the status it stopped with ("Solution diverged  ",
// ...). Returns true when a thread was started.
bool StartWaterflowThread(Model& m, const TaskEntryPoints& t, const WorkerServices& s);
// Compute > Sediments: claims ComputeBusy (0 -> 2) and runs the sediment time loop with
// SedimentBusy 1; refused while anything else computes.
bool StartSedimentThread(Model& m, const TaskEntryPoints& t, const WorkerServices& s);
// Compute > Waterquality: claims WaterQualityBusy (0 -> 1), so that a second command is refused
// until the worker runs; refused while a flow or sediment run works (ComputeBusy not 0), since both
// use the equation arrays. The worker, holding the model lock, hands the flag to the
// water-quality worker routine (WaterqualityThread), which takes it again itself.
bool StartWaterqualityThread(Model& m, const TaskEntryPoints& t, const WorkerServices& s);

}  // namespace vemto
