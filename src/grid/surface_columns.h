// Small look-ups of the water columns that the level routines share: the flagged blocks, the
// bottom cell of a column, neighbour links through missing cells and the level of a grid point.
#pragma once

#include <algorithm>
#include <cstddef>

#include "grid/surface_blocks.h"
#include "grid/blocks.h"
#include "grid/column_walk.h"
#include "model/model.h"
#include "runcontrol/group_faces.h"

namespace vemto::columns {

using vemto::block;
using vemto::bottomCell;
using vemto::faceCell;
using vemto::faceCount;
using vemto::flagged;
using vemto::lastBlock;
using vemto::via;

// The water level of top cell t and the bed level of bottom cell b.
inline double topLevel(const Grid& g, int t) { return g.Czcenter[t] + g.Ckdist[t]; }
inline double bedLevel(const Grid& g, int b) { return g.Czcenter[b] - g.Ckdist[b]; }

}  // namespace vemto::columns
