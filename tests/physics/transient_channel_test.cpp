// The example transient channel (examples/transient_channel): the channel of examples/channel
// under a fixed water surface, its discharge following the "timei" hydrograph 10 m3/s at 0 s,
// 20 m3/s at 300 s, 10 m3/s at 600 s, in time steps of 10 s (60 inner iterations with the
// multigrid pressure correction). Under the fixed surface the water is incompressible, so at every
// time step each cross-section carries the discharge of that time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

// The hydrograph of the example's "timei", in l/s.
double hydrograph(double t) {
    if (t <= 300.0) return 10000.0 + 10000.0 * t / 300.0;
    if (t <= 600.0) return 20000.0 - 10000.0 * (t - 300.0) / 300.0;
    return 10000.0;
}

TEST(TransientChannel, SectionsCarryTheDischargeOfTheirTime) {
    for (int steps : {15, 30, 45}) {
        SCOPED_TRACE(steps);
        const auto run =
            test::runCase({.from = test::examplePath("transient_channel"), .extra = format("K 1 %d 50000\n", steps)});
        ASSERT_FALSE(run->endCode) << *run->endCode << run->dir.read("boogie");
        const Model& m = *run->m;
        EXPECT_NEAR(m.run.SimTime, 10.0 * steps, 1e-9);
        // The run writes its results at its end and says when it ended.
        EXPECT_TRUE(run->dir.exists("result"));
        EXPECT_NE(run->dir.read("boogie").find(
                      format("Transient run ended at time %lf s after %d outer iterations\n", 10.0 * steps, steps)),
                  std::string::npos);
        const double Q = hydrograph(m.run.SimTime);
        const Grid& g = m.grid;
        std::map<int, double> section;
        for (int c = 1; c <= g.NoCells; ++c)
            if (g.Ccellw[c] > 0) section[g.Bi[g.Cbedcell[c]]] += m.flow.Fflux[g.Csurfw[c]];
        ASSERT_GE(section.size(), 10u);
        for (const auto& [i, q] : section) EXPECT_NEAR(q, Q, 1e-3 * Q) << "section at i = " << i;
        // The mean velocity of a section is Q / A over the 10 m x 1 m section.
        double volume = 0.0, momentum = 0.0;
        for (int c = 1; c <= g.NoCells; ++c) {
            volume += g.Cvolume[c];
            momentum += g.Cvolume[c] * m.flow.Cu[c];
        }
        EXPECT_NEAR(momentum / volume, Q / 1000.0 / 10.0, 0.01 * Q / 1000.0 / 10.0);
    }
}

}  // namespace
}  // namespace vemto
