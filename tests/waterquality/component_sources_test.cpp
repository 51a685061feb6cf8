// The sources of the water-quality components on small basins: the process terms of the records
// (fixing, the light field and its depth, settling, vertical transfer, the exponential step, the
// temperature factor), the inflow concentrations and releases, the heat balance and the surface
// exchange against their implicit steps and equilibria, and the bed pools.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "flow/flow_fixture.h"
#include "waterquality/components.h"
#include "waterquality/wq_rules.h"

namespace vemto {
namespace {

using test::FlowCase;

constexpr double K = 1.182033e-05;

// A basin of ci x cj columns of n cells (plan cells 1 m x 1 m, depth `depth`) with three
// components, bed pools and, for a time step above 1e-8, the "timei" table.
struct Basin : FlowCase {
    Basin(int ci, int cj, int n, double dt, double depth = 1.0)
        : FlowCase(ci, cj, n,
                   [dt](Parameters& p) {
                       p.NoComponents = 3;
                       p.TimeStep = dt;
                       p.NoExtraBedFields = 4;
                   },
                   depth) {}

    void record(int comp, int code, std::vector<int> ints, std::vector<double> reals) {
        QRecord r;
        r.component = comp;
        r.code = code;
        for (std::size_t i = 0; i < ints.size(); ++i) r.ints[i] = ints[i];
        for (std::size_t i = 0; i < reals.size(); ++i) r.reals[i] = reals[i];
        m.par.QRecords.push_back(r);
        m.par.NoQRecords = static_cast<int>(m.par.QRecords.size());
    }
    // "timei" rows (time, light, air temperature, wind speed).
    void rows(const std::vector<std::array<double, 4>>& r) {
        m.bc.NoTimei = static_cast<int>(r.size());
        for (std::size_t k = 0; k < r.size(); ++k) {
            m.bc.TimeiTime[static_cast<long>(k)] = r[k][0];
            m.bc.TimeiWqValue2[static_cast<long>(k)] = r[k][1];
            m.bc.TimeiWqValue1[static_cast<long>(k)] = r[k][2];
            m.bc.TimeiWind(static_cast<long>(k), 0) = r[k][3];
        }
    }
    // The sources of component comp, from Cap = cap0 and Csource = 0 in every cell.
    void assemble(int comp, double cap0 = 0.0) {
        for (int c = 0; c <= m.grid.NoCells; ++c) {
            m.eq.Cap[c] = cap0;
            m.eq.Csource[c] = 0.0;
        }
        m.eq.iEquation = 8 + comp;
        ComputeComponentSources(m);
    }
    // One implicit time step of a still basin: the sources taken again with the new values until
    // they hold (the inner iterations of a run), each cell on its own.
    void stillStep(int comp, int inner = 200) {
        const Grid& g = m.grid;
        std::vector<double> old(static_cast<std::size_t>(g.NoCells) + 1);
        for (int c = 1; c <= g.NoCells; ++c) old[static_cast<std::size_t>(c)] = X(comp, c);
        m.run.SimTime += m.par.TimeStep;
        for (int i = 0; i < inner; ++i) {
            assemble(comp);
            for (int c = 1; c <= g.NoCells; ++c) {
                const double t = 1000.0 * g.Cvolume[c] / m.par.TimeStep;
                X(comp, c) = (m.eq.Csource[c] + t * old[static_cast<std::size_t>(c)]) / (m.eq.Cap[c] + t);
            }
        }
    }
    double& X(int k, int c) { return m.wq.Ccomponent(k, c); }
    double sumSource() const {
        double s = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) s += m.eq.Csource[c];
        return s;
    }
    int top(int c) const { return topOf(m.grid, c); }
    static int topOf(const Grid& g, int c) {
        while (g.Ccellt[c] > 0) c = g.Ccellt[c];
        return c;
    }
};

// The fixing codes assign the value (Csource = v 1e30, Cap = 1e30): the terms of a surface flux
// and a cell code added before are gone, and of two fixing records the later code in the
// processing order (132 after 151) wins whatever their record order.
TEST(ProcessTerms, FixingCodesAssignAndTheLaterCodeWins) {
    Basin b(2, 1, 2, 10.0);
    b.rows({{{0.0, 100.0, 0, 0}, {1000.0, 100.0, 0, 0}}});
    b.m.run.SimTime = 10.0;
    for (int c = 1; c <= b.m.grid.NoCells; ++c) {
        b.X(0, c) = 1.0 + 0.01 * c;
        b.X(1, c) = 0.5;
    }
    b.record(0, 1001, {}, {5.0});
    b.record(0, 120, {1}, {2.0, 1.0});
    b.record(0, 151, {1}, {0.3, 0.02, 0.001, 0.0005, 50.0});
    b.assemble(0, 7.0);
    wq::computeCellDepths(b.m);
    for (int c = 1; c <= b.m.grid.NoCells; ++c) {
        const double I = 100.0 * std::exp(-0.3 * b.m.wq.CellDepth[static_cast<std::size_t>(c)]);
        const double v = std::clamp(b.X(0, c) + 10.0 * (0.02 * I / (50.0 + 1e-30 + I) - 0.0005 - 0.001 * I), 0.7, 1.5);
        EXPECT_EQ(b.m.eq.Cap[c], 1e30);
        EXPECT_DOUBLE_EQ(b.m.eq.Csource[c], v * 1e30) << c;
    }
    // A code-132 record before the 151 record in the file: 132 comes later in the order.
    b.m.par.QRecords.insert(b.m.par.QRecords.begin(), QRecord{0, 132, {1}, {0.2, 0.1, 40.0}});
    b.m.par.NoQRecords = static_cast<int>(b.m.par.QRecords.size());
    b.assemble(0, 7.0);
    for (int c = 1; c <= b.m.grid.NoCells; ++c) {
        const double I = 100.0 * std::exp(-(0.2 * 0.5 + 0.1) * b.m.wq.CellDepth[static_cast<std::size_t>(c)]);
        const double r = 10.0 / 40.0;
        EXPECT_DOUBLE_EQ(b.m.eq.Csource[c] / b.m.eq.Cap[c], r * I + (1.0 - r) * b.X(0, c)) << c;
    }
}

// The light field (6100) adds I 1e30 and 1e30; with the count 0 every cell gets the unattenuated
// light, floored at 0. The depth of a cell is the full height of the cells above plus its own
// half height: a surface cell has its half height.
TEST(ProcessTerms, LightFieldAndDepth) {
    Basin b(1, 1, 3, 10.0, 3.0);
    const Grid& g = b.m.grid;
    wq::computeCellDepths(b.m);
    const int t = b.top(1);
    EXPECT_DOUBLE_EQ(b.m.wq.CellDepth[static_cast<std::size_t>(t)], g.Ckdist[t]);
    EXPECT_DOUBLE_EQ(b.m.wq.CellDepth[static_cast<std::size_t>(g.Ccellb[t])], 2.0 * g.Ckdist[t] + g.Ckdist[g.Ccellb[t]]);
    int bottom = t;
    while (g.Ccellb[bottom] > 0) bottom = g.Ccellb[bottom];
    EXPECT_DOUBLE_EQ(b.m.wq.CellDepth[static_cast<std::size_t>(bottom)], 2.5);

    b.record(0, 6100, {0}, {0.7, 0.7});
    for (const double I0 : {80.0, -5.0}) {
        b.rows({{{0.0, I0, 0, 0}, {1000.0, I0, 0, 0}}});
        b.assemble(0, 0.0);
        for (int c = 1; c <= g.NoCells; ++c) {
            EXPECT_EQ(b.m.eq.Cap[c], 1e30);
            EXPECT_EQ(b.m.eq.Csource[c], std::max(I0, 0.0) * 1e30);
        }
    }
    // With a component the light falls with depth: kd = p0 X(c1) + p1.
    b.m.par.QRecords[0].ints = {1, 2};
    for (int c = 1; c <= g.NoCells; ++c) b.X(2, c) = 1.0;
    b.rows({{{0.0, 80.0, 0, 0}, {1000.0, 80.0, 0, 0}}});
    b.assemble(0, 0.0);
    for (int c = 1; c <= g.NoCells; ++c)
        EXPECT_DOUBLE_EQ(b.m.eq.Csource[c] / 1e30, 80.0 * std::exp(-1.4 * b.m.wq.CellDepth[static_cast<std::size_t>(c)]));
}

// The light series by time: extrapolated before the first row, interpolated between rows, the
// last row's value after the last; one row holds, no row gives 0.
TEST(ProcessTerms, LightSeriesInTime) {
    Basin b(1, 1, 1, 10.0);
    b.rows({{{100.0, 10.0, 0, 0}, {200.0, 20.0, 0, 0}}});
    const struct {
        double t, light;
    } cases[] = {{50.0, 5.0}, {150.0, 15.0}, {200.0, 20.0}, {300.0, 20.0}};
    for (const auto& c : cases) {
        b.m.run.SimTime = c.t;
        EXPECT_NEAR(wq::lightAt(b.m), c.light, 1e-12) << c.t;
    }
    b.rows({{{100.0, 10.0, 0, 0}}});
    EXPECT_EQ(wq::lightAt(b.m), 10.0);
    b.rows({});
    EXPECT_EQ(wq::lightAt(b.m), 0.0);
}

// The exponential step of a growth rate g: in a steady run (dt 1e-20) it is g K X V' / n; the
// temperature factor theta^(T - 20) applies only with F 67 = 1, and codes 121 and 122, whose
// records carry no theta, have the factor 1 either way.
TEST(ProcessTerms, ExponentialStepAndTemperatureFactor) {
    Basin b(1, 1, 1, 1e-20);
    b.m.par.InnerIterMax = 4;
    const int c = 1;
    b.X(0, c) = 25.0;  // the temperature
    b.X(1, c) = 1e6;   // the light of code 252
    b.X(2, c) = 1e6;
    b.record(2, 252, {1, 2}, {2.0, 1.0, 50.0, 1.0, 1.07});
    const double V = 1000.0 * b.m.grid.Cvolume[c];
    b.assemble(2);
    EXPECT_NEAR(b.m.eq.Csource[c], 2.0 * K * 1e6 * V / 4.0, 1e-12 * std::fabs(b.m.eq.Csource[c]));
    b.m.par.DensityFlowOn = 1;
    b.assemble(2);
    EXPECT_NEAR(b.m.eq.Csource[c], 2.0 * std::pow(1.07, 5.0) * K * 1e6 * V / 4.0, 1e-12 * std::fabs(b.m.eq.Csource[c]));

    b.m.par.QRecords.clear();
    b.record(2, 121, {1}, {0.5, 0.0});
    b.record(2, 122, {1}, {0.5, 0.0});
    b.X(1, c) = 2.0;
    b.X(2, c) = 3.0;
    for (const double T : {10.0, 30.0}) {
        b.X(0, c) = T;
        b.assemble(2);
        EXPECT_NEAR(b.m.eq.Csource[c], 2.0 * 0.5 * 2.0 * 3.0 * K * V / 4.0, 1e-9) << T;
    }
}

// Settling (131) of dense particles at more than one cell height per step is limited to one cell
// height: the top cell sends A' X 2 Ckdist / dt down, the cells below pass it on, and the bed cell
// loses what reaches it. A vertical transfer (11) with p0 < 0 removes mass only through the bed
// cells; with p0 > 0 nothing leaves the water.
TEST(ProcessTerms, VerticalMovementKeepsItsFluxes) {
    const double dt = 10.0;
    Basin b(2, 1, 3, dt, 3.0);
    const Grid& g = b.m.grid;
    for (int c = 1; c <= g.NoCells; ++c) {
        b.X(0, c) = 1.0;
        b.X(1, c) = 3.0;  // three times as dense as water
    }
    b.record(0, 131, {1}, {1.0, 1.0, 20.0});
    b.assemble(0);
    for (int c = 1; c <= g.NoCells; ++c) {
        const double limit = 1000.0 * g.Farea[g.Csurft[c]] * 2.0 * g.Ckdist[c] / dt;
        EXPECT_NEAR(b.m.eq.Csource[c], g.Ccellt[c] == 0 ? -limit : 0.0, 1e-9 * limit) << c;
    }

    b.m.par.QRecords.clear();
    double bed = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        b.X(0, c) = 0.5 + 0.1 * c;
        if (g.Ccellb[c] == 0) bed += -0.02 * 1000.0 * g.Farea[g.Csurft[c]] * b.X(0, c);
    }
    b.record(0, 11, {}, {-0.02});
    b.assemble(0);
    EXPECT_NEAR(b.sumSource(), bed, 1e-9 * std::fabs(bed));
    b.m.par.QRecords[0].reals[0] = 0.02;
    b.assemble(0);
    EXPECT_NEAR(b.sumSource(), 0.0, 1e-9);
}

