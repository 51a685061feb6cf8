#include <gtest/gtest.h>

#include <vector>

#include "hooks/layer_hook.h"
#include "model/model.h"
#include "sediment/bed_budget.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;

constexpr double kTol = 1e-12;

// One water column of area 1 m2 with time step 1 s and solid fraction 0.5, no suspended sediment:
// a pick-up of -500 dm (l/s of the coefficient scale) gives the bed change dm of a size.
struct BudgetCase : SedimentCase {
    explicit BudgetCase(int sizes, const std::function<void(Parameters&)>& more = {})
        : SedimentCase(1, 1, 1, [&](Parameters& p) {
              std::vector<double> d;
              for (int s = 1; s <= sizes; ++s) d.push_back(0.001 * s);
              test::sizes(d)(p);
              p.TimeStep = 1.0;
              if (more) more(p);
          }) {
        m.sed.FirstBedCell = 1;
        m.sed.LastBedCell = m.grid.NoBedCells;
    }
    // Layer l: thickness and fractions.
    void layer(int l, double t, const std::vector<double>& f) {
        m.bed.BSedDistrib(l, 0, 1) = t;
        for (std::size_t s = 0; s < f.size(); ++s) m.bed.BSedDistrib(l, static_cast<int>(s) + 1, 1) = f[s];
    }
    // Exchange giving the change dm[s] of each size with the face-coefficient budgets and with the
    // settling budget (no concentration, only the pick-up term).
    void change(const std::vector<double>& dm, bool settling) {
        for (std::size_t s = 0; s < dm.size(); ++s)
            m.sed.Bpickup(static_cast<int>(s) + 1, 1) = (settling ? -500.0 : 500.0) * dm[s];
    }
    double t(int l) const { return m.bed.BSedDistrib(l, 0, 1); }
    double f(int l, int s) const { return m.bed.BSedDistrib(l, s, 1); }
};

TEST(TwoLayerBudget, OneSizeLayerThicknesses) {
    struct Row {
        double t0, t1, dm, T, t0After, t1After;
    };
    const Row rows[] = {
        {0.5, 0.2, -0.1, 0.2, 0.4, 0.2},     // erosion within layer 0
        {0.0, 0.2, -0.3, 0.2, 0.0, 0.0},     // empty layer 0: the active layer, never below 0
        {0.05, 0.2, -0.1, 0.2, 0.0, 0.15},   // layer 0 thinner than the erosion: uncovered into layer 1
        {0.5, 0.2, 0.1, 0.2, 0.6, 0.2},      // deposit buries into layer 0
        {0.0, 0.1, 0.05, 0.2, 0.0, 0.15},    // the active layer grows below T
        {0.0, 0.15, 0.1, 0.2, 0.05, 0.2},    // passing T forms layer 0
        {0.5, 0.2, 1e-10, 0.2, 0.5, 0.2},    // at most 1e-9: layers unchanged
    };
    for (const Row& r : rows) {
        BudgetCase k(1);
        k.layer(0, r.t0, {1.0});
        k.layer(1, r.t1, {1.0});
        k.change({r.dm}, true);
        BedContinuityFallVelocity(k.m, r.T);
        EXPECT_NEAR(k.m.bed.Bmove[1], r.dm, kTol) << r.t0 << " " << r.t1 << " " << r.dm;
        EXPECT_NEAR(k.m.bed.BedchangeSize[1], 1000.0 * 0.5 * r.dm, 1e-9);
        EXPECT_NEAR(k.t(0), r.t0After, kTol) << r.t0 << " " << r.t1 << " " << r.dm;
        EXPECT_NEAR(k.t(1), r.t1After, kTol) << r.t0 << " " << r.t1 << " " << r.dm;
    }
}

