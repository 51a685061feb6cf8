#include "app/compute_threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "app/shell.h"
#include "flow/flow_fixture.h"
#include "program/initial_run.h"
#include "model/model.h"
#include "runcontrol/text_file.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "views/recording_canvas.h"
#include "views/text_page.h"
#include "views/view_state.h"
#include "waterquality/components.h"

namespace vemto {
namespace {

std::mutex callsMutex;
std::vector<std::string> calls;

void record(const std::string& what) {
    std::lock_guard g(callsMutex);
    calls.push_back(what);
}

TaskEntryPoints recordingTasks() {
    TaskEntryPoints t = systemTasks();
    t.WaterSolve = [](Model& m) { record("WaterSolve busy=" + std::to_string(m.run.ComputeBusy.load())); };
    t.WaterSolveFast = [](Model&) { record("WaterSolveFast"); };
    t.WaterSolveMultiLevel = [](Model&) { record("WaterSolveMultiLevel"); };
    t.WaterSolveHystat = [](Model&) { record("WaterSolveHystat"); };
    t.morphology_tsc = [](Model& m) {
        record("morphology_tsc busy=" + std::to_string(m.run.ComputeBusy.load()) +
               " sediment=" + std::to_string(m.run.SedimentBusy.load()));
    };
    t.WaterqualityThread = [](Model& m) {
        record("WaterqualityThread wq=" + std::to_string(m.run.WaterQualityBusy.load()));
    };
    t.ReadTimei = [](Model&) {
        record("ReadTimei");
        return 0;
    };
    return t;
}

TEST(ComputeThreads, WaterflowDriverChoice) {
    struct Case {
        int f170, f152, f68;
        double timeStep;
        const char* calls;
    };
    const Case cases[] = {
        {1, 1, 1, 0, "WaterSolveFast|"},
        {0, 2, 1, 0, "WaterSolveMultiLevel|"},
        {0, 0, 0, 0, "WaterSolve busy=1|"},
        {0, 0, 1, 0, "WaterSolveHystat|"},
        {0, 0, 2, 0, ""},
        {0, 0, 3, 0, ""},
        {0, -1, 0, 0, ""},
        {0, 0, 0, 1.0, "ReadTimei|WaterSolve busy=1|"},
    };
    const TaskEntryPoints tasks = recordingTasks();
    for (const Case& t : cases) {
        test::ScratchDir dir;  // a case folder of its own: computations take their folder
        Model m;
        m.run.dir = dir.path();
        m.par.FastSolverFlag = t.f170;
        m.par.NoLevels = t.f152;
        m.par.Hydrostatic = t.f68;
        m.par.TimeStep = t.timeStep;
        test::RecordedWorkers w;
        calls.clear();
        ASSERT_TRUE(StartWaterflowThread(m, tasks, w.services()));
        w.runAll();
        std::string got;
        for (const auto& c : calls) got += c + "|";
        EXPECT_EQ(got, t.calls) << t.f170 << " " << t.f152 << " " << t.f68;
        EXPECT_EQ(m.run.ComputeBusy.load(), 0);
    }
}

TEST(ComputeThreads, TimeSeriesErrorLeavesTheRunUnstartedAndIdle) {
    TaskEntryPoints tasks = recordingTasks();
    tasks.ReadTimei = [](Model&) { return 1; };
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    m.par.TimeStep = 10;
    test::RecordedWorkers w;
    calls.clear();
    // The water-quality worker routine reads "timei" itself (WaterqualityCommand below).
    for (auto start : {StartWaterflowThread, StartSedimentThread}) {
        ASSERT_TRUE(start(m, tasks, w.services()));
        w.runAll();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m.run.ComputeBusy.load(), 0);
    EXPECT_EQ(m.run.SedimentBusy.load(), 0);
    EXPECT_EQ(m.run.WaterQualityBusy.load(), 0);
}

TEST(ComputeThreads, StartersExcludeEachOther) {
    const TaskEntryPoints tasks = recordingTasks();
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    test::RecordedWorkers w;
    // Two quick Waterflow commands: the second finds ComputeBusy claimed before any thread ran.
    EXPECT_TRUE(StartWaterflowThread(m, tasks, w.services()));
    EXPECT_FALSE(StartWaterflowThread(m, tasks, w.services()));
    EXPECT_FALSE(StartSedimentThread(m, tasks, w.services()));
    EXPECT_FALSE(StartWaterqualityThread(m, tasks, w.services()));  // shares the equation arrays
    EXPECT_EQ(w.bodies.size(), 1u);
    calls.clear();
    w.runAll();
    EXPECT_EQ(calls, std::vector<std::string>{"WaterSolve busy=1"});

    // A sediment run refuses Waterflow; a water-quality run refuses both.
    EXPECT_TRUE(StartSedimentThread(m, tasks, w.services()));
    EXPECT_EQ(m.run.ComputeBusy.load(), 2);
    EXPECT_FALSE(StartWaterflowThread(m, tasks, w.services()));
    w.runAll();
    EXPECT_TRUE(StartWaterqualityThread(m, tasks, w.services()));
    EXPECT_FALSE(StartWaterflowThread(m, tasks, w.services()));
    EXPECT_FALSE(StartSedimentThread(m, tasks, w.services()));
    EXPECT_FALSE(StartWaterqualityThread(m, tasks, w.services()));
    calls.clear();
    w.runAll();
    // The worker routine finds the flag free, so that its own test-and-set takes it.
    EXPECT_EQ(calls, std::vector<std::string>{"WaterqualityThread wq=0"});
    EXPECT_EQ(m.run.WaterQualityBusy.load(), 0);
}

// Compute > Waterquality runs the system's worker routine on a small basin: the component run
// starts and the flag ends free; in a transient run an unreadable "timei" leaves the run
// unstarted and the flag free; a second command before the worker runs is refused.
TEST(ComputeThreads, WaterqualityCommandRunsTheWorkerRoutine) {
    const auto started = [](const test::FlowCase& b) {
        return b.dir.read("boogie").find("Started components\n") != std::string::npos;
    };
    for (const double dt : {1e-20, 10.0}) {
        SCOPED_TRACE(dt);
        test::FlowCase b(2, 1, 2, [dt](Parameters& p) {
            p.NoComponents = 1;
            p.TimeStep = dt;
        });
        if (dt > 1.0) b.dir.write("timei", "D x\n");  // a D data set without its time
        test::RecordedWorkers w;
        ASSERT_TRUE(StartWaterqualityThread(b.m, systemTasks(), w.services()));
        EXPECT_FALSE(StartWaterqualityThread(b.m, systemTasks(), w.services()));
        w.runAll();
        EXPECT_TRUE(w.exits.empty());
        EXPECT_EQ(started(b), dt < 1.0);
        EXPECT_EQ(b.m.run.WaterQualityBusy.load(), 0);
    }
}

#if defined(__x86_64__)
// True when the processor reports which register states are in use (XGETBV with ECX = 1).
bool stateInUseReadable() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & 4u) != 0;
}
// Bit 2 of the states in use: the upper halves of the 256-bit vector registers.
bool upperHalvesInUse() {
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4u) != 0;
}
// The state a thread started by `start` sees first, after the creating thread filled the upper
// halves of a vector register.
bool inheritsUpperHalves(const std::function<void(std::function<void()>)>& start) {
    std::atomic<int> seen{-1};
    std::function<void()> body = [&seen] { seen = upperHalvesInUse() ? 1 : 0; };
    std::thread creator([&] {
        asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
        start(std::move(body));
        asm volatile("vzeroupper");
    });
    creator.join();
    for (int k = 0; k < 60000 && seen.load() < 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return seen.load() == 1;
}
#endif

// The program's workers start with the upper halves of the vector registers free, whatever the
// interface thread left in them: else the scalar code of the computation and the maths library
// pay a state transition on every call (a run some 15 % slower).
TEST(ComputeThreads, WorkersStartWithTheUpperVectorHalvesFree) {
#if defined(__x86_64__)
    if (!stateInUseReadable()) GTEST_SKIP() << "the processor does not report the states in use";
    std::thread plain;
    if (!inheritsUpperHalves([&](std::function<void()> body) { plain = std::thread(std::move(body)); })) {
        plain.join();
        GTEST_SKIP() << "a plain thread does not inherit the state here";
    }
    plain.join();
    EXPECT_FALSE(inheritsUpperHalves(systemWorkerServices().startThread));
#else
    GTEST_SKIP() << "x86 only";
#endif
}

TEST(ComputeThreads, F37EndsAWaterflowRunWithMinus7) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    m.par.TransientSediment = 1;
    const TaskEntryPoints tasks = recordingTasks();
    test::RecordedWorkers w;
    calls.clear();
    StartWaterflowThread(m, tasks, w.services());
    w.runAll();
    EXPECT_EQ(w.exits, std::vector<int>{-7});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dir.read("boogie"), "Error in control file: Remove the F 37 data set when computing the water flow only\n");
}

