// The start of an OpenFOAM two-phase case for the present grid: "blockMeshDict" with one hexahedral
// block per cell, the initial fields "alpha.water", "U", "k", "epsilon", "nut", "p_rgh" and the
// table "levels" of the cell-centre levels, all written into the working directory.
#pragma once

namespace vemto {

struct Model;

// Writes the case files. A file that cannot be written sets the status text and ends the process
// with -3 (the files before it remain). Returns 0, the status of closing the last file.
int WriteOpenFoam(Model& m);

// The command "Write OpenFOAM files".
int WriteOpenFoamCmd(Model& m);

}  // namespace vemto
