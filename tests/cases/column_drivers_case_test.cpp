// The example channel (examples/channel: 100 m x 10 m, 1 m deep, 10 m3/s) run on its column
// level: depth-averaged (F 68 = 3), where every water column takes the velocity of its cell on
// the column level, and hydrostatic (F 68 = 1), where the grid cells solve U and V under the
// pressure of the column level, corrected per water column to depth-integrated continuity, and
// take their vertical fluxes from continuity. Checked against
// physics: the discharge of every cross-section, the mean velocity Q / A, a flow that is the
// mirror image of itself about the channel's centre line, still water, and continuity of the
// water columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "flow/flow_drivers.h"
#include "model/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s
constexpr double kWidth = 10.0, kDepth = 1.0;
constexpr double kU = 0.001 * kQ / (kWidth * kDepth);  // mean velocity, m/s

struct ChannelRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;
};

// Runs the example in a scratch copy with the extra data sets appended to "control"; `still`
// sets the discharge of both groups to 0.
std::unique_ptr<ChannelRun> runChannel(const std::string& extra, bool still = false) {
    auto run = std::make_unique<ChannelRun>();
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VEMTO_EXAMPLES) / "channel"))
        std::filesystem::copy_file(e.path(), run->dir.path() / e.path().filename());
    if (still) {
        std::string grid = run->dir.read("unstruc");
        for (std::size_t at; (at = grid.find(" 10000.000000 ")) != std::string::npos;)
            grid.replace(at, 14, " 0.000000 ");
        run->dir.write("unstruc", grid);
    }
    run->dir.write("control", run->dir.read("control") + extra);
    run->m->run.dir = run->dir.path();
    run->endCode = test::endCodeOf(*run->m, [](Model& m) { InitialRun(m); });
    return run;
}

const BlockRecord& columnLevel(const Model& m) { return m.grid.Blocks[static_cast<std::size_t>(m.grid.NoBlocks)]; }
bool onColumnLevel(const Model& m, int c) { return c >= columnLevel(m).BlockFirstCell; }

// The column-level cell of every grid cell, found by the plan position of the cell centres.
std::map<int, int> columnCellOf(const Model& m) {
    const Grid& g = m.grid;
    std::map<std::pair<long, long>, int> at;
    auto key = [&g](int c) { return std::pair{std::lround(g.Cxcenter[c] * 1000.0), std::lround(g.Cycenter[c] * 1000.0)}; };
    for (int c = columnLevel(m).BlockFirstCell; c <= columnLevel(m).BlockLastCell; ++c) at[key(c)] = c;
    std::map<int, int> of;
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c) {
        const auto d = at.find(key(c));
        if (d != at.end()) of[c] = d->second;
    }
    return of;
}

// The discharge through the west faces of the cells of each cross-section (by x of the face).
std::map<long, double> sectionDischarges(const Model& m, bool columnCells) {
    const Grid& g = m.grid;
    std::map<long, double> q;
    for (int c = 1; c <= g.NoCells; ++c)
        if (onColumnLevel(m, c) == columnCells && g.Ccellw[c] > 0)
            q[std::lround(g.Cxcenter[c] * 10.0)] += m.flow.Fflux[g.Csurfw[c]];
    return q;
}

class DepthAveragedChannel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = runChannel("F 68 3\n").release(); }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static ChannelRun* run_;
};
ChannelRun* DepthAveragedChannel::run_ = nullptr;