TEST(TwoLayerBudget, SeveralSizes) {
    struct Row {
        const char* what;
        bool settling;
        double t0, t1;
        std::vector<double> f0, f1, dm;
        double t0After, t1After;
        std::vector<double> f0After, f1After;
        double defect;
    };
    const double T = 0.2;
    const std::vector<Row> rows = {
        {"erosion of a size not present: clamped, the rest booked", true, 1.0, 0.2, {0.5, 0.5}, {1.0, 0.0},
         {0.0, -0.01}, 1.0, 0.2, {0.5, 0.5}, {1.0, 0.0}, 2.65 * 1000.0 * -0.01 * 0.5},
        {"nothing left after erosion with an empty layer 0: size 1", true, 0.0, 0.1, {0.5, 0.5}, {0.5, 0.5},
         {-0.1, -0.1}, 0.0, 0.0, {0.5, 0.5}, {1.0, 0.0}, 2.65 * 1000.0 * -0.1 * 0.5},
        {"erosion uncovers layer 0 into the active layer", true, 1.0, 0.2, {0.0, 1.0}, {0.5, 0.5},
         {-0.02, 0.0}, 0.98, 0.2, {0.0, 1.0}, {0.4, 0.6}, 0.0},
        {"deposit past T without layer 0 forms it", false, 0.0, 0.15, {0.0, 0.0}, {0.5, 0.5},
         {0.1, 0.0}, 0.05, 0.2, {0.7, 0.3}, {0.7, 0.3}, 0.0},
        {"deposit on layer 0, buried with the new composition", true, 0.5, 0.2, {0.5, 0.5}, {0.5, 0.5},
         {0.1, 0.0}, 0.6, 0.2, {(0.25 + 0.1 * 2.0 / 3.0) / 0.6, (0.25 + 0.1 / 3.0) / 0.6},
         {2.0 / 3.0, 1.0 / 3.0}, 0.0},
    };
    for (const Row& r : rows) {
        BudgetCase k(2);
        k.layer(0, r.t0, r.f0);
        k.layer(1, r.t1, r.f1);
        k.change(r.dm, r.settling);
        if (r.settling) BedContinuityFallVelocity(k.m, T);
        else BedContinuityFluxes(k.m, T);
        EXPECT_NEAR(k.m.bed.Bmove[1], r.dm[0] + r.dm[1], kTol) << r.what;
        EXPECT_NEAR(k.t(0), r.t0After, kTol) << r.what;
        EXPECT_NEAR(k.t(1), r.t1After, kTol) << r.what;
        for (int s = 1; s <= 2; ++s) {
            EXPECT_NEAR(k.f(0, s), r.f0After[s - 1], 1e-9) << r.what << " size " << s;
            EXPECT_NEAR(k.f(1, s), r.f1After[s - 1], 1e-9) << r.what << " size " << s;
        }
        EXPECT_NEAR(k.m.bed.NonMovableDefect, r.defect, 1e-9) << r.what;
    }
}

TEST(TwoLayerBudget, DryColumnAndNoSizes) {
    BudgetCase k(2);
    k.layer(1, 0.2, {0.5, 0.5});
    k.change({0.1, 0.1}, true);
    k.m.bed.Bmove[1] = 7.0;
    k.m.grid.Bcellb[1] = 0;
    BedContinuityFallVelocity(k.m, 0.2);
    EXPECT_EQ(k.m.bed.Bmove[1], 0.0);
    EXPECT_EQ(k.t(1), 0.2);
    EXPECT_EQ(k.f(1, 1), 0.5);
}

TEST(TwoLayerBudget, SumWarningNamesTheColumn) {
    BudgetCase k(2);
    // Layer 0 of fractions summing to 1.5 mixed into the active layer on erosion.
    k.layer(0, 1.0, {0.75, 0.75});
    k.layer(1, 0.2, {0.5, 0.5});
    k.change({-0.1, 0.0}, true);
    BedContinuityFallVelocity(k.m, 0.2);
    const std::string log = k.log();
    EXPECT_NE(log.find("Warning, SumG = 1.250000 at i,j=1 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Bedmove = -0.100000, bedmove = -0.100000, InactiveThickness = 0.900000\n"),
              std::string::npos)
        << log;
}

