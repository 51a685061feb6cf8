// ParaView (legacy VTK) exports: the three-dimensional file and the plan-view file of the whole
// grid or a block.
#pragma once

namespace vemto {

struct Model;

void WriteParaView3D(Model& m, int flag);
void WriteParaView2D(Model& m, int numbered, int block);

}  // namespace vemto
