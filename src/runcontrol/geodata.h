// The measured bed points of "geodata" and the interpolation of the bed levels of the grid
// from them.
#pragma once

namespace vemto {

struct Model;

int bedinter(Model& m);

}  // namespace vemto
