// Water-quality components carried by the converged flow of the example channel (100 m x 10 m,
// 1 m deep, 10 m3/s): a conservative tracer fills the channel with its inflow concentration and
// leaves it with the discharge, its mass balances in a transient run step by step, a first-order
// decay follows its analytic solution to the accuracy of the upwind scheme, and the result does
// not depend on the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "runcontrol/thread_count.h"
#include "support/case_run.h"
#include "support/channel_case.h"
#include "waterquality/components.h"

namespace vemto {
namespace {

using test::CaseRun;
using test::runCase;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s
// Inner iterations of a steady component run: each gives two point sweeps, and the tracer must
// converge from zero on the recirculating flow near the inlet.
constexpr int kSteadyInner = 200;

// The converged flow of the channel with one component, made once; each test sets the component
// run it needs on that model.
class ChannelComponents : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = runCase({.extra = "F 50 1\n"}).release(); }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(run_->endCode) << run_->log();
        Model& m = *run_->m;
        m.par.TimeStep = 1e-20;
        m.par.InnerIterMax = 1;
        m.par.iterGlobalMax = 1;
        m.par.QRecords.clear();
        m.par.NoQRecords = 0;
        m.par.NoMDataSets = 0;
        m.par.MInflowRecords[1].order.fill(-1);
        group(1).DgComponentConc = 0.0;
        group(1).DgComponent = 0;
        for (int c = 1; c <= m.grid.NoCells; ++c) m.wq.Ccomponent(0, c) = 0.0;
    }
    static Model& model() { return *run_->m; }
    static DischargeGroup& group(int g) { return model().bc.DischargeGroups[static_cast<std::size_t>(g)]; }

    // The net mass flux (kg/s) out of cell c through its faces to other cells.
    static double netOutflow(const Model& m, int c) {
        const Grid& g = m.grid;
        double net = 0.0;
        for (const int f : {g.Csurfe[c], g.Csurfw[c], g.Csurfn[c], g.Csurfs[c], g.Csurft[c], g.Csurfb[c]})
            if (f > 0) net += (g.Fcell1[f] == c ? 1.0 : -1.0) * m.flow.Fflux[f];
        return net;
    }
    // The tracer that leaves through the outflow group (kg/s): the cells at its faces pass on
    // what the flow brings them, with their value.
    static double outflow(const Model& m) {
        double out = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c)
            if (m.bc.Cgroup[c] < 0) out -= netOutflow(m, c) * m.wq.Ccomponent(0, c);
        return out;
    }
    // The flow's continuity defect of the cells away from the groups, weighted by the tracer
    // (kg/s): what the flow field's own error can create or remove.
    static double continuityDefect(const Model& m) {
        double d = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c)
            if (m.bc.Cgroup[c] == 0) d += std::fabs(netOutflow(m, c)) * m.wq.Ccomponent(0, c);
        return d;
    }
    static double storedMass(const Model& m) {
        double s = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) s += 1000.0 * m.grid.Cvolume[c] * m.wq.Ccomponent(0, c);
        return s;
    }

    static CaseRun* run_;
};
CaseRun* ChannelComponents::run_ = nullptr;

// A steady tracer of inflow concentration 1.0, given by the group's own concentration or by an M
// data set: every cell holds 1.0 and the outflow carries Q x 1.0.
TEST_F(ChannelComponents, SteadyTracerFillsTheChannel) {
    Model& m = model();
    for (const bool byM : {false, true}) {
        SCOPED_TRACE(byM ? "M data set" : "group concentration");
        SetUp();
        m.par.InnerIterMax = kSteadyInner;
        if (byM) {
            group(1).DgComponent = 5;  // the group's own concentration is of no component
            m.par.NoMDataSets = 1;
            m.par.MInflowRecords[1].order[0] = 0;
            m.par.MInflowRecords[1].value[0] = 1.0;
        } else {
            group(1).DgComponentConc = 1.0;
        }
        SolveComponents(m);
        double worst = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) worst = std::max(worst, std::fabs(m.wq.Ccomponent(0, c) - 1.0));
        EXPECT_LT(worst, 1e-6);
        EXPECT_NEAR(outflow(m), kQ * 1.0, 1e-6 * kQ);
    }
}

