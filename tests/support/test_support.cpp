#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "runcontrol/control_reader.h"

namespace vemto::test {

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        auto p = base / ("vemto-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::optional<int> endCodeOf(Model& m, const std::function<void(Model&)>& fn) {
    try {
        fn(m);
    } catch (const ProcessEnd& e) {
        return e.code;
    }
    return std::nullopt;
}

std::optional<int> readControl(Model& m, const ScratchDir& dir, const std::string& control) {
    dir.write("control", control);
    m.run.dir = dir.path();
    return endCodeOf(m, kread);
}

std::string logAfterStartup(const std::string& log) {
    static const std::regex startup(
        "VEMTO 2 2016 output file\\.\n"
        "In kread \n\n"
        "TurbulenceModel = -?[0-9]+ \\(F 24\\)\n"
        "Number of threads: -?[0-9]+ \\(F 206\\)\n"
        "(?:[^\n]*\n)*?"
        "Have allocated +[0-9]+\\.[0-9]{2} Mbytes unstructured arrays\n\n");
    std::smatch match;
    if (!std::regex_search(log, match, startup, std::regex_constants::match_continuous)) {
        ADD_FAILURE() << "the log does not begin with the start-up lines:\n" << log;
        return log;
    }
    return match.suffix().str();
}

BatchResult runBatch(const std::filesystem::path& dir) {
    const std::string err = (dir / ".stderr").string();
    const std::string cmd = "cd '" + dir.string() + "' && '" VEMTO_BATCH_EXE "' 2>'" + err + "' </dev/null";
    int status = std::system(cmd.c_str());
    BatchResult r;
    if (WIFEXITED(status)) r.exitCode = static_cast<signed char>(WEXITSTATUS(status));
    else r.exitCode = 1000 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::ifstream in(err, std::ios::binary);
    r.stderrText.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(err);
    return r;
}

}  // namespace vemto::test
