// Parameters of the data sets F 1 to F 49 of "control": run choice, passes, time step and the
// switches of the first family.
#pragma once

#include <array>

namespace vemto {

struct ParamsF001 {
    std::array<char, 20> RunChoice{};  // F 2: task letters; all NUL when F 2 is absent
    int RunPasses = 1;                 // F 20
    double TimeStep = 1e-20;           // F 17 and F 33; above 1e-8 the run is transient
    int InnerIterMax = 1;              // F 33
    int TransientSediment = 0;         // F 37
    double Roughness = -2.0;           // F 16: bed and wall roughness in metres
};

}  // namespace vemto
