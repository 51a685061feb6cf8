// The example channel (examples/channel): 100 m x 10 m, 1 m deep, 10 m3/s in at the west end and
// out at the east end, roughness 0.05 m; the measures of its flow that the tests check.
#pragma once

#include <map>

#include "model/model.h"

namespace vemto::test {

// The discharge through every cross-section of the channel (the west faces of the cells of each
// grid line i that have a west neighbour) and the mean velocity U of the middle reach, 40 m to
// 60 m, weighted by cell volume.
struct ChannelSections {
    std::map<int, double> discharge;
    double meanU = 0.0;
};
ChannelSections channelSections(const Model& m);

// The least-squares slope (Pa per m) of the pressures of the bottom cells of the developed reach,
// 40 m to 80 m, and the number of cells it is taken over.
struct ReachSlope {
    double slope = 0.0;
    int cells = 0;
};
ReachSlope bottomPressureSlope(const Model& m);

}  // namespace vemto::test
