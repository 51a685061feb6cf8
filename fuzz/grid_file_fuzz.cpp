// Feeds arbitrary bytes as one input file of a small fixed case and runs the start-up as a run
// does: "control" is read, the arrays are made and the task letters read the grid files (U),
// build the grid from "koosurf" (Y), or read the file under test on the channel's grid (results
// with R, fractions with O, the time series with G, "alldata" with B; the boundary files and
// "geodata" are read with "control", and "geodata" again by K for the bed roughness; "vegdata" and
// "interpol" in one outer step of W; "cohesion" and "bagger" in a sediment run of S; "wlinit" by
// the groundwater of G). Every input must end in a finished or stopped start-up or
// in an orderly end of the run, never in a crash, a hang or a read out of bounds.
//
// One source, one target per file: VEMTO_FUZZ_FILE names the file that the input becomes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "program/initial_run.h"
#include "model/model.h"

namespace {

// G 1 14 7 7 with small F 65 capacities, so that an input costs little beyond its own values.
constexpr std::string_view kGrid = "G 1 14 7 7 1\nF 65 2000 8000 3000 100 100\n";

struct Case {
    std::string_view file;     // the file the input becomes
    std::string_view letters;  // F 2
    bool channelGrid;          // the fixed "unstruc" of the channel is written beside it
    std::string_view extra = "";  // more data sets of "control"
};

constexpr Case kCases[] = {
    {"koosurf", "Y", false},
    {"unstruc", "U", false},
    {"koordina", "U", true},
    {"koomin", "U", true},
    {"bedrough", "U", true},
    // The readers of stored results and states, on the channel's grid.
    {"result", "UR", true},
    {"bedres", "UR", true},
    {"fracres", "UO", true, "F 37 1\n"},
    {"con2res", "UO", true, "F 37 1\n"},
    {"alldata", "B", false},
    // Time series, boundary files and terrain, read with "control" or by G on the channel.
    {"timei", "UG", true, "F 33 10 5\nF 81 50\n"},
    {"inflow", "U", true},
    {"inspace", "U", true},
    // With K the points also give the bed roughness of block 1 (their buckets and the bed planes).
    {"geodata", "UK", true},
    {"cyclic", "U", true, "F 174 1\n"},
    // Files read during one outer step of the water flow: vegetation and interpolation points.
    {"vegdata", "UW", true, "F 115 1\nF 201 1 4 1\nK 1 1 50000\n"},
    {"interpol", "UW", true, "K 1 1 50000\n"},
    // The files of the sediment run and of the groundwater: cohesion (F 385 2) at the start of the
    // sediment loop, the dredging plan (F 386 1) in its first step, "wlinit" when G starts the
    // groundwater (F 262 1).
    {"cohesion", "US", true, "F 33 10 5\nF 37 1\nF 4 0.5 20 0.01\nS 1 0.0002 0.02\nN 0 1 1.0\nK 1 0 50000\nF 385 2 0\n"},
    {"bagger", "US", true, "F 33 10 5\nF 37 1\nF 4 0.5 20 0.01\nS 1 0.0002 0.02\nN 0 1 1.0\nK 1 1 50000\nF 386 1\n"},
    // The groundwater's slide block needs more grid lines in j.
    {"wlinit", "UG", true, "G 1 14 12 7 1\nF 33 10 5\nF 262 1 1.0\n"},
};

const Case& fuzzedCase() {
    for (const Case& c : kCases)
        if (c.file == VEMTO_FUZZ_FILE) return c;
    std::abort();
}

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) std::abort();
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The scratch directory of the process with the fixed files of the case.
const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vemto-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        const std::filesystem::path d(made);
        const Case& c = fuzzedCase();
        write(d / "control", std::string(kGrid) + std::string(c.extra) + "F 2 " + std::string(c.letters) + "\n");
        // The channel of 10 x 3 columns as a version 4 file: its seed of the "unstruc" corpus.
        if (c.channelGrid)
            write(d / "unstruc", readWhole(std::filesystem::path(VEMTO_FUZZ_CORPUS) / "unstruc" / "channel-v4"));
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = scratchDir();
    write(dir / fuzzedCase().file, std::string_view(reinterpret_cast<const char*>(data), size));
    // A new model for each input, as for each run: the grid, the blocks and the arrays of one
    // input must not carry over into the next.
    auto m = std::make_unique<vemto::Model>();
    m->run.dir = dir;
    try {
        vemto::InitialRun(*m);
    } catch (const vemto::ProcessEnd&) {
    }
    m->run.log.close();
    return 0;
}
