// The free-surface update through the free-surface extension library, with the test library that
// the tests build into their plugin folder: the level equation from the library's coefficients,
// the checks of what the library returns, the reference column, the time, the edge copy and the
// smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_fixture.h"
#include "hooks/extension_library.h"
#include "hooks/freesurf_hook.h"
#include "hooks/plugins/test_freesurfhook.h"

namespace vemto::test {
namespace {

// The test library, loaded as the program loads it, with its controls.
struct TestLibrary {
    TestSurfaceRuleSetter setRule = nullptr;
    TestSurfaceCallCount count = nullptr;
    TestSurfaceCallAt at = nullptr;
};

const TestLibrary& testLibrary() {
    static const TestLibrary lib = [] {
        std::string why;
        EXPECT_TRUE(loadFreeSurfaceLibrary(why)) << why;
        // The same library again: the loader hands out the one already loaded.
        const ExtensionLibrary same(pluginFolder() / extensionFileName(kFreeSurfaceLibrary));
        EXPECT_TRUE(same.open()) << same.error();
        return TestLibrary{reinterpret_cast<TestSurfaceRuleSetter>(same.symbol("testSurfaceRule")),
                           reinterpret_cast<TestSurfaceCallCount>(same.symbol("testSurfaceCallCount")),
                           reinterpret_cast<TestSurfaceCallAt>(same.symbol("testSurfaceCallAt"))};
    }();
    return lib;
}

// The library answers every call with {coefficient, source}.
void answer(double coefficient, double source, int rule = kTestSurfaceConstant) {
    const TestLibrary& lib = testLibrary();
    ASSERT_NE(lib.setRule, nullptr);
    lib.setRule(rule, coefficient, source);
    ASSERT_NE(freeSurfaceHooks().computeSurfaceCoefficients, nullptr);
}

// F 116 with the level equation of F 36 = 4, the reference column (iRef, jRef), no regeneration
// (F 37) unless asked for.
std::function<void(Parameters&)> libraryEquation(int option, int iRef, int jRef, bool regenerate = false) {
    return [=](Parameters& p) {
        p.SurfDllOption = option;
        p.FreeSurfaceOption = 4;
        p.iPres = iRef;
        p.jPres = jRef;
        p.TransientSediment = regenerate ? 0 : 1;
        p.EqIterations[4] = 100;
    };
}

template <class F>
void forPoints(SurfaceCase& s, F&& f) {
    const BlockRecord& r = s.m.grid.Blocks[1];
    for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) f(i, j);
}

// A lake at rest whose library gives no coefficients and no sources: no level moves, and the grid
// regenerated under them keeps its cells where they were.
TEST(SurfaceDll, ZeroCoefficientsLeaveTheLevels) {
    answer(0.0, 0.0);
    SurfaceCase s(4, 3, 2, libraryEquation(1, 2, 2, true));
    s.setLevels([](long i, long j) { return 0.01 * static_cast<double>(i) - 0.02 * static_cast<double>(j); });
    RegenerateGridUnderSurface(s.m, 1, s.m.grid.NoCells);
    const int cells = s.m.grid.NoCells;
    const double zc = s.m.grid.Czcenter[s.top(3, 2)];
    Model& m = s.m;
    std::vector<double> before;
    forPoints(s, [&](long i, long j) { before.push_back(s.z(i, j)); });
    surface2DLL(m);
    std::size_t k = 0;
    forPoints(s, [&](long i, long j) { EXPECT_EQ(s.z(i, j), before[k++]) << i << " " << j; });
    EXPECT_EQ(m.grid.NoCells, cells);
    EXPECT_DOUBLE_EQ(m.grid.Czcenter[s.top(3, 2)], zc);
    EXPECT_EQ(m.it.SurfaceChanged, 1);
}

// F 116 = 2 and 4: each column alone, its level change its source over its coefficients (0.1 / 2
// whatever the number of its neighbours); the reference column stays at the reference level.
// Every grid point moves by a tenth (G 6) of the mean change of its corner columns.
TEST(SurfaceDll, PointWiseEquationMovesEachColumnByItsOwnSource) {
    for (int option : {2, 4}) {
        answer(2.0, 0.1);
        SurfaceCase s(4, 3, 1, libraryEquation(option, 1, 1));
        surface2DLL(s.m);
        forPoints(s, [&](long i, long j) {
            double sum = 0.0;
            int n = 0;
            for (auto [ci, cj] : {std::pair{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}})
                if (ci >= 1 && ci <= 4 && cj >= 1 && cj <= 3) {
                    ++n;
                    sum += (ci == 1 && cj == 1) ? 0.0 : 0.05;
                }
            EXPECT_NEAR(s.z(i, j), 0.1 * sum / n, 1e-12) << option << ": " << i << " " << j;
            EXPECT_EQ(s.slot(i, j), s.z(i, j));
        });
    }
}

// An appended record that repeats the block's index range (a copy or column level) takes no
// part: every column is assembled once and every grid point moves once.
TEST(SurfaceDll, AppendedRecordsTakeNoPart) {
    std::vector<double> levels[2];
    int calls[2] = {0, 0};
    for (int appended : {0, 1}) {
        answer(2.0, 0.1);
        SurfaceCase s(3, 2, 1, libraryEquation(1, 1, 1));
        Grid& g = s.m.grid;
        if (appended == 1) {
            ASSERT_GE(g.Blocks.size(), 3u);
            g.Blocks[2] = g.Blocks[1];
            g.Blocks[2].BlockExtra = 1;
            g.NoBlocks = 2;
        }
        surface2DLL(s.m);
        forPoints(s, [&](long i, long j) { levels[appended].push_back(s.z(i, j)); });
        calls[appended] = testLibrary().count();
    }
    EXPECT_EQ(calls[0], 14);  // 7 joins between the 6 columns, seen from both sides
    EXPECT_EQ(calls[1], calls[0]);
    EXPECT_EQ(levels[1], levels[0]);
}

// Still water under a raised reference level (time table 0.2 m above the lake): with equal
// coefficients and no sources the solved change is the same 0.2 m everywhere, and every grid
// point rises by a tenth of it. F 116 = 3 doubles the central coefficient: the change then decays
// away from the reference column.
TEST(SurfaceDll, RaisedReferenceLiftsTheLakeEvenly) {
    for (int option : {1, 3}) {
        answer(1.0, 0.0);
        SurfaceCase s(4, 3, 1, libraryEquation(option, 1, 1));
        Model& m = s.m;
        ASSERT_TRUE(m.bc.TimeiTime.allocate(0, 1) && m.bc.TimeiLevel.allocate(0, 1));
        m.bc.NoTimei = 2;
        m.bc.TimeiTime[1] = 100.0;
        m.bc.TimeiLevel[0] = m.bc.TimeiLevel[1] = 0.2;
        surface2DLL(m);
        if (option == 1) {
            forPoints(s, [&](long i, long j) { EXPECT_NEAR(s.z(i, j), 0.02, 1e-9) << i << " " << j; });
        } else {
            EXPECT_NEAR(s.z(0, 0), 0.02, 1e-9);
            EXPECT_LT(s.z(4, 3), 0.002);
            EXPECT_GT(s.z(4, 3), 0.0);
        }
    }
}

// The library sees each water column once per existing side neighbour, west, east, south, north,
// with the column's Froude number, the inverse speed of its top cell, the neighbour's top cell,
// the side neighbour at the bottom (or with F 64 the top) level, the top and bottom cells, and
// the cell arrays in their order.
TEST(SurfaceDll, LibraryReceivesTheColumnAndItsNeighbours) {
    for (int wetDry : {0, 1}) {
        answer(0.0, 0.0);
        SurfaceCase s(3, 3, 2, libraryEquation(1, 1, 1));
        Model& m = s.m;
        m.par.WetDryGridFlag = wetDry;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            m.flow.Cu[c] = 0.5;
            m.flow.Cv[c] = 0.0;
            m.flow.Ckinen[c] = 1000.0 + c;
        }
        surface2DLL(m);
        const TestLibrary& lib = testLibrary();
        EXPECT_EQ(lib.count(), 24);  // 12 joins between the 9 columns, seen from both sides
        const int b = s.bottom(2, 2), t = s.top(2, 2);
        const int x = wetDry == 1 ? t : b;
        const int side[4] = {m.grid.Ccellw[x], m.grid.Ccelle[x], m.grid.Ccells[x], m.grid.Ccelln[x]};
        const int tops[4] = {s.top(1, 2), s.top(3, 2), s.top(2, 1), s.top(2, 3)};
        int k = 0;
        for (int n = 0; n < lib.count(); ++n) {
            const TestSurfaceCall& call = *lib.at(n);
            if (call.bottom != b) continue;
            ASSERT_LT(k, 4);
            EXPECT_EQ(call.neighbourTop, tops[k]) << k;
            EXPECT_EQ(call.neighbourCell, side[k]) << k;
            EXPECT_EQ(call.top, t);
            EXPECT_NEAR(call.froude, 0.5 / std::sqrt(9.81 * 1.0), 1e-12);  // 1 m deep
            EXPECT_NEAR(call.inverseSpeed, 2.0, 1e-12);
            const int tk = tops[k];
            EXPECT_EQ(call.pres, m.flow.Cpres[tk]);
            EXPECT_EQ(call.xcenter, m.grid.Cxcenter[tk]);
            EXPECT_EQ(call.ycenter, m.grid.Cycenter[tk]);
            EXPECT_EQ(call.u, m.flow.Cu[tk]);
            EXPECT_EQ(call.v, m.flow.Cv[tk]);
            EXPECT_EQ(call.kdist, m.grid.Ckdist[tk]);
            EXPECT_EQ(call.zcenter, m.grid.Czcenter[tk]);
            EXPECT_EQ(call.kinen, 1000.0 + tk);
            ++k;
        }
        EXPECT_EQ(k, 4) << "F 64 " << wetDry;
    }
}

