// The bed concentration by formula letter: letters E and M against their worked rates, still
// water, the Ackers-White and Einstein messages, and letters that change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "runcontrol/run_log.h"
#include "sediment/bed_conc_formula.h"
#include "sediment/bed_formulas.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;
using test::sizes;

// One column of one cell, 1 m deep: the flux of a unit concentration is U × h, so the stored
// value is the rate per unit width over U.
SedimentCase letterCase(char letter, double d, const std::function<void(Parameters&)>& more = {}, int cells = 1) {
    return SedimentCase(1, 1, cells, [=](Parameters& p) {
        sizes({d}, {0.05})(p);
        p.SedimentFormula = letter;
        if (more) more(p);
    });
}

TEST(BedConcFormula, LettersEAndM) {
    SedimentCase e = letterCase('E', 0.0005);
    e.flow(1.0, 0.0, 2.0);
    ComputeBedConcFormula(e.m);
    EXPECT_NEAR(e.m.sed.BpotentialConc(1, 1), 3.4138e-5, 3.4138e-9);
    SedimentCase mpm = letterCase('M', 0.001, [](Parameters& p) { p.ShieldsCrit = 0.047; });
    mpm.flow(2.0, 0.0, 5.0);
    ComputeBedConcFormula(mpm.m);
    EXPECT_NEAR(mpm.m.sed.BpotentialConc(1, 1) * 2.0, 1.3637e-4, 1.3637e-8);
    // Below the critical shear: 0.
    mpm.flow(2.0, 0.0, 0.5);
    ComputeBedConcFormula(mpm.m);
    EXPECT_EQ(mpm.m.sed.BpotentialConc(1, 1), 0.0);
    EXPECT_EQ(mpm.log(), "");
}

// Still water gives 0 for every letter without a message (Einstein's test comes after).
TEST(BedConcFormula, StillWater) {
    for (char letter : {'A', 'E', 'I', 'M', 'S', 'Y'}) {
        SedimentCase s = letterCase(letter, 0.0005);
        s.flow(0.0, 0.0, 2.0);
        s.m.sed.BpotentialConc(1, 1) = 5.0;
        ComputeBedConcFormula(s.m);
        EXPECT_EQ(s.m.sed.BpotentialConc(1, 1), 0.0) << letter;
        EXPECT_EQ(s.log(), "") << letter;
    }
}

TEST(BedConcFormula, Messages) {
    // Ackers-White below Dgr 1 (d 0.03 mm): the line, and the run goes on.
    SedimentCase a = letterCase('A', 0.00003);
    a.flow(1.0, 0.0, 2.0);
    ComputeBedConcFormula(a.m);
    EXPECT_EQ(a.log(), "Ackers/White formula not valid for this situation\n");
    EXPECT_TRUE(std::isfinite(a.m.sed.BpotentialConc(1, 1)));
    // Einstein with a still bed cell under moving water ends the run with 1.
    SedimentCase i = letterCase('I', 0.0005, {}, 2);
    i.flow(1.0, 0.0, 2.0);
    i.m.flow.Cu[1] = 0.0;
    EXPECT_EQ(test::endCodeOf(i.m, [](Model& m) { ComputeBedConcFormula(m); }), 1);
    EXPECT_EQ(i.log(), "Einsteins formula not valid for this situation");
}

// Engelund-Hansen above 2.65: three lines, and the value is stored all the same.
TEST(BedConcFormula, EngelundAboveLimit) {
    SedimentCase s = letterCase('E', 0.0005);
    s.flow(1.0, 0.0, 5000.0);
    ComputeBedConcFormula(s.m);
    const double value = s.m.sed.BpotentialConc(1, 1);
    ASSERT_GT(value, 2.65);
    // One cell: the flux of a unit concentration is U h = 1.
    const double tau = 300.0 * s.m.flow.Ckinen[1] + 1e-20;
    const double d = 0.0005, ustar = std::sqrt(0.001 * tau);
    const double tauC = shieldsCurve(0, d * ustar / 1e-6) * 9810.0 * 1.65 * d + 1e-20;
    EXPECT_EQ(s.log(), format("Error Engelund Bconc(1,1) = %e\n", value) +
                           format("  engelund,konc,eqshear = %e %e %e\n", value, 1.0, tauC) +
                           format("  velocity,slope,partfroude = %e %e %e\n", 1.0, tau / (9810.0 + 1e-20),
                                  tau / (9810.0 * d * 1.65)));
}

// Ackers-White, Shen-Hung and Yang give finite positive values in a flowing column; Yang gives 0
// below its critical velocity.
TEST(BedConcFormula, TotalLoadLetters) {
    for (char letter : {'A', 'S', 'Y'}) {
        SedimentCase s = letterCase(letter, 0.0005);
        s.flow(1.0, 0.0, 2.0);
        ComputeBedConcFormula(s.m);
        const double v = s.m.sed.BpotentialConc(1, 1);
        EXPECT_TRUE(std::isfinite(v) && v > 0.0) << letter << " " << v;
    }
    SedimentCase slow = letterCase('Y', 0.0005);
    slow.flow(0.05, 0.0, 2.0);
    ComputeBedConcFormula(slow.m);
    EXPECT_EQ(slow.m.sed.BpotentialConc(1, 1), 0.0);
}

// "R" and unknown letters leave the bed concentration as it was.
TEST(BedConcFormula, OtherLettersChangeNothing) {
    for (char letter : {'R', 'X'}) {
        SedimentCase s = letterCase(letter, 0.0005);
        s.flow(1.0, 0.0, 2.0);
        s.m.sed.BpotentialConc(1, 1) = 5.0;
        ComputeBedConcFormula(s.m);
        EXPECT_EQ(s.m.sed.BpotentialConc(1, 1), 5.0);
    }
}

}  // namespace
}  // namespace vemto