// The inflow of a group enters the cell at each of its faces (the second cell where the first is
// 0, as at a west boundary): Cap gains the face's inflow once and Csource the inflow value times
// it. The value is the group's own concentration for its own component; an M data set of the
// group and component replaces it (the record's value, or the "timei" column in time); an M data
// set of another component leaves it; an outflow group adds nothing.
TEST(ComponentSources, InflowConcentrations) {
    struct Case {
        const char* name;
        int mComponent;  // the component of the group's M data set, -1 for none
        bool series;     // the M value from the "timei" column
        double value;    // the inflow value of component 0
    };
    const Case cases[] = {
        {"the group's own concentration", -1, false, 2.0},
        {"an M data set replaces it", 0, false, 3.0},
        {"an M data set by the timei column at 50 s", 0, true, 4.0},
        {"an M data set of another component leaves it", 1, false, 2.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Basin b(3, 2, 2, 10.0);
        const Grid& g = b.m.grid;
        DischargeGroup& in = test::westGroup(b.m, 1, 1, 400.0);
        in.DgComponent = 0;
        in.DgComponentConc = 2.0;
        test::westGroup(b.m, 2, 0, 400.0).DgComponent = 0;
        if (k.mComponent >= 0) {
            b.m.par.NoMDataSets = 1;
            b.m.par.MInflowRecords[1].order[static_cast<std::size_t>(k.mComponent)] = 0;
            b.m.par.MInflowRecords[1].value[static_cast<std::size_t>(k.mComponent)] = 3.0;
        }
        if (k.series) {
            b.rows({{{0.0, 0, 0, 0}, {100.0, 0, 0, 0}}});
            b.m.bc.TimeiConc(0, 0) = 1.0;
            b.m.bc.TimeiConc(1, 0) = 7.0;
            b.m.run.SimTime = 50.0;
        }
        const double q = 400.0 / (in.GroupArea + 1e-30);
        b.assemble(0, 1.0);
        for (int j = 0; j < in.DgNoFaces; ++j) {
            const int f = in.DgFaces[static_cast<std::size_t>(j)];
            ASSERT_EQ(g.Fcell1[f], 0);
            const int c = g.Fcell2[f];
            EXPECT_DOUBLE_EQ(b.m.eq.Cap[c], 1.0 + g.Farea[f] * q);
            EXPECT_DOUBLE_EQ(b.m.eq.Csource[c], k.value * q * g.Farea[f]);
        }
        for (int c = 1; c <= g.NoCells; ++c)
            if (g.Ccellw[c] != 0) {
                EXPECT_EQ(b.m.eq.Csource[c], 0.0);
            }
    }
}

// The cell codes 1 and 2 carry G = (1 - |p0|)^(n dt - 1), n the inner iterations and dt the time
// step: the rate they give is p0 G, which depends on n dt. For p0 = -0.01 the first-order decay
// (code 2 on the component itself) is 0.010101 1/s in a steady run, 0.01 at n dt = 1 s, 0.009606
// with one inner iteration of 5 s and 0.006111 with ten inner iterations of 5 s (the figures of
// the reference of the data sets); code 1 is a source of the same factor.
TEST(ComponentSources, CellCodesOneAndTwoScaleWithTheStep) {
    const struct {
        double dt;
        int n;
        double rate;  // |p0| G
    } cases[] = {{1e-20, 1, 0.010101}, {1.0, 1, 0.01}, {0.1, 10, 0.01}, {5.0, 1, 0.009606}, {5.0, 10, 0.006111}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << k.dt << ", n " << k.n);
        Basin b(1, 1, 2, k.dt);
        b.m.par.InnerIterMax = k.n;
        b.record(0, 2, {0}, {-0.01});
        b.record(1, 1, {}, {-0.01});
        for (int c = 1; c <= b.m.grid.NoCells; ++c) b.X(0, c) = 3.0;
        b.assemble(0);
        for (int c = 1; c <= b.m.grid.NoCells; ++c) {
            const double V = 1000.0 * b.m.grid.Cvolume[c];
            EXPECT_NEAR(b.m.eq.Csource[c] / (V * 3.0), -k.rate, 5e-7);
        }
        b.assemble(1);
        for (int c = 1; c <= b.m.grid.NoCells; ++c)
            EXPECT_NEAR(b.m.eq.Csource[c] / (1000.0 * b.m.grid.Cvolume[c]), -k.rate, 5e-7);
    }
}

