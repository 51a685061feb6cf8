/*
 * Tests of InitialRun, which runs the tasks named by the letters of Parameters::RunChoice on a
 * model through a TaskEntryPoints table, and of the worker InitialRunThread with batchExitCode.
 * Every entry of the table is replaced by one that appends its name to `calls`. The replacement
 * kread copies `g_params` into `m.par`, so each run starts from the parameters the test set. Each
 * test then checks the order of calls, the StartupEnd, the end code, the status text, the lines of
 * the "boogie" log and whether the busy flags of RunState are clear.
 */
#include "program/initial_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "runcontrol/thread_count.h"

#include "support/test_support.h"

namespace vemto {
namespace {

// The tasks record their names; what the reader would read is set by the test before the run.
std::vector<std::string>* g_calls = nullptr;
// Copied into m.par by the recording kread at every run; a test that changes parameters changes
// this, not m.par.
Parameters g_params;
// The value the recording Unstructure returns; -50000 ends the run with code -1.
int g_unstructure = 1;
// The value the recording ReadUnstructure returns: a negative code stops the run after U, while 0
// or more lets it go on.
int g_readUnstructure = 0;
// The value the recording ReadTimei returns; a non-zero code such as 3 makes the run return early.
int g_readTimei = 0;
// The value the recording InitializeArrays returns; -1 is taken as a failed allocation and no
// letter runs.
double g_arrays = 0.0;
// The MpiSplitRun that ReadUnstructure saw when it ran; it stays at -1 when U did not run.
int g_mpiSplitSeenByU = -1;

// g_calls points at the fixture's vector only between SetUp and TearDown, so every task must run
// inside a test.
void rec(const char* name) { g_calls->push_back(name); }

// REC serves the tasks that return nothing and RECI the ones that return an int, and RECI always
// returns 0. The entries written out after the macros also check flags, give back a chosen code or
// feed in parameters.
TaskEntryPoints recordingTasks() {
    TaskEntryPoints t{};
#define REC(fn) t.fn = [](Model&) { rec(#fn); }
#define RECI(fn) t.fn = [](Model&) { rec(#fn); return 0; }
    REC(WriteKoosurfMpi); REC(ReadAlldata); REC(SolveComponents); REC(SlideMovement);
    RECI(WriteCompres); RECI(WriteCon2res); REC(Groundwater); RECI(WriteUnstruc); REC(concRijn);
    REC(WriteAlldata); REC(BedRoughnessFromGeodata); REC(ShallowWaterSolve); REC(InitWaterFlow);
    REC(ComputeElasticStresses); REC(SandSlide); RECI(readres); REC(morphology_tsc);
    REC(SetActiveCellRange); REC(WaterSolveNew); REC(WaterSolveFast); REC(WaterSolveMultiLevel);
    REC(WaterSolveHystat); REC(WaterSolve2D); REC(ReadKoosurf);
#undef REC
#undef RECI
    // While the flow driver runs, both FlowRunning and ComputeBusy must be 1. InitialRunTest
    // checks that both are 0 again after the run.
    t.WaterSolve = [](Model& m) {
        rec("WaterSolve");
        EXPECT_EQ(m.run.FlowRunning.load(), 1);
        EXPECT_EQ(m.run.ComputeBusy.load(), 1);
    };
    // Results written by letter M carry the caption "Written from initial", and WritingResults is
    // set for as long as they are written.
    t.WriteResultFiles = [](Model& m) {
        rec("WriteResultFiles");
        EXPECT_EQ(m.run.WritingResults.load(), 1);
        EXPECT_EQ(m.run.ResultCaption.get(), "Written from initial");
    };
    t.ReadFracres = [](Model&) { rec("ReadFracres"); return 0; };
    // Records MpiSplitRun at the moment U runs, so a later A in the row shows whether the split
    // run was set before any letter ran.
    t.ReadUnstructure = [](Model& m) {
        rec("ReadUnstructure");
        g_mpiSplitSeenByU = m.run.MpiSplitRun;
        return g_readUnstructure;
    };
    t.bedinter = [](Model&) { rec("bedinter"); return 0; };
    t.Unstructure = [](Model&) { rec("Unstructure"); return g_unstructure; };
    t.ReadTimei = [](Model&) { rec("ReadTimei"); return g_readTimei; };
    // Only the parameters are replaced; bc, grid and sed keep what the test put into the model.
    t.kread = [](Model& m) { m.par = g_params; };
    // No arrays are allocated; the run sees success or failure only through this value.
    t.InitializeArrays = [](Model&) { return g_arrays; };
    return t;
}

class InitialRunTest : public ::testing::Test {
protected:
    // Resets every global so that no value from an earlier test reaches a run. One cell is enough
    // for the letters that compute to pass the grid check, and the tests of an empty grid set
    // NoCells to 0 themselves.
    void SetUp() override {
        g_calls = &calls;
        g_params = Parameters{};
        g_unstructure = 1;
        g_readUnstructure = 0;
        g_readTimei = 0;
        g_arrays = 0.0;
        g_mpiSplitSeenByU = -1;
        m.run.dir = dir.path();
        m.grid.NoCells = 1;  // the recording tasks compute on a model that has a grid
    }
    // After this, a call to rec would have no vector to write to.
    void TearDown() override { g_calls = nullptr; }

