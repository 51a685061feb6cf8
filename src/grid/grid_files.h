// Reading the grid files "unstruc", "koordina", "koomin" and "koomink" and preparing
// the grid for a computation.
#pragma once

namespace vemto {

struct Model;

int ReadUnstructure(Model& m);

}  // namespace vemto