// A result the library leaves unwritten or not finite stops the run before any level moves.
TEST(SurfaceDll, NonFiniteLibraryResultsStopTheRun) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        int rule;
        double coefficient, source;
    };
    for (const Row r : {Row{kTestSurfaceSilent, 1.0, 0.0}, Row{kTestSurfaceConstant, inf, 0.0},
                        Row{kTestSurfaceConstant, 1.0, nan}}) {
        answer(r.coefficient, r.source, r.rule);
        SurfaceCase s(3, 2, 1, libraryEquation(1, 1, 1));
        EXPECT_EQ(endCodeOf(s.m, surface2DLL), -1) << r.rule << " " << r.coefficient << " " << r.source;
        EXPECT_NE(s.dir.read("boogie").find("Error in surface2DLL: computeSurfaceCoefficients gave"),
                  std::string::npos);
        forPoints(s, [&](long i, long j) { EXPECT_EQ(s.z(i, j), 0.0); });
    }
}

// A dry reference column gives no reference level: the run stops with the dry-reference message.
TEST(SurfaceDll, DryReferenceColumnStops) {
    answer(1.0, 0.0);
    SurfaceCase s(3, 3, 1, libraryEquation(1, 2, 2), [](int i, int j) { return i == 2 && j == 2 ? 0 : 1; });
    EXPECT_EQ(endCodeOf(s.m, surface2DLL), -5);
    EXPECT_NE(s.dir.read("boogie").find("Error 1 in Surface update, reference cell 2 2 is dry"), std::string::npos);
    EXPECT_EQ(testLibrary().count(), 0);
}

