// Whether a number names a cell or a surface of the grid in use: the range checks that every
// walk through the neighbour maps applies before it reads a cell's or a surface's row.
#pragma once

#include "grid/grid_model.h"

namespace vemto {

// c is a cell in use: 1 .. NoCells.
inline bool isCell(const Grid& g, long c) { return c >= 1 && c <= g.NoCells; }

// s is a surface in use: 1 .. NoSurfaces.
inline bool isSurface(const Grid& g, long s) { return s >= 1 && s <= g.NoSurfaces; }

// c is a cell in use whose row the neighbour maps hold (a grid being rebuilt may count more
// cells than the maps were sized for).
inline bool isMappedCell(const Grid& g, long c) { return isCell(g, c) && c <= g.Ccellt.hi(); }

// c where it is a cell in use, else 0.
inline int cellOrZero(const Grid& g, long c) { return isCell(g, c) ? static_cast<int>(c) : 0; }

// The cell beside boundary face s: Fcell1, or Fcell2 where Fcell1 is none; 0 where s is no
// surface in use or the cell is no cell in use.
inline int faceCell(const Grid& g, int s) {
    if (!isSurface(g, s)) return 0;
    const int c = g.Fcell1[s] > 0 ? g.Fcell1[s] : g.Fcell2[s];
    return isCell(g, c) ? c : 0;
}

// The same choice without the checks: Fcell1 unless it is 0, else Fcell2; s must be a surface.
inline int faceCellUnchecked(const Grid& g, int s) { return g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s]; }

}  // namespace vemto
