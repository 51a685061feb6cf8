// The state file "alldata": grid, groups, cell fields, grid-point values and bed layers in
// one text file.
#pragma once

namespace vemto {

struct Model;

void WriteAlldata(Model& m);

}  // namespace vemto