// The run has built one column-level cell per water column, ends at convergence long before its
// outer-step limit (K 1: 6000) and writes its results.
TEST_F(DepthAveragedChannel, ConvergesOnTheColumnLevel) {
    const Model& m = *run_->m;
    const std::string log = run_->dir.read("boogie");
    ASSERT_FALSE(run_->endCode) << *run_->endCode << log;
    EXPECT_EQ(columnLevel(m).BlockLastCell - columnLevel(m).BlockFirstCell + 1, m.grid.NoBedCells);
    EXPECT_EQ(columnCellOf(m).size(), static_cast<std::size_t>(columnLevel(m).BlockFirstCell - 1));
    EXPECT_NE(log.find("Solution converged\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Iter: 1, Resid: "), std::string::npos);
    EXPECT_EQ(m.it.FlowDiverged, 0);
    EXPECT_LT(m.run.Iter, 6000);
    EXPECT_LT(m.it.ResMax, m.par.ConvergenceLimit);
    EXPECT_TRUE(run_->dir.exists("result"));
}

// Every cross-section of the column level carries the inflow, and the grid cells of the middle
// reach (40 m to 60 m) move at the mean velocity Q / A.
TEST_F(DepthAveragedChannel, DischargeAndMeanVelocity) {
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    const auto sections = sectionDischarges(m, true);
    ASSERT_GE(sections.size(), 10u);
    for (const auto& [x, q] : sections) EXPECT_NEAR(q, kQ, 1e-4 * kQ) << "section at x = " << 0.1 * x;
    double uv = 0.0, vol = 0.0;
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c)
        if (g.Cxcenter[c] >= 40.0 && g.Cxcenter[c] <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
    EXPECT_NEAR(uv / vol, kU, 1e-3 * kU);
}

// The pressure slope of the column level in the developed reach (40 m to 80 m) is the friction
// slope: Strickler with M = 26 / ks^(1/6) and the hydraulic radius of bed and side walls gives
// S = U^2 / (M^2 R^(4/3)). The column takes its bed friction from the log law of a rough wall at
// half the depth, which the formula fits only in the mean: within 25 % (measured 15 % below).
TEST_F(DepthAveragedChannel, FrictionSlopeOfTheDevelopedReach) {
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int c = columnLevel(m).BlockFirstCell; c <= columnLevel(m).BlockLastCell; ++c) {
        const double x = g.Cxcenter[c], p = m.flow.Cpres[c];
        if (x < 40.0 || x > 80.0) continue;
        sx += x, sy += p, sxx += x * x, sxy += x * p;
        ++n;
    }
    ASSERT_GT(n, 10);
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);  // Pa per m
    const double M = 26.0 / std::pow(0.05, 1.0 / 6.0), R = kWidth * kDepth / (kWidth + 2.0 * kDepth);
    const double S = kU * kU / (M * M * std::pow(R, 4.0 / 3.0));
    EXPECT_NEAR(-slope / 9810.0, S, 0.25 * S);
}

// Every grid cell holds the pressure, U, V, k, epsilon and eddy viscosity of its water column's
// cell on the column level, with W = 0; the flow is the mirror image of itself about the centre
// line of the channel and V is small away from the ends.
TEST_F(DepthAveragedChannel, ColumnsCarryTheDepthAveragedFlow) {
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    for (const auto& [c, d] : columnCellOf(m)) {
        ASSERT_EQ(f.Cu[c], f.Cu[d]) << c;
        ASSERT_EQ(f.Cv[c], f.Cv[d]) << c;
        ASSERT_EQ(f.Cw[c], 0.0) << c;
        ASSERT_EQ(f.Cpres[c], f.Cpres[d]) << c;
        ASSERT_EQ(f.Ckinen[c], f.Ckinen[d]) << c;
        ASSERT_EQ(f.Cepsilon[c], f.Cepsilon[d]) << c;
        ASSERT_EQ(f.Cgamma[c], f.Cgamma[d]) << c;
    }
    std::map<std::pair<long, long>, int> at;
    for (int c = columnLevel(m).BlockFirstCell; c <= columnLevel(m).BlockLastCell; ++c)
        at[{std::lround(g.Cxcenter[c] * 1000.0), std::lround(g.Cycenter[c] * 1000.0)}] = c;
    double asymmetry = 0.0, vmax = 0.0;
    for (const auto& [xy, c] : at) {
        const auto mirror = at.find({xy.first, std::lround((kWidth - g.Cycenter[c]) * 1000.0)});
        ASSERT_NE(mirror, at.end()) << c;
        asymmetry = std::max({asymmetry, std::fabs(f.Cu[c] - f.Cu[mirror->second]),
                              std::fabs(f.Cv[c] + f.Cv[mirror->second])});
        if (g.Cxcenter[c] >= 20.0 && g.Cxcenter[c] <= 80.0) vmax = std::max(vmax, std::fabs(f.Cv[c]));
    }
    EXPECT_LT(asymmetry, 1e-3 * kU);
    EXPECT_LT(vmax, 1e-2 * kU);
}

