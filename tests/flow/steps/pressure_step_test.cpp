#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "flow/terms/face_fluxes.h"
#include "flow/flow_fixture.h"
#include "flow/steps/pressure_coefficients.h"
#include "flow/steps/pressure_limits.h"
#include "flow/steps/pressure_step.h"

namespace vemto {
namespace {

using test::FlowCase;

// Group gr made of the faces on side `side` (SideWest or SideEast) of the cells at that end of
// the channel, each column from its top cell down, with the levels counted from the bed cell.
DischargeGroup& endGroup(Model& m, int gr, int side, int inflow, double Q) {
    const Grid& g = m.grid;
    DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
    d = DischargeGroup{};
    d.DgInflow = inflow;
    d.GroupQ = Q;
    const Array1<int>& nb = side == SideWest ? g.Ccellw : g.Ccelle;
    const Array1<int>& sf = side == SideWest ? g.Csurfw : g.Csurfe;
    for (int col = 1; col <= g.NoBedCells; ++col) {
        const int b = g.Bcellb[col];
        if (nb[b] != 0) continue;
        int top = b;
        while (g.Ccellt[top] != 0) top = g.Ccellt[top];
        for (int c = top; c >= 1; c = g.Ccellb[c]) {
            d.DgFaces.push_back(sf[c]);
            d.DgFaceLevel.push_back(c - b + 1);
            d.GroupArea += g.Farea[sf[c]];
        }
    }
    d.DgNoFaces = static_cast<int>(d.DgFaces.size());
    return d;
}

double sumOf(const Model& m, const Array1<double>& a) {
    double s = 0.0;
    for (int c = m.grid.CellRangeFirst; c <= m.grid.CellRangeLast; ++c) s += a[c];
    return s;
}

// A channel of 6 x 2 columns of 3 cells, 200 l/s entering at the west end and leaving at the east
// end, velocities that do not satisfy continuity, 1/ap of a momentum step.
struct Channel {
    FlowCase f;
    static constexpr double Q = 200.0;
    explicit Channel(const std::function<void(Parameters&)>& configure = {})
        : f(6, 2, 3, configure, 1.5, 2.0, 1.0) {
        Model& m = f.m;
        endGroup(m, 1, SideWest, 1, Q);
        endGroup(m, 2, SideEast, 0, Q);
        m.eq.ResidualNorm[4] = 10.0 + Q;
        m.par.EqIterations[4] = 1500;
        m.eq.Cf = m.eq.CfStorage;
        f.fill(m.flow.Cu, [](int c) { return 0.05 + 0.01 * (c % 7); });
        f.fill(m.flow.Cv, [](int c) { return 0.002 * (c % 3) - 0.002; });
        f.fill(m.flow.Cw, [](int c) { return 0.001 * (c % 5) - 0.002; });
        f.fill(m.flow.Cpres, [](int c) { return 9810.0 * (0.1 * (c % 4)); });
        f.fill(m.eq.CinvAp, [](int c) { return 1e-3 * (1.0 + 0.1 * (c % 5)); });
    }
};

// The continuity defect of every cell: the difference of its face fluxes plus what the discharge
// groups bring, and its largest magnitude.
double largestDefect(Model& m) {
    pressure_fluxes(m);
    double worst = 0.0;
    for (int c = 1; c <= m.grid.NoCells; ++c) worst = std::max(worst, std::fabs(m.eq.Csource[c]));
    return worst;
}

TEST(PressureFluxes, DefectIsZeroForDivergenceFreeFluxesAndTheNetInflowOtherwise) {
    Channel ch;
    Model& m = ch.f.m;
    const Grid& g = m.grid;
    // A uniform flux q through every face between columns and through both end faces: every
    // cell passes on what it receives; the groups bring in and take out Q by area.
    const double q = 7.0;
    for (int s = 1; s <= g.NoSurfaces; ++s)
        m.flow.Fflux[s] = (g.Ftype1[s] == SideEast || g.Ftype2[s] == SideWest) ? q : 0.0;
    m.bc.DischargeGroups[1].DgNoFaces = 0;
    m.bc.DischargeGroups[2].DgNoFaces = 0;
    pressure_fluxes(m);
    for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(m.eq.Csource[c], 0.0) << c;

    // Any flux field: the defects sum to what enters through the boundary faces plus the groups'
    // inflow minus their outflow.
    double boundaryIn = 0.0;
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        m.flow.Fflux[s] = std::sin(1.7 * s);
        if (g.Fcell1[s] == 0) boundaryIn += m.flow.Fflux[s];
        if (g.Fcell2[s] == 0) boundaryIn -= m.flow.Fflux[s];
    }
    endGroup(m, 1, SideWest, 1, 30.0);
    endGroup(m, 2, SideEast, 0, 20.0);
    pressure_fluxes(m);
    EXPECT_NEAR(sumOf(m, m.eq.Csource), boundaryIn + 30.0 - 20.0, 1e-12);
    EXPECT_DOUBLE_EQ(m.flow.ContinuitySourceSum, 10.0);
}

TEST(PressureCoeff, FaceCoefficientIsDensityTimesAreaSquaredTimesFaceInvAp) {
    FlowCase f(3, 1, 1, {}, 2.0, 1.0, 1.0);
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.eq.CinvAp, [](int c) { return 1e-3 * c; });
    const int c1 = 1, c2 = g.Ccelle[c1], s = g.Csurfe[c1];
    ASSERT_GT(c2, 0);
    ASSERT_DOUBLE_EQ(g.Farea[s], 2.0);
    ASSERT_DOUBLE_EQ(g.Fweight1[s], g.Fweight2[s]);
    struct Case {
        int option;
        double d;
    };
    for (const Case k : {Case{0, 0.5 * (m.eq.CinvAp[c1] + m.eq.CinvAp[c2])}, Case{3, m.eq.CinvAp[c2]}}) {
        m.par.PcoeffAverage = k.option;
        pressure_coeff(m);
        EXPECT_DOUBLE_EQ(m.eq.Cae[c1], 1000.0 * 4.0 * k.d) << k.option;
        EXPECT_DOUBLE_EQ(m.eq.Caw[c2], m.eq.Cae[c1]) << k.option;
        EXPECT_EQ(m.eq.Caw[c1], 0.0) << "boundary face";
    }
    // Unequal distance weights: each cell's 1/ap counts with the other side's weight.
    m.par.PcoeffAverage = 0;
    m.grid.Fweight1[s] = 1.0;
    m.grid.Fweight2[s] = 3.0;
    pressure_coeff(m);
    EXPECT_DOUBLE_EQ(m.eq.Cae[c1], 1000.0 * 4.0 * (3.0 * m.eq.CinvAp[c1] + m.eq.CinvAp[c2]) / 4.0);
}

