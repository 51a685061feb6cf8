// The unstructured grid of the model: counts, the cell, surface and point maps, the cell buffer of
// the builders, the water columns, the structured grid with its index maps, and the block table.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"

namespace vemto {

// Side codes shared by the neighbour slots, the surface slots and the surface side codes.
enum SideCode : int { SideSouth = 1, SideEast = 2, SideNorth = 3, SideWest = 4, SideBottom = 5, SideTop = 6 };

// Records of the block table before it grows: records 0..99.
inline constexpr int kBlockRecords = 100;

// One record of the block table (records 1..NoBlocks).
struct BlockRecord {
    int BlockIFirst = 0;        // first plan-cell index i
    int BlockILast = 0;         // last plan-cell index i
    int BlockJFirst = 0;        // first plan-cell index j
    int BlockJLast = 0;         // last plan-cell index j
    int BlockFirstBedCell = 0;  // first water column of the block
    int BlockLastBedCell = 0;   // last water column of the block
    int BlockNestLevel = 0;     // 0 main grid; 1 or 2 a nested (refined) block
    int BlockExtra = 0;         // 0 grid block or column level; 1 copy record; 2 multigrid record
    int BlockKFirst = 0;        // 1: columns laid out from the depth; other values: box block
    int BlockKLast = 0;         // NoGridLinesK for a new block; cells per column of a box block
    int BlockLevel = 0;         // 0 three-dimensional grid; 2 and up appended levels
    int BlockBedActive = 0;     // 1: bed changes are computed in the block
    int BlockShow = 0;          // 1: the views draw the block
    int BlockSpecial = 0;       // 1: the slide block of the groundwater and sand-slide computations
    int BlockAux1 = 0;          // three integers of the editor, carried by the grid files
    int BlockAux2 = 0;
    int BlockAux3 = 0;
    int BlockFirstCell = 0;
    int BlockLastCell = 0;
    int BlockFirstSurface = 0;
    int BlockLastSurface = 0;
    int BlockFirstPoint = 0;
    int BlockLastPoint = 0;
    double BlockBoxDepth = 0.0;  // depth of a box block in metres
    double BlockBoxTop = 0.0;    // water level of a box block in metres
};

struct Grid {
    // Numbers in use: cells 1..NoCells, surfaces 1..NoSurfaces, points 1..NoPoints.
    int NoCells = 0;
    int NoSurfaces = 0;
    int NoPoints = 0;
    int NoBlocks = 0;
    // The counts of the three-dimensional grid before the appended levels; the grid and result
    // files are written with them.
    int FileNoCells = 0;
    int FileNoSurfaces = 0;
    int FileNoBlocks = 0;
    int FileNoConnections = 0;
    int FileNoConnSurfaces = 0;
    int NoBedCells = 0;  // water columns; 0 = not numbered yet