// Without inflow the water stays still and level: every velocity stays 0 and no outer step
// changes the pressure.
TEST(ColumnDrivers, StillWaterStaysStill) {
    for (const char* extra : {"F 68 3\nK 1 20 50000\n", "F 68 1\nK 1 20 50000\n"}) {
        const auto run = runChannel(extra, true);
        const Model& m = *run->m;
        ASSERT_FALSE(run->endCode) << extra << run->dir.read("boogie");
        EXPECT_EQ(m.it.FlowDiverged, 0) << extra;
        double umax = 0.0, pmin = 1e300, pmax = -1e300;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            umax = std::max({umax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
            if (m.grid.Ccellt[c] == 0 && !onColumnLevel(m, c)) {
                pmin = std::min(pmin, m.flow.Cpres[c]);
                pmax = std::max(pmax, m.flow.Cpres[c]);
            }
        }
        EXPECT_LT(umax, 1e-9) << extra;
        EXPECT_LT(pmax - pmin, 1e-6) << extra;
    }
}

class HydrostaticChannel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = runChannel("F 68 1\n").release(); }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static ChannelRun* run_;
};
ChannelRun* HydrostaticChannel::run_ = nullptr;

// Net horizontal inflow of cell c from the face fluxes.
double horizontalInflow(const Model& m, int c) {
    const Grid& g = m.grid;
    const double* F = m.flow.Fflux.data();
    return -(F[g.Csurfe[c]] - F[g.Csurfw[c]] + F[g.Csurfn[c]] - F[g.Csurfs[c]]);
}

// Every cross-section of the grid cells and of the column level carries the inflow; the grid
// cells of the middle reach (40 m to 60 m) move at the mean velocity Q / A.
void expectEveryCrossSectionCarriesQ(const Model& m, const std::string& what) {
    for (const bool columnCells : {true, false}) {
        const auto sections = sectionDischarges(m, columnCells);
        ASSERT_GE(sections.size(), 10u) << what;
        for (const auto& [x, q] : sections)
            EXPECT_NEAR(q, kQ, 1e-6 * kQ) << what << (columnCells ? " column level" : " grid") << ", x = " << 0.1 * x;
    }
    const Grid& g = m.grid;
    double uv = 0.0, vol = 0.0;
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c)
        if (g.Cxcenter[c] >= 40.0 && g.Cxcenter[c] <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
    EXPECT_NEAR(uv / vol, kU, 1e-4 * kU) << what;
}

