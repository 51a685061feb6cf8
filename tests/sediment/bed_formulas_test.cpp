// The transport formulas against values worked out by hand from their definitions: the Shields
// curve, van Rijn's reference concentration, Engelund-Hansen, Meyer-Peter and Mueller in its two
// forms, Ackers-White's coefficients and the zero below critical shear.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/bed_formulas.h"
#include "support/test_support.h"

namespace vemto {
namespace {

constexpr double kDelta = 1.65;

void expectRel(double actual, double expected, double rel = 1e-4) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * rel) << "expected " << expected;
}

// Family 0 at d 0.3 mm, τ 0.6 Pa, a 0.05 m with the critical Shields parameter of curve 0.
TEST(BedFormulas, VanRijnReferenceConcentrationWithCurveZero) {
    const double d = 0.0003, tau = 0.6, a = 0.05;
    const double theta = shieldsCurve(0, std::sqrt(0.001 * tau) * d / 1e-6);
    expectRel(theta, 0.035656);
    const double tauC = theta * 9810.0 * kDelta * d;
    const double T = (tau - tauC) / tauC;
    expectRel(T, 2.4653);
    const double Dstar = particleFactor(kDelta) * d;
    expectRel(Dstar, 7.5811);
    const double coeff[3] = {0.015, 1.5, 0.3};
    expectRel(referenceConcentration(d, T, Dstar, a, coeff), 1.8973e-4);
    // The same through the family value (family 0, reference level a, no transfer).
    FamilyInputs in;
    in.family = 0;
    in.tau = in.tauEff = tau;
    in.tauC = tauC;
    in.excess = tau - tauC;
    in.d = d;
    in.P = particleFactor(kDelta);
    in.a = a;
    expectRel(familyValue(in), 1.8973e-4);
    // Van Rijn's 1984 example: d 0.16 mm, T 2.476, a 0.025 m.
    expectRel(referenceConcentration(0.00016, 2.476, particleFactor(kDelta) * 0.00016, 0.025, coeff), 2.4597e-4);
}

TEST(BedFormulas, ShieldsCurveEnds) {
    EXPECT_EQ(shieldsCurve(0, 0.19), 0.6);
    EXPECT_EQ(shieldsCurve(0, 501.0), 0.0624927);
    // Curves above 3 take curve 0.
    EXPECT_EQ(shieldsCurve(4, 7.0), shieldsCurve(0, 7.0));
    // Curve 1 at R limited to 0.01.
    const double E = 1.0 - 0.699 * std::exp(-0.015 * 0.01);
    EXPECT_DOUBLE_EQ(shieldsCurve(1, 1e-5), 0.03 * E + 0.075 / 0.51);
}

// Engelund-Hansen at U 1 m/s, d 0.5 mm, τ 2 Pa (letter E; family 6 in BedConcentration tests).
TEST(BedFormulas, EngelundHansenRate) {
    const double d = 0.0005, theta = 2.0 / (kDelta * 9810.0 * d);
    expectRel(theta, 0.24712);
    expectRel(engelundHansenRate(1.0, theta, d, kDelta), 3.4138e-5);
}

// d 1 mm, τ 5 Pa, θc 0.047: letter M (8 (θ - θc)^1.5) and family 5 are different formulas.
TEST(BedFormulas, MeyerPeterMuellerLetterAndFamily) {
    const double d = 0.001, tau = 5.0, tauC = 0.047 * 9810.0 * kDelta * d;
    expectRel(meyerPeterMuellerLetterRate(tau, tauC, kDelta), 1.3637e-4);
    expectRel(meyerPeterMuellerFamilyRate(tau - tauC, kDelta, 2.65), 1.8418e-4);
    // Family 5 as a concentration: the rate over the flux through the bed cell (2 × 0.25 m × 2 m/s).
    FamilyInputs in;
    in.family = 5;
    in.tau = in.tauEff = tau;
    in.tauC = tauC;
    in.excess = tau - tauC;
    in.d = d;
    in.P = particleFactor(kDelta);
    in.kdist = 0.25;
    in.speed = 2.0;
    expectRel(familyValue(in) * 2.0 * 0.25 * 2.0, 1.8418e-4);
    EXPECT_EQ(meyerPeterMuellerLetterRate(0.7, tauC, kDelta), 0.0);
}

