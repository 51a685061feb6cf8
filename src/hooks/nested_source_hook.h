// The coupling-source function of the nested-grid extension library. Absent unless a library
// installs it.
#pragma once

namespace vemto {

// computeSourceNestedgrid: adds the coupling terms of the current equation to Cap and Csource.
// Arguments: F 126, the equation, the counts of coupling items, cells and blocks, then the item
// and entry arrays, the cell maps, the flow fields, the coefficients, the surface arrays and the
// per-block nested flags (see ComputeNestedSource).
using NestedSourceHook = int (*)(int option, int equation, int noNestItems, int noCells, int noBlocks,
                                 const int* NestItemSurface, const int* NestEntryCell, const int* NestItemSideCell,
                                 const int* NestItemBlock, const int* CnestLink, const int* Csurft,
                                 const int* Csurfs, const int* Csurfe, const double* Cu, const double* Cv,
                                 const double* Cw, const double* Ckinen, const double* Cepsilon,
                                 const double* Ccomponent, double* Cap, double* Csource, const int* Ftype1,
                                 const int* Ftype2, const double* Farea, const double* FareaX,
                                 const double* FareaY, const double* FareaZ, const int* Fcell2,
                                 const double* NestEntryXyz, double* NestEntryWeight, double* NestGridArrays,
                                 int* NestSourceBuffer);

struct NestedSourceHooks {
    NestedSourceHook computeSourceNestedgrid = nullptr;
};

// The function in use. Absent by default (the own coupling source runs); only a library loaded
// from the program's own plugin folder may set it.
NestedSourceHooks& nestedSourceHooks();

}  // namespace vemto
