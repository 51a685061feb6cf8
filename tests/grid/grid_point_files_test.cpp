#include "grid/grid_point_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "grid/grid_fixture.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// Grid point (i, j) has x = i, y = j + 0.5, bed level -(i + j) and water level 0.25.
struct Fixture {
    test::ScratchDir dir;
    Model m;
    Fixture(int IF, int IL, int JF, int JL) {
        m.run.dir = dir.path();
        test::allocateGrid(m, test::GridSize{});
        const int nk = m.par.NoGridLinesK;
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 7; ++j) {
                m.grid.GridX(i, j) = i;
                m.grid.GridY(i, j) = j + 0.5;
                m.grid.GridZ(i, j, 1) = -(i + j);
                m.grid.GridZ(i, j, nk) = 0.25;
            }
        // The last record of the table is the one written.
        m.grid.NoBlocks = 2;
        m.grid.Blocks[1] = BlockRecord{};
        BlockRecord& b = m.grid.Blocks[2];
        b.BlockIFirst = IF;
        b.BlockILast = IL;
        b.BlockJFirst = JF;
        b.BlockJLast = JL;
    }
};

std::string point(int a, int b, int i, int j) {
    return format("%d %d %lf %lf %lf %lf\n", a, b, static_cast<double>(i), j + 0.5, static_cast<double>(-(i + j)), 0.25);
}

std::string lines(const std::vector<std::pair<int, int>>& pts) {
    std::string s;
    for (auto [i, j] : pts) s += point(i, j, i, j);
    return s;
}

TEST(WriteKoosurf, PointsInBothOrdersAndEverySecondPoint) {
    Fixture f(1, 2, 1, 1);
    EXPECT_EQ(WriteKoosurf(f.m), 1);
    EXPECT_EQ(f.dir.read("koosurf.1"), lines({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(f.dir.read("koosurf.2"), lines({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(f.dir.read("koosurf.cor"), point(1, 1, 0, 0) + point(2, 1, 2, 0));

    // With an odd number of columns the last grid line is left out.
    Fixture odd(1, 3, 1, 1);
    EXPECT_EQ(WriteKoosurf(odd.m), 1);
    EXPECT_EQ(odd.dir.read("koosurf.cor"), point(1, 1, 0, 0) + point(2, 1, 2, 0));
}

TEST(WriteKoosurf, PointsWithTheirMidpoints) {
    // One column: its four corner points, the midpoints of its sides and its centre.
    Fixture f(1, 1, 1, 1);
    EXPECT_EQ(WriteKoosurf(f.m), 1);
    auto mean = [](int a, int b, std::vector<std::pair<int, int>> pts) {
        double x = 0, y = 0, z = 0, w = 0;
        for (auto [i, j] : pts) x += i, y += j + 0.5, z += -(i + j), w += 0.25;
        const double n = static_cast<double>(pts.size());
        return format("%d %d %lf %lf %lf %lf\n", a, b, x / n, y / n, z / n, w / n);
    };
    const std::string want = point(-1, -1, 0, 0) + mean(0, -1, {{0, 0}, {1, 0}}) + mean(-1, 0, {{0, 0}, {0, 1}}) +
                             mean(0, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}) + point(-1, 1, 0, 1) +
                             mean(0, 1, {{0, 1}, {1, 1}}) + point(1, -1, 1, 0) + mean(1, 0, {{1, 0}, {1, 1}}) +
                             point(1, 1, 1, 1);
    EXPECT_EQ(f.dir.read("koosurf.fin"), want);
    EXPECT_EQ(mean(0, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}), "0 0 0.500000 1.000000 -1.000000 0.250000\n");
}

TEST(WriteKoosurf, StopsAtAFileThatCannotBeOpened) {
    Fixture f(1, 2, 1, 1);
    std::filesystem::create_directory(f.dir.path() / "koosurf.fin");
    f.dir.write("koosurf.1", "earlier\n");
    EXPECT_EQ(WriteKoosurf(f.m), 0);
    // The earlier file stays whole: no file takes its name before it is written in full.
    EXPECT_EQ(f.dir.read("koosurf.1"), "earlier\n");
    EXPECT_FALSE(f.dir.exists("koosurf.cor"));
    EXPECT_FALSE(f.dir.exists("koosurf.2"));
    EXPECT_FALSE(f.dir.exists("boogie"));
}

}  // namespace
}  // namespace vemto
