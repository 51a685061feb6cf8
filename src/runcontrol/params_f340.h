// Parameters of the data sets F 340 to F 396 of "control".
#pragma once

namespace vemto {

struct ParamsF340 {};

}  // namespace vemto
