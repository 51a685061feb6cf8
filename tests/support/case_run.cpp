/*
 * Builds a case in a scratch folder and runs it. The files of a case folder are copied in and then
 * edited as CaseSetup asks, and the model is run in this process or through vemto-batch. runCase
 * and runCaseBatch both build the folder through makeCase, so the two runs see the same files.
 */
#include "support/case_run.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "runcontrol/run_log.h"

namespace vemto::test {

std::filesystem::path examplePath(const std::string& name) { return std::filesystem::path(VEMTO_EXAMPLES) / name; }
std::filesystem::path testCasePath(const std::string& name) { return std::filesystem::path(VEMTO_TEST_CASES) / name; }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The next search starts past the inserted text, so a `to` that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string editGridPoints(const std::string& unstruc, const std::function<void(double, double&, double&)>& edit) {
    std::istringstream in(unstruc);
    std::string out;
    // The loop's step appends each line, so a line skipped by `continue` is kept unchanged; the
    // output always ends with a line break.
    for (std::string line; std::getline(in, line); out += line + "\n") {
        std::istringstream fields(line);
        std::vector<std::string> t;
        for (std::string f; fields >> f;) t.push_back(f);
        // Only lines of exactly five fields count as grid points.
        if (t.size() != 5) continue;
        double bed = std::stod(t[1]), level = std::stod(t[2]);
        edit(std::stod(t[3]), bed, level);
        // Fields 0, 3 and 4 are copied as text; the levels are written with six decimals.
        line = format("%s %lf %lf %s %s ", t[0].c_str(), bed, level, t[3].c_str(), t[4].c_str());
    }
    return out;
}

bool CaseRun::converged() const { return log().find("Solution converged\n") != std::string::npos; }

void makeCase(const ScratchDir& dir, const CaseSetup& setup) {
    for (const auto& e : std::filesystem::directory_iterator(setup.from))
        if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    // The discharge of 10000 becomes 0.
    if (setup.still) dir.write("unstruc", replaceAll(dir.read("unstruc"), " 10000.000000 ", " 0.000000 "));
    // prepare sees the zeroed discharges, and extra is appended after its edits to "control".
    if (setup.prepare) setup.prepare(dir);
    std::string extra = setup.extra;
    // Without inflow the residual references come from F 200 mode 2: k and epsilon 1e-4 (their
    // start values as well), momentum 0.1 and continuity 10.
    if (setup.still) extra = kStillWaterReferences + extra;
    if (!extra.empty()) dir.write("control", dir.read("control") + extra);
    // These files are copied last and overwrite the copies from `from`; `earlier` must be set when
    // `files` is not empty.
    for (const auto& name : setup.files) dir.write(name, setup.earlier->dir.read(name));
}

std::unique_ptr<CaseRun> runCase(const CaseSetup& setup) {
    auto run = std::make_unique<CaseRun>();
    makeCase(run->dir, setup);
    run->m->run.dir = run->dir.path();
    run->endCode = endCodeOf(*run->m, [&setup](Model& m) { InitialRun(m, setup.tasks); });
    return run;
}

BatchResult runCaseBatch(const ScratchDir& dir, const CaseSetup& setup) {
    makeCase(dir, setup);
    return runBatch(dir.path());
}

}  // namespace vemto::test
