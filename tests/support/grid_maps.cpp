/*
 * Allocates groups of grid maps for test fixtures, one function per group, so a test can allocate
 * only what it uses. Each function returns false at the first failed allocation and does not
 * attempt the arrays after it.
 */
#include "support/grid_maps.h"

#include <initializer_list>

namespace vemto {

namespace {

// Gives every array indices 0 .. length - 1 and stops at the first allocate that fails.
template <class T>
bool allocateAll(long length, std::initializer_list<Array1<T>*> arrays) {
    for (Array1<T>* a : arrays)
        if (!a->allocate(0, length - 1)) return false;
    return true;
}

}  // namespace

bool allocateUnstructuredMaps(Grid& g, const Parameters& p) {
    // The lengths come from the maximum counts in the parameters, not from the grid's current
    // counts.
    const long nc = cellArrayLength(p.MaxCeller);
    const long ns = surfaceArrayLength(p.MaxFlater);
    const long np = pointArrayLength(p.MaxPoints);
    const long nb = bedCellArrayLength(p);
    // The groups are joined with &&, so the first group that fails ends the call.
    return allocateAll<int>(nc, {&g.Csurfe, &g.Csurfw, &g.Csurfs, &g.Csurfn, &g.Csurft, &g.Csurfb,
                                 &g.Ccelle, &g.Ccellw, &g.Ccells, &g.Ccelln, &g.Ccellt, &g.Ccellb,
                                 &g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Cpoint5,
                                 &g.Cpoint6, &g.Cpoint7, &g.Cpoint8, &g.Ckind, &g.CdampFlag,
                                 &g.Ctrekant, &g.Cbedcell}) &&
           allocateAll<double>(nc, {&g.Croughness}) &&
           allocateAll<int>(ns, {&g.Fcell1, &g.Fcell2, &g.Fcell1far, &g.Fcell2far, &g.Ftype1,
                                 &g.Ftype2, &g.Fpoint1, &g.Fpoint2, &g.Fpoint3, &g.Fpoint4,
                                 &g.Fjoined}) &&
           allocateAll<double>(np, {&g.Px, &g.Py, &g.Pz}) &&
           allocateAll<int>(nb, {&g.Bcellb, &g.Bcellb_old, &g.Bnocells, &g.Bnocells_old, &g.Bi,
                                 &g.Bj}) &&
           allocateAll<double>(nb, {&g.Bdepth, &g.Bdepth_old, &g.Barea}) &&
           g.ConnectSurfaces.allocate(0, p.MaxConnectSurfaces - 1, 0, 1) &&
           allocateAll<int>(p.MaxNestItems, {&g.NestItemSurface, &g.NestItemSideCell,
                                             &g.NestItemBlock});
}

bool allocateSplitFaceMaps(Grid& g, const Parameters& p) {
    const long nc = cellArrayLength(p.MaxCeller);
    // The count maps come first. Each first-index table then gets one column for each level 0 ..
    // NoGridLinesK - 1.
    if (!allocateAll<int>(nc, {&g.CsplitCountE, &g.CsplitCountW, &g.CsplitCountS, &g.CsplitCountN}))
        return false;
    for (Array2<int>* a : {&g.CsplitFirstE, &g.CsplitFirstW, &g.CsplitFirstS, &g.CsplitFirstN})
        if (!a->allocate(0, nc - 1, 0, p.NoGridLinesK - 1)) return false;
    return true;
}

bool allocateColumnTopLinks(Grid& g, const Parameters& p) {
    return allocateAll<int>(cellArrayLength(p.MaxCeller),
                            {&g.CcelleBed, &g.CcellwBed, &g.CcellsBed, &g.CcellnBed});
}

bool allocateStructuredMaps(Grid& g, const Parameters& p) {
    // Each extent reaches one past the last grid line, for example indices 0 .. NoGridLinesI + 1.
    const long ni = p.NoGridLinesI + 1, nj = p.NoGridLinesJ + 1, nk = p.NoGridLinesK + 1;
    for (Array2<double>* a : {&g.GridX, &g.GridY})
        if (!a->allocate(0, ni, 0, nj)) return false;
    if (!g.GridZ.allocate(0, ni, 0, nj, 0, nk)) return false;
    for (Array2<int>* a : {&g.pointbed, &g.GridOutflag, &g.GridBedCellOld, &g.GridNoCells,
                           &g.GridNoLevels, &g.GridMinCells, &g.GridMaxCells, &g.GridSteep})
        if (!a->allocate(0, ni, 0, nj)) return false;
    if (!g.GridCellArea.allocate(0, ni, 0, nj)) return false;
    // A SlideSwitch below 0 skips the point fields, one above 0 gives rows 0..6, and 0 gives rows
    // 0..4.
    if (p.SlideSwitch >= 0 && !g.GridPointFields.allocate(0, p.SlideSwitch > 0 ? 6 : 4, 0, ni, 0, nj))
        return false;
    // Window sums are made only when WindowIFirst is positive, sized one past the window's last
    // line.
    if (p.WindowIFirst > 0)
        for (Array2<double>* a : {&g.WindowSum1, &g.WindowSum2, &g.WindowSum3, &g.WindowSum4})
            if (!a->allocate(0, p.WindowILast + 1, 0, p.WindowJLast + 1)) return false;
    return g.GridCellIndex.allocate(0, ni, 0, nj, 0, nk);
}

}  // namespace vemto
