#include "flow/steps/equation_assembly.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "flow/terms/face_interpolation.h"
#include "solvers/partitions.h"
#include "grid/multigrid_levels.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

TEST(Partitions, RangesCutIntoThreadParts) {
    struct Row {
        int first, last, parts, p, from, to;
    };
    for (const Row& r : {Row{11, 20, 3, 1, 11, 13}, Row{11, 20, 3, 2, 14, 16}, Row{11, 20, 3, 3, 17, 20},
                         Row{1, 2, 4, 1, 1, 0}, Row{1, 2, 4, 3, 1, 0}, Row{1, 2, 4, 4, 1, 2}, Row{5, 9, 1, 1, 5, 9}}) {
        const CellSpan got = partitionOf(r.first, r.last, r.parts, r.p);
        EXPECT_EQ(got.first, r.from) << r.first << ".." << r.last << " / " << r.parts << " #" << r.p;
        EXPECT_EQ(got.last, r.to) << r.first << ".." << r.last << " / " << r.parts << " #" << r.p;
    }
}

// Each cell weighs with the other cell's distance to the surface.
TEST(FaceInterpolation, WeightsAreCrossed) {
    Grid g;
    for (Array1<int>* a : {&g.Fcell1, &g.Fcell2}) a->allocate(0, 2);
    for (Array1<double>* a : {&g.Fweight1, &g.Fweight2}) a->allocate(0, 2);
    g.Fcell1[1] = 1;
    g.Fcell2[1] = 2;
    g.Fweight1[1] = 1.0;  // cell 1 lies close to the surface: its value weighs 3
    g.Fweight2[1] = 3.0;
    const double q[] = {0.0, 10.0, 20.0};
    EXPECT_DOUBLE_EQ(faceValue(g, q, 1), (20.0 * 1.0 + 10.0 * 3.0) / 4.0);
    EXPECT_DOUBLE_EQ(faceValueGuarded(g, q, 2), 0.0);  // zero weights: no division by zero
}

TEST(EquationAssembly, SelectEquationPointsAtTheVariable) {
    SolverCase k(2, 2, 2, [](Parameters& p) {
        p.TimeStep = 1.0;
        p.SecondOrderTime = 1;
        p.NoComponents = 2;
    });
    Model& m = k.m;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    struct Row {
        int eq;
        Array1<double>*cf, *cold, *coldOld;
    };
    for (const Row& r : {Row{1, &f.Cu, &f.CuOld, &f.CuOld2}, Row{2, &f.Cv, &f.CvOld, &f.CvOld2},
                         Row{3, &f.Cw, &f.CwOld, &f.CwOld2}, Row{5, &f.Ckinen, &f.CkOld, nullptr},
                         Row{6, &f.Cepsilon, &f.CepsOld, nullptr}, Row{4, &e.CfStorage, &f.CepsOld, nullptr}}) {
        SelectEquation(m, r.eq);
        EXPECT_EQ(e.iEquation, r.eq);
        EXPECT_TRUE(e.Cf.refersTo(*r.cf)) << r.eq;
        EXPECT_TRUE(e.Cold.refersTo(*r.cold)) << r.eq;  // 4 keeps the Cold it found
        if (r.coldOld) {
            EXPECT_TRUE(e.ColdOld.refersTo(*r.coldOld)) << r.eq;
        } else {
            EXPECT_FALSE(e.ColdOld.allocated()) << r.eq;
        }
    }
    SelectSedimentEquation(m, 1);
    EXPECT_EQ(e.iEquation, 7);
    e.Cf[3] = 2.5;
    EXPECT_EQ(m.sed.Cconc(1, 3), 2.5);
    SelectComponentEquation(m, 1);
    EXPECT_EQ(e.iEquation, 9);
    e.Cf[4] = 1.5;
    e.Cold[4] = 0.5;
    EXPECT_EQ(m.wq.Ccomponent(1, 4), 1.5);
    EXPECT_EQ(m.wq.CcomponentOld(1, 4), 0.5);
}