    // Spaces fill the row first, then at most 20 letters are copied. Every test puts a space at
    // index 0, and only indices 0 to 9 are read, as OnlyTheFirstTenPositionsRun shows.
    static void choose(const std::string& letters) {
        g_params.RunChoice.fill(' ');
        for (std::size_t i = 0; i < letters.size() && i < 20; ++i) g_params.RunChoice[i] = letters[i];
    }
    // endCodeOf gives the code when the run ended the process (X, a refusal, a stop signal) and
    // nullopt when InitialRun returned; `end` then holds how it returned.
    std::optional<int> run() {
        return test::endCodeOf(m, [this](Model& mm) { end = InitialRun(mm, recordingTasks()); });
    }

    test::ScratchDir dir;
    Model m;
    std::vector<std::string> calls;
    StartupEnd end = StartupEnd::Finished;
};

using Calls = std::vector<std::string>;

// With RunPasses 3, U reads the grid once and W and M run three times after it. SetActiveCellRange
// always comes before the driver.
TEST_F(InitialRunTest, GridIsReadOnceAndTheRestRunsEveryPass) {
    choose(" UWM");
    g_params.RunPasses = 3;
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::Finished);
    const Calls wm = {"SetActiveCellRange", "WaterSolve", "WriteResultFiles"};
    Calls expected = {"ReadUnstructure"};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), wm.begin(), wm.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(m.run.StatusText.get(), " Initial run finished       ");
    EXPECT_EQ(m.run.StartupStarted.load(), 1);
    EXPECT_EQ(m.run.ReadingInput.load(), 0);
    EXPECT_EQ(m.run.WritingResults.load(), 0);
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
    EXPECT_EQ(m.run.ComputeBusy.load(), 0);
}

// P, Q, T, Z, the lower-case w, 9, the space and the point start nothing. H is at index 9 and
// runs, while J at index 10 is past the end of the row.
TEST_F(InitialRunTest, OnlyTheFirstTenPositionsRun) {
    choose(" PQTZw9 .HJ");  // H at position 9 runs, J at position 10 never does
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(calls, (Calls{"WriteUnstruc"}));
}

// Default parameters give no letter that starts a task, and the status still reports a finished
// run.
TEST_F(InitialRunTest, NoRunChoiceRunsNothing) {
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m.run.StatusText.get(), " Initial run finished       ");
}

// A is the third character yet ReadUnstructure already sees MpiSplitRun 1. The second run, without
// A, shows that the flag goes back to 0 and does not carry over.
TEST_F(InitialRunTest, LetterAAnywhereSetsTheSplitRunBeforeAnyLetter) {
    choose(" UA");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(g_mpiSplitSeenByU, 1);
    EXPECT_EQ(calls, (Calls{"ReadUnstructure", "WriteKoosurfMpi"}));
    calls.clear();
    choose(" U");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(g_mpiSplitSeenByU, 0);
}

// Each case has one letter after the leading space. Y starts two tasks, ReadKoosurf followed by
// Unstructure.
TEST_F(InitialRunTest, EveryLetterStartsItsTask) {
    struct Case {
        const char* letters;
        Calls calls;
    };
    const Case cases[] = {
        {" B", {"ReadAlldata"}},
        {" C", {"SolveComponents"}},
        {" D", {"SlideMovement"}},
        {" E", {"WriteCompres"}},
        {" F", {"WriteCon2res"}},
        {" G", {}},  // groundwater only with its mode 1
        {" I", {"concRijn"}},
        {" K", {"BedRoughnessFromGeodata"}},
        {" L", {"ShallowWaterSolve"}},
        {" N", {}},  // no stress computation chosen
        {" O", {"ReadFracres"}},
        {" R", {"readres"}},
        {" S", {"morphology_tsc"}},
        {" V", {"bedinter"}},
        {" Y", {"ReadKoosurf", "Unstructure"}},
    };
    // calls is cleared for each case, so the comparison covers only the tasks of that letter.
    for (const auto& c : cases) {
        calls.clear();
        choose(c.letters);
        EXPECT_EQ(run(), std::nullopt) << c.letters;
        EXPECT_EQ(calls, c.calls) << c.letters;
    }
}

