// The function of the nested-grid extension library: the entries and directions of the
// nested-grid items. Absent unless a library installs it; the built-in computation of the
// geometry stands in for it then.
#pragma once

namespace vemto {

// computeMetricNestedgrid: called with F 126, the item, cell and block counts and the base
// addresses of the item, cell, surface and point arrays, in this order. The last two lists hold
// the first and the last cell of blocks 1..noBlocks (element 0 unused), as many as there are
// blocks. The library fills the item entries (entryCell) and their directions (entryXyz).
using NestedGridHook = int (*)(int option, int noNestItems, int noCells, int noBlocks, int* itemSurface,
                               int* entryCell, int* itemSideCell, int* itemBlock, int* cnestLink, int* ccellt,
                               int* ccellb, int* cnestPartner, double* cxcenter, double* cycenter,
                               double* czcenter, int* ftype1, int* ftype2, int* fcell1, int* fcell2, double* px,
                               double* py, double* pz, int* fpoint2, int* fpoint3, int* fpoint4, int* fpoint1,
                               double* fbedVecX, double* fbedVecY, double* entryXyz, int* sourceBuffer,
                               int* blockFirstCells, int* blockLastCells);

struct FineGridHooks {
    NestedGridHook computeMetricNestedgrid = nullptr;
};

// The function in use. Absent by default; only a library loaded from the program's own plugin
// folder may set it.
FineGridHooks& fineGridHooks();

}  // namespace vemto
