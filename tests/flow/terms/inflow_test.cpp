#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/terms/inflow.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::westGroup;

void clear(FlowCase& f) {
    f.fill(f.m.eq.Csource, [](int) { return 0.0; });
    f.fill(f.m.eq.Cap, [](int) { return 0.0; });
}

double capSum(const Model& m) {
    double s = 0.0;
    for (int c = 1; c <= m.grid.NoCells; ++c) s += m.eq.Cap[c];
    return s;
}

// 100 l/s over 20 m2: m = 5, u = 0.005; a face of 2 m2 raises Cap by 10 and the U source by 0.05
// (along the inward normal); k and epsilon take m k A and m epsilon A; W only Cap; F 366 keeps
// Cap and drops the velocity.
TEST(InflowBoundaryConditions, UniformProfileNumbers) {
    FlowCase f(3, 1, 1, {}, 2.0);
    Model& m = f.m;
    const Grid& g = m.grid;
    DischargeGroup& d = westGroup(m, 1, 1, 100.0);
    ASSERT_EQ(d.DgNoFaces, 1);
    const int s = d.DgFaces[0], c = g.Fcell2[s];
    ASSERT_DOUBLE_EQ(g.Farea[s], 2.0);
    d.GroupArea = 20.0;
    d.GroupKinen = 0.01;
    d.GroupEpsilon = 0.002;
    struct Case {
        int eq, noMomentum;
        double source;
    };
    const double n = g.FbedVecX[s] * g.Fsign[s];
    EXPECT_EQ(std::fabs(n), 1.0);
    for (const Case& k : {Case{1, 0, 0.05 * n}, Case{2, 0, 0.0}, Case{3, 0, 0.0}, Case{4, 0, 0.0},
                          Case{5, 0, 5.0 * 0.01 * 2.0}, Case{6, 0, 5.0 * 0.002 * 2.0}, Case{1, 1, 0.0}}) {
        m.par.OptionF366 = k.noMomentum;
        m.eq.iEquation = k.eq;
        clear(f);
        InflowBoundaryConditions(m);
        EXPECT_DOUBLE_EQ(m.eq.Cap[c], 10.0) << k.eq;
        EXPECT_NEAR(m.eq.Csource[c], k.source, 1e-15) << k.eq;
        EXPECT_EQ(m.bc.Cgroup[c], 1);
        EXPECT_EQ(m.bc.DischargeNow[1], 100.0);
        EXPECT_DOUBLE_EQ(capSum(m), 10.0);
    }
}

// A negative discharge marks the cells as outflow and adds nothing, a zero one neither marks
// nor adds; also with the logarithmic and the table profile. In the cyclic case a negative
// discharge adds no negative coefficient, and a zero one is marked with no flux.
TEST(InflowBoundaryConditions, NegativeAndZeroDischarges) {
    enum { Uniform, Log, Table, Cyclic };
    for (int profile : {Uniform, Log, Table, Cyclic}) {
        for (double Q : {-50.0, 0.0}) {
            FlowCase f(3, 2, 2, [&](Parameters& p) {
                if (profile == Log) p.LogInflowOption = 1, p.LogInflowRoughness = 0.01;
                if (profile == Cyclic) p.MetricOption174 = 5;
            });
            Model& m = f.m;
            m.run.Iter = 3;
            if (profile == Table) m.bc.InflowMaxI = 5, m.bc.InflowMaxK = 5;
            if (profile == Cyclic) m.bc.CyclicInflow = 1;
            const DischargeGroup& d = westGroup(m, 2, 1, Q);
            clear(f);
            InflowBoundaryConditions(m);
            EXPECT_EQ(capSum(m), 0.0) << profile << " " << Q;
            for (int n = 0; n < d.DgNoFaces; ++n)
                EXPECT_EQ(m.bc.Cgroup[m.grid.Fcell2[d.DgFaces[static_cast<std::size_t>(n)]]],
                          Q < 0.0 ? -2 : profile == Cyclic ? 2 : 0)
                    << profile << " " << Q;
        }
    }
}