// G runs Groundwater only in mode 1. N runs InitWaterFlow followed by the stress task of flag 1 or
// 2, and nothing for flag 3.
TEST_F(InitialRunTest, OptionsOfLettersGAndN) {
    struct Case {
        int groundwater, stress;
        const char* letters;
        Calls calls;
    };
    const Case cases[] = {
        {1, 0, " G", {"Groundwater"}},
        {2, 0, " G", {}},
        {0, 1, " N", {"InitWaterFlow", "ComputeElasticStresses"}},
        {0, 2, " N", {"InitWaterFlow", "SandSlide"}},
        {0, 3, " N", {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        // The parameters are reset for each case so that only the two options differ from the
        // defaults.
        g_params = Parameters{};
        g_params.GroundwaterMode = c.groundwater;
        g_params.ElasticStressFlag = c.stress;
        choose(c.letters);
        EXPECT_EQ(run(), std::nullopt);
        EXPECT_EQ(calls, c.calls) << c.letters << " " << c.groundwater << " " << c.stress;
    }
}

// On a model without a grid, G and N are refused only where they would compute on it (G with
// its groundwater mode 1, N with a stress computation chosen); otherwise G still reads "timei" in
// a transient run and both do nothing else.
TEST_F(InitialRunTest, LettersGAndNNeedAGridOnlyWhereTheyCompute) {
    struct Case {
        int groundwater, stress;
        const char* letters;
        bool refused;
        Calls calls;
    };
    const Case cases[] = {
        {0, 0, " GM", false, {"ReadTimei", "WriteResultFiles"}},
        {2, 0, " GM", false, {"ReadTimei", "WriteResultFiles"}},
        {1, 0, " GM", true, {}},
        {0, 0, " NM", false, {"WriteResultFiles"}},
        {0, 3, " NM", false, {"WriteResultFiles"}},
        {0, 1, " NM", true, {}},
        {0, 2, " NM", true, {}},
    };
    // An empty grid for every case; the refusal depends on the option, not on the letter.
    m.grid.NoCells = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.letters << " groundwater " << c.groundwater << " stress " << c.stress);
        calls.clear();
        // The log is removed for each case, so the search for "needs a grid" sees only that case's
        // lines.
        std::filesystem::remove(dir.path() / "boogie");
        g_params = Parameters{};
        // A time step of 10 makes the run transient, which is why G reads "timei" even in the
        // modes where it computes nothing.
        g_params.TimeStep = 10.0;
        g_params.GroundwaterMode = c.groundwater;
        g_params.ElasticStressFlag = c.stress;
        choose(c.letters);
        EXPECT_EQ(run(), std::nullopt);
        // A refused letter returns before ReadTimei and before the M that follows it.
        EXPECT_EQ(end, c.refused ? StartupEnd::ReturnedEarly : StartupEnd::Finished);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(dir.read("boogie").find("needs a grid") != std::string::npos, c.refused);
    }
}

// Letter O: without "fracres" (the reader's 2; it has read "compres" and "con2res" and set the
// status) the run logs it and goes on; a "fracres" column outside the grid (88) stops it.
TEST_F(InitialRunTest, LetterOGoesOnWithoutFracresAndStopsOnAColumnOutsideTheGrid) {
    struct Case {
        int code;
        StartupEnd end;
        Calls calls;
        const char* log;
    };
    const Case cases[] = {
        {0, StartupEnd::Finished, {"ReadFracres", "WriteResultFiles"}, ""},
        {2, StartupEnd::Finished, {"ReadFracres", "WriteResultFiles"},
         "Warning: task letter O found no fracres file; the bed fractions are those of the N data sets\n"},
        {88, StartupEnd::ReturnedEarly, {"ReadFracres"}, ""},
    };
    // Static, so that the capture-free ReadFracres below reads the code of the current case.
    static int code = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        calls.clear();
        std::filesystem::remove(dir.path() / "boogie");
        std::vector<std::string> warnings;
        // Warnings reach this callback as well as the log; only code 2 gives one.
        m.run.WarningReport = [&](std::string_view w) { warnings.emplace_back(w); };
        code = c.code;
        choose(" OM");
        EXPECT_EQ(test::endCodeOf(m, [this](Model& mm) {
                      TaskEntryPoints t = recordingTasks();
                      t.ReadFracres = [](Model&) {
                          rec("ReadFracres");
                          return code;
                      };
                      end = InitialRun(mm, t);
                  }),
                  std::nullopt);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(dir.read("boogie"), c.log);
        // In all three cases ReadingInput is clear afterwards, including code 88, where the run
        // returns without reaching M.
        EXPECT_EQ(warnings.size(), c.code == 2 ? 1u : 0u);
        EXPECT_EQ(m.run.ReadingInput.load(), 0);
    }
}

