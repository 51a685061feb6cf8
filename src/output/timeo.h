// The time series "timeo": one line per write with the items the output records of "timei"
// ask for.
#pragma once

namespace vemto {

struct Model;

void WriteTimeo(Model& m);

}  // namespace vemto
