// Dredging toward a level: the share dt / window of the remaining difference per step, the
// window's strict ends, overlapping windows, "bag_res" and the errors of "bagger".
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "sediment/dredging.h"

namespace vemto {
namespace {

using test::FlowCase;

constexpr int kSide = 15;

// A flat bed of 15 x 15 columns at level 0 (grid lines up to 18).
struct DredgeCase : FlowCase {
    explicit DredgeCase(const std::string& bagger) : FlowCase(kSide, kSide, 1) {
        Grid& g = m.grid;
        for (int i = 1; i <= kSide; ++i)
            for (int j = 1; j <= kSide; ++j) g.pointbed(i, j) = g.Cbedcell[static_cast<int>(g.GridZ(i, j, 0))];
        for (int i = 0; i <= kSide; ++i)
            for (int j = 0; j <= kSide; ++j) g.GridZ(i, j, 1) = 0.0;
        m.par.TimeStep = 360.0;
        dir.write("bagger", bagger);
    }
    double& move(int i, int j) { return m.bed.Bmove[m.grid.pointbed(i, j)]; }
    // The bed change applied: each grid point by the mean change of its four columns.
    void applyAndClear() {
        Grid& g = m.grid;
        for (int i = 1; i < kSide; ++i)
            for (int j = 1; j < kSide; ++j)
                g.GridZ(i, j, 1) += 0.25 * (move(i, j) + move(i + 1, j) + move(i, j + 1) + move(i + 1, j + 1));
        for (int b = 1; b <= g.NoBedCells; ++b) m.bed.Bmove[b] = 0.0;
    }
    int lines() const {
        const std::string s = dir.read("bag_res");
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
};

// Away from the area's edge the bed approaches the level by f = dt / window of what remains, so
// after the window (1 - f)^N of the difference is left; one line per step after the header. (The
// edge of the area reaches one column further in every step; the middle column stays clear of it.)
TEST(Dredging, ApproachesTheLevelGeometrically) {
    DredgeCase f("T 0 3600 1.5 2 14 2 14\n");
    f.m.par.TimeStep = 900.0;
    for (int k = 1; k <= 4; ++k) {
        f.m.run.SimTime = (k - 0.5) * 900.0;
        ASSERT_FALSE(test::endCodeOf(f.m, Dredging));
        if (k == 1) {
            EXPECT_NEAR(f.move(8, 8), 0.375, 1e-15);
        }
        f.applyAndClear();
    }
    const Grid& g = f.m.grid;
    const double z = 0.25 * (g.GridZ(8, 8, 1) + g.GridZ(7, 8, 1) + g.GridZ(8, 7, 1) + g.GridZ(7, 7, 1));
    EXPECT_NEAR(1.5 - z, 1.5 * std::pow(0.75, 4), 1e-12);
    EXPECT_EQ(f.lines(), 2 + 4);
    EXPECT_EQ(f.dir.read("bag_res").substr(0, 25), "Time [sec], Volume [m3]\n\n");
}

TEST(Dredging, WindowEndsLongStepsAndOverlaps) {
    // At the window's start and end nothing happens.
    DredgeCase ends("T 0 3600 1.5 2 4 2 4\n");
    for (double t : {0.0, 3600.0}) {
        ends.m.run.SimTime = t;
        ASSERT_FALSE(test::endCodeOf(ends.m, Dredging));
    }
    EXPECT_EQ(ends.move(3, 3), 0.0);
    EXPECT_EQ(ends.lines(), 2);
    // A step longer than the window reaches the level at once; V sums the nine changes.
    DredgeCase once("T 0 100 -2 2 4 2 4\n");
    once.m.run.SimTime = 50.0;
    ASSERT_FALSE(test::endCodeOf(once.m, Dredging));
    EXPECT_EQ(once.move(2, 2), -2.0);
    EXPECT_EQ(once.move(5, 5), 0.0);
    EXPECT_EQ(once.dir.read("bag_res"), "Time [sec], Volume [m3]\n\n50.000000 -18.000000\n");
    // Overlapping windows both act, each with its own level and areas, each with a line; L sets
    // the level of its data set for all of its areas.
    DredgeCase two("T 0 3600 1.0 2 3 2 3 L 2.0 4 4 4 4 T 100 1000 -1.0 3 3 3 3\n");
    two.m.run.SimTime = 500.0;
    ASSERT_FALSE(test::endCodeOf(two.m, Dredging));
    EXPECT_NEAR(two.move(2, 2), 0.2, 1e-15);
    EXPECT_NEAR(two.move(4, 4), 0.2, 1e-15);
    EXPECT_NEAR(two.move(3, 3), 0.2 - 0.4, 1e-15);
    EXPECT_EQ(two.lines(), 4);
}

TEST(Dredging, ErrorsOfBagger) {
    struct Case {
        const char* bagger;  // nullptr: no file
        const char* log;
        int code;
    };
    const Case cases[] = {
        {nullptr, "Could not open 'baggger' file\n", -8},
        {"T 10 5 1.0 2 3 2 3\n", "Error for T data set no. 1 in bagger file\n", -5},
        {"T 0 5\n", "Error for L data set no. 1 in bagger file\n", -4},
        {"T 0 5 1.0 2 3 2 3 T 0 9 1.0 3 2 2 3\n", "Error for N data set no. 2, 0 in bagger file\n", -5},
        {"T 0 5 1.0 2 3 2 3 N 2 3 2 19\n", "Error for N data set no. 1, 1 in bagger file\n", -5},
        {"T 0 5 1.0 2 3 2 3 N 1 3 2 3\n", "Error for N data set no. 1, 1 in bagger file\n", -5},
        // Before the first T there is no data set to add to.
        {"L 1.0 2 3 2 3\n", "Error for L data set no. 0 in bagger file\n", -4},
        {"N 2 3 2 3\n", "Error for N data set no. 0, 0 in bagger file\n", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        DredgeCase f(c.bagger ? c.bagger : "");
        if (!c.bagger) std::filesystem::remove(f.dir.path() / "bagger");
        EXPECT_EQ(test::endCodeOf(f.m, Dredging), c.code);
        EXPECT_EQ(f.dir.read("boogie"), c.log);
    }
    // "bag_res" that cannot be created.
    DredgeCase f("T 0 5 1.0 2 3 2 3\n");
    std::filesystem::create_directory(f.dir.path() / "bag_res");
    EXPECT_EQ(test::endCodeOf(f.m, Dredging), -9);
    EXPECT_EQ(f.dir.read("boogie"), "Could not open 'bag_res' file: Is a directory\n");
    // A file without T data sets is read again at the next call.
    DredgeCase none("no data sets here\n");
    ASSERT_FALSE(test::endCodeOf(none.m, Dredging));
    EXPECT_EQ(none.m.morph.DredgeLast, -1);
    none.dir.write("bagger", "T 0 5 1.0 2 3 2 3\n");
    ASSERT_FALSE(test::endCodeOf(none.m, Dredging));
    EXPECT_EQ(none.m.morph.DredgeLast, 0);
}

}  // namespace
}  // namespace vemto
