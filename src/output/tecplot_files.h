// Tecplot exports: the three-dimensional file and the plan-view file of the whole grid or a
// block.
#pragma once

namespace vemto {

struct Model;

// The three-dimensional result as one finite-element zone of bricks, point values averaged over
// the cells around each point: "tecplfe.dat" ("tecplfe.mpi%d.dat"), or the series "tec3_%05d.dat"
// when interim results are on. The flag has no effect.
void WriteTecplot3D(Model& m, int flag);
void WriteTecplot3DEntry(Model& m, int flag);

// The plan view of one block as an ordered zone of the column centres framed by the block's
// boundary lines: "tecplot2.dat" ("tecplot2.mpi%d.dat"), or with interim results on the series
// "tec2_%05d.dat" (block 0) and "tec2_n<block>_%05d.dat" (block above 0), each of which holds the
// block it is named for. Block 0, and the fixed names, take the block of the nested-block display.
// The flag has no effect.
void WriteTecplot2D(Model& m, int flag, int block);
void WriteTecplot2DEntry(Model& m, int flag, int block);

// The export commands of the interface: while a computation runs (ComputeBusy) the request is
// left in ExportRequest for the computation's next convergence test; otherwise the export is
// written at once. Requests: 2 plan Tecplot, 3 three-dimensional Tecplot, 4 three-dimensional
// ParaView, 5 plan ParaView.
void ExportCommand(Model& m, int request);

}  // namespace vemto
