// ParaView (legacy VTK) exports: the three-dimensional file and the plan-view file of the whole
// grid or a block.
#pragma once

namespace vemto {

struct Model;

// The three-dimensional grid of hexahedra with the velocity and the export list as point data:
// "ParaView3U.vtk" ("ParaView3U.mpi%d.dat"), or the series "paru3_%05d.vtk"
// ("paru.mpi%d.%05d.vtk") when interim results are on. The flag has no effect.
void WriteParaView3D(Model& m, int flag);
void WriteParaView3DEntry(Model& m, int flag);

// The plan view of one block as a structured grid at bed level with the export list (or the map
// view's variable) and the velocity as point data. Block 0 writes "ParaView2.vtk" or, when
// `numbered` or "P 10" is set, the series "pav2_%05d.vtk", with the block of the nested-block
// display; a block above 0 writes "ParaView2_n<block>.vtk" or with "P 10" the series
// "pav2_n<block>_%05d.vtk", holding that block.
void WriteParaView2D(Model& m, int numbered, int block);
void WriteParaView2DEntry(Model& m, int numbered, int block);

}  // namespace vemto