    // Cells (index 0 belongs to none and stays 0). Neighbour cells across each side, 0 = none.
    Array1<int> Ccells, Ccelle, Ccelln, Ccellw, Ccellb, Ccellt;
    // Marks each making of the neighbour maps: each routine that builds or joins them sets a new
    // count (neighbourMapsChanged), so what was made from the maps at one count still fits them
    // while the count stays. 0: maps set by other means (by hand), which only a full comparison
    // checks.
    unsigned long NeighbourMapsGeneration = 0;
    // The surface on each side (0 only for a side collapsed to a line).
    Array1<int> Csurfs, Csurfe, Csurfn, Csurfw, Csurfb, Csurft;
    // Corner points: 1-4 around the lower face, 5-8 above them in the same order.
    Array1<int> Cpoint1, Cpoint2, Cpoint3, Cpoint4, Cpoint5, Cpoint6, Cpoint7, Cpoint8;
    Array1<int> Cbedcell;   // water column of the cell
    Array1<int> Ckind;      // 0 ordinary, 1 copy or coarse level, 2 nested block
    Array1<int> Ci_level, Cj_level;  // grid indices i and j of a cell of an appended 2-D level
    // Nested-grid coupling (made only when the nested-item capacity is above 1): the cell's link
    // to the coupling data and the nearest cell of the coupled grid.
    Array1<int> CnestLink, CnestPartner;
    Array1<int> CdampFlag;  // 1 = a cell in a dead end of the grid
    Array1<int> Ctrekant;   // degenerate-cell code, 0 = ordinary cell
    Array1<double> Croughness;  // wall and bed roughness of the cell
    // Split faces (made only with split faces on): neighbour counts per side and their lists
    // [cell][0 .. NoGridLinesK - 1], counted from the lowest facing cell.
    Array1<int> CsplitCountS, CsplitCountE, CsplitCountN, CsplitCountW;
    Array2<int> CsplitFirstS, CsplitFirstE, CsplitFirstN, CsplitFirstW;
    // Column-top links (made only for pressure-gradient type 20).
    Array1<int> CcelleBed, CcellwBed, CcellnBed, CcellsBed;
    // Coarse-level record per cell [cell][0 .. 4]: parent, then four children (only two integers
    // when the column levels alone use it); made only for the multi-level or multigrid runs.
    Array2<int> CmgCell;
    // Levels of the multigrid hierarchy appended behind the grid's blocks (0 = none built).
    int NoMgLevels = 0;

    // Cell geometry. Derivatives of x, y and z along the cell's i, j and k directions.
    Array1<double> Cdxdi, Cdxdj, Cdxdk, Cdydi, Cdydj, Cdydk, Cdzdi, Cdzdj, Cdzdk;
    Array1<double> Cidist, Cjdist, Ckdist;  // cell size in i and j; half the vertical size
    Array1<double> Cxcenter, Cycenter, Czcenter;
    Array1<double> Cvolume;
    Array1<double> Careax, Careay, Careaz;  // projected areas of the cell
    // Cell-centre levels and half cell heights before a grid change (each by its own option).
    Array1<double> Czcenter_old, Ckdist_old;

    // Surfaces. Fcell1 is the cell on the south, west or lower side, Fcell2 the other one.
    Array1<int> Fcell1, Fcell2;
    Array1<int> Ftype1, Ftype2;  // side code seen from Fcell1 and from Fcell2, 0 = no cell
    Array1<int> Fpoint1, Fpoint2, Fpoint3, Fpoint4;
    Array1<int> Fjoined;  // 1 = joins two columns of different vertical layout
    Array1<int> Fcell1far, Fcell2far;
    Array1<int> Fflagflow;  // flow flag, -1 = closed surface
    Array1<int> Fsign;      // orientation sign, +1 or -1
    // Per cell 0..NoCells at the last SetSurfaceFlags: 1 when one of its six surfaces is a wall
    // (Fflagflow -1), so that the wall laws need not search the six surfaces of every cell for
    // every equation. Cells beyond it (appended levels) have no entry.
    std::vector<unsigned char> CwallCell;
    // Surface geometry: area, the interpolation weights of the two sides, the area vector and the
    // normal or distance vector.
    Array1<double> Farea;
    Array1<double> Fweight1, Fweight2;
    Array1<double> FareaX, FareaY, FareaZ;
    Array1<double> FbedVecX, FbedVecY, FdistZ;

    // Points.
    Array1<double> Px, Py, Pz;
    Array1<int> PointMap;        // point number after merging the points of connecting surfaces
    Array1<int> PointI, PointJ;  // structured i and j index of the point

    // The cell under construction, handed to AddCell or ShareNeighbourPoints: corners 1..8 and
    // sides 1..6 in the order of the side codes (element 0 unused).
    std::array<double, 9> NewCellX{};
    std::array<double, 9> NewCellY{};
    std::array<double, 9> NewCellZ{};
    std::array<int, 7> NewCellNeighbour{};
    std::array<int, 7> NewCellSurface{};  // an existing surface to attach; 0 = make a new one