// A transient tracer from zero: in every time step the inflow minus the outflow equals the change
// of the stored mass, to the flow's continuity defect (weighted by the tracer) and 1e-7 of the
// inflow. Each run of N
// steps starts from zero, so the runs of N - 1 and N steps give the two ends of step N.
TEST_F(ChannelComponents, TransientTracerKeepsItsMassBalance) {
    Model& m = model();
    const double dt = 5.0;
    m.wq.CcomponentOld.allocate(0, 0, 0, m.wq.Ccomponent.hi2());
    double before = 0.0;
    for (int steps = 1; steps <= 6; ++steps) {
        SetUp();
        m.par.TimeStep = dt;
        m.par.InnerIterMax = 100;
        m.par.iterGlobalMax = steps;
        group(1).DgComponentConc = 1.0;
        SolveComponents(m);
        const double after = storedMass(m);
        const double balance = dt * (kQ * 1.0 - outflow(m));
        EXPECT_NEAR(after - before, balance, dt * continuityDefect(m) + 1e-7 * kQ * dt) << "step " << steps;
        EXPECT_NEAR(m.run.SimTime, steps * dt, 1e-9);
        before = after;
    }
    m.wq.CcomponentOld.release();
}

// The discharge-weighted mean of component 0 per cross-section, by the x of the cell centres:
// each cell weighs with the mass flux through its west and east faces.
std::map<double, double> sectionMeans(const Model& m) {
    const Grid& g = m.grid;
    std::map<double, std::pair<double, double>> sums;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double w = std::fabs(m.flow.Fflux[g.Csurfw[c]]) + std::fabs(m.flow.Fflux[g.Csurfe[c]]);
        auto& s = sums[std::round(g.Cxcenter[c] * 100.0) / 100.0];
        s.first += w * m.wq.Ccomponent(0, c);
        s.second += w;
    }
    std::map<double, double> out;
    for (const auto& [x, s] : sums) out[x] = s.first / s.second;
    return out;
}

// First-order decay by a code-2 record on the component itself: source p0 V' X G with
// G = (1 - |p0|)^(n dt - 1), so the decay rate is k = -p0 G. Along the channel the section means
// follow c_in exp(-k x / U). The steady upwind solution of cells of length dx is
// (1 + k dx / U)^-(x / dx + 1/2) at the cell centre x; its difference to the exponential is the
// tolerance (with 1e-3 for the diffusion along the channel).
TEST_F(ChannelComponents, FirstOrderDecayFollowsTheExponential) {
    Model& m = model();
    group(1).DgComponentConc = 1.0;
    m.par.InnerIterMax = kSteadyInner;
    const double p0 = -0.01;
    QRecord r;
    r.component = 0;
    r.code = 2;
    r.ints[0] = 0;
    r.reals[0] = p0;
    m.par.QRecords.push_back(r);
    m.par.NoQRecords = 1;
    SolveComponents(m);
    const double G = std::pow(1.0 - std::fabs(p0), m.par.InnerIterMax * m.par.TimeStep - 1.0);
    const double k = -p0 * G;
    const double U = test::channelSections(m).meanU;
    auto means = sectionMeans(m);
    ASSERT_GE(means.size(), 10u);
    const double dx = std::next(means.begin())->first - means.begin()->first;
    // Every section but the last: the cells at the outflow group's faces carry no east-face flux.
    int checked = 0;
    means.erase(std::prev(means.end()));
    for (const auto& [x, c] : means) {
        const double exact = std::exp(-k * x / U);
        const double upwind = std::pow(1.0 + k * dx / U, -(x / dx + 0.5));
        EXPECT_NEAR(c, exact, std::fabs(upwind - exact) + 1e-3) << "x = " << x;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(means.size()));
    // The decay is real: past 90 m less than half is left.
    EXPECT_LT(std::prev(means.end())->second, 0.5);
}