// Every family is 0 at or below the critical shear (6 and 7 keep their own value).
TEST(BedFormulas, ZeroBelowCriticalShear) {
    for (int family = 0; family <= 7; ++family) {
        FamilyInputs in;
        in.family = family;
        in.tau = in.tauEff = 0.1;
        in.tauC = 0.17;
        in.excess = in.tauEff - in.tauC;
        in.d = 0.0003;
        in.P = particleFactor(kDelta);
        in.kdist = in.a = 0.05;
        in.speed = 1.0;
        in.preset = family >= 6 ? 0.25 : 0.0;
        EXPECT_EQ(familyValue(in), in.preset) << "family " << family;
        in.excess = 1e-6;
        EXPECT_EQ(familyValue(in), in.preset) << "family " << family;
    }
}

TEST(BedFormulas, AckersWhiteCoefficientsAtOneAndSixty) {
    const AckersWhiteCoefficients one = ackersWhiteCoefficients(1.0);
    EXPECT_DOUBLE_EQ(one.n, 1.0);
    EXPECT_DOUBLE_EQ(one.A, 0.37);
    EXPECT_DOUBLE_EQ(one.m, 11.0);
    EXPECT_DOUBLE_EQ(one.Cgr, std::pow(10.0, -3.53));
    // Dgr 60 takes the formulas, which meet the constants used above 60.
    const AckersWhiteCoefficients sixty = ackersWhiteCoefficients(60.0);
    expectRel(sixty.n, 1.0 - 0.56 * std::log10(60.0), 1e-12);
    expectRel(sixty.A, 0.16969, 1e-4);
    expectRel(sixty.m, 1.501, 1e-4);
    expectRel(sixty.Cgr, 0.024748, 1e-3);
    const AckersWhiteCoefficients above = ackersWhiteCoefficients(60.0001);
    EXPECT_EQ(above.n, 0.0);
    EXPECT_EQ(above.A, 0.17);
    EXPECT_EQ(above.m, 1.5);
    EXPECT_EQ(above.Cgr, 0.025);
    // Dgr of 1 mm quartz: 1e-3 × 16.1865^(1/3) / 1e-4 ≈ 25.3.
    expectRel(ackersWhiteDgr(0.001, kDelta), 25.30, 1e-3);
}

// The grain sizes of a graded top layer: d90 between the two coarsest sizes, d50 at a size centre.
TEST(BedFormulas, GradedDiameters) {
    const double f[4] = {0.0, 0.5, 0.3, 0.2};
    const double d[4] = {0.0, 0.001, 0.002, 0.004};
    // The walk from the coarsest size reaches 0.1, 0.35 and 0.75 at the size centres: 0.9 is never
    // passed, so d90 is the finest diameter.
    EXPECT_EQ(gradedDiameter(f, d, 3, 0.9), 0.001);
    // 0.5: passed at the centre of size 1 (0.75): w = 2 (0.75 - 0.5) / (0.3 + 0.5) = 0.625.
    EXPECT_DOUBLE_EQ(gradedDiameter(f, d, 3, 0.5), 0.625 * 0.002 + 0.375 * 0.001);
    // Passed at the coarsest size: its diameter.
    EXPECT_EQ(gradedDiameter(f, d, 3, 0.05), 0.004);
}