TEST(Tsc1, TwoLayerUpdatesAndOneSize) {
    {
        BudgetCase k(2);
        k.layer(0, 0.05, {1.0, 0.0});
        k.layer(1, 0.2, {0.5, 0.5});
        k.change({-0.1, 0.0}, false);
        TSC1(k.m, 0.2);
        EXPECT_NEAR(k.t(0), 0.0, kTol);
        EXPECT_NEAR(k.t(1), 0.15, kTol);
        EXPECT_NEAR(k.f(1, 1), 1.0 / 3.0, 1e-12);
        EXPECT_NEAR(k.f(1, 2), 2.0 / 3.0, 1e-12);
        EXPECT_EQ(k.m.bed.NonMovableDefect, 0.0);
    }
    {
        BudgetCase k(2);
        k.layer(0, 0.5, {0.5, 0.5});
        k.layer(1, 0.15, {0.5, 0.5});
        k.change({0.1, 0.0}, false);
        TSC1(k.m, 0.2);
        EXPECT_NEAR(k.t(1), 0.2, kTol);
        EXPECT_NEAR(k.t(0), 0.55, kTol);
        EXPECT_NEAR(k.f(1, 1), 0.7, 1e-12);
        EXPECT_NEAR(k.f(0, 1), (0.25 + 0.7 * 0.05) / 0.55, 1e-12);
        EXPECT_NEAR(k.f(0, 1) + k.f(0, 2), 1.0, 1e-12);
    }
    {
        BudgetCase k(1);
        k.layer(0, 0.5, {1.0});
        k.layer(1, 0.2, {1.0});
        k.change({-0.3}, false);
        TSC1(k.m, 0.2);
        EXPECT_NEAR(k.m.bed.Bmove[1], -0.3, kTol);
        EXPECT_EQ(k.t(0), 0.5);
        EXPECT_EQ(k.t(1), 0.2);
    }
}

// The split-face neighbours of a face bring coefficient times their concentration, the
// neighbours being consecutive cells from the first of the list.
TEST(Tsc1, SplitFaceNeighboursEnterTheBalance) {
    SedimentCase k(3, 1, 1, [](Parameters& p) {
        test::sizes({0.001})(p);
        p.TimeStep = 1.0;
        p.SplitFaceFlag = 1;
    });
    Model& m = k.m;
    m.sed.FirstBedCell = 1;
    m.sed.LastBedCell = m.grid.NoBedCells;
    const int c = k.cell(1, 1), b = k.column(1, 1);
    const int first = k.cell(2, 1);
    m.sed.Cconc(1, first) = 0.002;
    m.sed.Cconc(1, first + 1) = 0.004;
    m.grid.CsplitCountE[c] = 2;
    m.grid.CsplitFirstE(c, 0) = first;
    m.eq.CsplitCaE(c, 0) = 10.0;
    m.eq.CsplitCaE(c, 1) = 5.0;
    TSC1(m, 0.2);
    // 1 s x 0.001 / 0.5 / 1 m2 x (10 x 0.002 + 5 x 0.004)
    EXPECT_NEAR(m.bed.Bmove[b], 0.002 * 0.04, 1e-15);
    m.par.SplitFaceFlag = 0;
    TSC1(m, 0.2);
    EXPECT_EQ(m.bed.Bmove[b], 0.0);
}

TEST(Tsc1, StackedBedDepositsOnTop) {
    // Four layers of storage (F 134 = 4, top index at most 3); the top index 2 opens layer 3.
    BudgetCase k(2, [](Parameters& p) {
        p.NoBedLayers = 4;
        p.TransientSediment = 3;
    });
    for (int l = 0; l <= 2; ++l) k.layer(l, 0.1, {0.5, 0.5});
    k.m.bed.BnoLayers[1] = 2;
    k.change({0.02, -0.01}, false);
    TSC1(k.m, 0.1);
    EXPECT_EQ(k.m.bed.BnoLayers[1], 3);
    EXPECT_NEAR(k.t(3), 0.02, kTol);
    EXPECT_NEAR(k.f(3, 1), 1.0, kTol);
    // The eroding size left the old top layer.
    EXPECT_NEAR(k.t(2), 0.09, kTol);
    EXPECT_NEAR(k.f(2, 1), 0.05 / 0.09, 1e-12);
    // Full stack: the deposit mixes into the top layer or two alike layers merge under it.
    k.change({0.02, 0.0}, false);
    TSC1(k.m, 0.1);
    EXPECT_EQ(k.m.bed.BnoLayers[1], 3);
    double total = 0.0;
    for (int l = 0; l <= 3; ++l) total += k.t(l);
    EXPECT_NEAR(total, 0.3 + 0.02 - 0.01 + 0.02, 1e-12);
}

