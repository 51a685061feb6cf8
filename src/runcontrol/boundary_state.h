// Boundary data of the model: discharge groups and the time-series input of "timei".
#pragma once

namespace vemto {

struct BoundaryState {
    int TimeiActive = 0;  // 1 when the "timei" series were read for a transient run
};

}  // namespace vemto