// With a time step of 2, C, G, S and W each call ReadTimei before their own task.
TEST_F(InitialRunTest, TransientTasksReadTheTimeSeriesFirst) {
    for (const char* letter : {" C", " G", " S", " W"}) {
        calls.clear();
        g_params = Parameters{};
        g_params.TimeStep = 2.0;
        choose(letter);
        EXPECT_EQ(run(), std::nullopt);
        ASSERT_FALSE(calls.empty()) << letter;
        EXPECT_EQ(calls.front(), "ReadTimei") << letter;
    }
    // A time step of exactly 1e-8 is steady.
    calls.clear();
    // g_params is not reset here; 1e-8 is the largest step that still counts as steady, so W runs
    // without ReadTimei.
    g_params.TimeStep = 1e-8;
    choose(" W");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(calls, (Calls{"SetActiveCellRange", "WaterSolve"}));
}

// The first M runs; the failed read at W returns at once, so W's driver and the second M never
// run, and the status is left as it was.
TEST_F(InitialRunTest, AFailedTimeSeriesReadReturnsAtOnce) {
    g_params.TimeStep = 2.0;
    g_readTimei = 3;
    choose(" MWM");
    m.run.StatusText.set("unchanged");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::ReturnedEarly);
    EXPECT_EQ(calls, (Calls{"WriteResultFiles", "ReadTimei"}));
    EXPECT_EQ(m.run.StatusText.get(), "unchanged");
}

// The case table fixes the order of choice. WaterSolveNewFlag decides only at 1 (2 gives
// WaterSolve). FastSolverFlag comes next, then NoLevels 2, which wins over Hydrostatic 1.
// Hydrostatic 1 and 3 choose their drivers when NoLevels is 0. Hydrostatic 2, and any NoLevels of
// -1, run no driver at all.
TEST_F(InitialRunTest, WaterFlowDriverChoice) {
    struct Case {
        int newFlag, fast, hydrostatic, levels;
        const char* driver;  // nullptr: no driver
    };
    const Case cases[] = {
        {1, 1, 1, 1, "WaterSolveNew"},
        {0, 1, 1, 1, "WaterSolveFast"},
        {0, 0, 0, 0, "WaterSolve"},
        {0, 0, 0, 2, "WaterSolveMultiLevel"},
        {0, 0, 1, 2, "WaterSolveMultiLevel"},
        {0, 0, 1, 0, "WaterSolveHystat"},
        {0, 0, 3, 0, "WaterSolve2D"},
        {0, 0, 2, 0, nullptr},
        {0, 0, 4, -1, nullptr},
        {0, 0, 0, -1, nullptr},
        {2, 0, 0, 0, "WaterSolve"},
    };
    for (const auto& c : cases) {
        calls.clear();
        g_params = Parameters{};
        g_params.WaterSolveNewFlag = c.newFlag;
        g_params.FastSolverFlag = c.fast;
        g_params.Hydrostatic = c.hydrostatic;
        g_params.NoLevels = c.levels;
        choose(" W");
        EXPECT_EQ(run(), std::nullopt);
        // SetActiveCellRange runs even when no driver is chosen.
        Calls expected = {"SetActiveCellRange"};
        if (c.driver) expected.push_back(c.driver);
        EXPECT_EQ(calls, expected) << c.newFlag << c.fast << c.hydrostatic << c.levels;
        EXPECT_EQ(m.run.FlowRunning.load(), 0);
        EXPECT_EQ(m.run.ComputeBusy.load(), 0);
    }
}

// SlideSwitch 1 in the parameters turns into the run's SlideRunFlag.
TEST_F(InitialRunTest, SlideSwitchMarksTheSlideRun) {
    g_params.SlideSwitch = 1;
    choose(" W");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(m.run.SlideRunFlag.load(), 1);
}

// TransientSediment 1 with W ends the process with -5 before any task, even SetActiveCellRange, so
// X never runs. The value -1 ends it with -7 and a different message.
TEST_F(InitialRunTest, WaterFlowRefusesTransientSediment) {
    g_params.TransientSediment = 1;
    choose(" WX");
    EXPECT_EQ(run(), -5);
    EXPECT_EQ(dir.read("boogie"),
              "Error in control file. The F 37 data set should not be used\n"
              "when computing only water flow (F 2 W)\n\n");
    EXPECT_TRUE(calls.empty());

    calls.clear();
    g_params.TransientSediment = -1;
    std::filesystem::remove(dir.path() / "boogie");
    EXPECT_EQ(run(), -7);
    EXPECT_EQ(dir.read("boogie"),
              "Error in control file: Remove the F 37 data set when computing the water flow only\n");
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
}

// X ends the process with code 0, so the M after it never runs.
TEST_F(InitialRunTest, LetterXEndsTheProcess) {
    choose(" MXM");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(calls, (Calls{"WriteResultFiles"}));
}