TEST(SimplePressure, OnePassGivesContinuityInEveryCellAndTheDischargeThroughEverySection) {
    Channel ch;
    Model& m = ch.f.m;
    const Grid& g = m.grid;
    ASSERT_GT(largestDefect(m), 1.0) << "the start fields must violate continuity";
    SimplePressure(m, 1, kModularDriverSteps);
    EXPECT_GT(m.it.MaxCellDefect, 1.0);
    EXPECT_LT(largestDefect(m), 1e-6 * Channel::Q);
    // Every plane between two columns carries Q.
    std::map<long, double> section;
    for (int s = 1; s <= g.NoSurfaces; ++s)
        if (g.Ftype1[s] == SideEast && g.Fcell2[s] > 0)
            section[std::lround(1000.0 * g.Cxcenter[g.Fcell1[s]])] += m.flow.Fflux[s];
    EXPECT_EQ(section.size(), 5u);
    for (const auto& [x, flux] : section) EXPECT_NEAR(flux, Channel::Q, 1e-6 * Channel::Q) << x;
}

// The assembly and the corrections on 2 or 4 partitions give what they give serially (the point
// solver kept serial by G 50 entry 8, since its slices race by design): with options that put
// serial work between the loops, and with the plain options, whose loops share parallel regions.
TEST(SimplePressure, ThreadedEqualsSerial) {
    for (const bool plain : {false, true}) {
        auto run = [plain](int threads) {
            Channel ch([threads, plain](Parameters& p) {
                p.NoThreads = threads;
                p.OmpRegionSwitch[8] = 1;
                if (plain) return;
                p.OptionF316 = 5;
                p.IsolatedCellAp = 2;
                p.PcoeffAverage = 4;
                p.PressureOptionF373 = 1;
                p.FreeSurfaceOption = 2;
                p.SurfaceSourceOption = 4;
                p.AllOutflowCellCorr = 1;
            });
            SimplePressure(ch.f.m, 1, kDefaultDriverSteps);
            const Model& m = ch.f.m;
            std::vector<double> out;
            for (const Array1<double>* a :
                 {&m.flow.Cu, &m.flow.Cv, &m.flow.Cw, &m.flow.Cpres, &m.eq.Cap, &m.eq.Csource, &m.eq.Can, &m.eq.Cab})
                for (int c = 1; c <= m.grid.NoCells; ++c) out.push_back((*a)[c]);
            for (int s = 1; s <= m.grid.NoSurfaces; ++s) out.push_back(m.flow.Fflux[s]);
            out.push_back(m.eq.MaxResidual[4]);
            out.push_back(m.it.ContinuityDefect);
            out.push_back(m.it.MaxCellDefect);
            out.push_back(m.it.MaxResCell);
            return out;
        };
        const std::vector<double> serial = run(0);
        for (int threads : {2, 4}) {
            const std::vector<double> threaded = run(threads);
            ASSERT_EQ(threaded.size(), serial.size());
            for (std::size_t i = 0; i < serial.size(); ++i)
                EXPECT_NEAR(threaded[i], serial[i], 1e-12 * (std::fabs(serial[i]) + 1e-9))
                    << plain << " " << threads << " " << i;
        }
    }
}