// A computation whose result cannot be written (a folder by the name) ends alone: the report names
// the file and the system's reason, is the status text and a line of "boogie", the busy flags go
// back to 0, and the process goes on. Without a way to report it (the start-up's services) the end
// is the process's, with -3.
TEST(ComputeThreads, AComputationThatCannotWriteItsResultEndsAloneWithTheReport) {
    TaskEntryPoints tasks = recordingTasks();
    const auto writeResult = [](Model& m) {
        m.run.FlowRunning = 1;
        TextFile f(m.run.file("result"));
        f.printf("1\n");
        closeOrEnd(m, f, "result", -3);
    };
    tasks.WaterSolve = writeResult;
    tasks.morphology_tsc = writeResult;
    const std::string report = "Error: cannot write the file 'result': Is a directory";
    for (auto start : {StartWaterflowThread, StartSedimentThread}) {
        test::ScratchDir dir;
        std::filesystem::create_directory(dir.path() / "result");
        Model m;
        m.run.dir = dir.path();
        test::RecordedWorkers w;
        ASSERT_TRUE(start(m, tasks, w.services()));
        w.runAll();
        EXPECT_TRUE(w.exits.empty());
        EXPECT_EQ(w.writeFailures, std::vector<std::string>{report});
        EXPECT_EQ(m.run.StatusText.get(), report);
        EXPECT_NE(dir.read("boogie").find(report + "\n"), std::string::npos) << dir.read("boogie");
        EXPECT_EQ(m.run.ComputeBusy.load(), 0);
        EXPECT_EQ(m.run.SedimentBusy.load(), 0);
        EXPECT_EQ(m.run.FlowRunning.load(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "result"));

        WorkerServices plain = w.services();
        plain.reportWriteFailure = nullptr;
        ASSERT_TRUE(start(m, tasks, plain));
        w.runAll();
        EXPECT_EQ(w.exits, std::vector<int>{-3});
    }
}

