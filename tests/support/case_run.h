// Whole runs of a case for the tests: the files of a case folder (an example of examples/ or a
// folder of tests/cases/) copied into a scratch folder, edited, and run in this process as
// vemto-batch runs it, or through vemto-batch itself.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/initial_run.h"
#include "support/test_support.h"

namespace vemto::test {

// The folder of an example (examples/<name>) and of a case of the tests (tests/cases/<name>).
std::filesystem::path examplePath(const std::string& name);
std::filesystem::path testCasePath(const std::string& name);

// The whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// `text` with every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
// Every grid point line of an "unstruc" text (number, bed level, water level, x, y) rewritten
// with the levels that edit(x, bed, level) leaves.
std::string editGridPoints(const std::string& unstruc, const std::function<void(double x, double& bed, double& level)>& edit);

struct CaseRun;

// The F 200 mode 2 line of the still-water cases: the residual references that no inflow group
// gives them.
inline constexpr const char* kStillWaterReferences = "F 200 2 0.0001 0.0001 0.1 10\n";

// How the scratch folder of a case is made, in this order: the files of `from` are copied; with
// `still` both discharge groups of "unstruc" carry 0 l/s (the examples' 10 m3/s become a lake) and
// kStillWaterReferences goes before `extra` in "control";
// `prepare` edits the files; `extra` is appended to "control"; the files `files` of the run
// `earlier` are copied in.
struct CaseSetup {
    std::filesystem::path from = examplePath("channel");
    std::string extra{};
    bool still = false;
    std::function<void(const ScratchDir&)> prepare{};
    const CaseRun* earlier = nullptr;
    std::vector<std::string> files{};
    TaskEntryPoints tasks = systemTasks();  // the task routines of an in-process run
};

// A run made in this process.
struct CaseRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;  // the code the run ended the process with, if it did

    std::string log() const { return dir.read("boogie"); }
    bool converged() const;  // the log says "Solution converged"
};

// Makes the case in dir.
void makeCase(const ScratchDir& dir, const CaseSetup& setup);
// Makes the case and runs it in this process, as vemto-batch would.
std::unique_ptr<CaseRun> runCase(const CaseSetup& setup = {});
// Makes the case in dir and runs vemto-batch there.
BatchResult runCaseBatch(const ScratchDir& dir, const CaseSetup& setup = {});

}  // namespace vemto::test