// A surface-source group releases its amount within the first time step, shared by top area:
// dt x the sum of its sources is SsInflow; in the next step it adds nothing.
TEST(ComponentSources, ReleaseWithinTheFirstStep) {
    const double dt = 20.0;
    Basin b(3, 1, 2, dt);
    const Grid& g = b.m.grid;
    SurfaceSourceGroup& s = b.m.bc.SurfaceSourceGroups[4];
    s.SsComponent = 1;
    s.SsInflow = 50.0;
    std::vector<int> tops;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellt[c] == 0) tops.push_back(c);
    s.SsCells = {tops[0], tops[2]};
    s.SsNoCells = 2;
    b.m.run.SimTime = dt;
    b.assemble(1);
    EXPECT_NEAR(dt * b.sumSource(), 50.0, 1e-12);
    EXPECT_DOUBLE_EQ(b.m.eq.Csource[tops[0]], b.m.eq.Csource[tops[2]]);
    EXPECT_EQ(b.m.eq.Csource[tops[1]], 0.0);
    b.assemble(0);
    EXPECT_EQ(b.sumSource(), 0.0);  // another component
    b.m.run.SimTime = 2.0 * dt;
    b.assemble(1);
    EXPECT_EQ(b.sumSource(), 0.0);
}

// The heat balance of the water surface (1060) of a still one-layer basin of depth h with constant
// air temperature, light and wind: each step is T1 = T0 + dt J(T1) / h, and the temperature moves
// to the equilibrium T_e where J = Jin - Jbr - Jc - Je is 0.
TEST(ComponentSources, HeatBalanceReachesItsEquilibrium) {
    const double dt = 1e-6, h = 2.0;  // J' is about 5e5 per degree: a step below h / J'
    Basin b(2, 2, 1, dt, h);
    const double p[6] = {0.5, 0.6, 10.0, 0.03, 0.97, 1.5};
    const double Ta = 15.0, S = 300.0, W = 3.0, sigma = 0.0049;
    b.record(0, 1060, {}, {p[0], p[1], p[2], p[3], p[4], p[5]});
    b.rows({{{0.0, S, Ta, W}, {1e9, S, Ta, W}}});
    auto J = [&](double T) {
        const double Jin = p[0] * S + (p[1] + 0.031 * std::sqrt(p[2])) * sigma * (1.0 - p[3]) * std::pow(Ta + 273.0, 4);
        const double Jbr = p[4] * sigma * std::pow(T + 273.0, 4);
        const double es = 4.596 * std::exp(17.27 * T / (237.3 + T));
        return Jin - Jbr - p[5] * W * (T - Ta) - W * (es - p[2]);
    };
    double lo = -50.0, hi = 100.0;  // J falls with T
    for (int i = 0; i < 200; ++i) (J(0.5 * (lo + hi)) > 0.0 ? lo : hi) = 0.5 * (lo + hi);
    const double Te = 0.5 * (lo + hi);
    for (int c = 1; c <= b.m.grid.NoCells; ++c) b.X(0, c) = 5.0;
    const double T0 = 5.0;
    b.stillStep(0);
    const double T1 = b.X(0, 1);
    EXPECT_NEAR(T1, T0 + dt * J(T1) / h, 1e-9);
    EXPECT_LT(std::fabs(Te - T1), std::fabs(Te - T0));  // toward the equilibrium
    for (int n = 0; n < 200; ++n) b.stillStep(0, 100);
    for (int c = 1; c <= b.m.grid.NoCells; ++c) EXPECT_NEAR(b.X(0, c), Te, 1e-6);
}