// The vertical fluxes balance every cell of every water column, so that the columns take
// nothing through the bed: each cell's vertical outflow (top less bottom face flux) is its net
// horizontal inflow. At the ends of the channel the inflow and outflow of the discharge groups
// enter too, which the face fluxes of the boundary faces do not carry: there the difference is
// the group's flow through the cell's face, Q in proportion to the face area at the inflow
// faces and Q in all at the outflow faces. The bed faces carry nothing.
void expectColumnsBalance(const Model& m, const std::string& what) {
    const Grid& g = m.grid;
    const double* F = m.flow.Fflux.data();
    double inflowArea = 0.0;
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c)
        if (g.Ccellw[c] == 0) inflowArea += g.Farea[g.Csurfw[c]];
    double out = 0.0;
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c) {
        const double group = F[g.Csurft[c]] - F[g.Csurfb[c]] - horizontalInflow(m, c);
        if (g.Ccellw[c] == 0) {
            ASSERT_NEAR(group, kQ * g.Farea[g.Csurfw[c]] / inflowArea, 1e-6 * kQ) << what << ", inflow cell " << c;
        } else if (g.Ccelle[c] == 0) {
            out -= group;
        } else {
            ASSERT_NEAR(group, 0.0, 1e-6 * kQ) << what << ", cell " << c;
        }
        if (g.Ccellb[c] == 0) {
            ASSERT_EQ(F[g.Csurfb[c]], 0.0) << what << ", bed cell " << c;
        }
    }
    EXPECT_NEAR(out, kQ, 1e-6 * kQ) << what;
}

// The run ends at convergence with the column level and the grid cells carrying the inflow
// through every cross-section. The grid cells take their horizontal velocities from the
// pressure of their column under their own bed friction: U grows from the bed to the surface.
TEST_F(HydrostaticChannel, ConvergesWithEveryCrossSectionCarryingTheInflow) {
    const Model& m = *run_->m;
    const std::string log = run_->dir.read("boogie");
    ASSERT_FALSE(run_->endCode) << log;
    EXPECT_NE(log.find("Solution converged\n"), std::string::npos) << log;
    EXPECT_EQ(m.it.FlowDiverged, 0);
    expectEveryCrossSectionCarriesQ(m, "F 69 = 0");
    const Grid& g = m.grid;
    for (int top = 1; top < columnLevel(m).BlockFirstCell; ++top) {
        if (g.Ccellt[top] != 0 || g.Cxcenter[top] < 40.0 || g.Cxcenter[top] > 60.0) continue;
        for (int c = top; g.Ccellb[c] > 0; c = g.Ccellb[c]) {
            EXPECT_GT(m.flow.Cu[c], m.flow.Cu[g.Ccellb[c]]) << c;
        }
    }
}

// The corrected flow of the grid cells is the mirror image of itself about the centre line of
// the channel (U, W and the pressure alike, V opposite), to the round-off of the solvers' sweeps.
TEST_F(HydrostaticChannel, FlowIsSymmetricAboutTheCentreLine) {
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    auto key = [](double x, double y, double z) {
        return std::tuple{std::lround(x * 1000.0), std::lround(y * 1000.0), std::lround(z * 1000.0)};
    };
    std::map<std::tuple<long, long, long>, int> at;
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c) at[key(g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c])] = c;
    double asymmetry = 0.0, pressure = 0.0, pmin = 1e300, pmax = -1e300;
    for (const auto& [xyz, c] : at) {
        pmin = std::min(pmin, f.Cpres[c]);
        pmax = std::max(pmax, f.Cpres[c]);
        const auto mirror = at.find(key(g.Cxcenter[c], kWidth - g.Cycenter[c], g.Czcenter[c]));
        ASSERT_NE(mirror, at.end()) << c;
        const int o = mirror->second;
        asymmetry = std::max({asymmetry, std::fabs(f.Cu[c] - f.Cu[o]), std::fabs(f.Cv[c] + f.Cv[o]),
                              std::fabs(f.Cw[c] - f.Cw[o])});
        pressure = std::max(pressure, std::fabs(f.Cpres[c] - f.Cpres[o]));
    }
    EXPECT_LT(asymmetry, 1e-4 * kU);
    EXPECT_LT(pressure, 1e-5 * (pmax - pmin));
}