// The time advances here by one step only in a steady run with F 36 at least 2 and no F 37; the
// drivers advance it in transient runs. The grid is regenerated from the unchanged levels.
TEST(SurfaceDll, TimeAdvancesOnlyWhereTheDriversDoNot) {
    struct Row {
        int F37, F36;
        double step, advance;
    };
    for (const Row r : {Row{0, 2, 1e-9, 1e-9}, Row{0, 5, 1e-9, 1e-9}, Row{0, 2, 10.0, 0.0}, Row{0, 1, 1e-9, 0.0},
                        Row{1, 2, 1e-9, 0.0}}) {
        SurfaceCase s(3, 2, 1, [&](Parameters& p) {
            p.SurfDllOption = 5;
            p.FreeSurfaceOption = r.F36;
            p.TransientSediment = r.F37;
            p.TimeStep = r.step;
        });
        s.m.run.SimTime = 7.0;
        surface2DLL(s.m);
        EXPECT_EQ(s.m.run.SimTime, 7.0 + r.advance) << r.F37 << " " << r.F36 << " " << r.step;
        forPoints(s, [&](long i, long j) { EXPECT_EQ(s.z(i, j), 0.0); });
        EXPECT_EQ(s.m.it.SurfaceChanged, 1);
    }
}

// F 187 = 1 on two columns by three: the first and last rows copy their levels across from the
// inner edge (south from north, north from south), the middle row, with neighbours north and south,
// by the east-west rule; each copy in place, i outer, j inner.
TEST(SurfaceDll, EdgeCopyTakesTheLevelsOfTheOppositeEdge) {
    SurfaceCase s(2, 3, 1, [](Parameters& p) {
        p.SurfDllOption = 1;
        p.FreeSurfaceOption = 2;
        p.TransientSediment = 1;
        p.SurfResetOption = 1;
    });
    auto o = [](long i, long j) { return 0.1 * static_cast<double>(i) + 0.01 * static_cast<double>(j); };
    s.setLevels(o);
    surface2DLL(s.m);
    const double expected[3][4] = {{o(0, 1), o(1, 1), o(1, 2), o(1, 2)},
                                   {o(1, 1), o(1, 1), o(1, 2), o(1, 2)},
                                   {o(2, 1), o(1, 1), o(1, 2), o(1, 2)}};
    forPoints(s, [&](long i, long j) {
        EXPECT_DOUBLE_EQ(s.z(i, j), expected[i][j]) << i << " " << j;
        EXPECT_DOUBLE_EQ(s.slot(i, j), s.z(i, j)) << i << " " << j;
    });
}

