// The slide models on a block of one column (no side neighbours: only the inertia term drives
// the ratio), the state counts of models 0 and 3, and the velocity freeze of F 289.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "program/system_hooks.h"
#include "sediment/slide_freeze.h"
#include "sediment/slide_models.h"
#include "sediment/slide_movement.h"

namespace vemto {
namespace {

using test::FlowCase;

// One column of three cells in block 1; cohesion 1 Pa and no friction, so the strength is 1 Pa
// whatever the pressure.
struct SlideColumn : FlowCase {
    SlideColumn()
        : FlowCase(1, 1, 3, [](Parameters& p) {
              p.SlideSwitch = 2;
              p.SlideCohesion = 1.0;
              p.SlideFriction = 0.0;
              p.TimeStep = 1.0;
          }) {
        if (!m.flow.CuOld.allocated()) m.flow.CuOld.allocate(0, m.grid.NoCells + 1);
    }
    // The inertia term 2000 CuOld K / dt equal to r in every cell.
    void inertia(double r) {
        for (int c = 1; c <= 3; ++c) m.flow.CuOld[c] = r / (2000.0 * m.grid.Ckdist[c]);
    }
};

// Model 3 raises a yielding cell by the whole part of its ratio (3 for R = 3.7), model 0 by 1;
// the bed cell is held at 0 in the count. With the sliding surface at the bed, every cell lies
// above it. Model 0: no cell is moving after the count, so the top cell draws the surface a tenth
// toward the column top and the final count adds 1 to every cell. Model 3: the bed cell under
// moving cells draws it toward the middle of the two lowest cells; the moving cells keep 3.
TEST(SlideModels, StateCountOfModels0And3) {
    struct Case {
        const char* name;
        void (*model)(Model&, int);
        int moving;
    };
    for (const Case& c : {Case{"model 0", SlideModel0, 2}, Case{"model 3", SlideModel3, 3}}) {
        SCOPED_TRACE(c.name);
        SlideColumn f;
        const Grid& g = f.m.grid;
        const double bed = g.Czcenter[1] - g.Ckdist[1];
        f.m.bed.BslideLevel[1] = bed;
        f.inertia(3.7);
        for (int x = 1; x <= 3; ++x) f.m.bed.CslideRatio[x] = 3.7;
        c.model(f.m, 1);
        EXPECT_NEAR(f.m.bed.CslideRatio[2], 3.7, 1e-9);
        EXPECT_EQ(f.m.bed.CslideState[1], 1);
        EXPECT_EQ(f.m.bed.CslideState[2], c.moving);
        EXPECT_EQ(f.m.bed.CslideState[3], c.moving);
        const double level = c.moving == 3 ? 0.9 * bed + 0.05 * (g.Czcenter[1] + g.Czcenter[2])
                                           : 0.9 * bed + 0.1 * (g.Czcenter[3] + g.Ckdist[3]);
        EXPECT_NEAR(f.m.bed.BslideLevel[1], level, 1e-12);
    }
}

// Model 0 relaxes the ratio by a tenth toward the driving value, model 2 by a twentieth (without
// side neighbours model 2 has no inertia term and no driving force).
TEST(SlideModels, OneColumnRelaxation) {
    SlideColumn f;
    f.inertia(2.0);
    SlideModel0(f.m, 1);
    EXPECT_NEAR(f.m.bed.CslideRatio[2], 0.2, 1e-12);
    SlideColumn g;
    g.inertia(2.0);
    for (int x = 1; x <= 3; ++x) g.m.bed.CslideRatio[x] = 2.0;
    SlideModel2(g.m, 1);
    EXPECT_NEAR(g.m.bed.CslideRatio[1], 1.9, 1e-12);
    // Never decreasing upward, and the states follow the sliding surface.
    EXPECT_GE(g.m.bed.CslideRatio[3], g.m.bed.CslideRatio[2]);
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(g.m.bed.CslideState[x], g.m.bed.BslideLevel[1] <= g.m.grid.Czcenter[x] ? 2 : 0);
}

// FreezeSlide by F 289 fourth value on cells with ratio -0.5, 0.5, 2 and states 0, 2, -1 and a
// sliding surface at 0.3 m above the bed: the factor on every velocity component.
TEST(SlideModels, FreezeSlideModes) {
    struct Case {
        int mode;
        double f1, f2, f3;
    };
    const Case cases[] = {{1, 0, 1, 0}, {2, 0, 1, 1},      {3, 0, 0, 1},      {4, -0.5, 0.5, 1},
                          {5, 0.0625, 0.0625, 1}, {6, 0, 1, 1}, {7, 0, 1, 1}, {8, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SlideColumn f;
        Grid& g = f.m.grid;
        g.Blocks[1].BlockSpecial = 1;
        f.m.par.SlideFreeze = c.mode;
        const double R[] = {0, -0.5, 0.5, 2.0};
        const int St[] = {0, 0, 2, -1};
        for (int x = 1; x <= 3; ++x) {
            f.m.bed.CslideRatio[x] = R[x];
            f.m.bed.CslideState[x] = St[x];
            f.m.flow.Cu[x] = f.m.flow.Cv[x] = f.m.flow.Cw[x] = 1.0;
        }
        f.m.bed.BslideLevel[1] = g.Czcenter[1] - g.Ckdist[1] + 0.3;
        FreezeSlide(f.m);
        const double expected[] = {0, c.f1, c.f2, c.f3};
        for (int x = 1; x <= 3; ++x) {
            EXPECT_DOUBLE_EQ(f.m.flow.Cu[x], expected[x]) << x;
            EXPECT_DOUBLE_EQ(f.m.flow.Cw[x], expected[x]) << x;
        }
    }
    // Without a slide block or groundwater grid nothing is frozen.
    SlideColumn f;
    f.m.par.SlideFreeze = 3;
    f.m.flow.Cu[1] = 1.0;
    FreezeSlide(f.m);
    EXPECT_EQ(f.m.flow.Cu[1], 1.0);
}

// Model 1 on the column: without side neighbours nothing drives the slide, so the source of the
// solved ratio equation, Cap (drive - 1), is -Cap in every cell and the solve lowers the ratio
// everywhere; it then never decreases upward. Where the top cell's ratio is below 1 the top cell
// draws the sliding surface a tenth toward the column top; the cells above the surface move
// (state 2).
TEST(SlideModels, Model1SolvesTheRatioAndFollowsItsLevel) {
    for (double r0 : {3.0, 1.5}) {
        SCOPED_TRACE(r0);
        SlideColumn f;
        Model& m = f.m;
        Grid& g = m.grid;
        g.Blocks[1].BlockFirstSurface = 1;
        g.Blocks[1].BlockLastSurface = g.NoSurfaces;
        m.par.EqIterations[1] = 1;
        f.fill(m.flow.Cgamma, [](int) { return 1.0; });
        f.fill(m.flow.CvertGamma, [](int) { return 1.0; });
        for (int x = 1; x <= 3; ++x) m.bed.CslideRatio[x] = r0;
        const double level = 0.5 * (g.Czcenter[1] + g.Czcenter[2]);
        m.bed.BslideLevel[1] = level;
        SlideModel1(m, 1);
        const auto& R = m.bed.CslideRatio;
        for (int x = 1; x <= 3; ++x) EXPECT_LT(R[x], r0 - 0.4) << x;
        EXPECT_LE(R[1], R[2]);
        EXPECT_LE(R[2], R[3]);
        const double top = g.Czcenter[3] + g.Ckdist[3];
        const double moved = R[3] >= 1.0 ? level : 0.9 * level + 0.1 * top;
        EXPECT_NEAR(m.bed.BslideLevel[1], moved, 1e-12);
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(m.bed.CslideState[x], moved <= g.Czcenter[x] ? 2 : 0) << x;
        // The field the equations solve for is given back.
        EXPECT_TRUE(m.eq.Cf.refersTo(m.flow.Cu));
    }
}

TEST(SlideMovement, WithoutSlideBlockNothingRuns) {
    SlideColumn f;
    f.m.run.SimTime = 5.0;
    SlideMovement(f.m);
    EXPECT_EQ(f.m.run.SlideRunFlag, 0);
    EXPECT_EQ(f.m.run.SimTime, 5.0);
    EXPECT_EQ(f.m.grid.CellRangeLast, f.m.grid.NoCells);
}

// The flow step of the slide block keeps the caller's time step, time and inner iterations, runs
// with the slide flag set, and leaves the range restricted to the slide block.
TEST(SlideMovement, RestoresTheTimeValuesAndKeepsTheRestriction) {
    FlowCase f(3, 1, 2, [](Parameters& p) {
        p.SlideSwitch = 2;
        p.TransientSediment = 1;
        p.TimeStep = 2.0;
        p.InnerIterMax = 3;
        p.iterGlobalMax = 1;
        p.SlideMoveFactor = 0.5;
        p.SlideMoveOption = 1;
    });
    Grid& g = f.m.grid;
    g.Blocks[1].BlockSpecial = 1;
    g.Blocks[1].BlockLastCell = 4;
    g.Blocks[1].BlockFirstSurface = 1;
    g.Blocks[1].BlockLastSurface = g.NoSurfaces;
    f.m.run.SimTime = 10.0;
    int seenFlag = -1;
    double seenStep = 0.0;
    // The slide flow runs with the system's routines but for the result writer and the freeze.
    wireSystemHooks(f.m);
    f.m.it.hooks.WriteResultFiles = [](Model&) {};
    static int* flag = nullptr;
    static double* step = nullptr;
    flag = &seenFlag;
    step = &seenStep;
    f.m.it.hooks.FreezeSlide = [](Model& m) {
        *flag = m.run.SlideRunFlag;
        *step = m.par.TimeStep;
    };
    f.m.par.SlideFreeze = 1;
    const std::optional<int> end = test::endCodeOf(f.m, SlideMovement);
    ASSERT_FALSE(end) << *end << f.dir.read("boogie");
    EXPECT_EQ(f.m.par.TimeStep, 2.0);
    EXPECT_EQ(f.m.par.InnerIterMax, 3);
    EXPECT_EQ(f.m.run.SimTime, 10.0);
    EXPECT_EQ(f.m.run.SlideRunFlag, 0);
    EXPECT_EQ(seenFlag, 1);
    EXPECT_EQ(seenStep, 0.5);
    EXPECT_EQ(g.CellRangeLast, 4);
}

}  // namespace
}  // namespace vemto
