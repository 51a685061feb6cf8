// The parameter file "control.new": the current parameter set written as data-set lines that
// read back to the same values.
#pragma once

namespace vemto {

struct Model;

void WriteControlNew(Model& m);

}  // namespace vemto
