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

}  // namespace vemto
