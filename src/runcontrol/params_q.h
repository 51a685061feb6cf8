// Parameters of the Q data sets of "control": the water-quality process records.
#pragma once

namespace vemto {

struct ParamsQ {};

}  // namespace vemto
