// concRijn on small channels: the families through the whole per-cell computation, the F 256
// limit, the fraction checks of the log, bed forms and roughness, and the inflow copy of k.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/bed_concentration.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;
using test::sizes;

void expectRel(double actual, double expected, double rel = 1e-4) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * rel) << "expected " << expected;
}

// One cell of depth `depth` (so Ckdist = depth / 2), diameter d, family f; `more` sets further
// parameters.
SedimentCase oneCell(double d, int family, double depth, const std::function<void(Parameters&)>& more = {}) {
    return SedimentCase(1, 1, 1,
                        [=](Parameters& p) {
                            sizes({d})(p);
                            p.SedFormulaNo = family;
                            p.MaxBedConc = 1.0;
                            if (more) more(p);
                        },
                        depth);
}

// The formula table through concRijn: family 0 at its reference level (the bed cell's half height
// 0.05 m), family 6 (Engelund-Hansen) and family 5 (Meyer-Peter and Mueller) as rates per unit
// width, the concentration times the flux 2 Ckdist |u| of the bed cell.
TEST(ConcRijn, FormulaTable) {
    {
        SedimentCase s = oneCell(0.0003, 0, 0.1);
        s.flow(1.0, 0.0, 0.6);
        concRijn(s.m);
        expectRel(s.m.sed.BpotentialConc(1, 1), 1.8973e-4);
        EXPECT_EQ(s.m.bed.Bd90[1], 0.0003);
    }
    {
        SedimentCase s = oneCell(0.0005, 6, 1.0);
        s.flow(1.0, 0.0, 2.0);
        concRijn(s.m);
        expectRel(s.m.sed.BpotentialConc(1, 1) * 2.0 * 0.5 * 1.0, 3.4138e-5);
    }
    {
        SedimentCase s = oneCell(0.001, 5, 1.0, [](Parameters& p) { p.ShieldsCrit = 0.047; });
        s.flow(1.0, 0.0, 5.0);
        concRijn(s.m);
        expectRel(s.m.sed.BpotentialConc(1, 1) * 2.0 * 0.5 * 1.0, 1.8418e-4);
    }
}

// Below the critical shear families 0 to 5 give 0; family 6 keeps its value.
TEST(ConcRijn, ZeroBelowCriticalShear) {
    for (int family = 0; family <= 6; ++family) {
        SedimentCase s = oneCell(0.0003, family, 0.1);
        s.flow(1.0, 0.0, 0.1);
        s.m.sed.BpotentialConc(1, 1) = 9.0;
        concRijn(s.m);
        if (family < 6)
            EXPECT_EQ(s.m.sed.BpotentialConc(1, 1), 0.0) << "family " << family;
        else
            EXPECT_GT(s.m.sed.BpotentialConc(1, 1), 0.0);
    }
}

// A value above F 256 is stored as F 256.
TEST(ConcRijn, MaxBedConcClamp) {
    SedimentCase s = oneCell(0.0003, 0, 0.1, [](Parameters& p) { p.MaxBedConc = 1e-4; });
    s.flow(1.0, 0.0, 0.6);
    concRijn(s.m);
    EXPECT_EQ(s.m.sed.BpotentialConc(1, 1), 1e-4);
}

// The F 90 = 5 entrainment probability scales the value by the normal distribution Φ(|x|),
// x = (τc / τ - 1) / 0.45, by a polynomial whose constants (-0.35653782, 1.3130274429) depart
// from the published ones in the fourth digit: within 1e-3 of the exact distribution.
TEST(ConcRijn, EntrainmentProbability) {
    SedimentCase plain = oneCell(0.0003, 0, 0.1);
    SedimentCase prob = oneCell(0.0003, 0, 0.1, [](Parameters& p) { p.BedRoughnessMode = 5; });
    for (SedimentCase* s : {&plain, &prob}) {
        s->flow(1.0, 0.0, 0.6);
        s->m.grid.Croughness[1] = 0.0009;  // 3 d90: no grain-roughness reduction
        concRijn(s->m);
    }
    const double tauC = 0.035656 * 9810.0 * 1.65 * 0.0003;
    const double x = std::fabs((tauC / 0.6 - 1.0) / 0.45);
    const double phi = 0.5 * std::erfc(-x / std::sqrt(2.0));
    expectRel(prob.m.sed.BpotentialConc(1, 1), plain.m.sed.BpotentialConc(1, 1) * phi, 1e-3);
}

