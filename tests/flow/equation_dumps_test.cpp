#include "flow/equation_dumps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/flow_fixture.h"
#include "runcontrol/run_log.h"

namespace vemto {
namespace {

using test::FlowCase;

std::string newLog(FlowCase& f, const std::function<void()>& act) {
    const std::string before = f.dir.read("boogie");
    act();
    return f.dir.read("boogie").substr(before.size());
}

// The dump of one cell: the header, the equation row and the neighbour lines in the order west,
// south, east, north, top, bottom, written from the format.
TEST(BugtrapDump, WritesTheCellsEquation) {
    FlowCase f(3, 3, 3);
    Model& m = f.m;
    Grid& g = m.grid;
    const int c = 14;
    m.par.BugtrapCell = c;
    m.run.Iter = 5;
    m.eq.iEquation = 2;
    m.eq.Cf = m.flow.Cv;
    m.flow.Cv[c] = 0.25;
    m.eq.Cap[c] = 12.5;
    m.eq.Csource[c] = -3.0;
    m.eq.Caw[c] = 1.5;
    const std::string log = newLog(f, [&] { BugtrapDump(m, 1); });
    std::string want = format("Bugtrap, values for Iter = 5, cellno = %d, Equation = 2, InnerIter = 1\n", c);
    want += "Cf = 0.250000, Cap = 12.500000, Csource = -3.000000\n";
    ASSERT_EQ(log.substr(0, want.size()), want);
    EXPECT_NE(log.find(format("Neigbours id: wsentb: %d %d %d %d %d %d\n", g.Ccellw[c], g.Ccells[c], g.Ccelle[c],
                              g.Ccelln[c], g.Ccellt[c], g.Ccellb[c])),
              std::string::npos);
    EXPECT_NE(log.find("Neigbours anb: wsentb: 1.500000e+00 0.000000e+00"), std::string::npos);
    EXPECT_NE(log.find("invAp: lwsentb: "), std::string::npos);
    int lines = 0;
    for (char ch : log) lines += ch == '\n';
    EXPECT_EQ(lines, 11);

    m.par.BugtrapCell = g.NoCells + 1;  // not a cell: named, nothing read
    EXPECT_EQ(newLog(f, [&] { BugtrapDump(m, 1); }),
              format("Bugtrap: cell %d of F 218 is not a cell of the grid (1 to %d)\n", g.NoCells + 1, g.NoCells));
}

// F 183 = 1: nothing out of bounds writes nothing and keeps 1; the first dumped cell turns it to
// 99; a NaN value with a large central coefficient is not dumped.
TEST(DebugDumpCells, DumpsOutOfBoundCellsAndSwitchesToStop) {
    FlowCase f(2, 2, 2);
    Model& m = f.m;
    m.par.DumpOption = 1;
    m.eq.Cf = m.eq.CfStorage;
    f.fill(m.eq.Cap, [](int) { return 1.0; });
    f.fill(m.eq.CfStorage, [](int) { return 0.5; });
    EXPECT_EQ(newLog(f, [&] { DebugDumpCells(m); }), "");
    EXPECT_EQ(m.par.DumpOption, 1);
    m.eq.CfStorage[3] = std::numeric_limits<double>::quiet_NaN();
    m.eq.CfStorage[5] = 2e5;
    const std::string log = newLog(f, [&] { DebugDumpCells(m); });
    EXPECT_EQ(log.find("Debug, Pressure-correction, l=3\n"), std::string::npos);
    EXPECT_EQ(log.rfind("Debug, Pressure-correction, l=5\n", 0), 0u);
    EXPECT_NE(log.find("Neigbours+l invAp: lwsentb: "), std::string::npos);
    EXPECT_EQ(m.par.DumpOption, 99);
}

}  // namespace
}  // namespace vemto
