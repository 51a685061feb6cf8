// Every map mode drawn on the two-block fixture and compared call by call with the record kept in
// tests/views/golden/map_modes.rec. After a deliberate change of a picture, run this test with
// VEMTO_UPDATE_GOLDEN=1 to write the record again, and review the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/map_blocks.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

struct Mode {
    const char* name;
    char letter;
    int contourPlot, legendMode, lineColourMode, wetDry, showGeodata, level;
};

// The contour-line pictures are left out here: their lines are traced on the field.
constexpr Mode kModes[] = {
    {"grid g", 'g', 0, 0, 0, 0, 0, 2},
    {"grid g, top cells, black lines", 'g', 0, 0, 1, 1, 0, 2},
    {"cell numbers n, discharge labels", 'n', 0, 0, 0, 0, 0, 1},
    {"debug X", 'X', 0, 0, 0, 0, 0, 2},
    {"arrows V, reference arrow", 'V', 0, 1, 0, 0, 0, 2},
    {"arrows U, wide black bed arrows", 'U', 0, 0, 2, 0, 0, 2},
    {"squares u, legend", 'u', 1, 2, 0, 0, 0, 2},
    {"squares v, geodata", 'v', 1, 0, 0, 0, 1, 2},
    {"squares Z", 'Z', 1, 0, 0, 0, 0, 2},
};

std::string record(const Mode& mode) {
    Model m;
    test::makeMapBlocks(m);
    m.par.WetDryGridFlag = mode.wetDry;
    ViewState v;
    v.display.DisplayMode = kModeMap;
    v.display.PlotVariable = mode.letter;
    v.display.PlotLevel = mode.level;
    v.display.LegendMode = mode.legendMode;
    v.display.LineColourMode = mode.lineColourMode;
    v.display.ShowGeodata = mode.showGeodata;
    v.display.GeodataZMin = -1.5;
    v.display.GeodataZMax = -1.0;
    v.contour.ContourPlot = mode.contourPlot;
    RecordingCanvas c(640, 320);
    drawScreen(c, m, v);
    std::string out = std::string("== ") + mode.name + "\n";
    for (const auto& l : c.lines()) out += l + "\n";
    return out;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(MapModes, EveryModeOnTwoBlocksMatchesItsRecord) {
    const std::string path = std::string(VEMTO_TEST_SOURCES) + "/views/golden/map_modes.rec";
    std::string now;
    for (const Mode& mode : kModes) now += record(mode);
    if (const char* update = std::getenv("VEMTO_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(path) << now;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream kept;
    kept << in.rdbuf();
    const auto want = split(kept.str()), got = split(now);
    std::string section;
    for (std::size_t k = 0; k < std::max(want.size(), got.size()); ++k) {
        const std::string w = k < want.size() ? want[k] : "(end)", g = k < got.size() ? got[k] : "(end)";
        if (w.rfind("== ", 0) == 0) section = w;
        ASSERT_EQ(g, w) << "line " << k + 1 << " of the record, in " << section;
    }
}

}  // namespace
}  // namespace vemto