// The surface exchange (1102) relaxes a surface cell toward p0 at the rate p1 Cgamma A / V in the
// same implicit form; the cell below is left alone.
TEST(ComponentSources, SurfaceExchangeRelaxes) {
    const double dt = 50.0;
    Basin b(1, 1, 2, dt, 2.0);
    const Grid& g = b.m.grid;
    for (int c = 1; c <= g.NoCells; ++c) {
        b.m.flow.Cgamma[c] = 0.8;
        b.X(1, c) = 4.0;
    }
    b.record(1, 1102, {}, {10.0, 0.01});
    const int t = b.top(1), below = g.Ccellb[t];
    const double rate = 0.01 * 0.8 * g.Farea[g.Csurft[t]] / g.Cvolume[t];
    b.stillStep(1);
    EXPECT_NEAR(b.X(1, t), (4.0 + dt * rate * 10.0) / (1.0 + dt * rate), 1e-12);
    EXPECT_EQ(b.X(1, below), 4.0);
}

// The bed pools (2149) pair each water column's bed cell with the pools of its own column and
// start from them: the pools and the source of one column do not depend on the other column.
TEST(ComponentSources, BedPoolsStayInTheirColumn) {
    auto run = [](double otherX) {
        Basin b(2, 1, 2, 10.0);
        const Grid& g = b.m.grid;
        for (int col = 1; col <= g.NoBedCells; ++col)
            for (int k = 0; k < 4; ++k) b.m.wq.Bcomponent(k, col) = 1.0 + 0.1 * k;
        for (int c = 1; c <= g.NoCells; ++c) {
            b.X(0, c) = g.Cbedcell[c] == 1 ? otherX : 2.0;
            b.X(1, c) = 0.5;
        }
        b.record(0, 2149, {1, 1, 2, 3}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.0, 0.7, 0.8, 0.9});
        b.assemble(0);
        std::vector<double> out;
        for (int c = 1; c <= g.NoCells; ++c) {
            if (g.Cbedcell[c] != 2) continue;
            if (g.Ccellb[c] != 0) {
                EXPECT_EQ(b.m.eq.Csource[c], 0.0);
            } else {
                out.push_back(b.m.eq.Csource[c]);
            }
        }
        for (int k = 1; k < 4; ++k) out.push_back(b.m.wq.Bcomponent(k, 2));
        return out;
    };
    const auto a = run(1.0), c = run(7.0);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_NE(a[0], 0.0);
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], c[k]) << k;
}