// Each call's marks replace those of the calls before, wherever those lay: the group as inflow,
// as outflow, without discharge, with only its upper faces (the cells of the lower ones keep no
// mark), and with marks set at its face cells between two calls.
TEST(InflowBoundaryConditions, MarksReplaceThoseOfTheCallBefore) {
    FlowCase f(3, 2, 3);
    Model& m = f.m;
    const Grid& g = m.grid;
    const DischargeGroup all = westGroup(m, 1, 1, 100.0);
    struct Step {
        double Q;
        bool upperOnly;
        int between, mark;
    };
    for (const Step& k : {Step{100.0, false, 0, 1}, Step{-50.0, false, 0, -1}, Step{100.0, true, 0, 1},
                          Step{0.0, false, 0, 0}, Step{-50.0, false, 0, -1}, Step{100.0, false, 7, 1},
                          Step{0.0, false, -3, 0}}) {
        DischargeGroup& d = m.bc.DischargeGroups[1];
        d = all;
        d.GroupQ = k.Q;
        if (k.upperOnly) {
            d.DgFaces.clear();
            d.DgFaceLevel.clear();
            for (std::size_t n = 0; n < all.DgFaces.size(); ++n)
                if (all.DgFaceLevel[n] > 1) {
                    d.DgFaces.push_back(all.DgFaces[n]);
                    d.DgFaceLevel.push_back(all.DgFaceLevel[n]);
                }
            d.DgNoFaces = static_cast<int>(d.DgFaces.size());
            ASSERT_LT(d.DgNoFaces, all.DgNoFaces);
        }
        if (k.between != 0)
            for (int s : d.DgFaces) m.bc.Cgroup[g.Fcell2[s]] = k.between;
        clear(f);
        InflowBoundaryConditions(m);
        std::vector<int> expected(static_cast<std::size_t>(g.NoCells) + 1, 0);
        for (int s : d.DgFaces) expected[static_cast<std::size_t>(g.Fcell2[s])] = k.mark;
        for (int c = 1; c <= g.NoCells; ++c)
            EXPECT_EQ(m.bc.Cgroup[c], expected[static_cast<std::size_t>(c)]) << k.Q << " " << k.upperOnly << " " << c;
    }
}

// The uniform profile split into its marks and its face terms over partitions of the cells gives
// the values of InflowBoundaryConditions: every equation, with and without F 366, an inflow and
// an outflow group, and partitions that cut through the inflow faces' columns.
TEST(InflowBoundaryConditions, PartitionedTermsGiveTheWholeCallsValues) {
    for (int eq = 1; eq <= 6; ++eq) {
        for (int noMomentum : {0, 1}) {
            FlowCase whole(4, 3, 3), parts(4, 3, 3);
            for (FlowCase* f : {&whole, &parts}) {
                Model& m = f->m;
                m.par.OptionF366 = noMomentum;
                m.eq.iEquation = eq;
                DischargeGroup& d = westGroup(m, 1, 1, 120.0);
                d.GroupKinen = 0.01;
                d.GroupEpsilon = 0.002;
                westGroup(m, 3, 0, 40.0);
                // Sources already in the rows, as the wall laws and the pressure force leave them.
                f->fill(m.eq.Cap, [](int c) { return 0.5 * c; });
                f->fill(m.eq.Csource, [](int c) { return 0.25 - 0.01 * c; });
            }
            InflowBoundaryConditions(whole.m);
            Model& m = parts.m;
            ASSERT_TRUE(InflowTermsPartitionable(m));
            InflowMarks(m);
            const int n = m.grid.NoCells;
            for (const auto& [a, b] : {std::pair{1, n / 3}, std::pair{n / 3 + 1, n - 2}, std::pair{n - 1, n}})
                InflowTermsPart(m, a, b);
            for (int c = 1; c <= n; ++c) {
                EXPECT_EQ(m.eq.Cap[c], whole.m.eq.Cap[c]) << eq << " " << noMomentum << " " << c;
                EXPECT_EQ(m.eq.Csource[c], whole.m.eq.Csource[c]) << eq << " " << noMomentum << " " << c;
                EXPECT_EQ(m.bc.Cgroup[c], whole.m.bc.Cgroup[c]) << eq << " " << noMomentum << " " << c;
            }
        }
    }
}

