// The groundwater table against the linear solution of its level equation (the transmissivity is
// the conductivity times the cell height, so the steady level between two held columns is a
// straight line), the coupling to the partner reach, "wlinit" and the missing groundwater block.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "flow/flow_fixture.h"
#include "runcontrol/run_state.h"
#include "sediment/groundwater.h"

namespace vemto {
namespace {

using test::FlowCase;

constexpr int kColumns = 10;

// Row j = 1 is the partner reach (block 1) with water only at i = 1 and i = 10, at the levels 0.3
// and 0.8; row j = 2 is the groundwater block (block 2), one cell per column, tops at 1 m.
struct GroundwaterStrip : FlowCase {
    GroundwaterStrip()
        : FlowCase(kColumns, 2, [](int i, int j) { return j == 2 || i == 1 || i == kColumns ? 1 : 0; },
                   [](Parameters& p) {
                       p.GroundwaterMode = 2;
                       p.GroundwaterParam = 1.0;
                       p.TimeStep = 1e6;
                       p.InnerIterMax = 200;
                   }) {
        Grid& g = m.grid;
        for (int i = 1; i <= kColumns; ++i)
            for (int j = 1; j <= 2; ++j) {
                const int c = static_cast<int>(g.GridZ(i, j, 0));
                if (c > 0) g.pointbed(i, j) = g.Cbedcell[c];
            }
        // Two blocks without links between them.
        for (int i = 1; i <= kColumns; ++i) {
            const int c = static_cast<int>(g.GridZ(i, 2, 0));
            if (g.Ccells[c] > 0) g.Ccelln[g.Ccells[c]] = 0;
            g.Ccells[c] = 0;
        }
        g.Blocks[1].BlockJLast = 1;
        BlockRecord& r = g.Blocks[2];
        r = g.Blocks[1];
        r.BlockJFirst = r.BlockJLast = 2;
        r.BlockSpecial = 1;
        g.NoBlocks = 2;
        setPartnerLevel(1, 0.3);
        setPartnerLevel(kColumns, 0.8);
    }
    void setPartnerLevel(int i, double level) {
        const int c = static_cast<int>(m.grid.GridZ(i, 1, 0));
        m.grid.Ckdist[c] = 0.1;
        m.grid.Czcenter[c] = level - 0.1;
    }
    double level(int i, int j = 2) const { return m.bed.Bgroundwater[m.grid.pointbed(i, j)]; }
};

TEST(Groundwater, SteadyLevelBetweenTwoWetPartnersIsTheStraightLine) {
    GroundwaterStrip f;
    ASSERT_FALSE(test::endCodeOf(f.m, Groundwater));
    // Without "wlinit" the levels start at 1.1 m, and the status says so.
    EXPECT_EQ(f.m.run.StatusText.get(), "have not used 'wlinit' file ");
    for (int i = 1; i <= kColumns; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(f.level(i), 0.3 + 0.5 * (i - 1) / (kColumns - 1), 1e-6);
    }
    // Wet partners give exactly their water level, to both columns.
    EXPECT_EQ(f.level(1), 0.3);
    EXPECT_EQ(f.level(kColumns), 0.8);
    EXPECT_EQ(f.level(1, 1), 0.3);
}

// The assembly caps the level of a column with a dry partner at the column top (both columns),
// and fixes a column with a wet partner at the partner's water level.
TEST(Groundwater, AssemblyCapsDryAndFixesWetPartners) {
    GroundwaterStrip f;
    for (int b = 1; b <= f.m.grid.NoBedCells; ++b) f.m.bed.Bgroundwater[b] = 1.1;
    ASSERT_FALSE(test::endCodeOf(f.m, GroundwaterCoefficients));
    const Grid& g = f.m.grid;
    for (int i = 2; i < kColumns; ++i) {
        const int c = static_cast<int>(g.GridZ(i, 2, 0));
        EXPECT_EQ(f.level(i), g.Czcenter[c] + g.Ckdist[c]) << i;
        EXPECT_EQ(f.m.eq.Cf[c], f.level(i));
    }
    const int end = static_cast<int>(g.GridZ(kColumns, 2, 0));
    EXPECT_EQ(f.m.eq.Cap[end], 1e30);
    EXPECT_EQ(f.m.eq.Cf[end], 0.8);
}

// "wlinit" counts only the points it uses; a second call reads no file and starts from the
// levels of the first.
TEST(Groundwater, WlinitIsReadOnceAndCountsValidPoints) {
    GroundwaterStrip f;
    f.dir.write("wlinit", "2 2 0.5\n0 2 0.4\n3 1 0.2\n12 2 0.3\n4 2 0.6\n");
    ASSERT_FALSE(test::endCodeOf(f.m, Groundwater));
    EXPECT_EQ(f.dir.read("boogie"), "Have read 2 water level points from wlinit file\n");
    std::vector<double> first;
    for (int i = 1; i <= kColumns; ++i) first.push_back(f.level(i));
    f.dir.write("wlinit", "garbage");
    ASSERT_FALSE(test::endCodeOf(f.m, Groundwater));
    EXPECT_EQ(f.dir.read("boogie"), "Have read 2 water level points from wlinit file\n");
    for (int i = 1; i <= kColumns; ++i) EXPECT_NEAR(f.level(i), first[static_cast<std::size_t>(i - 1)], 1e-6);
}

// As a time-stepping run (F 262 1) with K 1 250 steps: every step advances SimTime by the time
// step; at steps 100 and 200 the surface is updated and pause point 3 holds the run while the
// window keeps PauseFlag at 3; leaving it with 100 pauses again at the next point, with 101 the
// flag becomes 1 and the run ends without the last pause.
TEST(Groundwater, TimeSteppingRunPausesAtEveryHundredthStep) {
    GroundwaterStrip f;
    f.m.par.GroundwaterMode = 1;
    f.m.par.iterGlobalMax = 250;
    f.m.par.TimeStep = 2.0;
    f.m.par.InnerIterMax = 1;
    // The surface update counts its calls; with its reference at a column of the groundwater
    // block, an option without a level algorithm and a sediment run's F 37 (no grid rebuilt
    // under the surface) it leaves this hand-made strip as it is.
    f.m.par.iPres = 5;
    f.m.par.jPres = 2;
    f.m.par.FreeSurfaceOption = 1;
    f.m.par.TransientSediment = 2;
    f.m.run.interactive = true;
    f.m.run.SimTime = 0.0;
    f.m.flow.NoSurfaceUpdates = 0;
    setPauseFlag(f.m, 3);
    std::thread worker([&f] { EXPECT_FALSE(test::endCodeOf(f.m, Groundwater)); });
    // Waits until the worker holds at pause point 3 and returns SimTime there.
    const auto held = [&f] {
        for (int k = 0; k < 12000; ++k) {
            {
                std::lock_guard g(f.m.run.PauseMutex);
                if (f.m.run.StatusText.get() == "PauseFlag = 3") return f.m.run.SimTime;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "no pause; status " << f.m.run.StatusText.get();
        return -1.0;
    };
    // Sets PauseFlag as the window does, clearing the status text in the same step, so that a
    // status written before the worker saw the flag is not taken for the next pause.
    const auto release = [&f](int flag) {
        {
            std::lock_guard g(f.m.run.PauseMutex);
            f.m.run.StatusText.set("");
            f.m.run.PauseFlag = flag;
        }
        f.m.run.PauseChanged.notify_all();
    };
    EXPECT_EQ(held(), 200.0);  // step 100
    EXPECT_EQ(f.m.flow.NoSurfaceUpdates, 1);
    release(100);  // go on, and hold again at the next pause point
    EXPECT_EQ(held(), 400.0);  // step 200
    EXPECT_EQ(f.m.flow.NoSurfaceUpdates, 2);
    release(101);  // go on to the end
    worker.join();
    EXPECT_EQ(f.m.run.SimTime, 500.0);
    EXPECT_EQ(f.m.flow.NoSurfaceUpdates, 2);
    EXPECT_EQ(f.m.run.PauseFlag.load(), 1);
}

TEST(Groundwater, MissingGroundwaterBlock) {
    GroundwaterStrip f;
    f.m.grid.Blocks[2].BlockSpecial = 0;
    EXPECT_EQ(test::endCodeOf(f.m, Groundwater), -9);
    EXPECT_EQ(f.dir.read("boogie"),
              "Error in groundwater computation: groundwater grid not generated\n"
              "Data sets F ??? are missing in your control file\n\n");
    // Later calls: the assembly refuses with its own line.
    GroundwaterStrip g;
    g.m.grid.Blocks[2].BlockSpecial = 0;
    EXPECT_EQ(test::endCodeOf(g.m, GroundwaterCoefficients), -8);
    EXPECT_EQ(g.dir.read("boogie"), "Error in groundwater computation: groundwater grid not generated\n");
}

// The pressure integral above a level: whole cells above it, the part of the cut cell, nothing
// below.
TEST(Groundwater, ColumnIntegralAbove) {
    FlowCase f(1, 1, 3, {}, 3.0);
    Grid& g = f.m.grid;
    int top = 1;
    while (g.Ccellt[top] > 0) top = g.Ccellt[top];
    for (int c = 1; c <= 3; ++c) f.m.flow.Cpres[c] = 10.0 * c;
    const double bottom = g.Czcenter[1] - g.Ckdist[1];
    const double h = 2.0 * g.Ckdist[1];
    EXPECT_NEAR(ColumnIntegralAbove(f.m, top, bottom - 1.0), h * 60.0, 1e-12);
    EXPECT_NEAR(ColumnIntegralAbove(f.m, top, bottom + 1.5 * h), h * 30.0 + 0.5 * h * 20.0, 1e-12);
    EXPECT_EQ(ColumnIntegralAbove(f.m, 0, 0.0), 0.0);
}

}  // namespace
}  // namespace vemto