// Inputs on which the formulas would divide by zero or read past a table give finite results.
TEST(PressureFluxes, DivisionAndExtrapolationGuards) {
    struct Case {
        const char* what;
        std::function<void(Model&)> setup;
        std::function<void(const Model&)> check;
    };
    auto outflowOnly = [](Model& m, double Q) {
        m.bc.DischargeGroups[1].DgNoFaces = 0;
        endGroup(m, 2, SideEast, 0, Q);
    };
    const Case cases[] = {
        {"stage formula with no discharge",
         [&](Model& m) {
             m.par.FreeSurfaceOption = 1;
             m.par.OptionF180 = 1;
             outflowOnly(m, 0.0);
         },
         {}},
        {"F 234 = 3 without a bottom cell among the faces",
         [&](Model& m) {
             m.par.OptionF234 = 3;
             DischargeGroup& d = endGroup(m, 2, SideEast, 0, 50.0);
             m.bc.DischargeGroups[1].DgNoFaces = 0;
             d.DgNoFaces = 1;  // the first face is a top cell's
         },
         {}},
        {"F 234 = 4 without a top cell among the faces",
         [&](Model& m) {
             m.par.OptionF234 = 4;
             DischargeGroup& d = endGroup(m, 2, SideEast, 0, 50.0);
             m.bc.DischargeGroups[1].DgNoFaces = 0;
             d.DgFaces.erase(d.DgFaces.begin());
             d.DgFaceLevel.erase(d.DgFaceLevel.begin());
             d.DgNoFaces = 1;  // a middle cell's face
         },
         {}},
        {"cyclic profile level beyond its table",
         [&](Model& m) {
             m.par.MetricOption174 = 2;
             m.run.Iter = 2;
             for (int& L : m.bc.DischargeGroups[1].DgFaceLevel) L = 1 << 20;
         },
         {}},
        {"discharge before the first row of the series",
         [&](Model& m) {
             BoundaryState& bc = m.bc;
             bc.TimeiActive = 1;
             bc.NoTimei = 3;
             bc.TimeiTime.allocate(0, 3);
             bc.TimeiLevel.allocate(0, 3);
             bc.TimeiFlow.allocate(0, 3, 0, 9);
             for (int r = 0; r < 3; ++r) {
                 bc.TimeiTime[r] = 10.0 * (r + 1);
                 bc.TimeiFlow(r, 1) = bc.TimeiFlow(r, 2) = 0.1 * (r + 1);
             }
             m.run.SimTime = 0.0;
         },
         [](const Model& m) {
             EXPECT_DOUBLE_EQ(m.bc.DischargeNow[1], 100.0);
             EXPECT_DOUBLE_EQ(m.bc.DischargeNow[2], 100.0);
         }},
    };
    for (const Case& k : cases) {
        Channel ch;
        Model& m = ch.f.m;
        k.setup(m);
        pressure_fluxes(m);
        for (int c = 1; c <= m.grid.NoCells; ++c) ASSERT_TRUE(std::isfinite(m.eq.Csource[c])) << k.what << " " << c;
        if (k.check) k.check(m);
    }

    // F 203 = 2 on a cell without length in i leaves its vertical velocity unlimited.
    Channel ch([](Parameters& p) { p.SurfaceFluxLimit = 2; });
    Model& m = ch.f.m;
    m.grid.Cidist[1] = 0.0;
    const double w = m.flow.Cw[1];
    LimitPressureFluxes(m);
    EXPECT_EQ(m.flow.Cw[1], w);
    for (int s = 1; s <= m.grid.NoSurfaces; ++s) ASSERT_TRUE(std::isfinite(m.flow.Fflux[s]));
}