// A component run on a flow read from "result" (task letters U R, then the run) carries the
// tracer with the face fluxes that the file stores beside the cell values: a first-order decay
// along the channel gives the values of the same run on the flow in memory, to 1e-6 (the file
// holds nine digits). With the fluxes lost only diffusion would carry the tracer (0.9 off).
// A run of the letters C after R starts its components from zero, where after W they are those
// the flow run converged: its few default inner iterations leave the two apart (not tested).
TEST_F(ChannelComponents, ComponentsOnAReadFlowUseItsFaceFluxes) {
    auto configure = [](Model& m) {
        m.par.TimeStep = 1e-20;
        m.par.InnerIterMax = kSteadyInner;
        m.par.iterGlobalMax = 1;
        m.par.NoQRecords = 0;
        m.par.QRecords.clear();
        m.par.NoMDataSets = 0;
        m.par.MInflowRecords[1].order.fill(-1);
        DischargeGroup& inflow = m.bc.DischargeGroups[1];
        inflow.DgComponent = 0;
        inflow.DgComponentConc = 1.0;
        QRecord r;
        r.code = 2;
        r.reals[0] = -0.01;
        m.par.QRecords.push_back(r);
        m.par.NoQRecords = 1;
        for (int c = 1; c <= m.grid.NoCells; ++c) m.wq.Ccomponent(0, c) = 0.0;
    };
    Model& m = model();
    configure(m);
    SolveComponents(m);

    const auto read = runCase({.extra = "F 50 1\n",
                               .prepare = [](const test::ScratchDir& d) {
                                   d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 UR"));
                               },
                               .earlier = run_,
                               .files = {"result"}});
    ASSERT_FALSE(read->endCode) << read->log();
    Model& r = *read->m;
    ASSERT_EQ(r.grid.NoCells, m.grid.NoCells);
    configure(r);
    SolveComponents(r);
    double worst = 0.0;
    for (int c = 1; c <= m.grid.NoCells; ++c)
        worst = std::max(worst, std::fabs(r.wq.Ccomponent(0, c) - m.wq.Ccomponent(0, c)));
    EXPECT_LT(worst, 1e-6);
    EXPECT_LT(sectionMeans(r).rbegin()->second, 0.5);  // the decay is there
}

// The component run gives the same values on one thread and on eight, to 1e-6.
TEST_F(ChannelComponents, ThreadCountDoesNotChangeTheResult) {
    Model& m = model();
    group(1).DgComponentConc = 1.0;
    m.par.InnerIterMax = kSteadyInner;
    QRecord r;
    r.code = 2;
    r.reals[0] = -0.01;
    m.par.QRecords.push_back(r);
    m.par.NoQRecords = 1;
    std::vector<double> serial;
    for (const int threads : {0, 8}) {
        for (int c = 1; c <= m.grid.NoCells; ++c) m.wq.Ccomponent(0, c) = 0.0;
        m.par.NoThreads = threads;
        applyThreadCount(threads);
        SolveComponents(m);
        if (threads == 0) {
            for (int c = 1; c <= m.grid.NoCells; ++c) serial.push_back(m.wq.Ccomponent(0, c));
            continue;
        }
        for (int c = 1; c <= m.grid.NoCells; ++c)
            ASSERT_NEAR(m.wq.Ccomponent(0, c), serial[static_cast<std::size_t>(c - 1)], 1e-6) << "cell " << c;
    }
    m.par.NoThreads = 0;
    applyThreadCount(0);
}

// Whole runs: "compres" holds the tracer of an M data set for the inflow group's own component
// (component 0, whose "unstruc" concentration is 0) at 1.0 in every cell: the M value replaces the
// group's own, so the inflow enters once. By the letter C on the flow read from "result" (steady,
// 200 inner iterations), by the default driver (W) and by the hydrostatic driver's component
// step.
TEST_F(ChannelComponents, AnMDataSetSetsTheInflowOfTheGroupsOwnComponent) {
    const std::string m0 = "F 50 1\nM 1 0 1.0\n";
    const struct {
        const char* name;
        std::string extra;
        bool fromResult;
    } cases[] = {
        {"letter C on the flow read from result", m0 + "F 33 1e-20 200\nF 2 URCE\n", true},
        {"letter W, default driver", m0 + "F 2 UWE\n", false},
        {"letter W, hydrostatic driver", m0 + "F 68 1\nF 2 UWE\n", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        test::CaseSetup setup{.extra = k.extra};
        if (k.fromResult) {
            setup.earlier = run_;
            setup.files = {"result"};
        }
        const auto run = runCase(setup);
        ASSERT_FALSE(run->endCode) << run->log();
        const std::string compres = run->dir.read("compres");
        ASSERT_FALSE(compres.empty());
        std::istringstream in(compres);
        double v = 0.0, worst = 0.0;
        int n = 0;
        // The cells of the three-dimensional grid; the column level that the hydrostatic driver
        // appends after them is no part of the component step.
        while (in >> v) {
            if (++n <= run->m->grid.FileNoCells) worst = std::max(worst, std::fabs(v - 1.0));
        }
        EXPECT_EQ(n, run->m->grid.NoCells);
        EXPECT_LT(worst, 1e-5);
    }
}

}  // namespace
}  // namespace vemto
