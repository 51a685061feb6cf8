#include "grid/grid_model.h"

#include <initializer_list>

#include "runcontrol/parameters.h"

namespace vemto {

Array1<int>& neighbourMap(Grid& g, int side) {
    switch (side) {
        case SideSouth: return g.Ccells;
        case SideEast: return g.Ccelle;
        case SideNorth: return g.Ccelln;
        case SideWest: return g.Ccellw;
        case SideBottom: return g.Ccellb;
        default: return g.Ccellt;
    }
}

Array1<int>& surfaceMap(Grid& g, int side) {
    switch (side) {
        case SideSouth: return g.Csurfs;
        case SideEast: return g.Csurfe;
        case SideNorth: return g.Csurfn;
        case SideWest: return g.Csurfw;
        case SideBottom: return g.Csurfb;
        default: return g.Csurft;
    }
}

Array1<int>& cornerMap(Grid& g, int corner) {
    switch (corner) {
        case 1: return g.Cpoint1;
        case 2: return g.Cpoint2;
        case 3: return g.Cpoint3;
        case 4: return g.Cpoint4;
        case 5: return g.Cpoint5;
        case 6: return g.Cpoint6;
        case 7: return g.Cpoint7;
        default: return g.Cpoint8;
    }
}

Array1<int>& surfacePointMap(Grid& g, int slot) {
    switch (slot) {
        case 1: return g.Fpoint1;
        case 2: return g.Fpoint2;
        case 3: return g.Fpoint3;
        default: return g.Fpoint4;
    }
}

long cellArrayLength(int maxCeller) { return maxCeller; }
long surfaceArrayLength(int maxFlater) { return static_cast<long>(maxFlater) + kSurfacesPerCell - 1; }
long pointArrayLength(int maxPoints) { return static_cast<long>(maxPoints) + kPointsPerCell - 1; }
long bedCellArrayLength(const Parameters& p) {
    return (static_cast<long>(p.NoGridLinesI) + 3) * (static_cast<long>(p.NoGridLinesJ) + 3);
}

namespace {

template <class T>
bool allocateAll(long length, std::initializer_list<Array1<T>*> arrays) {
    for (Array1<T>* a : arrays)
        if (!a->allocate(0, length - 1)) return false;
    return true;
}

}  // namespace

bool allocateUnstructuredMaps(Grid& g, const Parameters& p) {
    const long nc = cellArrayLength(p.MaxCeller);
    const long ns = surfaceArrayLength(p.MaxFlater);
    const long np = pointArrayLength(p.MaxPoints);
    const long nb = bedCellArrayLength(p);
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
    const long ni = p.NoGridLinesI + 1, nj = p.NoGridLinesJ + 1, nk = p.NoGridLinesK + 1;
    for (Array2<double>* a : {&g.GridX, &g.GridY})
        if (!a->allocate(0, ni, 0, nj)) return false;
    if (!g.GridZ.allocate(0, ni, 0, nj, 0, nk)) return false;
    for (Array2<int>* a : {&g.pointbed, &g.GridOutflag, &g.GridBedCellOld, &g.GridNoCells,
                           &g.GridNoLevels, &g.GridMinCells, &g.GridMaxCells, &g.GridSteep})
        if (!a->allocate(0, ni, 0, nj)) return false;
    if (!g.GridCellArea.allocate(0, ni, 0, nj)) return false;
    if (p.SlideSwitch >= 0 && !g.GridPointFields.allocate(0, p.SlideSwitch > 0 ? 6 : 4, 0, ni, 0, nj))
        return false;
    if (p.WindowIFirst > 0)
        for (Array2<double>* a : {&g.WindowSum1, &g.WindowSum2, &g.WindowSum3, &g.WindowSum4})
            if (!a->allocate(0, p.WindowILast + 1, 0, p.WindowJLast + 1)) return false;
    return g.GridCellIndex.allocate(0, ni, 0, nj, 0, nk);
}

}  // namespace vemto
