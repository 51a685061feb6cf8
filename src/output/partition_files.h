// The partition files "koosurf.mpi%d", the block imports of the grid editor from "koosurf",
// "koosurf.nes" and "koosurf.ne2", and the bed-roughness file "bedrough.t".
#pragma once

#include <string>

namespace vemto {

struct Model;

// Cuts block 1 into F 308 parts along i (boundaries from G 27 or equal steps) and writes the grid
// points of each part, with one shared grid line on each side, to "koosurf.mpi1", "koosurf.mpi2" ...
// A partition that cannot be made (F 308 above 999, a G 27 boundary or block 1 outside the grid)
// ends the process with -1 and its line in "boogie" before any part is written. A part that
// cannot be created or written in full ends the process with -3, "boogie" naming the file and the
// system's reason and which parts are new (those before it) and which an earlier run's (it and
// those after it); its earlier file stays as it was.
void WriteKoosurfMpi(Model& m);

// What a block import did. When `added` is false the model is as it was before the command and
// `message` holds the lines that were written to "boogie", for the desktop program to show.
struct BlockImport {
    bool added = false;
    std::string message;
};

// Appends a block read from "koosurf" ("koosurf.mpi%d" with F 308) after the last block in j.
BlockImport AddBlockFromKoosurf(Model& m);
// Appends a nested block of level 1 from "koosurf.nes", placed by its header line; with a header
// of marker 999998 or 999999 the outblocking data set it needs is appended to "control.nes" and
// to the G 13 records.
BlockImport AddNestedBlockFromKoosurf(Model& m);
// The same for a nested block of level 2, from "koosurf.ne2" with "control.ne2".
BlockImport AddNestedBlockL2FromKoosurf(Model& m);

// Writes the bed roughness of every column of the grid's own blocks above 1e-10 to "bedrough.t"
// in the layout of "bedrough"; nothing when no roughness per column exists.
void WriteBedroughT(Model& m);

}  // namespace vemto