// Requests of the interface at pause point 3: 100 (one inner loop) stops the next pass there, 101
// (one outer loop) becomes pause point 1; a batch run never waits.
TEST(SimplePressure, PauseRequestsAtPoint3) {
    for (const auto& [request, after] : {std::pair{100, 3}, std::pair{101, 1}, std::pair{0, 0}, std::pair{4, 4}}) {
        Channel ch;
        ch.f.m.run.PauseFlag = request;
        SimplePressure(ch.f.m, 1, kModularDriverSteps);
        EXPECT_EQ(ch.f.m.run.PauseFlag.load(), after) << request;
    }
}

// F 136: a single-layer cell with two neighbours is held within the band of the neighbour whose
// pressure is closest; F 203 = 1: W and the flux between stacked cells stay below 5 % of the
// summed horizontal speeds (the flux at 1000 x area x that speed).
TEST(LimitPressureFluxes, PressureBandAndVerticalLimit) {
    {
        // A corner cell of one layer: two neighbours; the edge cells have three and are left alone.
        FlowCase f(3, 3, 1, [](Parameters& p) { p.ParamF136 = 0.01; });
        Model& m = f.m;
        const Grid& g = m.grid;
        int c = 0;
        for (int x = 1; x <= g.NoCells && c == 0; ++x)
            if (g.Ccellw[x] == 0 && g.Ccells[x] == 0) c = x;
        ASSERT_GT(c, 0);
        const int e = g.Ccelle[c];
        f.fill(m.flow.Cpres, [](int) { return 0.0; });
        m.flow.Cpres[e] = 100.0;
        m.flow.Cpres[c] = 1e6;
        LimitPressureFluxes(m);
        for (int x = 1; x <= g.NoCells; ++x)
            EXPECT_DOUBLE_EQ(m.flow.Cpres[x], x == c   ? 100.0 + 9810.0 * 0.01 * (g.Cidist[c] + g.Cidist[e])
                                              : x == e ? 100.0
                                                       : 0.0)
                << x;
    }
    FlowCase f(2, 1, 2, [](Parameters& p) { p.SurfaceFluxLimit = 1; });
    Model& m = f.m;
    const Grid& g = m.grid;
    f.fill(m.flow.Cu, [](int) { return 0.6; });
    f.fill(m.flow.Cv, [](int) { return 0.8; });
    f.fill(m.flow.Cw, [](int) { return -5.0; });
    for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 1e6;
    LimitPressureFluxes(m);
    for (int c = 1; c <= g.NoCells; ++c) EXPECT_DOUBLE_EQ(m.flow.Cw[c], -0.1);
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const bool between = g.Fcell1[s] > 0 && g.Fcell2[s] > 0 && g.Ftype1[s] == SideTop;
        EXPECT_DOUBLE_EQ(m.flow.Fflux[s], between ? 1000.0 * g.Farea[s] * 0.1 : 1e6) << s;
    }
}

}  // namespace
}  // namespace vemto
