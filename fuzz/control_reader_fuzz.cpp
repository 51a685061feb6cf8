// Feeds arbitrary bytes to the first pass of the control reader: every input must end in a
// returned read or an orderly end of the run, never in a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runcontrol/control_reader.h"

namespace {

// Files that data sets create (the residual file) go to a scratch directory of the process.
const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vemto-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One model for the whole process: its construction zero-fills large tables, and the reader
    // starts every run from the default parameter set anyway.
    static vemto::Model m;
    m.run.dir = scratchDir();
    m.par = vemto::Parameters{};
    m.run.log.create("/dev/null");
    vemto::FormattedReader in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        vemto::readDataSets(m, in);
    } catch (const vemto::ProcessEnd&) {
    }
    m.run.log.close();
    return 0;
}