// Each negative code of the grid read gives its own status text and a return right after U.
// ReadingInput stays 1 in these cases, and the M never runs.
TEST_F(InitialRunTest, GridReadFailuresSetTheStatusAndReturn) {
    struct Case {
        int code;
        const char* status;
    };
    const Case cases[] = {
        {-58, " Error in x or y values in koomin file       "},
        {-54, " Error on 2nd integer, G 1 data set "},
        {-55, " Error on 1st integer, G 1 data set "},
        {-1, " Error reading unstruc file  "},
    };
    for (const auto& c : cases) {
        calls.clear();
        g_readUnstructure = c.code;
        choose(" UM");
        EXPECT_EQ(run(), std::nullopt);
        EXPECT_EQ(end, StartupEnd::ReturnedEarly);
        EXPECT_EQ(m.run.StatusText.get(), c.status);
        EXPECT_EQ(m.run.ReadingInput.load(), 1);
        EXPECT_EQ(calls, (Calls{"ReadUnstructure"}));
    }
    // A code of 0 or more goes on.
    calls.clear();
    // The row is still " UM"; with code 1 the M runs and ReadingInput is cleared.
    g_readUnstructure = 1;
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::Finished);
    EXPECT_EQ(m.run.ReadingInput.load(), 0);
}

TEST_F(InitialRunTest, NoComputationRunsWhenTheGridFileWasMissing) {
    // Code 1 (no "unstruc") goes on to the letters that need no grid; a computation is refused.
    g_readUnstructure = 1;
    // Code 1 with no cells: U and M run, and the computing letter at index 3 is refused and named
    // in the log.
    m.grid.NoCells = 0;
    for (const char* letters : {" UMC", " UMD", " UMI", " UML", " UMS", " UMW"}) {
        calls.clear();
        choose(letters);
        EXPECT_EQ(run(), std::nullopt);
        EXPECT_EQ(end, StartupEnd::ReturnedEarly) << letters;
        EXPECT_EQ(calls, (Calls{"ReadUnstructure", "WriteResultFiles"})) << letters;
        EXPECT_EQ(m.run.StatusText.get(), " No grid: unstruc file not read  ");
        EXPECT_EQ(dir.read("boogie"), format("Error: task letter %c needs a grid, but the unstruc file was not read "
                                             "and there is no grid\n\n",
                                             letters[3]));
        std::filesystem::remove(dir.path() / "boogie");
    }
    // A grid made by a later letter may be computed on.
    calls.clear();
    // ReadKoosurf makes ten cells, so the grid check before W passes even though the grid file was
    // not read.
    choose(" UYW");
    EXPECT_EQ(test::endCodeOf(m, [this](Model& mm) {
                  TaskEntryPoints t = recordingTasks();
                  t.ReadKoosurf = [](Model& m2) {
                      rec("ReadKoosurf");
                      m2.grid.NoCells = 10;
                  };
                  end = InitialRun(mm, t);
              }),
              std::nullopt);
    EXPECT_EQ(end, StartupEnd::Finished);
    EXPECT_EQ(calls, (Calls{"ReadUnstructure", "ReadKoosurf", "Unstructure", "SetActiveCellRange", "WaterSolve"}));
}

TEST_F(InitialRunTest, AComputationBeforeTheGridLetterReturnsEarlyAndNamesTheLetter) {
    // On an empty model a computing letter before U, Y or B is refused; "F 2 WU" used to compute
    // on nothing and log a converged run.
    m.grid.NoCells = 0;
    // The letter named is the one just before the grid letter. For " MLU" that is L, and the M
    // before it still writes its results.
    for (const std::string letters : {" WU", " SY", " CB", " MLU"}) {
        calls.clear();
        choose(letters);
        const char letter = letters[letters.size() - 2];
        EXPECT_EQ(run(), std::nullopt) << letters;
        EXPECT_EQ(end, StartupEnd::ReturnedEarly) << letters;
        EXPECT_EQ(m.run.StatusText.get(), format(" No grid for task letter %c  ", letter)) << letters;
        EXPECT_NE(dir.read("boogie").find(format("Error: task letter %c (", letter)), std::string::npos) << letters;
        EXPECT_EQ(calls, letters == " MLU" ? Calls{"WriteResultFiles"} : Calls{}) << letters;
        std::filesystem::remove(dir.path() / "boogie");
    }
    // A model that has its grid already computes.
    m.grid.NoCells = 4;
    calls.clear();
    choose(" W");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::Finished);
    EXPECT_EQ(calls, (Calls{"SetActiveCellRange", "WaterSolve"}));
}

