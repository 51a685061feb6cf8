#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/steps/pressure_step.h"
#include "flow/steps/simple_corrections.h"

namespace vemto {
namespace {

using test::FlowCase;

void correctAll(Model& m, int inner) {
    const Grid& g = m.grid;
    SimpleCorrections(m, inner, g.SurfRangeFirst, g.SurfRangeLast, g.CellRangeFirst, g.CellRangeLast);
}

// F 258: 100 sets the pressure to 0.2 Csource, 101 adds it, any other value stops at once; the
// fluxes and velocities are never corrected.
TEST(SimpleCorrections, RelaxationShortcutsOfF258) {
    struct Case {
        int option;
        double pressure;  // expected Cpres of a cell with Cpres 50 and Csource 10
    };
    for (const Case k : {Case{100, 2.0}, Case{101, 52.0}, Case{5, 50.0}}) {
        FlowCase f(3, 2, 2, [&](Parameters& p) { p.CorrectionRelax = k.option; });
        Model& m = f.m;
        m.eq.Cf = m.eq.CfStorage;
        f.fill(m.eq.CfStorage, [](int c) { return 3.0 * c; });
        f.fill(m.eq.CinvAp, [](int) { return 1e-3; });
        f.fill(m.flow.Cpres, [](int) { return 50.0; });
        f.fill(m.eq.Csource, [](int) { return 10.0; });
        f.fill(m.flow.Cu, [](int) { return 0.4; });
        for (int s = 1; s <= m.grid.NoSurfaces; ++s) m.flow.Fflux[s] = 1.5;
        correctAll(m, 1);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            EXPECT_DOUBLE_EQ(m.flow.Cpres[c], k.pressure) << k.option;
            EXPECT_EQ(m.flow.Cu[c], 0.4) << k.option;
        }
        for (int s = 1; s <= m.grid.NoSurfaces; ++s) EXPECT_EQ(m.flow.Fflux[s], 1.5) << k.option;
    }
}

// A cell from which every flux points out has its south flux reversed to a hundredth; the warning
// is logged on the last inner iteration only.
TEST(SimpleCorrections, AllOutflowCellReversesItsSouthFlux) {
    FlowCase f(3, 3, 1, [](Parameters& p) {
        p.AllOutflowCellCorr = 1;
        p.InnerIterMax = 2;
    });
    Model& m = f.m;
    const Grid& g = m.grid;
    m.eq.Cf = m.eq.CfStorage;
    f.fill(m.eq.CinvAp, [](int) { return 1e-3; });
    int c = 0;
    for (int x = 1; x <= g.NoCells && c == 0; ++x)
        if (g.Ccelle[x] > 0 && g.Ccellw[x] > 0 && g.Ccelln[x] > 0 && g.Ccells[x] > 0) c = x;
    ASSERT_GT(c, 0);
    // Every other cell receives through its west face, so only c has all its fluxes leaving.
    for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = g.Ftype1[s] == SideEast ? 1.0 : 0.0;
    m.flow.Fflux[g.Csurfe[c]] = 1.0;
    m.flow.Fflux[g.Csurfw[c]] = -1.0;
    m.flow.Fflux[g.Csurfn[c]] = 2.0;
    m.flow.Fflux[g.Csurfs[c]] = -2.0;
    for (int inner : {1, 2}) {
        m.flow.Fflux[g.Csurfs[c]] = -2.0;
        correctAll(m, inner);
        EXPECT_DOUBLE_EQ(m.flow.Fflux[g.Csurfs[c]], 0.02);
        EXPECT_EQ(m.flow.Fflux[g.Csurfw[c]], -1.0);
        const std::string log = f.dir.read("boogie");
        const bool logged = log.find("corrected direction of flows(" + std::to_string(c) + ")\n") != std::string::npos;
        EXPECT_EQ(logged, inner == 2) << log;
    }
}

// F 372: p' of an edge cell is held within 981 sqrt(column area) of its neighbours' range; a cell
// with four neighbours keeps its value.
TEST(SimpleCorrections, ClipDryEdgeValues) {
    FlowCase f(3, 3, 1);
    Model& m = f.m;
    const Grid& g = m.grid;
    m.eq.Cf = m.eq.CfStorage;
    f.fill(m.eq.CfStorage, [](int) { return 1e9; });
    ClipDryEdgeValues(m);
    for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(m.eq.CfStorage[c], 1e9) << c;  // equal neighbours
    // One edge cell far above its neighbours is pulled down to the band.
    int edge = 0;
    for (int c = 1; c <= g.NoCells && edge == 0; ++c)
        if (g.Ccellw[c] == 0 && g.Ccelln[c] > 0 && g.Ccells[c] > 0) edge = c;
    ASSERT_GT(edge, 0);
    f.fill(m.eq.CfStorage, [](int) { return 0.0; });
    m.eq.CfStorage[edge] = 1e9;
    int centre = 0;
    for (int c = 1; c <= g.NoCells && centre == 0; ++c)
        if (g.Ccellw[c] > 0 && g.Ccelle[c] > 0 && g.Ccelln[c] > 0 && g.Ccells[c] > 0) centre = c;
    m.eq.CfStorage[centre] = -1e9;
    ClipDryEdgeValues(m);
    EXPECT_DOUBLE_EQ(m.eq.CfStorage[edge], 981.0 * std::sqrt(g.Barea[g.Cbedcell[edge]]));
    EXPECT_EQ(m.eq.CfStorage[centre], -1e9);
}

// The partitioned corrections give the serial call's values on any partition count, with or
// without work beside them on one of the threads (called once, and said so).
TEST(SimpleCorrections, PartitionedWithWorkBesideGiveTheSerialValues) {
    auto run = [](int parts, bool withBeside, int& besideCalls) {
        FlowCase f(5, 4, 3, [&](Parameters& p) { p.NoThreads = parts; });
        Model& m = f.m;
        m.eq.Cf = m.eq.CfStorage;
        f.fill(m.eq.CfStorage, [](int c) { return 0.3 * (c % 7) - 0.9; });
        f.fill(m.eq.CinvAp, [](int c) { return 1e-3 * (1.0 + 0.1 * (c % 4)); });
        f.fill(m.flow.Cpres, [](int c) { return 10.0 * (c % 5); });
        f.fill(m.flow.Cu, [](int c) { return 0.4 + 0.01 * (c % 3); });
        for (int s = 1; s <= m.grid.NoSurfaces; ++s) m.flow.Fflux[s] = 0.1 * (s % 9);
        besideCalls = 0;
        bool called = false;
        if (parts == 0)
            correctAll(m, 1);
        else if (withBeside)
            called = SimpleCorrectionsPartitioned(m, 1, parts, [&] { ++besideCalls; });
        else
            called = SimpleCorrectionsPartitioned(m, 1, parts);
        EXPECT_EQ(called, withBeside && parts > 1);
        std::vector<double> out;
        for (const Array1<double>* a : {&m.flow.Cu, &m.flow.Cv, &m.flow.Cw, &m.flow.Cpres})
            for (int c = 1; c <= m.grid.NoCells; ++c) out.push_back((*a)[c]);
        for (int s = 1; s <= m.grid.NoSurfaces; ++s) out.push_back(m.flow.Fflux[s]);
        return out;
    };
    int calls = 0;
    const std::vector<double> serial = run(0, false, calls);
    for (const int parts : {2, 3, 4})
        for (const bool withBeside : {false, true}) {
            EXPECT_EQ(run(parts, withBeside, calls), serial) << parts << " " << withBeside;
            EXPECT_EQ(calls, withBeside ? 1 : 0) << parts;
        }
}

}  // namespace
}  // namespace vemto