    // Water columns (bed cells), (NoGridLinesI + 3) x (NoGridLinesJ + 3) entries.
    Array1<int> Bi, Bj;
    Array1<double> Barea;
    Array1<int> Bcellb, Bnocells;
    Array1<double> Bdepth;
    Array1<int> Bcellb_old, Bnocells_old;
    Array1<double> Bdepth_old;
    Array1<int> BinterpMark;  // work mark of the transfer to a new grid (own option)
    Array1<int> Bparent;      // nearest bed cell of the parent block (made only with block coupling)
    Array1<int> Bconnected;   // 1 = column of the connected wet region (made only with its passes)

    // Structured grid [i][j] (and [i][j][k]), i = 0..NoGridLinesI + 1, j = 0..NoGridLinesJ + 1.
    Array2<double> GridX, GridY;
    Array3<double> GridZ;  // k = 1 bed, NoGridLinesK water level; k = 0 the column's lowest cell
    Array2<double> EllipticWork1, EllipticWork2;  // work arrays of the elliptic grid generator
    // Plan fields per grid point [field][i][j]: five fields, seven in a slide run (F 236 above 0),
    // none when F 236 is negative. Field 0 the bed level of the point, field 3 the lowest level the
    // bed may reach, field 5 a level kept above field 3.
    Array3<double> GridPointFields;
    Array2<double> GridCellArea;   // plan area of the structured cell (i, j)
    Array2<double> GridRoughness;  // bed roughness of column (i, j) from the bed-roughness files
    // Work arrays of the profile views, [0 .. NR - 1][0 .. NC - 1] (and [0..2]) with NR the larger
    // of NoGridLinesI and NoGridLinesJ plus 2, NC the larger of NoGridLinesJ and NoGridLinesK plus 2.
    Array2<double> ProfileWork1;
    Array3<int> ProfileWork2;
    Array2<int> pointbed;  // water column of plan cell (i, j), 0 = none
    Array2<int> GridNoCells;
    Array2<int> GridNoLevels;
    Array2<int> GridMinCells, GridMaxCells;
    Array3<int> GridCellIndex;   // cell at column (i, j) and level k, 0 = none
    Array3<int> GridPointIndex;  // point at grid point (i, j) and level k
    Array2<int> GridSteep;
    Array2<int> GridOutflag;     // 1 = column left out of the grid
    Array2<int> GridBedCellOld;  // lowest cell of the column before the current rebuild
    Array2<int> GridArm9A, GridArm9B, GridArm9C;
    // For points of nested blocks, i ([0]) and j ([1]) of the nearest point of the parent block
    // (made only with nested-block coupling, F 261 above 0).
    Array3<int> GridParentIJ;
    // The four sums of the F 358 time window, [0 .. WindowILast + 1][0 .. WindowJLast + 1] (made
    // only with a window, F 358 first value above 0).
    Array2<double> WindowSum1, WindowSum2, WindowSum3, WindowSum4;
    // Per water column, sums of the top-cell pressure p and of n times p, of the sample numbers n
    // and of n squared, and the number of samples (made only with F 143 above 0).
    Array2<double> SurfTrendSumP, SurfTrendSumNP;
    Array2<int> SurfTrendSumN, SurfTrendSumN2, SurfTrendN;
    int WindowStarted = 0;  // builds inside the F 358 window so far

    // Grid build state: set to 1 by every build, cleared when the discharge groups are found
    // again; the largest water depth of the grid points (it only grows unless F 209 fixes it)
    // and the depth that the last build's scan found.
    int GridRegenerated = 0;
    double MaxDepth = 0.0;
    double ScannedMaxDepth = 0.0;
    // Format version of the "unstruc" file read (0 the oldest layout, else 1 to 4).
    int UnstrucVersion = 0;
    // The grid file whose read failed part way in the desktop program ("unstruc", "alldata"), or
    // "3D Grid" after a grid build of its grid editor that could not measure its cells: the grid
    // holds what that read or build left, which no computation, grid writer or export may use.
    // Empty while the grid is whole; a complete read of a grid file, or a 3D Grid that succeeds,
    // empties it.
    std::string IncompleteFrom;

