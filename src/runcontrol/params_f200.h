// Parameters of the data sets F 200 to F 279 of "control".
#pragma once

namespace vemto {

struct ParamsF200 {
    int SlideSwitch = 0;        // F 236, first value
    int ElasticStressFlag = 0;  // F 248
    int GroundwaterMode = 0;    // F 262, first value
    int OptionF260 = 0;         // F 260
};

}  // namespace vemto
