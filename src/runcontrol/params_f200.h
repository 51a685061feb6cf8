// Parameters of the data sets F 200 to F 279 of "control".
#pragma once

namespace vemto {

struct ParamsF200 {
    int SlideSwitch = 0;        // F 236, first value
    int ElasticStressFlag = 0;  // F 248
    int GroundwaterMode = 0;    // F 262, first value
    int OptionF235 = 0;         // F 235, also the 1st value of F 245
    int DepthRuleMethod = 0;    // F 245, 2nd value: above 0 a cut corner goes to the nearer corner
    int DepthRuleOption = 0;    // F 245, 3rd value
};

}  // namespace vemto