    // Block table: records 0..99 (record 0 unused); the appended levels may add more.
    std::vector<BlockRecord> Blocks = std::vector<BlockRecord>(kBlockRecords);
    int MaxNestLevel = 0;
    int CurrentBlock = 0;  // the block that the grid editor and the views work on
    // The groundwater block, once the groundwater computation has made it: 1, and its first and
    // last cell.
    int GwGridOn = 0;
    int GwFirstCell = 0, GwLastCell = 0;

    // --- The slide block builder ---
    // 0 until the slide block builder has copied the grid points once, then 1 for the rest of the
    // process.
    int SlideSurfaceReady = 0;
    // The slide surface per grid point, where GridPointFields has no field 5 for it (a
    // groundwater run without slides); made by the builder when it needs it.
    Array2<double> SlideSurfaceWork;
    // --- end of the slide block builder ---

    // Block connection records of "unstruc", four integers each.
    int NoConnections = 0;
    std::vector<std::array<int, 4>> Connections;
    // Surface pairs joined across an unmatched block side [0 .. MaxConnectSurfaces - 1][0..1].
    int NoConnectSurfaces = 0;
    Array2<int> ConnectSurfaces;
    // Nested-grid items [0 .. MaxNestItems - 1]: per item its cell, the outer surface of that
    // cell, the cell on the block's outer side and the nested block; per item and entry (0..3)
    // the entry's cell, x, y and z, and weight; the real value of the item line.
    int NoNestItems = 0;
    Array1<int> NestItemCell, NestItemBlock, NestItemSideCell, NestItemSurface;
    Array2<int> NestEntryCell;
    Array3<double> NestEntryXyz;
    Array2<double> NestEntryWeight;
    Array1<double> NestItemValue;
    // Per block 1..NoBlocks: 1 for a block of nesting level 1, else 0; filled for the nested-grid
    // library before it is called.
    std::vector<int> NestSourceBuffer;

    // Cell and surface range of the per-cell and per-surface loops of the solvers.
    int CellRangeFirst = 0;
    int CellRangeLast = 0;
    int SurfRangeFirst = 0;
    int SurfRangeLast = 0;