// Three spaces start no task; the hint goes only to WarningReport, and no log file is created.
TEST_F(InitialRunTest, AnEmptyTaskRowGivesAHintButNoLogLine) {
    std::vector<std::string> warnings;
    m.run.WarningReport = [&](std::string_view w) { warnings.emplace_back(w); };
    choose("   ");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::Finished);
    const std::string warning = "Warning: no task was given: F 2 is missing or has no task letter\n";
    EXPECT_EQ(warnings, std::vector<std::string>{warning});
    EXPECT_FALSE(dir.exists("boogie"));
}

// A signal that came while a letter without a time loop ran (here the stand-in of K raises the
// stop request as the signal handler of vemto-batch does) ends the run before the next letter,
// with 128 plus the signal's number; the letters before it have run, none after it does.
TEST_F(InitialRunTest, AStopRequestEndsTheRunBeforeTheNextLetter) {
    // SIGINT and SIGTERM give 130 and 143 here. M and K run, the request raised inside K stops the
    // run before J, and X is never reached.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        calls.clear();
        std::filesystem::remove(dir.path() / "boogie");
        m.run.StopSignal.store(0);
        TaskEntryPoints t = recordingTasks();
        // Static, so the capture-free K task reads the signal of the current case.
        static int raised = 0;
        raised = signal;
        t.BedRoughnessFromGeodata = [](Model& mm) {
            rec("BedRoughnessFromGeodata");
            mm.run.StopSignal.store(raised);
        };
        choose(" MKJX");
        const std::optional<int> code = test::endCodeOf(m, [&](Model& mm) { end = InitialRun(mm, t); });
        EXPECT_EQ(code, 128 + signal);
        EXPECT_EQ(calls, (Calls{"WriteResultFiles", "BedRoughnessFromGeodata"}));
        EXPECT_EQ(dir.read("boogie"), "Stopped by the user before task letter J\n");
    }
    // A request that is there before the first letter runs none.
    calls.clear();
    // A request that is already set before the run starts means no letter runs, not even U.
    m.run.StopSignal.store(SIGINT);
    choose(" UM");
    EXPECT_EQ(run(), 130);
    EXPECT_TRUE(calls.empty());
    // One that comes while the last letter runs still ends the run, after that letter.
    calls.clear();
    std::filesystem::remove(dir.path() / "boogie");
    m.run.StopSignal.store(0);
    TaskEntryPoints t = recordingTasks();
    t.BedRoughnessFromGeodata = [](Model& mm) {
        rec("BedRoughnessFromGeodata");
        mm.run.StopSignal.store(SIGTERM);
    };
    // K is the last letter, and the request it raises still ends the process, with a log line that
    // names the letter after which it stopped.
    choose(" MK");
    EXPECT_EQ(test::endCodeOf(m, [&](Model& mm) { end = InitialRun(mm, t); }), 143);
    EXPECT_EQ(calls, (Calls{"WriteResultFiles", "BedRoughnessFromGeodata"}));
    EXPECT_EQ(dir.read("boogie"), "Stopped by the user after task letter K\n");
}

// The grid build runs out of room and the run ends with -1 before W.
TEST_F(InitialRunTest, AGridBuildThatRanOutOfRoomEndsTheRun) {
    g_unstructure = -50000;
    choose(" YW");
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(calls, (Calls{"ReadKoosurf", "Unstructure"}));
}

// The allocation check comes before the first letter; the run returns with its own log lines and
// status.
TEST_F(InitialRunTest, AllocationFailureReturnsWithoutRunningLetters) {
    g_arrays = -1.0;
    choose(" W");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::ReturnedEarly);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dir.read("boogie"),
              "Error in allocation of arrays. The array size is probably\n"
              "larger than what is available of memory on your computer\n\n");
    EXPECT_EQ(m.run.StatusText.get(), " Error in array allocation       ");
}

// Sediment inflow given both in "timei" (TimeiActive 1) and in M data sets is checked after the
// letters. M has already written and the status reads finished when the process ends with -6.
TEST_F(InitialRunTest, SedimentInflowFromBothSourcesIsRefusedAfterTheTasks) {
    g_params.TransientSediment = 1;
    g_params.NoMDataSets = 2;
    choose(" M");
    m.bc.TimeiActive = 1;  // what a successful read of "timei" leaves
    EXPECT_EQ(run(), -6);
    EXPECT_EQ(calls, (Calls{"WriteResultFiles"}));
    EXPECT_EQ(m.run.StatusText.get(), " Initial run finished       ");
    EXPECT_EQ(dir.read("boogie"),
              "Error: Sediment inflow can not be specified in both the timei file and\n"
              "on the M data sets in the control file\n\n");
}