// From the surface down (F 69 fourth value 0) every cell's vertical fluxes carry away its net
// inflow and W is the mean of its two face fluxes.
TEST_F(HydrostaticChannel, VerticalFluxesFromContinuity) {
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    const double* F = m.flow.Fflux.data();
    expectColumnsBalance(m, "F 69 = 0");
    for (int c = 1; c < columnLevel(m).BlockFirstCell; ++c)
        ASSERT_NEAR(m.flow.Cw[c], 0.0005 * (F[g.Csurft[c]] + F[g.Csurfb[c]]) / g.Farea[g.Csurft[c]], 1e-12) << c;
}

// Spreading each column's net inflow over its cells before the walk from the surface (F 69
// fourth value 4) gives the same balanced columns and discharges; the spread once drove the run
// into "Error in continuity", when the end columns lacked the groups' flow.
TEST(ColumnDrivers, HydrostaticRunSpreadingTheColumnInflow) {
    const auto run = runChannel("F 68 1\nF 69 0 0 0 4 0 0 0\n");
    const Model& m = *run->m;
    const std::string log = run->dir.read("boogie");
    ASSERT_FALSE(run->endCode) << log;
    EXPECT_NE(log.find("Solution converged\n"), std::string::npos) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    expectEveryCrossSectionCarriesQ(m, "F 69 = 4");
    expectColumnsBalance(m, "F 69 = 4");
}

// Runs that end on a failure, each after one outer step that sets the start fields: a pressure
// that is not a number gives residuals that are not numbers and ends the run as diverged; a face
// flux that is not a number leaves the central coefficient of the cell on its west side without
// an inverse and stops the depth-integrated equations, which stops the run, marked as diverged,
// after the report.
TEST(ColumnDrivers, RunsEndOnFailures) {
    for (const bool pressure : {true, false}) {
        const auto run = runChannel("F 2 U\nF 68 3\n");
        ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
        Model& m = *run->m;
        m.par.iterGlobalMax = 1;
        WaterSolve2D(m);
        ASSERT_EQ(m.it.FlowDiverged, 0);
        m.par.iterGlobalMax = 50;
        const int c = columnLevel(m).BlockFirstCell + 30;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        if (pressure)
            m.flow.Cpres[c] = nan;
        else
            m.flow.Fflux[m.grid.Csurfe[c]] = nan;
        WaterSolve2D(m);
        EXPECT_EQ(m.it.FlowDiverged, 1) << pressure;
        EXPECT_EQ(m.run.Iter, 1) << pressure;
        EXPECT_EQ(m.run.FlowRunning, 0);
        const std::string log = run->dir.read("boogie");
        if (pressure) {
            EXPECT_EQ(m.run.StatusText.get(), "Solution diverged  ");
            EXPECT_TRUE(log.ends_with("Solution diverged\n")) << log.substr(log.size() - 300);
        } else {
            EXPECT_EQ(m.run.StatusText.get(), format("Error, Cap(%d) = %e\n", c, m.eq.Cap[c]));
            EXPECT_NE(log.find(format("Error 4, Cap(%d) = ", c)), std::string::npos);
        }
    }
}

// Called by the sediment time loop (F 37), a run takes the loop's iteration counter as its
// first outer step and runs its time steps to the outer-step limit: entering at step 5 with a
// limit of 8 and 10 s steps it runs steps 5 to 8 and returns with the counter at 9 after 40 s;
// a transient run does not end at convergence.
TEST(ColumnDrivers, SedimentLoopRunsFromItsIterationCounter) {
    const auto run = runChannel("F 2 U\nF 68 1\nF 33 10 1\n");
    ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
    Model& m = *run->m;
    m.par.TransientSediment = 1;
    m.par.iterGlobalMax = 8;
    m.run.Iter = 5;
    WaterSolveHystat(m);
    EXPECT_EQ(m.run.Iter, 9);
    EXPECT_DOUBLE_EQ(m.run.SimTime, 40.0);
    EXPECT_EQ(m.it.FlowDiverged, 0);
    EXPECT_EQ(run->dir.read("boogie").find("Solution converged"), std::string::npos);
}

}  // namespace
}  // namespace vemto
