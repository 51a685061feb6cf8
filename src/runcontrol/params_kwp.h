// Parameters of the K, W and P data sets of "control": iteration and solver settings, water
// levels and fixed points, print and output settings.
#pragma once

namespace vemto {

struct ParamsKWP {};

}  // namespace vemto
