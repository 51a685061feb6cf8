// Cases that build a grid from "koosurf" with the layouts that data sets F 137 and F 64 select
// instead of the default one.
#include <gtest/gtest.h>

#include <string>

#include "runcontrol/run_log.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// A straight channel of 10 x 3 columns of 1 m x 1 m (grid points i = 1..11, j = 1..4), bed at
// 9 m and water at 10 m.
std::string channelPoints() {
    std::string s;
    for (int i = 1; i <= 11; ++i)
        for (int j = 1; j <= 4; ++j) s += format("%d %d %lf %lf %lf %lf\n", i, j, i - 1.0, j - 1.0, 9.0, 10.0);
    return s;
}

TEST(LayoutsCase, DataSetsSelectTheLayouts) {
    // nk = 7, depth 1 = the largest depth, F 94 from the plan cells (0.005, 0.1 m):
    // - split faces, layout 9: int(5 x 1^0.6) + 2 = 7 levels, 6 cells per column;
    // - layouts 14, 15: int(6 x 1^0.6) + 1 = 7 points per grid point, 6 cells;
    // - layouts 0, 1, 30, 31 with the G 3 levels 0 5 8 8.5 9 9.5 10: the levels 10, 9.5 and the
    //   bed on 9, 3 levels and 2 cells per column.
    // Points: 11 x 4 x 7 (all shared, or made per grid point), 11 x 4 x 3 for the fixed levels.
    struct Case {
        std::string dataSets;
        int cells, points;
    };
    const std::string levels = "G 3 0 5 8 8.5 9 9.5 10\n";
    const Case cases[] = {
        {"F 137 1\n", 180, 11 * 4 * 7},
        {"F 64 9\n", 180, 11 * 4 * 7},
        {"F 64 14\n", 180, 11 * 4 * 7},
        {"F 64 15\n", 180, 11 * 4 * 7},
        {"F 64 0\n" + levels, 60, 11 * 4 * 3},
        {"F 64 30\n" + levels, 60, 11 * 4 * 3},
        {"F 64 1\n" + levels, 60, 11 * 4 * 3},
        {"F 64 31\n" + levels, 60, 11 * 4 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataSets);
        test::ScratchDir dir;
        dir.write("koosurf", channelPoints());
        dir.write("control", "T Channel\nG 1 14 7 7 1\n" + c.dataSets + "F 1 Q\nF 2 YX\n");
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        const std::string log = dir.read("boogie");
        EXPECT_NE(log.find(format("End of Unstructure, Iter = 0, NoCells = %d\n", c.cells)), std::string::npos) << log;
        EXPECT_NE(log.find(format(", NoPoints: %d\n", c.points)), std::string::npos) << log;
        EXPECT_EQ(log.find("not available"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace vemto
