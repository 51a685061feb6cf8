#include <gtest/gtest.h>

#include <filesystem>

#include "grid/surface_flags.h"
#include "flow/flow_fixture.h"
#include "flow/steps/degenerate_cells.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::endCodeOf;

// The block of cell 1 of a channel of two cells in a row: its east neighbour is cell 2, the
// other horizontal neighbours are missing and print the values of slot 0; every value names its
// array and its element, so that a wrong order or a wrong array shows.
TEST(BugtrapTrekant, BlockOfACellAtTheInflowEnd) {
    FlowCase f(2, 1, 1);
    Model& m = f.m;
    Grid& g = m.grid;
    FlowState& fl = m.flow;
    ASSERT_EQ(g.NoCells, 2);
    ASSERT_EQ(g.Ccelle[1], 2);
    ASSERT_EQ(g.Ccellw[1], 0);
    ASSERT_EQ(g.Ccelln[1], 0);
    ASSERT_EQ(g.Ccells[1], 0);
    Array1<double>* cellArrays[] = {&fl.Cpres, &fl.Cu, &fl.Cv, &fl.Cw, &fl.Cpres_res, &m.eq.CinvAp};
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c <= 2; ++c) (*cellArrays[k])[c] = 10.0 * (k + 1) + c + 0.5;
    Array1<double>* surfArrays[] = {&g.Farea, &fl.Fflux, &g.FbedVecX, &g.FbedVecY, &g.FdistZ};
    for (int k = 0; k < 5; ++k)
        for (int s = 0; s <= g.NoSurfaces; ++s) (*surfArrays[k])[s] = 1000.0 * (k + 1) + s;
    for (int s = 0; s <= g.NoSurfaces; ++s) g.Fflagflow[s] = s % 2 == 0 ? -1 : 1;
    MarkWallCells(g);
    g.Ctrekant[1] = 3;
    g.Croughness[1] = 0.05;
    g.Cidist[1] = 0.5, g.Cjdist[1] = 0.25, g.Ckdist[1] = 0.125;
    g.Careax[1] = 1.5, g.Careay[1] = 2.5, g.Careaz[1] = 3.5;
    m.eq.MaxResidual[4] = 0.02;
    m.run.Iter = 17;

    ASSERT_FALSE(endCodeOf(m, [](Model& x) { BugtrapTrekant(x, 1, 4); }));

    const int S[6] = {g.Csurfs[1], g.Csurfe[1], g.Csurfn[1], g.Csurfw[1], g.Csurfb[1], g.Csurft[1]};
    for (int s : S) ASSERT_GT(s, 0);
    auto surfLine = [&](const char* label, int k) {
        return format("%s%lf %lf %lf %lf %lf %lf\n", label, 1000.0 * k + S[0], 1000.0 * k + S[1], 1000.0 * k + S[2],
                      1000.0 * k + S[3], 1000.0 * k + S[4], 1000.0 * k + S[5]);
    };
    // Cell 1, its east neighbour 2, then slot 0 for north, west and south.
    auto cellLine = [](const char* label, int k) {
        const double b = 10.0 * k + 0.5;
        return format("%s%lf %lf %lf %lf %lf\n", label, b + 1, b + 2, b, b, b);
    };
    auto flag = [](int s) { return s % 2 == 0 ? -1 : 1; };
    const std::string expected =
        "\nBugtrap - trekant, Iter = 17, InnerIter = 4, Cellno = 1\n" +
        format("Cpres_res: %lf, MaxResidual[4]: %lf, Ctrekant: %d\n", 51.5, 0.02, 3) + "Croughness: 0.050000\n" +
        "Geometry: Cdistances: 0.500000 0.250000 0.125000\n" + "Geometry: Careas: 1.500000 2.500000 3.500000\n" +
        format("Geometry: Fflagflow (senwbt): %d %d %d %d %d %d\n", flag(S[0]), flag(S[1]), flag(S[2]), flag(S[3]),
               flag(S[4]), flag(S[5])) +
        surfLine("Geometry: Fareas: ", 1) + surfLine("Surface fluxes: ", 2) + surfLine("Surface vec_x: ", 3) +
        surfLine("Surface vec_y: ", 4) + surfLine("Surface vec_z: ", 5) + cellLine("Pressures(penws): ", 1) +
        cellLine("Velocities,x: ", 2) + cellLine("Velocities,y: ", 3) + cellLine("Velocities,z: ", 4) +
        cellLine("Cpres_res: ", 5) + cellLine("CinvAp: ", 6);
    const std::string log = f.dir.read("boogie");
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

// A log that cannot be opened ends the process with -3 and says so in the status text.
TEST(BugtrapTrekant, LogThatCannotBeOpened) {
    FlowCase f(2, 1, 1);
    std::filesystem::remove(f.dir.path() / "boogie");
    std::filesystem::create_directory(f.dir.path() / "boogie");
    EXPECT_EQ(endCodeOf(f.m, [](Model& x) { BugtrapTrekant(x, 1, 1); }), -3);
    EXPECT_EQ(f.m.run.StatusText.get(), "cannot open file 'boogie' ");
}

}  // namespace
}  // namespace vemto
