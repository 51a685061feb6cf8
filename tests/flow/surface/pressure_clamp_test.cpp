#include <gtest/gtest.h>

#include "flow/surface/pressure_clamp.h"
#include "flow/flow_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

// The reference is the bed cell of column (BlockIFirst of block 1, F 317 line): a cell more than
// one metre of water above its pressure is reset to it. A line outside the grid or a dry column
// gives no reference (cell 0 would hold pressure 0 and clamp every cell) and changes nothing.
TEST(ClampPressure, ReferenceBedPressure) {
    FlowCase f(2, 2, 2, [](Parameters& p) { p.OptionF316 = 8; });
    Grid& g = f.m.grid;
    auto& P = f.m.flow.Cpres;
    auto set = [&] {
        f.fill(P, [](int) { return 1000.0; });
        P[1] = 50000.0;  // bed cell of column (1, 1)
        P[2] = 59810.0;
        P[3] = 59810.5;
    };
    const struct {
        int line;
        double cell3;
    } cases[] = {{0, 59810.5}, {1, 50000.0}, {98, 59810.5}, {4, 59810.5}};
    ASSERT_EQ(g.GridZ(1, 4, 0), 0.0);  // line 4 lies outside the block: no cells
    for (const auto& c : cases) {
        set();
        f.m.par.ClampOptions[1] = c.line;
        ClampPressure(f.m);
        EXPECT_EQ(P[2], 59810.0) << c.line;
        EXPECT_EQ(P[3], c.cell3) << c.line;
        EXPECT_EQ(P[4], 1000.0) << c.line;
    }
}

}  // namespace
}  // namespace vemto
