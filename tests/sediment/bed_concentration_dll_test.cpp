// The bed concentration from the sediment extension library: the built-in rules reproduce
// concRijn where the library's calls carry what concRijn uses, the test library in the plugin
// folder replaces them, and the F 285 variants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hooks/extension_library.h"
#include "hooks/plugins/test_sedhook.h"
#include "hooks/sed_hook.h"
#include "sediment/bed_concentration.h"
#include "sediment/bed_concentration_dll.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;
using test::sizes;

// While it lives, every library function is absent: the built-in rules act. The library is
// loaded first, so that concRijnDLL does not install it in the middle of the test.
struct BuiltInRules {
    SedimentHooks saved;
    BuiltInRules() {
        std::string why;
        loadSedimentLibrary(why);
        saved = sedimentHooks();
        sedimentHooks() = SedimentHooks{};
    }
    ~BuiltInRules() { sedimentHooks() = saved; }
};

// 3 x 2 columns of 3 cells, two sizes (60 % fine), shear and speed growing with the cell number.
struct GradedCase : SedimentCase {
    explicit GradedCase(const std::function<void(Parameters&)>& more)
        : SedimentCase(3, 2, 3,
                       [&](Parameters& p) {
                           sizes({0.0003, 0.001})(p);
                           p.BedRoughnessMode = 2;
                           if (more) more(p);
                       },
                       1.0, {0.6, 0.4}) {
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            m.flow.Cu[c] = 0.4 + 0.05 * c;
            m.flow.Cv[c] = 0.02 * c;
            m.flow.Ckinen[c] = (0.3 + 0.15 * c) / 300.0;
        }
    }
};

void expectSame(double a, double b, const std::string& what) {
    EXPECT_NEAR(a, b, 1e-12 * std::fabs(b)) << what;
}

TEST(ConcRijnDLL, BuiltInRulesReproduceConcRijn) {
    const BuiltInRules rules;
    // Family 6 needs the column's speed ratio, which the calls do not pass.
    for (int family : {0, 1, 2, 3, 4, 5}) {
        for (int hiding : {0, 2}) {
            auto set = [=](Parameters& p) {
                p.SedFormulaNo = family;
                p.CritShearOption = hiding;
                p.CritShearParam = -0.6;
            };
            GradedCase formula(set);
            GradedCase library([&](Parameters& p) {
                set(p);
                p.SedFormulaDll = 1;
            });
            concRijn(formula.m);
            concRijnDLL(library.m);
            const std::string what = "family " + std::to_string(family) + " hiding " + std::to_string(hiding);
            for (int b = 1; b <= formula.m.grid.NoBedCells; ++b) {
                for (int k = 1; k <= 2; ++k)
                    expectSame(library.m.sed.BpotentialConc(k, b), formula.m.sed.BpotentialConc(k, b), what);
                expectSame(library.m.bed.BbedFormHeight[b], formula.m.bed.BbedFormHeight[b], what);
                expectSame(library.m.bed.Broughness[b], formula.m.bed.Broughness[b], what);
                EXPECT_EQ(library.m.bed.Bd90[b], formula.m.bed.Bd90[b]);
            }
            EXPECT_GT(formula.m.sed.BpotentialConc(2, 6), 0.0) << what;
            EXPECT_EQ(library.log(), "");
        }
    }
}

// F 285 = 3 counts a time step per size into BElapsedTime; 2 leaves the concentration as it was.
TEST(ConcRijnDLL, VariantsOfF285) {
    const BuiltInRules rules;
    GradedCase third([](Parameters& p) {
        p.SedFormulaDll = 1;
        p.BedConcVariant = 3;
        p.TimeStep = 2.0;
    });
    ASSERT_TRUE(third.m.sed.BElapsedTime.allocated());
    concRijnDLL(third.m);
    concRijnDLL(third.m);
    EXPECT_EQ(third.m.sed.BElapsedTime[3], 8.0);
    EXPECT_GT(third.m.sed.BpotentialConc(1, 3), 0.0);
    GradedCase second([](Parameters& p) {
        p.SedFormulaDll = 1;
        p.BedConcVariant = 2;
    });
    second.m.sed.BpotentialConc(1, 3) = 0.7;
    concRijnDLL(second.m);
    EXPECT_EQ(second.m.sed.BpotentialConc(1, 3), 0.7);
    EXPECT_GT(second.m.bed.BbedFormHeight[3], 0.0);
}

