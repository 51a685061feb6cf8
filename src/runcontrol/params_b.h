// Parameters of the B data sets of "control", read in a second pass over the file after the
// other data sets: block number and plan range of each, in reading order.
#pragma once

#include <array>

namespace vemto {

struct ParamsB {
    static constexpr int kMaxBDataSets = 20;
    // Records 0..LastBDataSet: block number, first I, last I, first J, last J.
    std::array<std::array<int, 5>, kMaxBDataSets> BDataSets{};
    int LastBDataSet = -1;  // the last record filled, -1 before the first
};

}  // namespace vemto
