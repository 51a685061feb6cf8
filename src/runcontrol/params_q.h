// Parameters of the Q data sets of "control": the water-quality process records.
#pragma once

#include <array>
#include <vector>

namespace vemto {

inline constexpr int kMaxQRecords = 200;  // room of the process-record table

// One water-quality process of one component: its code and the parameters the code needs.
struct QRecord {
    int component = 0;              // 0 .. NoComponents - 1
    int code = 0;                   // the process code
    std::array<int, 6> ints{};      // component numbers the process involves; unused entries 0
    std::array<double, 10> reals{};  // rates and coefficients, in the order of the data set
};

struct ParamsQ {
    // The process records in file order, at most kMaxQRecords; NoQRecords is their number.
    std::vector<QRecord> QRecords;
    int NoQRecords = 0;
};

}  // namespace vemto
