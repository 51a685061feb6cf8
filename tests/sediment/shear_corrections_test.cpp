// The corrections of the bed shear and the critical shear: slope factors on a flat and a tilted
// bed, where F 182 applies, hiding with one size, the bank factors away from a bank, the extra
// shear of F 279, the guarded bed-form factor of F 172, the F 274 parameters per bed cell, and the
// transfer of the reference concentration to the cell centre (F 60).
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/bed_concentration.h"
#include "sediment/bed_formulas.h"
#include "sediment/sediment_fixture.h"
#include "sediment/shear_corrections.h"

namespace vemto {
namespace {

using test::SedimentCase;
using test::sizes;

TEST(ShearCorrections, SlopeFactors) {
    // A horizontal bed: K = max(1, P2) in variants I, II and IV; variant III gives 0.954.
    for (double cosPhi : {-1.0, 0.0, 0.7}) {
        EXPECT_DOUBLE_EQ(slopeFactorI(cosPhi, 0.0, 1.23, 0.78, 0.2), 1.0);
        EXPECT_DOUBLE_EQ(slopeFactorIV(cosPhi, 0.0, 1.23, 0.78, 0.2), 1.0);
        EXPECT_DOUBLE_EQ(slopeFactorI(cosPhi, 0.0, 1.23, 0.78, 1.5), 1.5);
        EXPECT_DOUBLE_EQ(slopeFactorIII(cosPhi, 0.0, 0.0, 1.23, 0.78, 0.2), 0.954);
    }
    // Flow across a slope of angle β: cos β sqrt(1 - (μ tan β)²) with μ the mean friction value.
    const double beta = 0.3, mu = (1.23 + 0.78) / 2.0;
    EXPECT_DOUBLE_EQ(slopeFactorI(0.0, beta, 1.23, 0.78, 0.2),
                     std::sqrt(std::cos(beta) * std::cos(beta) * (1.0 - std::pow(mu * std::tan(beta), 2.0))));
    // Up the slope the grains resist more, down the slope less.
    EXPECT_GT(slopeFactorI(-1.0, beta, 1.23, 0.78, 0.2), 1.0);
    EXPECT_LT(slopeFactorI(1.0, beta, 1.23, 0.78, 0.2), 1.0);
    EXPECT_EQ(hidingFactor(2, 0.7, 0.001, nullptr, nullptr, 1, 0.002), 1.0);
    EXPECT_EQ(hidingFactor(4, 0.7, 0.001, nullptr, nullptr, 1, 0.002), 1.0);
    const double f[3] = {0.0, 0.5, 0.5}, d[3] = {0.0, 0.001, 0.003};
    EXPECT_DOUBLE_EQ(hidingFactor(2, -0.5, 0.001, f, d, 2, 0.002), std::pow(0.5, -0.5));
}

// F 182 = 2 acts only beside a dry column; 1 everywhere. A column in the middle of the wet area
// has no bank factors whatever F 214 says.
TEST(ShearCorrections, WhereTheyApply) {
    SedimentCase s(3, 3, 1, [](Parameters& p) {
        sizes({0.0005})(p);
        p.SlopeCorrMode = 2;
        p.OptionF214 = 1;
        p.ParamF214[3] = 5.0;
    });
    BedColumn col;
    const int centre = s.column(2, 2);
    prepareBedColumn(s.m, s.m.grid.Blocks[1], centre, col, FractionCheckTexts::Formula);
    EXPECT_EQ(col.nd, 0);
    EXPECT_FALSE(slopeCorrectionApplies(s.m, centre, col.nd));
    s.m.par.SlopeCorrMode = 1;
    EXPECT_TRUE(slopeCorrectionApplies(s.m, centre, col.nd));
    // Bed layers thinner than a grain: no correction.
    s.m.bed.BSedDistrib(0, 0, centre) = s.m.bed.BSedDistrib(1, 0, centre) = 0.0001;
    EXPECT_FALSE(slopeCorrectionApplies(s.m, centre, col.nd));
    const BankFactors none = bankFactors(s.m, s.cell(2, 2), col.nd, 1.0);
    EXPECT_EQ(none.Fs, 1.0);
    EXPECT_EQ(none.Fc, 1.0);
    EXPECT_EQ(none.Ac, 0.0);
}

TEST(ShearCorrections, ExtraShearAndBedFormFactor) {
    SedimentCase s(1, 1, 2, [](Parameters& p) {
        sizes({0.0005})(p);
        p.OptionF279 = 1;
        p.OptionF172 = 2;
    });
    s.m.flow.Ckinen[1] = 0.001;
    s.m.flow.Ckinen[2] = 0.004;
    EXPECT_DOUBLE_EQ(extraBedShear(s.m, 1, 1, 0.3), 1.2);
    // h / (h - Δb / 2) to the power 7/3, at most F 172's 2; a column no deeper than half the bed
    // forms takes the limit.
    EXPECT_DOUBLE_EQ(bedFormShearFactor(s.m, 1.0, 0.001, 0.2), std::pow(1.0 / 0.9, 2.3333333333333335));
    EXPECT_DOUBLE_EQ(bedFormShearFactor(s.m, 1.0, 0.001, 2.5), std::pow(2.0, 2.3333333333333335));
    s.m.par.OptionF172 = 0;
    EXPECT_EQ(bedFormShearFactor(s.m, 1.0, 0.001, 2.5), 1.0);
}

// F 274 = 2 with variant I: the F 109 values become those of the last bed cell where it acted.
TEST(ShearCorrections, ParametersPerBedCellStay) {
    SedimentCase s(2, 1, 1, [](Parameters& p) {
        sizes({0.0005})(p);
        p.SlopeCorrMode = 1;
        p.BedParamPerCell = 2;
    });
    ASSERT_TRUE(s.m.bed.BshieldsUp.allocated());
    for (int b = 1; b <= 2; ++b) {
        s.m.bed.BshieldsUp[b] = 1.0 + b;
        s.m.bed.BshieldsDown[b] = 0.5 + b;
        s.m.bed.BslopeLimiter[b] = 0.1 * b;
    }
    s.flow(1.0, 0.0, 1.0);
    concRijn(s.m);
    EXPECT_EQ(s.m.par.SlopeCorrParam[1], 3.0);
    EXPECT_EQ(s.m.par.SlopeCorrParam[2], 2.5);
    EXPECT_EQ(s.m.par.SlopeCorrParam[3], 0.2);
}

// The reference concentration at level a moved to the cell centre z with the suspension
// exponent Z, the factor at most 1 and at least the F 110 lower limit.
TEST(ShearCorrections, TransferToCellCentre) {
    struct Row {
        double a, z, h, Z, expected;
    };
    const Row rows[] = {
        {0.1, 0.5, 2.0, 1.0, (0.1 / 1.9) * (1.5 / 0.5)},     // centre above a: V × r^Z
        {0.1, 0.5, 2.0, 5.0, 0.01},                          // floored at the lower limit
        {0.5, 0.1, 2.0, 1.0, 1.0 / ((1.5 / 0.5) * (0.1 / 1.9))},  // centre below a: V / r^Z
        {0.1, 0.100001, 2.0, 1.0, 1.0},                      // within 1e-5: unchanged
        {2.5, 0.1, 2.0, 1.0, 1.0},                           // a above the surface: unchanged
    };
    for (const Row& r : rows) EXPECT_NEAR(transferToCentre(1.0, r.a, r.z, r.h, r.Z, 0.01), r.expected, 1e-12);
}

}  // namespace
}  // namespace vemto