// The sum of m A over an inflow group is its discharge for every profile: uniform, logarithmic
// with one bed level or per column, the "inflow" table, and the logarithmic group without a bed
// cell that falls back to the uniform one.
TEST(InflowBoundaryConditions, GroupFluxSumsToItsDischarge) {
    struct Case {
        const char* name;
        int log, table;
        bool upperOnly;
    };
    for (const Case& k : {Case{"uniform", 0, 0, false}, Case{"log", 1, 0, false}, Case{"log per column", 2, 0, false},
                          Case{"table", 0, 1, false}, Case{"log without bed", 1, 0, true}}) {
        FlowCase f(3, 3, 4, [&](Parameters& p) {
            p.LogInflowOption = k.log;
            p.LogInflowRoughness = 0.05;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        // Uneven columns: the bed of the middle row lies lower.
        if (k.log == 2)
            for (int c = 1; c <= g.NoCells; ++c) g.Czcenter[c] += 0.1 * g.Cycenter[c];
        if (k.table) {
            m.bc.InflowMaxI = 10;
            m.bc.InflowMaxK = 10;
            for (int i = 0; i < 10; ++i)
                for (int l = 0; l < 10; ++l) m.bc.InflowU[static_cast<std::size_t>(i)][static_cast<std::size_t>(l)] = 0.3;
        }
        DischargeGroup& d = westGroup(m, 1, 1, 700.0);
        if (k.upperOnly) {
            DischargeGroup e;
            for (int n = 0; n < d.DgNoFaces; ++n)
                if (d.DgFaceLevel[static_cast<std::size_t>(n)] > 1) {
                    e.DgFaces.push_back(d.DgFaces[static_cast<std::size_t>(n)]);
                    e.DgFaceLevel.push_back(d.DgFaceLevel[static_cast<std::size_t>(n)]);
                    e.GroupArea += g.Farea[e.DgFaces.back()];
                }
            e.DgNoFaces = static_cast<int>(e.DgFaces.size());
            e.GroupQ = d.GroupQ;
            d = e;
        }
        clear(f);
        InflowBoundaryConditions(m);
        EXPECT_NEAR(capSum(m), 700.0, 1e-9) << k.name;
        // The logarithmic velocities grow upward in a column.
        if (k.log == 1 && !k.upperOnly) {
            const int top = g.Fcell2[d.DgFaces[0]], below = g.Fcell2[d.DgFaces[1]];
            EXPECT_GT(m.eq.Cap[top], m.eq.Cap[below]);
        }
        if (k.upperOnly) {
            const double mA = 700.0 / d.GroupArea * g.Farea[d.DgFaces[0]];
            EXPECT_NEAR(m.eq.Cap[g.Fcell2[d.DgFaces[0]]], mA, 1e-12);
        }
    }
}

// The "timei" discharges: interpolated between rows, the last row after its time, the one row of
// a table of one row; the water balance of F 287 bounds an outflow group's discharge.
TEST(InflowBoundaryConditions, TimeSeriesAndWaterBalance) {
    FlowCase f(3, 1, 2, [](Parameters& p) { p.TimeStep = 10.0; });
    Model& m = f.m;
    BoundaryState& bc = m.bc;
    westGroup(m, 1, 1, 100.0);
    bc.TimeiActive = 1;
    bc.NoTimei = 2;
    bc.TimeiTime[0] = 0.0;
    bc.TimeiTime[1] = 100.0;
    bc.TimeiFlow(0, 1) = 0.2;
    bc.TimeiFlow(1, 1) = 0.4;
    for (auto [t, want] : {std::pair{50.0, 300.0}, {500.0, 400.0}, {-100.0, 0.0}}) {
        m.run.SimTime = t;
        InflowBoundaryConditions(m);
        EXPECT_NEAR(bc.DischargeNow[1], want, 1e-9) << t;
    }
    bc.NoTimei = 1;
    InflowBoundaryConditions(m);
    EXPECT_NEAR(bc.DischargeNow[1], 200.0, 1e-12);

    // Group 3 (outflow, 50 l/s given) against the balance of group 1's 200 l/s and a volume
    // that grows by 0.05 m3 in 10 s: B = 200 + 5 = 205.
    bc.TimeiActive = 0;
    bc.DischargeGroups[1].GroupQ = 200.0;
    DischargeGroup& out = westGroup(m, 3, 0, 50.0);
    out.DgFaces = {m.grid.Csurfe[m.grid.NoCells]};
    out.DgFaceLevel = {2};
    m.flow.SurfVolumeChange = 0.05;
    for (auto [type, want] : {std::pair{2, 205.0}, {3, 205.0}, {4, 50.0}, {6, 100.0}, {0, 50.0}}) {
        m.par.VolumeBalanceType = type;
        InflowBoundaryConditions(m);
        EXPECT_NEAR(bc.DischargeNow[3], want, 1e-9) << type;
        EXPECT_NEAR(BalanceDischarge(m, 3), 205.0, 1e-9);
    }
}

// A group with a discharge but no faces is left out of the inflow with a log line.
TEST(InflowBoundaryConditions, GroupWithoutFaces) {
    FlowCase f(2, 1, 2);
    Model& m = f.m;
    DischargeGroup& d = m.bc.DischargeGroups[4];
    d.GroupQ = 30.0;
    f.dir.write("boogie", "");
    clear(f);
    InflowBoundaryConditions(m);
    EXPECT_EQ(capSum(m), 0.0);
    EXPECT_EQ(f.dir.read("boogie"),
              "Discharge group 4 has a discharge of 30.000000 l/s but no inflow area: left out of the inflow\n");
}

}  // namespace
}  // namespace vemto
