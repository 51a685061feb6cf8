#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/surface/level_fixture.h"
#include "flow/surface/surface_alternative.h"

namespace vemto {
namespace {

using test::SurfaceCase;

// F 128 = 2 on 3 x 3 columns of four cells, 1 m of water over a level bed at -1 m, at rest under
// hydrostatic pressure, then moving at `speed` along i or along j. The Froude number of a face
// between two columns takes its depth from the heights of the column's side surfaces, 1 m for a
// north face as for an east face: 1 m/s is subcritical (Fr 0.32) and leaves every pressure, also
// with a reference pressure that puts the floor above them all; 4 m/s is supercritical (Fr 1.28)
// and raises the cells of each column upstream of a face (not those of the last row, which has
// none downstream) to the floor of the reference level 0, the velocity heads and the face speed.
TEST(SupercriticalPressureFloor, FroudeNumberOfEastAndNorthFacesFromTheirOwnHeight) {
    const struct {
        const char* name;
        bool alongJ;
        double speed, pRef;
        bool raised;
    } cases[] = {
        {"subcritical along i", false, 1.0, 20000.0, false},
        {"subcritical along j", true, 1.0, 20000.0, false},
        {"supercritical along i", false, 4.0, 0.0, true},
        {"supercritical along j", true, 4.0, 0.0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SurfaceCase s(3, 3, 4);
        Model& m = s.m;
        const Grid& g = m.grid;
        FlowState& f = m.flow;
        s.fc.fill(k.alongJ ? f.Cv : f.Cu, [&](int) { return k.speed; });
        for (int x = 1; x <= g.NoSurfaces; ++x)
            f.Fflux[x] = g.Fcell1[x] > 0 && g.Fcell2[x] > 0 ? 1000.0 * k.speed * (k.alongJ ? g.FareaY[x] : g.FareaX[x])
                                                            : 0.0;
        const std::vector<double> before = test::FlowCase::copy(f.Cpres, g.NoCells);
        SupercriticalPressureFloor(m, 0.0, k.pRef);

        const double floor = 9810.0 * (-1.0 - k.speed * k.speed / 19.62 + 1.5 * k.speed * k.speed / 9.81) + k.pRef;
        int raised = 0;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                const bool upstream = k.raised && (k.alongJ ? j < 3 : i < 3);
                for (int c = s.bottom(i, j); c > 0; c = g.Ccellt[c]) {
                    const double want = upstream ? std::max(before[static_cast<std::size_t>(c)], floor)
                                                 : before[static_cast<std::size_t>(c)];
                    EXPECT_NEAR(f.Cpres[c], want, 1e-9) << "column " << i << " " << j << ", cell " << c;
                    raised += f.Cpres[c] != before[static_cast<std::size_t>(c)];
                }
            }
        // The three upper cells of each of the six upstream columns lie below the floor (6190 Pa).
        EXPECT_EQ(raised, k.raised ? 18 : 0);
    }
}

}  // namespace
}  // namespace vemto