TEST_F(InitialRunTest, LetterICopiesTheConcentrationsOfATransientRun) {
    g_params.TransientSediment = 1;
    g_params.NoSizes = 2;
    choose(" I");
    m.grid.NoCells = 3;
    ASSERT_TRUE(m.sed.Cconc.allocate(0, 2, 0, 4));
    ASSERT_TRUE(m.sed.Cconc_old.allocate(0, 2, 0, 4));
    for (int s = 0; s <= 2; ++s)
        for (int c = 0; c <= 4; ++c) m.sed.Cconc(s, c) = 10 * s + c;
    EXPECT_EQ(run(), std::nullopt);
    for (int s = 0; s <= 2; ++s)
        for (int c = 0; c <= 4; ++c) {
            const bool copied = s >= 1 && c >= 1 && c <= 3;
            EXPECT_EQ(m.sed.Cconc_old(s, c), copied ? 10 * s + c : 0) << s << " " << c;
        }
}

TEST_F(InitialRunTest, BusyFlagsAreClearedWhenALetterEndsTheProcess) {
    // Every task ends the process; the busy flag of its letter is set while it runs.
    TaskEntryPoints t = recordingTasks();
    // A pointer to the RunState flag that a case checks; it is static so the capture-free tasks
    // can read it, and null means no check.
    static std::atomic<int> RunState::*g_flag = nullptr;
    static int g_seen = -1;
    auto endsTheProcess = [](Model& mm) {
        if (g_flag) g_seen = (mm.run.*g_flag).load();
        endProcess(mm, -9);
    };
    // A chained assignment that gives the same ending task to four entries; the int-returning
    // entries get their own lambda below.
    t.SolveComponents = t.WriteResultFiles = t.morphology_tsc = t.WaterSolve = endsTheProcess;
    t.readres = t.WriteCompres = t.WriteCon2res = t.WriteUnstruc = [](Model& mm) -> int {
        if (g_flag) g_seen = (mm.run.*g_flag).load();
        endProcess(mm, -9);
    };
    // The read tasks always report ReadingInput, whatever g_flag points at.
    t.ReadFracres = t.ReadUnstructure = [](Model& mm) -> int {
        g_seen = mm.run.ReadingInput.load();
        endProcess(mm, -9);
    };
    struct Case {
        const char* letters;
        std::atomic<int> RunState::*flag;
        int value;
    };
    // S sets ComputeBusy to 2 while it runs and W sets it to 1, so a flag can carry a value other
    // than 1. After every -9 ending, all six flags must be 0.
    const Case cases[] = {
        {" C", &RunState::WaterQualityBusy, 1}, {" E", &RunState::WritingResults, 1},
        {" F", &RunState::WritingResults, 1},   {" H", &RunState::WritingResults, 1},
        {" M", &RunState::WritingResults, 1},   {" O", &RunState::ReadingInput, 1},
        {" R", &RunState::ReadingInput, 1},     {" S", &RunState::SedimentBusy, 1},
        {" S", &RunState::ComputeBusy, 2},      {" U", &RunState::ReadingInput, 1},
        {" W", &RunState::FlowRunning, 1},      {" W", &RunState::ComputeBusy, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letters) + " " + std::to_string(c.value));
        g_flag = c.flag;
        g_seen = -1;
        choose(c.letters);
        EXPECT_EQ(test::endCodeOf(m, [&](Model& mm) { InitialRun(mm, t); }), -9);
        EXPECT_EQ(g_seen, c.value);
        const RunState& r = m.run;
        for (const std::atomic<int>* f : {&r.ReadingInput, &r.WritingResults, &r.ComputeBusy, &r.FlowRunning,
                                          &r.SedimentBusy, &r.WaterQualityBusy})
            EXPECT_EQ(f->load(), 0);
    }
    // The failed read below goes through recordingTasks, which returns g_readUnstructure, and does
    // not use the ending tasks of t.
    g_flag = nullptr;
    // A grid read that fails without ending the process still leaves ReadingInput at 1.
    g_readUnstructure = -1;
    choose(" U");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(end, StartupEnd::ReturnedEarly);
    EXPECT_EQ(m.run.ReadingInput.load(), 1);
}

// Runs the start-up worker on a thread of its own, as vemto-batch does.
StartupOutcome runOnWorkerThread(Model& m, const TaskEntryPoints& t) {
    // The worker fills `outcome`; join makes sure it is complete before it is returned.
    StartupOutcome outcome;
    std::thread worker(InitialRunThread, &m, &outcome, &t);
    worker.join();
    return outcome;
}

