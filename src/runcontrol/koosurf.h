// Reading the grid points of "koosurf" into the structured grid.
#pragma once

namespace vemto {

struct Model;

void ReadKoosurf(Model& m);

}  // namespace vemto
