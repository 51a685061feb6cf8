// Tecplot exports: the three-dimensional file and the plan-view file of the whole grid or a
// block.
#pragma once

namespace vemto {

struct Model;

void WriteTecplot3D(Model& m, int flag);
void WriteTecplot2D(Model& m, int flag, int block);

}  // namespace vemto
