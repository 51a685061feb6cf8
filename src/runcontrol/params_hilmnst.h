// Parameters of the H, I, L, M, N, S and T data sets of "control": title, sediment sizes, fall
// velocities, bed fractions, inflow concentrations and the older tables.
#pragma once

#include <array>

namespace vemto {

struct ParamsHILMNST {
    // T: characters 1 to 68 hold the title, followed by a blank; character 0 is not part of it.
    std::array<char, 71> Title{};
    int NoMDataSets = 0;  // number of M data sets read
};

}  // namespace vemto
