// Values that data sets of several families set: the data set read last decides.
#include <functional>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

// A control text and a test on the Parameters read from it.
struct OrderCase {
    const char* control;
    std::function<bool(const Parameters&)> holds;
};

// Each pair reads the same data sets in both orders, and the field ends with the value from the
// one read last. G 1 20 10 11 3 then F 79 0 5 leaves NoSizes at 5, and the reverse order leaves 3.
// Some data sets write values that do not appear in their text: F 7 NB gives SlopeCorrMode 1, F
// 120 0 gives WallLawType 1000, and F 36 11 gives CorrectionVariant 30.
TEST(SharedParameters, TheLaterDataSetWinsWhicheverFamilyItBelongsTo) {
    const OrderCase cases[] = {
        {"G 1 20 10 11 3\nF 79 0 5\n", [](const Parameters& p) { return p.NoSizes == 5; }},
        {"F 79 0 5\nG 1 20 10 11 3\n", [](const Parameters& p) { return p.NoSizes == 3; }},
        {"F 16 0.05\nF 202 1 0.2\n", [](const Parameters& p) { return p.LogInflowRoughness == 0.2; }},
        {"F 202 1 0.2\nF 16 0.05\n", [](const Parameters& p) { return p.LogInflowRoughness == 0.05; }},
        {"F 7 NB\nF 182 2\n", [](const Parameters& p) { return p.SlopeCorrMode == 2; }},
        {"F 182 2\nF 7 NB\n", [](const Parameters& p) { return p.SlopeCorrMode == 1; }},
        {"F 36 11\nF 157 4\nF 181 2\n",
         [](const Parameters& p) { return p.CorrectionVariant == 4 && p.SlopeForceOption == 2; }},
        {"F 157 4\nF 181 2\nF 36 11\n",
         [](const Parameters& p) { return p.CorrectionVariant == 30 && p.SlopeForceOption == 1; }},
        {"F 15 3\nF 120 0\n", [](const Parameters& p) { return p.WallLawType == 1000; }},
        {"F 120 0\nF 15 3\n", [](const Parameters& p) { return p.WallLawType == 3; }},
        {"F 41 2.5\nF 375 4.0\n", [](const Parameters& p) { return p.Field3Source == 375 && p.Field3Param == 4.0; }},
        {"F 375 4.0\nF 41 2.5\n", [](const Parameters& p) { return p.Field3Source == 41 && p.Field3Param == 2.5; }},
        {"F 56 1 2.0\nF 270 2 3.0 4.0\n",
         [](const Parameters& p) { return p.CriticalSlopeMode == 2 && p.CriticalSlope == 4.0; }},
        {"F 270 2 3.0 4.0\nF 56 1 2.0\n",
         [](const Parameters& p) { return p.CriticalSlopeMode == 1 && p.CriticalSlope == 2.0; }},
        {"F 58 1 0 0 1 0.02 2.0 2.0 0 1.0 0\nF 227 3\n", [](const Parameters& p) { return p.F58Param[4] == 3; }},
        {"F 227 3\nF 58 1 0 0 1 0.02 2.0 2.0 0 1.0 0\n", [](const Parameters& p) { return p.F58Param[4] == 1; }},
        {"F 245 0 0 1\nF 383 0\n", [](const Parameters& p) { return p.ShallowCornerLimit == 0; }},
        {"F 383 0\nF 245 0 0 1\n", [](const Parameters& p) { return p.ShallowCornerLimit == 1; }},
        {"F 63 1\nK 6 0 0 0 0 0 0\n", [](const Parameters& p) { return p.EqScheme[8] == 1 && p.EqScheme[1] == 0; }},
    };
    // Each text must read without an exit code. On a failure, the control text and the run log are
    // printed.
    for (const auto& c : cases) {
        const auto out = test::readDataSetText(c.control);
        EXPECT_EQ(out.code, std::nullopt) << c.control << out.log;
        EXPECT_TRUE(c.holds(out.par)) << c.control;
    }
}

}  // namespace
}  // namespace vemto