// The fraction checks of the library variant: their own texts, whatever the layer thickness.
TEST(ConcRijnDLL, FractionChecks) {
    const BuiltInRules rules;
    SedimentCase s(1, 1, 1, [](Parameters& p) {
        sizes({0.0003, 0.001})(p);
        p.SedFormulaDll = 1;
    }, 1.0, {0.49, 0.49});
    s.m.bed.BSedDistrib(1, 0, 1) = 0.0;
    s.flow(1.0, 0.0, 1.0);
    concRijnDLL(s.m);
    EXPECT_EQ(s.log(),
              "Error 2 in concRijnDLL. Fractions do not sum up to unity but to 0.980000\n"
              "At iteration 0, bed cell 1, cell no 1, 2d cell no (1,1)\n"
              "BSedDistrib[1,1] = 0.490000 0.000000 0.490000 1.000000\n"
              "BSedDistrib[2,1] = 0.490000 0.000000 0.490000 1.000000\n");
}

// A library in the plugin folder replaces the built-in rules it exports; its results are stored
// as they come (above F 256); the functions it lacks keep the built-in rule.
TEST(ConcRijnDLL, LibraryInThePluginFolder) {
    std::string why;
    ASSERT_TRUE(loadSedimentLibrary(why)) << why;
    const ExtensionLibrary same(pluginFolder() / extensionFileName(kSedimentLibrary));
    ASSERT_TRUE(same.open()) << same.error();
    const auto reset = reinterpret_cast<TestSedReset>(same.symbol("testSedReset"));
    const auto record = reinterpret_cast<TestSedRecord>(same.symbol("testSedRecord"));
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(sedimentHooks().computeShear, nullptr);
    EXPECT_EQ(sedimentHooks().computeBedConcentration1, nullptr);
    reset();
    SedimentCase s(2, 1, 2, [](Parameters& p) {
        sizes({0.0003, 0.001})(p);
        p.SedFormulaDll = 1;
        p.SedFormulaNo = 3;
        p.BedRoughnessMode = 2;
    }, 1.0, {0.6, 0.4});
    s.flow(1.0, 0.0, 1.0);
    concRijnDLL(s.m);
    for (int b = 1; b <= 2; ++b) {
        EXPECT_EQ(s.m.sed.BpotentialConc(1, b), 6.5);
        EXPECT_EQ(s.m.sed.BpotentialConc(2, b), 7.5);
        const double stage = ((4.0 - 2.0) / 2.0 + (4.0 - 3.0) / 3.0) / 2.0;  // τ 4, τc 2 and 3
        EXPECT_DOUBLE_EQ(s.m.bed.BbedFormHeight[b], 0.25 * stage);
        EXPECT_DOUBLE_EQ(s.m.bed.Broughness[b], 0.25 * stage + 2.0);
    }
    const TestSedCall& r = *record();
    EXPECT_EQ(r.shearCalls, 2);
    EXPECT_EQ(r.criticalCalls, 4);
    EXPECT_EQ(r.concentrationCalls, 4);
    EXPECT_EQ(r.d, 0.001);
    EXPECT_DOUBLE_EQ(r.dm, 0.6 * 0.0003 + 0.4 * 0.001);
    EXPECT_DOUBLE_EQ(r.h, 1.0);
    EXPECT_EQ(r.family, 3);
    EXPECT_EQ(r.i, 2);
    EXPECT_EQ(r.j, 1);
    EXPECT_EQ(r.cell, s.cell(2, 1));
}

}  // namespace
}  // namespace vemto