struct LayersCase : BudgetCase {
    LayersCase(int sizes, int layers = 3)
        : BudgetCase(sizes, [layers](Parameters& p) {
              p.TransientSediment = 3;
              p.NoBedLayers = layers;
          }) {}
    void packing(int l, double p) { m.bed.BsolidFraction(l, 1) = p; }
};

TEST(ErosionLayers, ThroughTheStack) {
    {
        // Erosion larger than the size's share of the top layer continues below, converted by
        // the packings.
        LayersCase k(2);
        k.m.bed.BnoLayers[1] = 1;
        k.layer(1, 0.1, {0.5, 0.5});
        k.layer(0, 1.0, {0.5, 0.5});
        k.packing(1, 0.5);
        k.packing(0, 0.6);
        ErosionLayers(k.m, 1, 1, -0.08);
        EXPECT_NEAR(k.t(1), 0.05, kTol);
        EXPECT_NEAR(k.f(1, 1), 0.0, kTol);
        EXPECT_NEAR(k.f(1, 2), 1.0, 1e-12);
        const double e = 0.03 * 0.5 / 0.6;
        EXPECT_NEAR(k.t(0), 1.0 - e, kTol);
        EXPECT_NEAR(k.f(0, 1), (0.5 - e) / (1.0 - e), 1e-12);
        EXPECT_NEAR(k.f(0, 1) + k.f(0, 2), 1.0, 1e-12);
        EXPECT_EQ(k.m.bed.NonMovableDefect, 0.0);
    }
    {
        // More than the whole stack holds: what there is goes, the rest is booked.
        LayersCase k(2);
        k.m.bed.BnoLayers[1] = 1;
        k.layer(1, 0.1, {0.5, 0.5});
        k.layer(0, 0.1, {0.5, 0.5});
        k.packing(1, 0.5);
        k.packing(0, 0.5);
        ErosionLayers(k.m, 1, 1, -1.0);
        EXPECT_NEAR(k.t(1), 0.05, kTol);
        EXPECT_NEAR(k.t(0), 0.05, kTol);
        EXPECT_NEAR(k.m.bed.NonMovableDefect, 2.65 * 1000.0 * 0.5 * 0.9, 1e-9);
    }
    {
        LayersCase k(2);
        k.layer(0, 0.1, {0.5, 0.5});
        ErosionLayers(k.m, 1, 1, 0.1);
        EXPECT_NEAR(k.t(0), 0.2, kTol);
        EXPECT_NEAR(k.f(0, 1), 0.75, kTol);
        EXPECT_NEAR(k.f(0, 2), 0.25, kTol);
        ErosionLayers(k.m, 1, 2, 0.0);
        EXPECT_NEAR(k.t(0), 0.2, kTol);
    }
}

TEST(BedContinuityLayers, PackingEntersTheBedChange) {
    LayersCase k(1);
    k.m.par.BedDensityMode = -1;
    k.m.par.ActiveLayerThickness = 0.05;
    k.m.bed.BnoLayers[1] = 1;
    k.layer(1, 0.1, {1.0});
    k.layer(0, 1.0, {1.0});
    k.packing(1, 0.5);
    k.packing(0, 0.64);
    k.m.sed.Bpickup(1, 1) = 1e-25;  // a change below 1e-20 m counts as none
    BedContinuityLayers(k.m);
    EXPECT_EQ(k.m.bed.BmoveSize(1, 1), 0.0);
    EXPECT_NEAR(k.m.bed.BsolidFraction(1, 1), 0.64, kTol);
    EXPECT_NEAR(k.t(1), 0.1 * 0.5 / 0.64, kTol);
    EXPECT_NEAR(k.m.bed.Bmove[1], 0.1 * 0.5 / 0.64 - 0.1, kTol);
}