// The fraction checks write their lines and the computation goes on.
TEST(ConcRijn, FractionChecks) {
    SedimentCase s(1, 1, 1, sizes({0.0003, 0.001}), 0.1, {1.02, 0.0});
    s.flow(1.0, 0.0, 0.6);
    s.m.run.Iter = 7;
    concRijn(s.m);
    EXPECT_EQ(s.log(),
              "Error 1 in concRijn: One size fraction is above unity\n"
              "At iteration 7, bed cell 1, cell 1, size 1, 2d index (1,1), Top=1\n"
              "BSedDistrib[1,1] = 1.020000 1.000000 1.020000 1.000000\n"
              "Error 2 in concRijn. Fractions do not sum up to unity but to 1.020000\n"
              "At iteration 7, bed cell 1, cell no 1, 2d cell no (1,1)\n"
              "BSedDistrib[1], size[1] = 1.020000 1.000000 1.020000 1.000000\n"
              "BSedDistrib[1], size[2] = 0.000000 1.000000 0.000000 1.000000\n");
    EXPECT_GT(s.m.sed.BpotentialConc(1, 1), 0.0);
    // 1.005 and a sum of 0.98 over an empty top layer are not reported.
    SedimentCase quiet(1, 1, 1, sizes({0.0003, 0.001}), 0.1, {1.005, 0.0});
    quiet.flow(1.0, 0.0, 0.6);
    concRijn(quiet.m);
    for (int k = 1; k <= 2; ++k) quiet.m.bed.BSedDistrib(1, k, 1) = 0.49;
    quiet.m.bed.BSedDistrib(1, 0, 1) = 0.0;
    concRijn(quiet.m);
    EXPECT_EQ(quiet.log(), "");
}

// Bed forms and roughness: Δb from the mean transport stage, limited to half the bed thickness;
// F 90 = 3 gives 3 d90 plus the bed-form roughness.
TEST(ConcRijn, BedFormsAndRoughness) {
    SedimentCase s = oneCell(0.0003, 0, 2.0, [](Parameters& p) { p.BedRoughnessMode = 3; });
    s.flow(1.0, 0.0, 0.6);
    concRijn(s.m);
    const double tauC = 0.035656 * 9810.0 * 1.65 * 0.0003;
    const double T = (0.6 - tauC) / tauC;
    const double db = 0.11 * 2.0 * (25.0 - T) * std::pow(0.0003 / 2.0, 0.3) * (1.0 - std::exp(-0.5 * T));
    expectRel(s.m.bed.BbedFormHeight[1], db, 1e-4);
    expectRel(s.m.bed.Broughness[1], 0.0009 + 1.1 * db * (1.0 - std::exp(-25.0 * db / (7.3 * 2.0))), 1e-4);
}

// F 320 = 1 copies k of the inward neighbour into the inflow bottom cells, 12 that of the cell
// beyond it.
TEST(ConcRijn, CopyInflowBedKinen) {
    for (int option : {1, 12}) {
        SedimentCase s(3, 1, 1, [=](Parameters& p) { p.InflowKinenCopy = option; });
        for (int i = 1; i <= 3; ++i) s.m.flow.Ckinen[s.cell(i, 1)] = i;
        test::westGroup(s.m, 1, 1, 1000.0);
        CopyInflowBedKinen(s.m);
        EXPECT_EQ(s.m.flow.Ckinen[s.cell(1, 1)], option == 1 ? 2.0 : 3.0);
        EXPECT_EQ(s.m.flow.Ckinen[s.cell(2, 1)], 2.0);
    }
}

}  // namespace
}  // namespace vemto
