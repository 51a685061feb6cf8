// Parameters of "control" that data sets of several families set: the data set read last in the
// file decides the value.
#pragma once

#include <array>

namespace vemto {

struct ParamsShared {
    int NoSizes = 1;                         // number of sediment sizes: G 1 (4th value), F 79 (2nd)
    int NoSizesSource = 1;                   // which of G 1 (1) and F 79 (79) set NoSizes last
    int WallLawType = 0;                     // F 15; F 120 sets 1000
    double LogInflowRoughness = 0.0;         // F 202; F 16 copies its roughness here
    int SlopeForceOption = 0;                // F 181; F 36 sets 1
    int CorrectionVariant = 0;               // F 157; F 36 = 11 sets 30
    int SlopeCorrMode = 0;                   // F 182; F 7 letter B sets 1
    double Field3Param = 0.0;                // F 41 and F 375
    int Field3Source = 0;                    // which of F 41, F 42, F 375 came last (41, 42, 375)
    int CriticalSlopeMode = 0;               // F 56 and F 270
    double CriticalSlope = 1.0;              // F 56 and F 270
    std::array<double, 11> F58Param{0, 1, 0, 0, 1, 0.02, 2.0, 2.0, 0, 1.0, 0};  // F 58 1..10; F 227 sets 4
    int ShallowCornerLimit = 0;              // F 383; F 245 with its third value 1 sets 1
    int RefGroup2 = 0;                       // G 62 (4th value) and F 250
    int NoComponents = 0;                    // water-quality components: F 50; F 67 raises it to 1
    // Name of each water-quality component (at most 39 characters): Q 0; F 67 names component 0.
    std::array<std::array<char, 40>, 10> WQComponentName{};
    // Convection scheme per equation (8 and up are the water-quality components): K 6 sets 1 to 6,
    // F 63 with 1 sets 8 and 9.
    std::array<int, 50> EqScheme{};
};

}  // namespace vemto
