// The component run on small basins: its passes and status, the transient start from zero with
// "timeo" emptied, the end when "timeo" cannot be made, and the second-order terms of the central
// coefficient per component.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "flow/flow_fixture.h"
#include "waterquality/components.h"

namespace vemto {
namespace {

using test::FlowCase;

// A basin of 3 x 2 columns of two cells with `components` components.
FlowCase basin(int components, double dt, const std::function<void(Parameters&)>& more = {}) {
    return FlowCase(3, 2, 2, [&](Parameters& p) {
        p.NoComponents = components;
        p.TimeStep = dt;
        if (more) more(p);
    });
}

// A steady run makes one outer pass of InnerIterMax x components assemblies; the status names the
// last (pass, inner iteration, component); SimTime stays 0 and the values start from memory.
TEST(SolveComponents, SteadyRunIsOnePass) {
    FlowCase b = basin(2, 1e-20);
    b.m.par.InnerIterMax = 3;
    b.m.par.iterGlobalMax = 50;
    for (int c = 1; c <= b.m.grid.NoCells; ++c) b.m.wq.Ccomponent(1, c) = 2.5;
    ASSERT_FALSE(test::endCodeOf(b.m, SolveComponents));
    EXPECT_EQ(b.m.run.StatusText.get(), "Loop0 0 2 1");
    EXPECT_EQ(b.m.run.SimTime, 0.0);
    EXPECT_EQ(b.m.it.FlowStarted, 1);
    EXPECT_EQ(b.m.eq.iEquation, 9);
    for (int c = 1; c <= b.m.grid.NoCells; ++c) EXPECT_NEAR(b.m.wq.Ccomponent(1, c), 2.5, 1e-12);
    EXPECT_NE(b.dir.read("boogie").find("Started components\n"), std::string::npos);
}

// A transient run with K 1 = 0 empties "timeo" and returns with every component at 0; one that
// cannot make "timeo" writes the reason to "boogie" and ends with -3.
TEST(SolveComponents, TransientStartAndTimeo) {
    FlowCase b = basin(1, 10.0);
    b.m.bc.NoTimeoRecords = 1;
    b.m.par.iterGlobalMax = 0;
    for (int c = 1; c <= b.m.grid.NoCells; ++c) b.m.wq.Ccomponent(0, c) = 3.0;
    b.dir.write("timeo", "old lines\n");
    ASSERT_FALSE(test::endCodeOf(b.m, SolveComponents));
    EXPECT_EQ(b.dir.read("timeo"), "");
    for (int c = 1; c <= b.m.grid.NoCells; ++c) EXPECT_EQ(b.m.wq.Ccomponent(0, c), 0.0);

    std::filesystem::remove(b.dir.path() / "timeo");
    std::filesystem::create_directory(b.dir.path() / "timeo");
    EXPECT_EQ(test::endCodeOf(b.m, SolveComponents), -3);
    const std::string log = b.dir.read("boogie");
    const std::string line = "Error: cannot open file 'timeo' for writing: Is a directory\n";
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    EXPECT_EQ(b.m.run.StatusText.get(), "cannot open file 'timeo' ");
}

// With equations 8 and 9 on the second-order scheme (F 63 = 1) and three components, each
// component's central coefficient carries the four horizontal far coefficients exactly when the
// solver applies them to it: components 0 and 1, not 2. The last assembly of a run is that of its
// last component, so runs of two and of three components show both.
TEST(SolveComponents, FarCoefficientsOnlyForComponentsSolvedWithThem) {
    for (const int components : {2, 3}) {
        FlowCase b = basin(components, 1e-20, [](Parameters& p) { p.EqScheme[8] = p.EqScheme[9] = 1; });
        Model& m = b.m;
        const Grid& g = m.grid;
        // A flow field from west to east (its face fluxes kept: the flow counts as started).
        m.it.FlowStarted = 1;
        for (int c = 1; c <= g.NoCells; ++c) m.flow.Fflux[g.Csurfw[c]] = 400.0;
        ASSERT_FALSE(test::endCodeOf(m, SolveComponents));
        const auto& e = m.eq;
        double far = 0.0;
        for (int c = 1; c <= g.NoCells; ++c) {
            const double base = e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c] + e.Cas[c] + e.Can[c];
            const double horizontal = e.Caee[c] + e.Cann[c] + e.Cass[c] + e.Caww[c];
            far += std::fabs(horizontal);
            EXPECT_DOUBLE_EQ(e.Cap[c], components == 2 ? base + horizontal : base) << components << " cell " << c;
            if (g.Ccellt[c] == 0) {
                EXPECT_EQ(e.Cat[c], 0.0);
            }
        }
        EXPECT_GT(far, 0.0);
    }
}

}  // namespace
}  // namespace vemto
