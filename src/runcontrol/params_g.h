// Parameters of the G data sets of "control": grid dimensions and block data.
#pragma once

namespace vemto {

struct ParamsG {
    // G 1: grid lines in I and J, levels in K (the fourth value, the number of sediment sizes,
    // is NoSizes).
    int NoGridLinesI = 300;
    int NoGridLinesJ = 300;
    int NoGridLinesK = 11;
};

}  // namespace vemto