TEST_F(InitialRunTest, AnUnexpectedErrorStopsTheRunWithALogLine) {
    struct Case {
        void (*thrower)();
        std::string what;
    };
    // bad_alloc is reported as "out of memory" and a thrown int as "an exception of unknown type";
    // the other exceptions report their what().
    const Case cases[] = {
        {[] { throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= this->size() (which is 7)"); },
         "vector::_M_range_check: __n (which is 7) >= this->size() (which is 7)"},
        {[] { throw std::bad_alloc(); }, "out of memory"},
        {[] { throw std::filesystem::filesystem_error("cannot read", std::make_error_code(std::errc::io_error)); },
         std::filesystem::filesystem_error("cannot read", std::make_error_code(std::errc::io_error)).what()},
        {[] { throw 42; }, "an exception of unknown type"},
    };
    // Static, so the capture-free ReadUnstructure reaches the thrower of the current case.
    static void (*g_thrower)() = nullptr;
    TaskEntryPoints t = recordingTasks();
    t.ReadUnstructure = [](Model&) -> int {
        g_thrower();
        return 0;
    };
    choose(" UM");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_thrower = c.thrower;
        calls.clear();
        // The error line is added after the lines already in the log, and the log is closed
        // afterwards.
        dir.write("boogie", "Earlier lines\n");
        const StartupOutcome outcome = runOnWorkerThread(m, t);
        const std::string line = "Error: the run stopped on an unexpected error: " + c.what;
        EXPECT_EQ(outcome.end, StartupEnd::UnexpectedError);
        EXPECT_FALSE(outcome.processEnded);
        EXPECT_EQ(batchExitCode(outcome), 3);
        EXPECT_EQ(outcome.message, line);
        EXPECT_EQ(m.run.StatusText.get(), line);
        EXPECT_EQ(dir.read("boogie"), "Earlier lines\n" + line + "\n");
        EXPECT_TRUE(calls.empty());
        // Unlike a grid read that returns a failing code, an exception leaves ReadingInput
        // cleared.
        EXPECT_EQ(m.run.ReadingInput.load(), 0);
        EXPECT_FALSE(m.run.log.isOpen());
    }
    // A log that cannot be opened does not keep the error from being reported.
    std::filesystem::remove(dir.path() / "boogie");
    // A directory named "boogie" cannot be opened as the log, yet the message and exit code 3
    // still come out.
    std::filesystem::create_directory(dir.path() / "boogie");
    g_thrower = cases[1].thrower;
    const StartupOutcome outcome = runOnWorkerThread(m, t);
    EXPECT_EQ(batchExitCode(outcome), 3);
    EXPECT_EQ(outcome.message, "Error: the run stopped on an unexpected error: out of memory");
}

// A finished run and an X ending both give 0. An end code such as -5 is passed through, and an
// early return gives 2, with the status text as its message.
TEST_F(InitialRunTest, WorkerOutcomesGiveTheBatchExitCodes) {
    TaskEntryPoints t = recordingTasks();
    choose(" M");
    EXPECT_EQ(batchExitCode(runOnWorkerThread(m, t)), 0);
    choose(" MX");
    StartupOutcome o = runOnWorkerThread(m, t);
    EXPECT_TRUE(o.processEnded);
    EXPECT_EQ(batchExitCode(o), 0);
    g_params.TransientSediment = 1;
    choose(" WX");
    EXPECT_EQ(batchExitCode(runOnWorkerThread(m, t)), -5);
    g_params.TransientSediment = 0;
    g_readUnstructure = -58;
    choose(" U");
    o = runOnWorkerThread(m, t);
    EXPECT_EQ(o.end, StartupEnd::ReturnedEarly);
    EXPECT_EQ(batchExitCode(o), 2);
    EXPECT_EQ(o.message, " Error in x or y values in koomin file       ");
}

#ifdef _OPENMP
TEST_F(InitialRunTest, TheWorkerThreadComputesWithTheThreadCountOfF206) {
    // "control" was read on another thread: only the values reach the worker, not the setting.
    static int g_threads = -1, g_dynamic = -1;
    TaskEntryPoints t = recordingTasks();
    // B changes the OpenMP setting, and H then sees the F 206 count again: the count itself for 4
    // (capped at the runtime maximum), 1 for 0, and no dynamic teams.
    t.ReadAlldata = [](Model&) { omp_set_num_threads(3); };  // a task that changes the setting
    t.WriteUnstruc = [](Model&) {
        g_threads = omp_get_max_threads();
        g_dynamic = omp_get_dynamic();
        return 0;
    };
    choose(" BH");
    for (int count : {4, 0}) {
        SCOPED_TRACE(count);
        g_params.NoThreads = count;
        g_threads = g_dynamic = -1;
        EXPECT_EQ(runOnWorkerThread(m, t).end, StartupEnd::Finished);
        EXPECT_EQ(g_threads, count == 0 ? 1 : std::min(count, runtimeMaxThreads()));
        EXPECT_EQ(g_dynamic, 0);
        // The run keeps the 0 as given in the parameters; only the thread count that is applied
        // becomes 1.
        EXPECT_EQ(m.par.NoThreads, count);
    }
}
#endif

}  // namespace
}  // namespace vemto
