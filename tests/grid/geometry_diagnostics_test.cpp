#include "grid/geometry_diagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::GridSize;

class GeometryDiagnostics : public ::testing::Test {
protected:
    void SetUp() override { test::prepareModel(m, dir, GridSize{}); }
    std::optional<int> runMetric() { return test::endCodeOf(m, [](Model& x) { metric(x); }); }

    // Two columns of one cell: column 1 with a flat bed 2 m deep, column 2 with a bed rising from
    // 2 m to 1 m depth. Their cells: centres -1 and -0.75, lower faces -2 and -1.5. The bins run
    // from -2 (the lowest lower face) in steps of (-0.75 - -2) / 100 = 0.0125.
    void buildTwoColumns() {
        ASSERT_TRUE(test::buildChannel(m, 2, 1, [](int, int) { return 1; },
                                       [](int i, int) { return i < 2 ? 2.0 : 1.0; }));
    }
    static std::string bins(int countAt0, int k2, int countAtK2) {
        std::string t;
        for (int k = 0; k <= 100; ++k)
            t += format("%lf %lf\n", -2.0 + k * 0.0125, k == 0 ? countAt0 : k == k2 ? countAtK2 : 0.0);
        return t;
    }

    test::ScratchDir dir;
    Model m;
};

TEST_F(GeometryDiagnostics, CellvolHoldsTheHistogramsOfColumnsAndMeasuredPoints) {
    buildTwoColumns();
    m.par.CellOrderOption = 12;
    const std::string grid = bins(1, 40, 1);

    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(dir.read("cellvol"), grid);  // no "geodata": the grid histogram alone

    // A point at the lowest level, two at the top of the range (bin 100) and one below the range,
    // which falls into no bin.
    dir.write("geodata", "E 0 0 -2\nE 1 1 -0.75\nE 5 5 -3\nE 5 5 -0.75\nX 1 1 1\nE 2 2 -1\n");
    ASSERT_EQ(runMetric(), std::nullopt);
    ASSERT_EQ(runMetric(), std::nullopt);  // a second run writes the file anew
    EXPECT_EQ(dir.read("cellvol"), grid + "No. points used in geodata file: 4\n" + bins(1, 100, 2));

    dir.write("geodata", "Version 2\nE 0 0 -2\n");
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(dir.read("cellvol"), grid + "No. points used in geodata file: 0\n" + bins(0, 100, 0));
    EXPECT_EQ(dir.read("boogie"), "");
}

TEST_F(GeometryDiagnostics, CellvolThatCannotBeWrittenEndsTheRun) {
    buildTwoColumns();
    m.par.CellOrderOption = 12;
    std::filesystem::create_directory(dir.path() / "cellvol");
    EXPECT_EQ(runMetric(), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'cellvol' ");
}

TEST_F(GeometryDiagnostics, VerticalCellSizeLine) {
    // 20 cells whose vertical edges are all 0.5 m long.
    ASSERT_TRUE(test::buildChannel(m, 5, 4, 1, 0.5));
    m.par.CellOrderOption = 15;
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(dir.read("boogie"), "Vertical cell size: Max: 1.000000, Min: 1.000000, Average: 1.000000 m\n\n");
    EXPECT_FALSE(dir.exists("cellvol"));
}

}  // namespace
}  // namespace vemto