// The sources of a component with records of every kind are the same to the bit on one thread
// and on four (F 206).
TEST(ComponentSources, SameForAnyThreadCount) {
    Basin b(4, 3, 3, 10.0, 3.0);
    b.rows({{{0.0, 150.0, 12.0, 2.0}, {1000.0, 250.0, 18.0, 4.0}}});
    b.m.run.SimTime = 300.0;
    for (int c = 1; c <= b.m.grid.NoCells; ++c) {
        b.X(0, c) = 10.0 + 0.1 * c;
        b.X(1, c) = 1.0 + 0.01 * c;
        b.X(2, c) = 0.5 + 0.02 * c;
        b.m.flow.Cgamma[c] = 0.01 * c;
        b.m.flow.Ckinen[c] = 0.001 * c;
    }
    b.record(1, 1001, {}, {0.3});
    b.record(1, 2002, {2}, {0.2});
    b.record(1, 2, {1}, {-0.05});
    b.record(1, 230, {0, 2}, {0.4, 1.0, 2.0});
    b.record(1, 152, {0}, {0.2, 1.2, 40.0, 0.0, 3.0});
    b.record(1, 291, {2, 0}, {0.1, 0.1, 2.0, 30.0, 1.5, 0.5, 0.7, 1.05, 0.6});
    b.record(1, 131, {2}, {1e-4, 1.0, 15.0});
    b.record(1, 2030, {}, {0.1, 0.5, 1.5});
    b.record(1, 1060, {}, {0.5, 0.6, 10.0, 0.03, 0.97, 1.5});
    b.record(1, 1102, {}, {2.0, 0.1});
    b.record(1, 122, {2}, {0.3, 0.0});
    b.record(1, 11, {}, {-0.001});
    std::vector<double> cap, source;
    for (const int threads : {0, 4}) {
        b.m.par.NoThreads = threads;
        b.assemble(1, 5.0);
        for (int c = 1; c <= b.m.grid.NoCells; ++c) {
            if (threads == 0) {
                cap.push_back(b.m.eq.Cap[c]);
                source.push_back(b.m.eq.Csource[c]);
                continue;
            }
            EXPECT_EQ(b.m.eq.Cap[c], cap[static_cast<std::size_t>(c - 1)]) << c;
            EXPECT_EQ(b.m.eq.Csource[c], source[static_cast<std::size_t>(c - 1)]) << c;
        }
    }
}

// The water-quality thread does not start beside a flow or sediment run, nor beside another
// water-quality run (whose flag it leaves set); otherwise it runs the component run and clears
// its flag.
TEST(WaterqualityThread, StartsOnlyWhenNothingElseRuns) {
    Basin b(2, 1, 2, 1e-20);
    RunState& run = b.m.run;
    auto started = [&] { return b.dir.read("boogie").find("Started components\n") != std::string::npos; };
    for (std::atomic<int>* flag : {&run.ComputeBusy, &run.SedimentBusy, &run.WaterQualityBusy}) {
        *flag = 1;
        WaterqualityThread(b.m);
        EXPECT_FALSE(started());
        EXPECT_EQ(run.WaterQualityBusy.load(), flag == &run.WaterQualityBusy ? 1 : 0);
        *flag = 0;
    }
    ASSERT_FALSE(test::endCodeOf(b.m, [](Model& m) { WaterqualityThread(m); }));
    EXPECT_TRUE(started());
    EXPECT_EQ(run.WaterQualityBusy.load(), 0);
}

}  // namespace
}  // namespace vemto