    // The arrays of the grid with their index ranges and conditions (see ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        for (auto [name, a] : {std::pair{"Csurfe", &Csurfe}, {"Csurfw", &Csurfw}, {"Csurfs", &Csurfs},
                               {"Csurfn", &Csurfn}, {"Csurft", &Csurft}, {"Csurfb", &Csurfb},
                               {"Ccelle", &Ccelle}, {"Ccellw", &Ccellw}, {"Ccells", &Ccells},
                               {"Ccelln", &Ccelln}, {"Ccellt", &Ccellt}, {"Ccellb", &Ccellb},
                               {"Cpoint1", &Cpoint1}, {"Cpoint2", &Cpoint2}, {"Cpoint3", &Cpoint3},
                               {"Cpoint4", &Cpoint4}, {"Cpoint5", &Cpoint5}, {"Cpoint6", &Cpoint6},
                               {"Cpoint7", &Cpoint7}, {"Cpoint8", &Cpoint8}, {"Ckind", &Ckind},
                               {"Ci_level", &Ci_level}, {"Cj_level", &Cj_level}})
            v(CellMaps, name, *a, z.cells);
        if (p.MaxNestItems > 1) {
            v(CellMaps, "CnestLink", CnestLink, z.cells);
            v(CellMaps, "CnestPartner", CnestPartner, z.cells);
        }
        v(CellMaps, "CdampFlag", CdampFlag, z.cells);
        v(CellMaps, "Ctrekant", Ctrekant, z.cells);
        if (p.PressureGradType == 20) {
            v(CellMaps, "CcelleBed", CcelleBed, z.cells);
            v(CellMaps, "CcellwBed", CcellwBed, z.cells);
            v(CellMaps, "CcellsBed", CcellsBed, z.cells);
            v(CellMaps, "CcellnBed", CcellnBed, z.cells);
        }
        if (p.SplitFaceFlag > 0) {
            v(CellMaps, "CsplitCountE", CsplitCountE, z.cells);
            v(CellMaps, "CsplitCountW", CsplitCountW, z.cells);
            v(CellMaps, "CsplitCountS", CsplitCountS, z.cells);
            v(CellMaps, "CsplitCountN", CsplitCountN, z.cells);
            v(SplitFaceLists, "CsplitFirstE", CsplitFirstE, z.cells, z.splitLevels);
            v(SplitFaceLists, "CsplitFirstW", CsplitFirstW, z.cells, z.splitLevels);
            v(SplitFaceLists, "CsplitFirstS", CsplitFirstS, z.cells, z.splitLevels);
            v(SplitFaceLists, "CsplitFirstN", CsplitFirstN, z.cells, z.splitLevels);
        }

        for (auto [name, a] : {std::pair{"Cdxdi", &Cdxdi}, {"Cdxdj", &Cdxdj}, {"Cdxdk", &Cdxdk},
                               {"Cdydi", &Cdydi}, {"Cdydj", &Cdydj}, {"Cdydk", &Cdydk}, {"Cdzdi", &Cdzdi},
                               {"Cdzdj", &Cdzdj}, {"Cdzdk", &Cdzdk}, {"Cidist", &Cidist}, {"Cjdist", &Cjdist},
                               {"Ckdist", &Ckdist}, {"Cxcenter", &Cxcenter}, {"Cycenter", &Cycenter},
                               {"Czcenter", &Czcenter}, {"Cvolume", &Cvolume}, {"Careax", &Careax},
                               {"Careay", &Careay}, {"Careaz", &Careaz}, {"Croughness", &Croughness}})
            v(CellFields, name, *a, z.cells);

        for (auto [name, a] : {std::pair{"Fcell1", &Fcell1}, {"Fcell2", &Fcell2}, {"Fcell1far", &Fcell1far},
                               {"Fcell2far", &Fcell2far}, {"Ftype1", &Ftype1}, {"Ftype2", &Ftype2},
                               {"Fflagflow", &Fflagflow}, {"Fpoint2", &Fpoint2}, {"Fpoint3", &Fpoint3},
                               {"Fpoint4", &Fpoint4}, {"Fpoint1", &Fpoint1}, {"Fsign", &Fsign},
                               {"Fjoined", &Fjoined}})
            v(Surfaces, name, *a, z.surfaces);
        for (auto [name, a] : {std::pair{"Farea", &Farea}, {"Fweight1", &Fweight1}, {"Fweight2", &Fweight2},
                               {"FareaX", &FareaX}, {"FareaY", &FareaY}, {"FareaZ", &FareaZ},
                               {"FbedVecX", &FbedVecX}, {"FbedVecY", &FbedVecY}, {"FdistZ", &FdistZ}})
            v(Surfaces, name, *a, z.surfaces);

        v(Points, "Px", Px, z.points);
        v(Points, "Py", Py, z.points);
        v(Points, "Pz", Pz, z.points);
        v(Points, "PointMap", PointMap, z.points);
        v(Points, "PointI", PointI, z.points);
        v(Points, "PointJ", PointJ, z.points);

        // The nested-item capacity is at least 2 once F 65 is read.
        if (p.MaxNestItems > 0) {
            v(NestedItems, "NestEntryCell", NestEntryCell, z.nestItems, IndexRange{0, 3});
            v(NestedItems, "NestItemCell", NestItemCell, z.nestItems);
            v(NestedItems, "NestItemSurface", NestItemSurface, z.nestItems);
            v(NestedItems, "NestItemSideCell", NestItemSideCell, z.nestItems);
            v(NestedItems, "NestItemBlock", NestItemBlock, z.nestItems);
            v(NestedItems, "NestEntryXyz", NestEntryXyz, z.nestItems, IndexRange{0, 3}, IndexRange{0, 2});
            v(NestedItems, "NestEntryWeight", NestEntryWeight, z.nestItems, IndexRange{0, 3});
            v(NestedItems, "NestItemValue", NestItemValue, z.nestItems);
        }

        if (p.NoLevels > 0 || p.MultigridOn > 0) v(IndexMaps, "CmgCell", CmgCell, z.cells, z.mgRecord);
        v(IndexMaps, "ConnectSurfaces", ConnectSurfaces, z.connectSurfaces, IndexRange{0, 1});
        v(IndexMaps, "GridNoCells", GridNoCells, z.gridI, z.gridJ);
        v(IndexMaps, "GridNoLevels", GridNoLevels, z.gridI, z.gridJ);
        v(IndexMaps, "GridCellIndex", GridCellIndex, z.gridI, z.gridJ, z.cellIndexLevels);
        if (p.GridAlgorithm == 14 || p.GridAlgorithm == 15)
            v(IndexMaps, "GridPointIndex", GridPointIndex, z.gridI, z.gridJ, z.gridK);

        v(BuildMaps, "GridMinCells", GridMinCells, z.gridI, z.gridJ);
        v(BuildMaps, "GridMaxCells", GridMaxCells, z.gridI, z.gridJ);
        v(BuildMaps, "GridSteep", GridSteep, z.gridI, z.gridJ);
        if (p.GridAlgorithm == 9) {
            v(BuildMaps, "GridArm9A", GridArm9A, z.gridI, z.gridJ);
            v(BuildMaps, "GridArm9B", GridArm9B, z.gridI, z.gridJ);
            v(BuildMaps, "GridArm9C", GridArm9C, z.gridI, z.gridJ);
        }
        v(BuildMaps, "Cbedcell", Cbedcell, z.cells);
        if (p.OldGridCopy == 0) v(BuildMaps, "Czcenter_old", Czcenter_old, z.cells);
        if (p.OldGridCopy == 2) v(BuildMaps, "Ckdist_old", Ckdist_old, z.cells);

        v(Columns, "Bcellb", Bcellb, z.bedCells);
        v(Columns, "Bcellb_old", Bcellb_old, z.bedCells);
        if (p.InterpOption339 > 0) v(Columns, "BinterpMark", BinterpMark, z.bedCells);
        v(Columns, "Bnocells", Bnocells, z.bedCells);
        v(Columns, "Bnocells_old", Bnocells_old, z.bedCells);
        v(Columns, "Bi", Bi, z.bedCells);
        v(Columns, "Bj", Bj, z.bedCells);
        if (p.BlockCoupling > 0) v(Columns, "Bparent", Bparent, z.bedCells);
        v(Columns, "Bdepth", Bdepth, z.bedCells);
        v(Columns, "Bdepth_old", Bdepth_old, z.bedCells);
        v(ColumnFields, "Barea", Barea, z.bedCells);
        if (p.WetFillPasses > 0) v(ColumnOptions, "Bconnected", Bconnected, z.bedCells);

        v(StructuredGrid, "GridX", GridX, z.gridI, z.gridJ);
        v(StructuredGrid, "GridY", GridY, z.gridI, z.gridJ);
        v(StructuredGrid, "GridZ", GridZ, z.gridI, z.gridJ, z.gridK);
        v(StructuredGrid, "EllipticWork1", EllipticWork1, z.gridI, z.gridJ);
        v(StructuredGrid, "EllipticWork2", EllipticWork2, z.gridI, z.gridJ);
        if (p.SlideSwitch >= 0) v(StructuredGrid, "GridPointFields", GridPointFields, z.pointFields, z.gridI, z.gridJ);
        v(StructuredGrid, "GridCellArea", GridCellArea, z.gridI, z.gridJ);
        v(StructuredGrid, "GridRoughness", GridRoughness, z.gridI, z.gridJ);
        v(StructuredGrid, "ProfileWork1", ProfileWork1, z.profileRows, z.profileColumns);
        v(StructuredGrid, "ProfileWork2", ProfileWork2, z.profileRows, z.profileColumns, IndexRange{0, 2});
        v(StructuredGrid, "pointbed", pointbed, z.gridI, z.gridJ);
        v(StructuredGrid, "GridOutflag", GridOutflag, z.gridI, z.gridJ);
        v(StructuredGrid, "GridBedCellOld", GridBedCellOld, z.gridI, z.gridJ);
        if (p.BlockCoupling > 0) v(StructuredGrid, "GridParentIJ", GridParentIJ, z.gridI, z.gridJ, IndexRange{0, 1});
        if (p.WindowIFirst > 0) {
            v(StructuredGrid, "WindowSum1", WindowSum1, z.windowI, z.windowJ);
            v(StructuredGrid, "WindowSum2", WindowSum2, z.windowI, z.windowJ);
            v(StructuredGrid, "WindowSum3", WindowSum3, z.windowI, z.windowJ);
            v(StructuredGrid, "WindowSum4", WindowSum4, z.windowI, z.windowJ);
        }
        if (p.SurfTrendOn > 0) {
            v(StructuredGrid, "SurfTrendSumP", SurfTrendSumP, z.gridI, z.gridJ);
            v(StructuredGrid, "SurfTrendSumNP", SurfTrendSumNP, z.gridI, z.gridJ);
            v(StructuredGrid, "SurfTrendSumN", SurfTrendSumN, z.gridI, z.gridJ);
            v(StructuredGrid, "SurfTrendSumN2", SurfTrendSumN2, z.gridI, z.gridJ);
            v(StructuredGrid, "SurfTrendN", SurfTrendN, z.gridI, z.gridJ);
        }
    }
};

