#include "flow/steps/section_fluxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "flow/flow_fixture.h"
#include "grid/grid_fixture.h"

namespace vemto {
namespace {

using test::cellOf;
using test::FlowCase;

// A channel of ci sections, cj columns of n cells each, with every face flux 0 and the limiter
// option and factor set.
struct Limiter : FlowCase {
    Limiter(int ci, int cj, int n, int option, double factor) : FlowCase(ci, cj, n) {
        m.par.FluxLimiterOption = option;
        m.par.FluxLimiterFactor = factor;
        fill(m.flow.Cu, [](int) { return 0.0; });
        for (int s = 0; s <= m.grid.NoSurfaces; ++s) m.flow.Fflux[s] = 0.0;
    }
    double& east(int i, int j = 1, int q = 1) { return m.flow.Fflux[m.grid.Csurfe[cellOf(m, i, j, q)]]; }
    double& top(int i, int q) { return m.flow.Fflux[m.grid.Csurft[cellOf(m, i, 1, q)]]; }
    double& bottom(int i, int q) { return m.flow.Fflux[m.grid.Csurfb[cellOf(m, i, 1, q)]]; }
    double& west(int i, int q = 1) { return m.flow.Fflux[m.grid.Csurfw[cellOf(m, i, 1, q)]]; }
    double sectionFlux(int i) {
        double S = 0.0;
        for (int j = 1; j <= 2; ++j)
            for (int q = 1; q <= 2; ++q) S += east(i, j, q);
        return S;
    }
};

// Option 1 moves each section flux towards the discharge of group 1 (1000 l/s) by at most the
// factor 1.1: 500 up by 1.1, 1000 kept, 2000 down by 1.1; with no discharge given a section
// shrinks by 1.1 per call; a section without flux stays without. The last section is not
// treated.
TEST(SectionFluxLimiter, DischargeMatch) {
    struct Case {
        double Q;
        double S[5];         // section fluxes of sections 1 .. 4
        double expected[5];  // after the call
    };
    const Case cases[] = {
        {1000.0, {0, 500.0, 1000.0, 2000.0, 500.0}, {0, 550.0, 1000.0, 2000.0 / 1.1, 500.0}},
        {0.0, {0, 500.0, 0.0, 1000.0, 500.0}, {0, 500.0 / 1.1, 0.0, 1000.0 / 1.1, 500.0}},
    };
    for (const Case& k : cases) {
        Limiter f(4, 2, 2, 1, 1.1);
        f.m.bc.DischargeGroups[1].GroupQ = k.Q;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 2; ++j)
                for (int q = 1; q <= 2; ++q) f.east(i, j, q) = k.S[i] * (j + q) / 12.0;  // shares 2, 3, 3, 4 twelfths
        LimitSectionFluxes(f.m, 1, 4);
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(f.sectionFlux(i), k.expected[i], 1e-9) << "Q " << k.Q << ", section " << i;
        EXPECT_NEAR(f.east(1, 2, 2), k.expected[1] / 3.0, 1e-9);  // every face by the same factor
    }
}

// Option 2, hand-worked on one column of two cells (f = 1.1): the bottom cell carries 2 l/s
// horizontally (in from the west) and sends 4 up, r = 2, so its top face is cut by 1.1 / 2 to
// 2.2; the top cell carries 1 horizontally and receives those 2.2, r = 2.2, so the same face is
// cut again by 1.1 / 2.2 to 1.1. In the next section a cell without horizontal flux but with
// 1 l/s up takes the largest cut (x 0.01); in the third one no cell has any flux (0 / 0) and
// nothing changes.
TEST(SectionFluxLimiter, VerticalFluxLimit) {
    Limiter f(4, 1, 2, 2, 1.1);
    f.west(1, 1) = 2.0;
    f.top(1, 1) = 4.0;
    f.west(1, 2) = 0.5;
    f.east(1, 1, 2) = 0.5;
    f.top(2, 1) = 1.0;
    LimitSectionFluxes(f.m, 1, 4);
    EXPECT_NEAR(f.top(1, 1), 1.1, 1e-12);
    EXPECT_EQ(f.bottom(1, 1), 0.0);
    EXPECT_EQ(f.top(1, 2), 0.0);
    EXPECT_NEAR(f.top(2, 1), 0.01, 1e-15);
    EXPECT_EQ(f.west(1, 1), 2.0);
    EXPECT_EQ(f.east(1, 1, 2), 0.5);
    for (int s = 1; s <= f.m.grid.NoSurfaces; ++s) EXPECT_TRUE(std::isfinite(f.m.flow.Fflux[s])) << s;
    EXPECT_EQ(f.top(3, 1), 0.0);
}

// Option 3 on a row of five one-cell sections, sections 2 and 3 treated (first + 1 .. last - 2):
// a section whose west sum exceeds its east sum by more than f takes the west sum on its east
// faces, and the raised face is the west face of the next section; the opposite case raises the
// west faces; a section with a zero sum has no finite ratio and is left alone. With last - first
// below 3 no section is treated.
TEST(SectionFluxLimiter, SectionBalance) {
    struct Case {
        const char* name;
        int last;
        double E[6];         // east fluxes of sections 1 .. 5 (E[i - 1] is the west flux of i)
        double expected[6];
    };
    const Case cases[] = {
        {"east raised twice", 5, {0, 10, 5, 5, 12, 7}, {0, 10, 10, 10, 12, 7}},
        {"west raised", 5, {0, 5, 10, 10, 12, 7}, {0, 10, 10, 10, 12, 7}},
        {"zero west sum", 5, {0, 0, 5, 10, 12, 7}, {0, 0, 10, 10, 12, 7}},
        {"too few sections", 3, {0, 10, 5, 5, 12, 7}, {0, 10, 5, 5, 12, 7}},
    };
    for (const Case& k : cases) {
        Limiter f(5, 1, 1, 3, 1.1);
        for (int i = 1; i <= 5; ++i) f.east(i) = k.E[i];
        LimitSectionFluxes(f.m, 1, k.last);
        for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(f.east(i), k.expected[i]) << k.name << ", section " << i;
    }
}

// Option 4: from the twelfth cell of a column upwards the east flux is at least 1000 f A and U
// at least f (f = 0.3 m/s); a larger flux stays. Columns of eleven cells are not changed.
TEST(SectionFluxLimiter, MinimumVelocityOfTheUpperCells) {
    for (int n : {11, 13}) {
        Limiter f(2, 1, n, 4, 0.3);
        f.east(1, 1, n) = 1e6;
        LimitSectionFluxes(f.m, 1, 2);
        const Grid& g = f.m.grid;
        for (int q = 1; q <= n; ++q) {
            const int c = cellOf(f.m, 1, 1, q);
            const bool raised = q >= 12;
            const double A = g.Farea[g.Csurfe[c]];
            EXPECT_DOUBLE_EQ(f.east(1, 1, q), q == n ? 1e6 : raised ? 300.0 * A : 0.0) << n << " cells, cell " << q;
            EXPECT_EQ(f.m.flow.Cu[c], raised ? 0.3 : 0.0);
        }
        for (int q = 1; q <= n; ++q) EXPECT_EQ(f.m.flow.Cu[cellOf(f.m, 2, 1, q)], 0.0);
    }
}

// Option 5: a cell with 1 l/s in and out horizontally and 6 l/s up (r = 3 > f = 1.1) has both
// horizontal faces raised by 1 + r - f = 2.9; a cell with vertical but no horizontal flux has
// no finite ratio and is left alone.
TEST(SectionFluxLimiter, HorizontalFluxRaise) {
    Limiter f(3, 1, 2, 5, 1.1);
    f.west(1, 1) = 1.0;
    f.east(1, 1, 1) = 1.0;
    f.top(1, 1) = 6.0;
    f.top(2, 1) = 1.0;
    LimitSectionFluxes(f.m, 1, 3);
    EXPECT_NEAR(f.west(1, 1), 2.9, 1e-12);
    EXPECT_NEAR(f.east(1, 1, 1), 2.9, 1e-12);
    EXPECT_EQ(f.top(1, 1), 6.0);
    EXPECT_EQ(f.west(2, 1), f.east(1, 1, 1));  // the same face, not raised again by section 2
    EXPECT_EQ(f.east(2, 1, 1), 0.0);
    EXPECT_EQ(f.top(2, 1), 1.0);
}

// Options other than 1 to 5, and a range without a section, change nothing.
TEST(SectionFluxLimiter, OtherOptionsAndEmptyRangesChangeNothing) {
    for (auto [option, first, last] : {std::tuple{0, 1, 4}, std::tuple{6, 1, 4}, std::tuple{1, 4, 4}, std::tuple{2, 4, 1}}) {
        Limiter f(4, 1, 2, option, 1.1);
        f.m.bc.DischargeGroups[1].GroupQ = 1000.0;
        for (int s = 1; s <= f.m.grid.NoSurfaces; ++s) f.m.flow.Fflux[s] = 0.1 * s;
        LimitSectionFluxes(f.m, first, last);
        for (int s = 1; s <= f.m.grid.NoSurfaces; ++s) ASSERT_EQ(f.m.flow.Fflux[s], 0.1 * s) << option << " " << s;
    }
}

}  // namespace
}  // namespace vemto
