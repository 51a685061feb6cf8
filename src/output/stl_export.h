// The geometry as ASCII STL solids: the weir of "weir.txt", or the bed slab, the water surface, the
// side walls and the whole wet volume of the current grid.
#pragma once

namespace vemto {

struct Model;

// Turns the lower and upper outlines of "weir.txt" into the closed solid "weir.stl". Returns 1
// when "weir.txt" cannot be opened, 0 after writing "weir.stl", and -3 when "weir.stl" could not
// be written (the status text then names it).
int WriteWeirStl(Model& m);

// The command "Write geometry STL files": "weir.stl" alone when "weir.txt" exists, otherwise
// "vemtobed.stl", "vemtosrf.stl", "vemtowal.stl" and "vemtovol.stl" from the grid. Returns 0 when
// the files were written; -3 when one could not be written: the status text names it and the
// files after it are not written.
int WriteGeometryStl(Model& m);

}  // namespace vemto