// A computation in a case folder that another run holds (here its lock, as vemto-batch holds it)
// does not start: the status and the box say so, no file is touched and every busy flag goes back
// to 0; once the other run has ended, the computation starts. A computation holds the folder
// while it runs.
TEST(ComputeThreads, AComputationInAFolderThatAnotherRunUsesDoesNotStart) {
    const TaskEntryPoints tasks = recordingTasks();
    for (auto start : {StartWaterflowThread, StartSedimentThread, StartWaterqualityThread}) {
        test::ScratchDir dir;
        dir.write("boogie", "the other run's log\n");
        Model m;
        m.run.dir = dir.path();
        m.par.TimeStep = 10.0;  // a transient run would read "timei" first
        calls.clear();
        test::RecordedWorkers w;
        {
            const CaseFolderLock other(dir.path());
            ASSERT_TRUE(other.held());
            ASSERT_TRUE(start(m, tasks, w.services()));
            w.runAll();
        }
        EXPECT_TRUE(calls.empty());
        ASSERT_EQ(w.writeFailures.size(), 1u);
        EXPECT_NE(w.writeFailures[0].find("Error: another run is using the case folder '"), std::string::npos)
            << w.writeFailures[0];
        EXPECT_EQ(m.run.StatusText.get(), w.writeFailures[0]);
        EXPECT_EQ(dir.read("boogie"), "the other run's log\n");
        EXPECT_EQ(m.run.ComputeBusy.load(), 0);
        EXPECT_EQ(m.run.SedimentBusy.load(), 0);
        EXPECT_EQ(m.run.WaterQualityBusy.load(), 0);

        TaskEntryPoints holding = tasks;
        const auto whileRunning = [](Model& mm) { record(CaseFolderLock(mm.run.dir).inUse() ? "held" : "free"); };
        holding.WaterSolve = whileRunning;
        holding.morphology_tsc = whileRunning;
        holding.WaterqualityThread = whileRunning;
        holding.ReadTimei = [](Model&) { return 0; };
        ASSERT_TRUE(start(m, holding, w.services()));
        w.runAll();
        EXPECT_EQ(calls, std::vector<std::string>{"held"});
    }
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

bool waitFor(const std::function<bool()>& test) {
    for (int k = 0; k < 30000 && !test(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return test();
}

// The component run lets a waiting window have the model between two of its passes, as the
// flow drivers do between outer steps.
TEST(ModelLock, ComponentRunLetsGoBetweenItsPasses) {
    test::FlowCase b(2, 1, 2, [](Parameters& p) {
        p.NoComponents = 1;
        p.TimeStep = 10.0;
        p.iterGlobalMax = 4;
    });
    Model& m = b.m;
    std::atomic<bool> holding{false}, done{false};
    m.run.Lock.request();
    std::thread worker([&] {
        std::unique_lock lock(m.run.Lock);
        holding = true;
        SolveComponents(m);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return holding.load(); }));
    bool got = false;
    ASSERT_TRUE(waitFor([&] { return got || (got = m.run.Lock.try_lock()); }));
    EXPECT_FALSE(done.load());  // the window had the model while the run was under way
    m.run.Lock.unlock();
    m.run.Lock.withdraw();
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_NE(b.dir.read("boogie").find("Started components\n"), std::string::npos);
}

// A driver held at pause point 3: the text page shows it, the held worker sleeps, "Go" releases it.
TEST(PauseProtocol, HeldWorkerSleepsUntilGo) {
    TaskEntryPoints tasks = recordingTasks();
    tasks.WaterSolve = [](Model& m) {
        pausePoint(m, 3, "PauseFlag = 3");
        record("released");
    };
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    ViewState v;
    test::ScriptedUi ui;
    std::thread worker;
    WorkerServices s{[&](std::function<void()> body) { worker = std::thread(std::move(body)); }, [](int) {}, {}};
    Shell shell(m, v, ui, s, tasks);
    m.run.interactive = true;
    m.grid.NoCells = 1;  // Compute > Waterflow is refused on a model without cells
    shell.execute(32970);  // Pause > "Before SIMPLE corrections"
    EXPECT_EQ(m.run.PauseFlag.load(), 3);
    calls.clear();
    shell.execute(32785);  // Compute > Waterflow
    ASSERT_TRUE(waitFor([&] { return m.run.StatusText.get() == "PauseFlag = 3"; }));
    RecordingCanvas c(600, 400);
    DrawTextPage(c, m, v);
    EXPECT_NE(c.text().find("text 10 200 0 255 0 \"PauseFlag = 3\""), std::string::npos);

    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(cpuSeconds() - cpu0, 0.05 * wall);  // under 5 % of a core
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m.run.ComputeBusy.load(), 1);
    // The interface can have the model while the worker waits.
    EXPECT_TRUE(m.run.Lock.try_lock());
    m.run.Lock.unlock();

    shell.execute(32973);  // "Go"
    worker.join();
    EXPECT_EQ(calls, std::vector<std::string>{"released"});
    EXPECT_EQ(m.run.StatusText.get(), " Go ");
    EXPECT_EQ(m.run.PauseFlag.load(), 0);
    EXPECT_EQ(m.run.ComputeBusy.load(), 0);
}

// A computation lets the interface have the model between two steps when it asks, and only then.
TEST(ModelLock, HolderLetsGoBetweenStepsWhenAsked) {
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread worker([&] {
        std::unique_lock lock(m.run.Lock);
        while (!stop) {
            ++steps;
            m.run.Lock.yieldToInterface();
        }
    });
    ASSERT_TRUE(waitFor([&] { return steps.load() > 10; }));
    EXPECT_FALSE(m.run.Lock.try_lock());
    m.run.Lock.request();
    bool got = false;
    ASSERT_TRUE(waitFor([&] { return got || (got = m.run.Lock.try_lock()); }));
    EXPECT_TRUE(m.run.Lock.heldByThisThread());
    const int held = steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(steps.load(), held);  // the worker waits while the interface has the model
    m.run.Lock.unlock();
    m.run.Lock.withdraw();
    ASSERT_TRUE(waitFor([&] { return steps.load() > held; }));
    stop = true;
    worker.join();
    EXPECT_FALSE(m.run.Lock.requested());
}

TEST(PauseProtocol, PausePointOnTheInterfaceThreadReturnsAtOnce) {
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    m.run.interactive = true;
    m.run.InterfaceThread = std::this_thread::get_id();
    m.run.PauseFlag = 3;
    pausePoint(m, 3, "PauseFlag = 3");  // would wait forever on a worker
    EXPECT_EQ(m.run.PauseFlag.load(), 3);
}

TEST(PauseProtocol, StepCommandsAndExports) {
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    shell.execute(33022);  // F3
    EXPECT_EQ(m.run.PauseFlag.load(), 100);
    shell.execute(33024);  // F4
    EXPECT_EQ(m.run.PauseFlag.load(), 101);
    EXPECT_EQ(ui.redraws, 2);
    m.par.TransientSediment = 1;
    shell.execute(33022);
    EXPECT_EQ(m.run.PauseFlag.load(), 102);
    shell.execute(33024);
    EXPECT_EQ(m.run.PauseFlag.load(), 103);
    shell.execute(42966);
    EXPECT_EQ(m.run.PauseFlag.load(), 1);
    EXPECT_EQ(ui.redraws, 4);  // the Pause items do not redraw

    // While a flow runs the export waits for its next convergence test; the second replaces the first.
    m.run.ComputeBusy = 1;
    shell.execute(32958);
    shell.execute(32987);
    EXPECT_EQ(m.run.ExportRequest.load(), 4);
    EXPECT_EQ(ui.modelRuns, 0);
    // Idle, the export is written at once under the model lock.
    m.run.ComputeBusy = 0;
    m.run.ExportRequest = 0;
    ui.runModelWork = false;
    shell.execute(32961);
    EXPECT_EQ(ui.modelRuns, 1);
    EXPECT_EQ(m.run.ExportRequest.load(), 0);
}

TEST(Shell, CommandsWithoutHandlerAndTheExitCommands) {
    test::ScratchDir dir;  // a case folder of its own: computations take their folder
    Model m;
    m.run.dir = dir.path();
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    for (int id : {32939, 32930, 32898, 57634, 57603, 57680, 57667, 57669})
        EXPECT_FALSE(shell.hasHandler(id)) << id;
    for (int id : {32771, 32955, 57607, 33098, 32785, 32973}) EXPECT_TRUE(shell.hasHandler(id)) << id;

    // Exit: Cancel keeps the program; "If result files are not being written" waits while they are.
    shell.execute(33118);
    EXPECT_TRUE(w.exits.empty());
    m.run.WritingResults = 1;
    ui.answers = {{1053, {}}, {2, {}}};
    shell.execute(33118);
    EXPECT_TRUE(w.exits.empty());
    EXPECT_EQ(ui.dialogsShown, (std::vector<int>{142, 142, 142}));
    m.run.WritingResults = 0;
    ui.answers = {{1053, {}}};
    shell.execute(33118);
    EXPECT_EQ(w.exits, std::vector<int>{0});
    shell.execute(33098);  // Ctrl+Shift+X
    EXPECT_EQ(w.exits, (std::vector<int>{0, 0}));
}

TEST(Shell, StartupInAnEmptyFolderCreatesControl) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    shell.start();
    // Until the worker has read "control" the mode commands wait; "&Text" does not.
    shell.execute(32771);
    EXPECT_EQ(v.display.DisplayMode, 0);
    shell.execute(32851);
    EXPECT_EQ(v.display.DisplayMode, 3);
    // The worker makes "control" once it holds the case folder.
    EXPECT_FALSE(dir.exists("control"));
    w.runAll();
    EXPECT_EQ(dir.read("control"), "no values given\n");
    EXPECT_TRUE(shell.startupDone());
    EXPECT_EQ(m.run.StartupStarted.load(), 1);
    shell.execute(32771);
    EXPECT_EQ(v.display.DisplayMode, 1);
    // An existing "control" is left alone.
    dir.write("control", "F 2 W\n");
    ensureControlFile(m);
    EXPECT_EQ(dir.read("control"), "F 2 W\n");
}

}  // namespace
}  // namespace vemto
