// The time-series file "timei": the time table of a transient run and the output
// time-series definitions.
#pragma once

namespace vemto {

struct Model;

int ReadTimei(Model& m);

}  // namespace vemto