TEST(BedContinuityLayers, SettlingDepositsAndCounts) {
    LayersCase k(2);
    k.m.par.ActiveLayerThickness = 1.0;
    k.m.bed.BnoLayers[1] = 0;
    k.layer(0, 0.1, {0.5, 0.5});
    k.packing(0, 0.5);
    const int c = k.m.grid.Bcellb[1];
    k.m.sed.Cconc(1, c) = 0.001;  // settles 0.01 m/s x 0.001 x 1 m2 x 1 s / 0.5 = 2e-5 m
    BedContinuityLayers(k.m);
    EXPECT_NEAR(k.m.bed.BmoveSize(1, 1), 2e-5, 1e-15);
    EXPECT_NEAR(k.m.bed.Bmove[1], 2e-5, 1e-15);
    EXPECT_NEAR(k.m.sed.ContBedchange, 2.65 * 1000.0 * 0.5 * 2e-5, 1e-12);
    EXPECT_NEAR(k.m.bed.BedchangeSize[1], 0.5 * 1000.0 * 2e-5, 1e-12);
}

TEST(LayerHook, BuiltinPacking) {
    const double d[] = {0.0, 0.001, 0.002};
    const double one[] = {0.0, 1.0, 0.0};
    const double two[] = {0.0, 0.5, 0.5};
    EXPECT_NEAR(builtinBedDensity(-1, 0, 1.0, 0.0, one, d, 0.5, 2, 0), 0.64, kTol);
    EXPECT_NEAR(builtinBedDensity(-1, 0, 1.0, 0.0, two, d, 0.5, 2, 0), 0.64 + 0.06 * 0.25, kTol);
}

TEST(LayerHook, BuiltinTopLayerNearActiveThickness) {
    LayersCase k(1, 3);
    auto& L = k.m.bed.BSedDistrib;
    auto& P = k.m.bed.BsolidFraction;
    k.layer(0, 0.5, {1.0});
    k.packing(0, 0.6);
    k.m.bed.BnoLayers[1] = 0;
    // Above 2T: the top keeps T on a new index, the rest stays under it.
    builtinLayerThickness(1, 1, 0, 0.1, 1.0, nullptr, L, P, k.m.bed.BnoLayers, 2);
    EXPECT_EQ(k.m.bed.BnoLayers[1], 1);
    EXPECT_NEAR(k.t(1), 0.1, kTol);
    EXPECT_NEAR(k.t(0), 0.4, kTol);
    // No free index: the rest goes into the layer below.
    k.m.bed.BnoLayers[1] = 2;
    k.layer(2, 0.5, {1.0});
    k.packing(2, 0.6);
    builtinLayerThickness(1, 1, 2, 0.1, 1.0, nullptr, L, P, k.m.bed.BnoLayers, 2);
    EXPECT_NEAR(k.t(2), 0.1, kTol);
    EXPECT_NEAR(k.t(1), 0.5, kTol);
    // An emptied top layer gives its index back.
    k.layer(2, 0.0, {1.0});
    builtinLayerThickness(1, 1, 2, 0.1, 1.0, nullptr, L, P, k.m.bed.BnoLayers, 2);
    EXPECT_EQ(k.m.bed.BnoLayers[1], 1);
}

// The report of a top-layer fraction outside 0..1: where (iteration, bed cell, cell, size and the
// column's grid indices), the two layers of that size and the quantities of the update.
TEST(TwoLayerBudget, FractionErrorReport) {
    BudgetCase k(2);
    k.layer(0, 0.5, {0.25, 0.75});
    k.layer(1, 0.2, {1.5, -0.5});
    k.m.grid.Bi[1] = 4;
    k.m.grid.Bj[1] = 7;
    const double v[3] = {0.0, 0.125, -0.0625};
    PrintTscFractionError(k.m, 12, 1, 1, 1, -0.01, 0.3, 1.0, v);
    EXPECT_NE(k.log().find("TSC error, fractions: Iter=12, b=1, c=1, l=1, i=4, j=7\n"
                           "BSedDistrib[l=1,b=1] = 1.500000 0.200000 0.250000 0.500000\n"
                           "bedmove = -0.01, thick2=0.3, SumG=1, midA[1]=0.125\n"),
              std::string::npos)
        << k.log();
}

}  // namespace
}  // namespace vemto