// Hillebrand's sand-mud concentration (F 84 = 7) by the mud share p of the top layer (sizes of
// 2 microns or less): the sand formula below 5 %, the mud formula above 8 %, and between them a
// blend that joins both without a jump (halfway at 6.5 %). A negative result is 0, and is
// written to "test" in the folder it is given.
TEST(BedFormulas, SandMudBedConcBySharesOfMud) {
    const double ref[3] = {0.015, 1.5, 0.3};
    const double d[3] = {0.0, 0.0002, 1e-6};
    double f[3] = {0.0, 1.0, 0.0};
    SandMudInputs in{5.0, 0.2, 0.0002, ref, 0.05, 1.0, 1.0, 0.01, 0.001, 0.0002, 0.6, f, d, 2, 0};
    const auto at = [&](double mud) {
        f[1] = 1.0 - mud;
        f[2] = mud;
        return SandMudBedConc(in, {});
    };
    const double sand = at(0.0), mud = at(0.2);
    // The mud formula: (tau / tauM - 1) 4e-6 / w / 2650 with tauM from d50 and the packing.
    // (a packing of 0.6 gives 0.4 + 2.65 x 0.6 above 1.8: the factor is 1).
    const double tauM = (51796.8 * 0.0002 + 0.029 / 0.0002) / 77.5;
    expectRel(mud, (5.0 / tauM - 1.0) * 4e-6 / 0.001 / 2650.0);
    EXPECT_GT(sand, 0.0);
    EXPECT_NE(sand, mud);
    struct Row {
        double mud, sandWeight;
    };
    for (const Row& r : {Row{0.03, 1.0}, Row{0.05 + 1e-7, 1.0}, Row{0.065 + 1e-7, 0.5}, Row{0.08 + 1e-7, 0.0}, Row{0.5, 0.0}}) {
        SCOPED_TRACE(r.mud);
        EXPECT_NEAR(at(r.mud), r.sandWeight * sand + (1.0 - r.sandWeight) * mud, 1e-9 * (sand + mud));
    }
    // A negative coefficient makes the sand value negative: 0, and the line in "test".
    const double negative[3] = {-0.015, 1.5, 0.3};
    in.refCoeff = negative;
    const test::ScratchDir dir;
    f[1] = 1.0;
    f[2] = 0.0;
    EXPECT_EQ(SandMudBedConc(in, dir.path().string()), 0.0);
    EXPECT_EQ(dir.read("test").rfind("Achtung: konsform < 0: -", 0), 0u) << dir.read("test");
    EXPECT_NE(dir.read("test").find("size 0.000200 Fall 3 \n"), std::string::npos) << dir.read("test");
}

TEST(BedFormulas, BedFormHeightLimits) {
    EXPECT_EQ(bedFormHeight(26.0, 2.0, 0.001, 10.0), 0.0);
    const double free = 0.11 * 2.0 * 15.0 * std::pow(0.001 / 2.0, 0.3) * (1.0 - std::exp(-5.0));
    EXPECT_DOUBLE_EQ(bedFormHeight(10.0, 2.0, 0.001, 10.0), free);
    EXPECT_DOUBLE_EQ(bedFormHeight(10.0, 2.0, 0.001, 0.02), 0.01);
}

TEST(BedFormulas, RoughnessTable) {
    double r = -1.0;
    // F 90 = 2: the grain roughness; thin bed: the F 103 rules.
    ASSERT_TRUE(roughnessTable(0, 2, 1.0, 0.002, 0.1, 1.0, 0.05, false, r));
    EXPECT_EQ(r, 0.006);
    ASSERT_TRUE(roughnessTable(0, 3, 0.001, 0.002, 0.1, 1.0, 0.05, false, r));
    EXPECT_EQ(r, std::max(std::min(0.002, 0.05), 0.003));
    ASSERT_TRUE(roughnessTable(0, 3, 0.001, 0.002, 0.1, 1.0, 0.05, true, r));
    EXPECT_EQ(r, 0.05);
    ASSERT_TRUE(roughnessTable(1, 6, 0.001, 0.002, 0.1, 1.0, 0.05, false, r));
    EXPECT_EQ(r, 0.05);
    // With bed forms: 3 d90 + 1.1 Δb (1 - exp(-25 Δb / (7.3 h))).
    ASSERT_TRUE(roughnessTable(3, 4, 1.0, 0.002, 0.1, 1.0, 0.05, false, r));
    EXPECT_DOUBLE_EQ(r, 0.006 + 0.11 * (1.0 - std::exp(-2.5 / 7.3)));
    EXPECT_FALSE(roughnessTable(2, 2, 1.0, 0.002, 0.1, 1.0, 0.05, true, r));
    EXPECT_FALSE(roughnessTable(0, 1, 1.0, 0.002, 0.1, 1.0, 0.05, false, r));
}

}  // namespace
}  // namespace vemto