// Cap gathers the neighbour coefficients (far ones with scheme 1, split-list ones with split
// faces); under-relaxation divides Cap and moves the difference times the value to the source.
TEST(EquationAssembly, SumIntoCapAndUnderRelax) {
    SolverCase k(3, 2, 2, [](Parameters& p) {
        p.EqScheme[1] = 1;
        p.SplitFaceFlag = 1;
    });
    Model& m = k.m;
    EquationSystem& e = m.eq;
    SelectEquation(m, 1);
    const int c = 3;
    e.Cap[c] = 0.5;
    e.Cae[c] = 1.0;
    e.Cab[c] = 2.0;
    e.Caww[c] = 4.0;
    m.grid.CsplitCountN[c] = 2;
    e.CsplitCaN(c, 0) = 8.0;
    e.CsplitCaN(c, 1) = 16.0;
    SumNeighboursIntoCap(m, c, c);
    EXPECT_EQ(e.Cap[c], 31.5);
    m.par.EqScheme[1] = 0;
    m.par.SplitFaceFlag = 0;
    SumNeighboursIntoCap(m, c, c);
    EXPECT_EQ(e.Cap[c], 34.5);

    e.Cf[c] = 2.0;
    e.Csource[c] = 1.0;
    UnderRelax(m, c, c, 0.5);
    EXPECT_EQ(e.Cap[c], 69.0);
    EXPECT_EQ(e.Csource[c], 1.0 + 0.5 * 69.0 * 2.0);

    ClearCentralAndSource(m, 1, m.grid.NoCells);
    ClearNeighbourCoefficients(m, 1, m.grid.NoCells);
    EXPECT_EQ(e.Cap[c], 0.0);
    EXPECT_EQ(e.Cab[c], 0.0);
    EXPECT_EQ(e.Caww[c], 4.0);  // U no longer uses the far coefficients
}

}  // namespace
}  // namespace vemto

namespace vemto {
namespace {

// The residual is taken before the solve; the corrections of K 5 come before the solver by
// their inner and outer iteration rules: 1, 2, 3 the block correction (every inner iteration, the
// first of each outer iteration, the first of the run), 10, 11, 12 the multigrid correction
// likewise when F 168 is on. A correction that ran leaves its work values: the line recurrence
// in BlockCorrWork1, the level equation in the level rows.
TEST(EquationAssembly, SolveCurrentEquationOrder) {
    struct Row {
        int code, multigrid, inner, iter;
        bool block, levels;
    };
    const Row rows[] = {
        {0, 0, 1, 1, false, false},  {1, 0, 2, 3, true, false},  {2, 0, 2, 1, false, false},
        {2, 0, 1, 3, true, false},   {3, 0, 1, 2, false, false}, {3, 0, 1, 1, true, false},
        {10, 0, 1, 1, false, false}, {10, 1, 4, 4, false, true}, {11, 1, 2, 1, false, false},
        {12, 1, 1, 1, false, true},
    };
    constexpr double kMark = -7.0;
    for (const Row& r : rows) {
        SolverCase k(3, 2, 2, [&r](Parameters& p) { p.MultigridOn = r.multigrid; }, 40);
        Model& m = k.m;
        m.grid.Blocks[1].BlockBedActive = 1;
        if (r.multigrid > 0) BuildMultigridLevels(m);
        k.randomSystem(1, false);
        SelectEquation(m, 2);
        m.par.EqBlockCorr[2] = r.code;
        m.run.Iter = r.iter;
        m.eq.MaxResidual[2] = 5.0;
        m.eq.BlockCorrWork1.fill(kMark);
        const int levelCell = m.grid.NoCells + 1;
        m.eq.Csource[levelCell] = kMark;
        const std::vector<double> before = k.values();
        EXPECT_EQ(test::endCodeOf(m, [&r](Model& x) { SolveCurrentEquation(x, r.inner); }), std::nullopt) << r.code;
        EXPECT_EQ(m.eq.BlockCorrWork1[1] != kMark, r.block) << r.code;
        EXPECT_EQ(m.eq.Csource[levelCell] != kMark, r.levels) << r.code;
        EXPECT_GT(m.eq.MaxResidual[2], 0.0);
        EXPECT_LT(m.eq.MaxResidual[2], 5.0);  // set to 0 before the residual was added
        EXPECT_NE(k.values(), before) << r.code;
    }
}

}  // namespace
}  // namespace vemto