// F 154 = 1 works in place on the work slots of the inner lines in i and copies each new value
// into the level: a bump of 1 at (2, 2) on a 4 x 4 block with factor 0.5 (values worked out by
// hand in the order i outer, j inner: inner points, then the first and the last line). With factor
// 0 the levels take the work slots; the first and last lines in i keep their levels.
TEST(SurfaceDll, SmoothingWorksInPlaceOnTheWorkSlots) {
    auto smoothing = [](double F) {
        return [F](Parameters& p) {
            p.SurfDllOption = 1;
            p.FreeSurfaceOption = 2;
            p.TransientSediment = 1;
            p.SmoothOption = 1;
            p.SmoothFactor = F;
        };
    };
    {
        SurfaceCase s(4, 4, 1, smoothing(0.5));
        s.slot(2, 2) = 1.0;
        surface2DLL(s.m);
        const double third = 0.3333333;
        EXPECT_DOUBLE_EQ(s.z(1, 2), 0.125);
        EXPECT_DOUBLE_EQ(s.z(1, 3), 0.015625);
        EXPECT_DOUBLE_EQ(s.z(2, 1), 0.125);
        EXPECT_DOUBLE_EQ(s.z(2, 2), 0.5 + 0.125 * (0.125 + 0.125));
        EXPECT_DOUBLE_EQ(s.z(2, 3), 0.125 * (0.015625 + s.z(2, 2)));
        EXPECT_DOUBLE_EQ(s.z(2, 0), 0.5 * third * 0.125);
        EXPECT_DOUBLE_EQ(s.z(1, 4), 0.5 * third * 0.015625);
        EXPECT_DOUBLE_EQ(s.z(2, 4), 0.5 * third * (s.z(1, 4) + s.z(2, 3)));
        EXPECT_DOUBLE_EQ(s.z(3, 2), 0.125 * (s.z(2, 2) + 0.125 * (s.z(2, 1) + 0.0)));
        EXPECT_DOUBLE_EQ(s.z(0, 2), 0.0);
        forPoints(s, [&](long i, long j) { EXPECT_EQ(s.slot(i, j), s.z(i, j)) << i << " " << j; });
    }
    {
        SurfaceCase s(4, 4, 1, smoothing(0.0));
        forPoints(s, [&](long i, long j) { s.slot(i, j) = 1.0 + static_cast<double>(i); });
        surface2DLL(s.m);
        forPoints(s, [&](long i, long j) {
            EXPECT_EQ(s.z(i, j), i == 0 || i == 4 ? 0.0 : 1.0 + static_cast<double>(i)) << i << " " << j;
        });
    }
}

}  // namespace
}  // namespace vemto::test