// Marks the neighbour maps as (about to be) made anew: a count no grid of the process had
// before, so neither a grid reset nor another model's grid repeats a count.
inline void neighbourMapsChanged(Grid& g) {
    static std::atomic<unsigned long> counter{0};
    g.NeighbourMapsGeneration = ++counter;
}

// The map of a side code (1 south .. 6 top): neighbour cells and side surfaces.
Array1<int>& neighbourMap(Grid& g, int side);
Array1<int>& surfaceMap(Grid& g, int side);
// Cpoint1..Cpoint8 by corner number, Fpoint1..Fpoint4 by slot number.
Array1<int>& cornerMap(Grid& g, int corner);
Array1<int>& surfacePointMap(Grid& g, int slot);

// The height of side surface s (m): the mean of its two vertical edges, from the levels Pz of its
// corners. The builders lay out a surface across i (east and west sides) with its top corners in
// slots 1 and 4 and its bottom corners in slots 2 and 3, and a surface across j (north and south
// sides) with its bottom corners in slots 1 and 2 and its top corners in slots 3 and 4; acrossI
// chooses the layout. The other layout's sum is the tilt along the surface, not a height.
inline double sideSurfaceHeight(const Grid& g, int s, bool acrossI) {
    const double z1 = g.Pz[g.Fpoint1[s]], z2 = g.Pz[g.Fpoint2[s]], z3 = g.Pz[g.Fpoint3[s]], z4 = g.Pz[g.Fpoint4[s]];
    return acrossI ? 0.5 * (z1 + z4 - z3 - z2) : 0.5 * (z3 + z4 - z1 - z2);
}

}  // namespace vemto
