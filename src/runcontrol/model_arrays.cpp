#include "runcontrol/model_arrays.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#if defined(__linux__)
#include <sys/sysinfo.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "runcontrol/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// An index range lo..hi of one array dimension.
struct Range {
    long long lo;
    long long hi;
};

template <class A>
using ElementOf = std::remove_pointer_t<decltype(std::declval<A&>().data())>;

// The sizes and conditions of the model arrays, taken from the parameters at the time of the
// call.
struct ArraySizes {
    Range cells, surfaces, points, bedCells;
    Range gridI, gridJ, gridK;  // grid points i, j and levels k, each with one line of margin
    Range sizes, layers, components, bedPools;
    Range splitLevels;  // split-face neighbours of one face: at most NoGridLinesK
    Range nestItems, connectSurfaces;
    Range cellIndexLevels;  // levels of the structured cell index
    Range blockCorrLine;
    Range timeiRows;
    Range mgRecord;
    Range vegTimes, vegValues, vegLevels;

    bool secondOrder = false;
    bool transient = false;
};

ArraySizes sizesOf(const Parameters& p) {
    ArraySizes z;
    const long long ni = p.NoGridLinesI, nj = p.NoGridLinesJ, nk = p.NoGridLinesK;
    z.cells = {0, cellArrayLength(p.MaxCeller) - 1};
    z.surfaces = {0, surfaceArrayLength(p.MaxFlater) - 1};
    z.points = {0, pointArrayLength(p.MaxPoints) - 1};
    z.bedCells = {0, (ni + 3) * (nj + 3) - 1};
    z.gridI = {0, ni + 1};
    z.gridJ = {0, nj + 1};
    z.gridK = {0, nk + 1};
    z.sizes = {0, p.NoSizes};
    z.layers = {0, p.NoBedLayers};
    z.components = {0, static_cast<long long>(p.NoComponents) - 1};
    z.bedPools = {0, static_cast<long long>(p.NoExtraBedFields) - 1};
    z.splitLevels = {0, nk - 1};
    z.nestItems = {0, static_cast<long long>(p.MaxNestItems) - 1};
    z.connectSurfaces = {0, static_cast<long long>(p.MaxConnectSurfaces) - 1};

    // The structured cell index holds the grid levels, the coarse column levels (level k at
    // index k - 1) and the multigrid levels, whose number grows with the logarithm of the
    // largest block side.
    long long levels = std::max<long long>(nk, p.MultigridOn);
    if (p.NoLevels > 0) levels = std::max<long long>(levels, p.NoLevels);
    if (p.MultigridOn > 0) {
        const float side = static_cast<float>(std::max(ni, nj) + 2);
        levels = std::max<long long>(levels, static_cast<long long>(std::log(side)) + 3);
    }
    z.cellIndexLevels = {0, levels + 1};

    z.blockCorrLine = {0, std::max({ni, nj, nk}) + 1};
    z.timeiRows = {0, p.TimeiLength};
    // Two integers per cell (parent and first child) serve the coarse column levels alone; the
    // multigrid levels need the parent and four children.
    z.mgRecord = {0, (p.NoLevels == 2 && p.MultigridOn <= 0) ? 1 : 4};
    // Vegetation file: the third value of F 201 counts its time steps, the first its values and
    // the second its levels.
    z.vegTimes = {0, static_cast<long long>(p.NoVegDataSets) - 1};
    z.vegValues = {0, p.NoVegTimes};
    z.vegLevels = {0, static_cast<long long>(p.NoVegLevels) - 1};

    // Second-order upwind: any equation with convection scheme 1, or the second-order scheme of
    // the water-quality components.
    z.secondOrder = p.SecondOrderComponents == 1;
    for (std::size_t e = 1; e < p.EqScheme.size(); ++e)
        if (p.EqScheme[e] == 1) z.secondOrder = true;
    z.transient = p.TimeStep > 1e-8;
    return z;
}

// Calls v(name, array, ranges...) for every model array whose condition holds, in the order in
// which the arrays are made.
template <class V>
void forEachModelArray(Model& m, const ArraySizes& z, V&& v) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    SedimentState& sd = m.sed;
    BedState& bd = m.bed;
    WaterQualityState& wq = m.wq;
    BoundaryState& bc = m.bc;
#define ARR(owner, name) #name, owner.name

    // Cell maps.
    for (auto [name, a] : {std::pair{"Csurfe", &g.Csurfe}, {"Csurfw", &g.Csurfw}, {"Csurfs", &g.Csurfs},
                           {"Csurfn", &g.Csurfn}, {"Csurft", &g.Csurft}, {"Csurfb", &g.Csurfb},
                           {"Ccelle", &g.Ccelle}, {"Ccellw", &g.Ccellw}, {"Ccells", &g.Ccells},
                           {"Ccelln", &g.Ccelln}, {"Ccellt", &g.Ccellt}, {"Ccellb", &g.Ccellb},
                           {"Cpoint1", &g.Cpoint1}, {"Cpoint2", &g.Cpoint2}, {"Cpoint3", &g.Cpoint3},
                           {"Cpoint4", &g.Cpoint4}, {"Cpoint5", &g.Cpoint5}, {"Cpoint6", &g.Cpoint6},
                           {"Cpoint7", &g.Cpoint7}, {"Cpoint8", &g.Cpoint8}, {"Ckind", &g.Ckind},
                           {"Ci_level", &g.Ci_level}, {"Cj_level", &g.Cj_level}})
        v(name, *a, z.cells);
    if (p.MaxNestItems > 1) {
        v(ARR(g, CnestLink), z.cells);
        v(ARR(g, CnestPartner), z.cells);
    }
    v(ARR(bc, Cgroup), z.cells);
    v(ARR(g, CdampFlag), z.cells);
    v(ARR(g, Ctrekant), z.cells);
    if (p.PressureGradType == 20) {
        v(ARR(g, CcelleBed), z.cells);
        v(ARR(g, CcellwBed), z.cells);
        v(ARR(g, CcellsBed), z.cells);
        v(ARR(g, CcellnBed), z.cells);
    }
    if (p.SplitFaceFlag > 0) {
        v(ARR(g, CsplitCountE), z.cells);
        v(ARR(g, CsplitCountW), z.cells);
        v(ARR(g, CsplitCountS), z.cells);
        v(ARR(g, CsplitCountN), z.cells);
        v(ARR(g, CsplitFirstE), z.cells, z.splitLevels);
        v(ARR(g, CsplitFirstW), z.cells, z.splitLevels);
        v(ARR(g, CsplitFirstS), z.cells, z.splitLevels);
        v(ARR(g, CsplitFirstN), z.cells, z.splitLevels);
    }

    // Geometry, flow variables and coefficients.
    for (auto [name, a] :
         {std::pair{"Cdxdi", &g.Cdxdi}, {"Cdxdj", &g.Cdxdj}, {"Cdxdk", &g.Cdxdk}, {"Cdydi", &g.Cdydi},
          {"Cdydj", &g.Cdydj}, {"Cdydk", &g.Cdydk}, {"Cdzdi", &g.Cdzdi}, {"Cdzdj", &g.Cdzdj},
          {"Cdzdk", &g.Cdzdk}, {"Cidist", &g.Cidist}, {"Cjdist", &g.Cjdist}, {"Ckdist", &g.Ckdist},
          {"Cxcenter", &g.Cxcenter}, {"Cycenter", &g.Cycenter}, {"Czcenter", &g.Czcenter},
          {"CinvAp", &e.CinvAp}, {"Cvolume", &g.Cvolume}, {"Cu", &f.Cu}, {"Cv", &f.Cv}, {"Cw", &f.Cw},
          {"Cpres", &f.Cpres}, {"Ckinen", &f.Ckinen}, {"Cepsilon", &f.Cepsilon},
          {"CdensPresX", &f.CdensPresX}, {"CdensPresY", &f.CdensPresY}, {"Cf", &e.CfStorage},
          {"Cold", &e.ColdStorage}, {"Cgamma", &f.Cgamma}, {"CvertGamma", &f.CvertGamma},
          {"Careax", &g.Careax}, {"Careay", &g.Careay}, {"Careaz", &g.Careaz},
          {"Croughness", &g.Croughness}})
        v(name, *a, z.cells);
    if (p.VegetationOption > 0) v(ARR(f, Cporosity), z.cells);
    for (auto [name, a] : {std::pair{"Cap", &e.Cap}, {"Cae", &e.Cae}, {"Caw", &e.Caw}, {"Cas", &e.Cas},
                           {"Can", &e.Can}, {"Cat", &e.Cat}, {"Cab", &e.Cab}, {"Cfold", &e.Cfold},
                           {"CinvApSolver", &e.CinvApSolver}})
        v(name, *a, z.cells);
    const bool perSizeCoefficients = p.NoSizes > 1 || p.TransientSediment == 3;
    if (perSizeCoefficients) {
        v(ARR(e, CatSize), z.sizes, z.cells);
        v(ARR(e, CabSize), z.sizes, z.cells);
        v(ARR(e, CapSize), z.sizes, z.cells);
        if (p.FastSolverFlag == 0 || p.NoSizes >= 5) v(ARR(e, Csources), z.sizes, z.cells);
    }
    if (p.FastSolverFlag > 0) {
        v(ARR(e, CinvApCoupled), Range{0, 4}, z.cells);
        v(ARR(e, CfCoupled), Range{0, 4}, z.cells);
        if (p.NoSizes < 5) v(ARR(e, Csources), Range{0, 4}, z.cells);
    }
    if (p.SplitFaceFlag > 0) {
        v(ARR(e, CsplitCaE), z.cells, z.splitLevels);
        v(ARR(e, CsplitCaW), z.cells, z.splitLevels);
        v(ARR(e, CsplitCaS), z.cells, z.splitLevels);
        v(ARR(e, CsplitCaN), z.cells, z.splitLevels);
        if (z.secondOrder) {
            v(ARR(e, CsplitSouE), z.cells, z.splitLevels);
            v(ARR(e, CsplitSouW), z.cells, z.splitLevels);
            v(ARR(e, CsplitSouS), z.cells, z.splitLevels);
            v(ARR(e, CsplitSouN), z.cells, z.splitLevels);
        }
    }
    if (z.secondOrder || (p.FreeSurfaceOption >= 7 && p.FreeSurfaceOption <= 10)) {
        for (auto [name, a] : {std::pair{"Caee", &e.Caee}, {"Caww", &e.Caww}, {"Cass", &e.Cass},
                               {"Cann", &e.Cann}, {"Catt", &e.Catt}, {"Cabb", &e.Cabb}})
            v(name, *a, z.cells);
    }
    v(ARR(e, Csource), z.cells);
    if (z.transient) {
        for (auto [name, a] : {std::pair{"CuOld", &f.CuOld}, {"CvOld", &f.CvOld}, {"CwOld", &f.CwOld},
                               {"CpresOld", &f.CpresOld}, {"CkOld", &f.CkOld}, {"CepsOld", &f.CepsOld},
                               {"CinvAp_old", &e.CinvAp_old}})
            v(name, *a, z.cells);
        if (p.SecondOrderTime > 0) {
            v(ARR(f, CuOld2), z.cells);
            v(ARR(f, CvOld2), z.cells);
            v(ARR(f, CwOld2), z.cells);
        }
    }
    if (p.MomentumPath > 0) v(ARR(e, CinvApSwap), z.cells);
    if (p.MomentumPath > 1) {
        v(ARR(f, CuFlux), z.cells);
        v(ARR(f, CvFlux), z.cells);
        v(ARR(f, CwFlux), z.cells);
    }
    v(ARR(sd, Cconc), z.sizes, z.cells);
    if (z.transient) v(ARR(sd, Cconc_old), z.sizes, z.cells);
    if (p.NoComponents > 0) {
        v(ARR(wq, Ccomponent), z.components, z.cells);
        if (z.transient) v(ARR(wq, CcomponentOld), z.components, z.cells);
    }
    if (p.CellResidualFlag == 1) {
        for (auto [name, a] : {std::pair{"Cu_res", &f.Cu_res}, {"Cv_res", &f.Cv_res}, {"Cw_res", &f.Cw_res},
                               {"Cpres_res", &f.Cpres_res}, {"Ckinen_res", &f.Ckinen_res},
                               {"Cepsilon_res", &f.Cepsilon_res}})
            v(name, *a, z.cells);
    }
    if (p.SlideSwitch > 0 || p.ElasticStressFlag > 0) {
        v(ARR(bd, CslideState), z.cells);
        v(ARR(bd, CslideRatio), z.cells);
    }
    if (p.ElasticStressFlag > 0) v(ARR(f, Cstress), Range{0, 12}, z.cells);
    if (p.ShallowWater2D > 0) {
        v(ARR(f, SweState), Range{0, 2}, z.cells);
        v(ARR(f, SweFluxX), Range{0, 2}, z.cells);
        v(ARR(f, SweFluxY), Range{0, 2}, z.cells);
    }

    // Surfaces.
    for (auto [name, a] : {std::pair{"Fcell1", &g.Fcell1}, {"Fcell2", &g.Fcell2}, {"Fcell1far", &g.Fcell1far},
                           {"Fcell2far", &g.Fcell2far}, {"Ftype1", &g.Ftype1}, {"Ftype2", &g.Ftype2},
                           {"Fflagflow", &g.Fflagflow}, {"Fpoint2", &g.Fpoint2}, {"Fpoint3", &g.Fpoint3},
                           {"Fpoint4", &g.Fpoint4}, {"Fpoint1", &g.Fpoint1}, {"Fsign", &g.Fsign},
                           {"Fjoined", &g.Fjoined}})
        v(name, *a, z.surfaces);
    for (auto [name, a] : {std::pair{"Fflux", &f.Fflux}, {"FdensPres", &f.FdensPres}, {"Farea", &g.Farea},
                           {"Fweight1", &g.Fweight1}, {"Fweight2", &g.Fweight2}, {"FareaX", &g.FareaX},
                           {"FareaY", &g.FareaY}, {"FareaZ", &g.FareaZ}, {"FbedVecX", &g.FbedVecX},
                           {"FbedVecY", &g.FbedVecY}, {"FdistZ", &g.FdistZ}})
        v(name, *a, z.surfaces);
    if (p.ShallowWater2D > 0) {
        v(ARR(f, SweFaceA), Range{0, 3}, z.surfaces);
        v(ARR(f, SweFaceB), Range{0, 3}, z.surfaces);
    }

    // Points.
    v(ARR(g, Px), z.points);
    v(ARR(g, Py), z.points);
    v(ARR(g, Pz), z.points);
    v(ARR(g, PointMap), z.points);
    v(ARR(g, PointI), z.points);
    v(ARR(g, PointJ), z.points);

    // Nested-grid items (the capacity is at least 2 once F 65 is read).
    if (p.MaxNestItems > 0) {
        v(ARR(g, NestEntryCell), z.nestItems, Range{0, 3});
        v(ARR(g, NestItemCell), z.nestItems);
        v(ARR(g, NestItemSurface), z.nestItems);
        v(ARR(g, NestItemSideCell), z.nestItems);
        v(ARR(g, NestItemBlock), z.nestItems);
        v(ARR(g, NestEntryXyz), z.nestItems, Range{0, 3}, Range{0, 2});
        v(ARR(g, NestEntryWeight), z.nestItems, Range{0, 3});
        v(ARR(g, NestItemValue), z.nestItems);
    }

    if (p.NoLevels > 0 || p.MultigridOn > 0) v(ARR(g, CmgCell), z.cells, z.mgRecord);
    v(ARR(g, ConnectSurfaces), z.connectSurfaces, Range{0, 1});
    v(ARR(g, GridNoCells), z.gridI, z.gridJ);
    v(ARR(g, GridNoLevels), z.gridI, z.gridJ);
    v(ARR(g, GridCellIndex), z.gridI, z.gridJ, z.cellIndexLevels);
    if (p.GridAlgorithm == 14 || p.GridAlgorithm == 15) v(ARR(g, GridPointIndex), z.gridI, z.gridJ, z.gridK);
    v(ARR(e, BlockCorrWork1), z.blockCorrLine);
    v(ARR(e, BlockCorrWork2), z.blockCorrLine);
    if (p.EpsColumnTDMA > 0 || p.BlockCoupling == 18 || p.SurfMultigridOption == 2) {
        v(ARR(e, TdmaP), z.cells);
        v(ARR(e, TdmaQ), z.cells);
    }

    // Time table of a transient run.
    if (z.transient) {
        v(ARR(bc, TimeiTime), z.timeiRows);
        v(ARR(bc, TimeiStepLength), z.timeiRows);
        v(ARR(bc, TimeiLevel2), z.timeiRows);
        v(ARR(bc, TimeiLevel), z.timeiRows);
        v(ARR(bc, TimeiConc), z.timeiRows, Range{0, 19});
        v(ARR(bc, TimeiWind), z.timeiRows, Range{0, 2});
        v(ARR(bc, TimeiWqValue2), z.timeiRows);
        v(ARR(bc, TimeiWqValue1), z.timeiRows);
        v(ARR(bc, TimeiFlow), z.timeiRows, Range{0, 9});
    }

    v(ARR(g, GridMinCells), z.gridI, z.gridJ);
    v(ARR(g, GridMaxCells), z.gridI, z.gridJ);
    v(ARR(g, GridSteep), z.gridI, z.gridJ);
    if (p.GridAlgorithm == 9) {
        v(ARR(g, GridArm9A), z.gridI, z.gridJ);
        v(ARR(g, GridArm9B), z.gridI, z.gridJ);
        v(ARR(g, GridArm9C), z.gridI, z.gridJ);
    }
    v(ARR(g, Cbedcell), z.cells);
    if (p.OldGridCopy == 0) v(ARR(g, Czcenter_old), z.cells);
    if (p.OldGridCopy == 2) v(ARR(g, Ckdist_old), z.cells);

    // Water columns.
    const Range& B = z.bedCells;
    v(ARR(g, Bcellb), B);
    v(ARR(g, Bcellb_old), B);
    if (p.InterpOption339 > 0) v(ARR(g, BinterpMark), B);
    v(ARR(bd, BslideLabel), B);
    v(ARR(g, Bnocells), B);
    v(ARR(g, Bnocells_old), B);
    v(ARR(g, Bi), B);
    v(ARR(g, Bj), B);
    if (p.BlockCoupling > 0) v(ARR(g, Bparent), B);
    v(ARR(g, Bdepth), B);
    v(ARR(g, Bdepth_old), B);
    if (p.BedChangeVariant > 1 || p.TransientSediment == 3 || p.SlideSwitch > 0) {
        v(ARR(bd, Blevel), B);
        v(ARR(bd, BsolidFraction), z.layers, B);
    }
    if (p.CohesionOption > 0) v(ARR(bd, Bcohesion), z.layers, B);
    v(ARR(bd, BbedFormHeight), B);
    v(ARR(bd, Broughness), B);
    v(ARR(bd, Bd90), B);
    v(ARR(f, Bfroude), B);
    v(ARR(bd, Bmove), B);
    v(ARR(bd, BInflowDischarge), B);
    v(ARR(g, Barea), B);
    if (p.SlideSwitch > 0 || p.ElasticStressFlag > 0) {
        v(ARR(bd, BslideLevel), B);
        v(ARR(bd, Bslidework), B);
        v(ARR(bd, BslideSolution), B);
    }
    if (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) v(ARR(f, Bpressure), B);
    v(ARR(bd, BSedDistrib), z.layers, z.sizes, B);
    v(ARR(sd, BpotentialConc), z.sizes, B);
    v(ARR(sd, Bdeposit), z.sizes, B);
    v(ARR(sd, Bpickup), z.sizes, B);
    if (p.NoExtraBedFields > 0) v(ARR(wq, Bcomponent), z.bedPools, B);
    if (p.NoBedLayers > 2 || p.TransientSediment == 3) v(ARR(bd, BnoLayers), B);
    if (p.TransientSediment == 3) v(ARR(bd, BmoveSize), z.sizes, B);
    if (p.FreeSurfaceOption == 50 || p.SurfaceStorageOff > 0) v(ARR(f, Bsurflevel), B);
    if (p.FreeSurfaceOption == 50) v(ARR(f, Bwork), B);
    if (p.GroundwaterMode > 0) v(ARR(bd, Bgroundwater), B);
    if (p.BedParamPerCell > 0) {
        v(ARR(bd, BshieldsUp), B);
        v(ARR(bd, BshieldsDown), B);
        v(ARR(bd, BslopeLimiter), B);
        v(ARR(bd, BsandslideSlope), B);
    }
    if (p.OptionF277 > 0) v(ARR(bd, BchangeDefect), B);
    if (p.CriticalLevelFlag > 0) v(ARR(f, Bcritlevel), B);
    if (p.WetAreaOption > 0) v(ARR(f, Bwetlevel), B);
    if (p.WetFillPasses > 0) v(ARR(g, Bconnected), B);
    if (p.WetAreaOption > 0) v(ARR(f, Bwetmark), B);
    if (p.BedConcVariant == 3) {
        v(ARR(sd, BElapsedTime), B);
        v(ARR(sd, BCornerMean), B);
    }
    if (p.VegetationOption > 0) {
        v(ARR(bd, Bveg), B, z.vegTimes, z.vegValues, z.vegLevels);
        v(ARR(bd, VegTime), Range{0, z.vegTimes.hi + 1});
    }
#undef ARR
}

// First pass: the bytes that the call will allocate, and the first array whose index ranges do
// not fit the program's 32-bit numbers or whose size does not fit an address.
struct Planner {
    double bytes = 0.0;
    std::size_t exactBytes = 0;
    const char* badArray = nullptr;

    template <class A, class... R>
    void operator()(const char* name, A& a, R... ranges) {
        if (badArray || a.allocated()) return;
        std::size_t elements = 1;
        bool ok = true;
        for (const Range& r : {ranges...}) {
            if (r.lo < INT_MIN || r.hi > INT_MAX || r.hi < r.lo) {
                ok = false;
                break;
            }
            if (__builtin_mul_overflow(elements, static_cast<std::size_t>(r.hi - r.lo + 1), &elements)) {
                ok = false;
                break;
            }
        }
        std::size_t blockBytes = 0;
        if (ok && (__builtin_mul_overflow(elements, sizeof(ElementOf<A>), &blockBytes) ||
                   blockBytes > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) ||
                   __builtin_add_overflow(exactBytes, blockBytes, &exactBytes)))
            ok = false;
        if (!ok) {
            badArray = name;
            return;
        }
        bytes += static_cast<double>(blockBytes);
    }
};

// Second pass: makes the arrays, zero-filled, and counts their bytes. On the first block that
// cannot be allocated it stops making arrays and records how the failure is reported.
struct Maker {
    Model& m;
    double count = 0.0;
    bool failed = false;
    bool failedInTable = false;  // a block of a multi-index array failed
    Array1<double>* madeBwetlevel = nullptr;
    Array3<double>* madeBSedDistrib = nullptr;

    template <class T>
    void operator()(const char*, Array1<T>& a, Range r) {
        if (failed || a.allocated()) return;
        if (!a.allocate(r.lo, r.hi)) return fail(false);
        made(a);
    }
    template <class T>
    void operator()(const char*, Array2<T>& a, Range r1, Range r2) {
        if (failed || a.allocated()) return;
        if (!a.allocate(r1.lo, r1.hi, r2.lo, r2.hi)) return fail(true);
        made(a);
    }
    template <class T>
    void operator()(const char*, Array3<T>& a, Range r1, Range r2, Range r3) {
        if (failed || a.allocated()) return;
        if (!a.allocate(r1.lo, r1.hi, r2.lo, r2.hi, r3.lo, r3.hi)) return fail(true);
        made(a);
    }
    template <class T>
    void operator()(const char*, Array4<T>& a, Range r1, Range r2, Range r3, Range r4) {
        if (failed || a.allocated()) return;
        if (!a.allocate(r1.lo, r1.hi, r2.lo, r2.hi, r3.lo, r3.hi, r4.lo, r4.hi)) return fail(true);
        made(a);
    }

    void fail(bool inTable) {
        failed = true;
        failedInTable = inTable;
    }
    template <class A>
    void made(A& a) {
        count += static_cast<double>(a.bytes());
        if constexpr (std::is_same_v<A, Array1<double>>) {
            if (&a == &m.flow.Bwetlevel) madeBwetlevel = &a;
        }
        if constexpr (std::is_same_v<A, Array3<double>>) {
            if (&a == &m.bed.BSedDistrib) madeBSedDistrib = &a;
        }
    }
};

// Grain-size fractions of the two upper bed layers: those of distribution 0 of the N data sets,
// or the whole bed of size 1 without them. Layer thicknesses and deeper layers stay 0.
void setInitialBedFractions(const Parameters& p, Array3<double>& d) {
    const long lastBedCell = d.hi3();
    const long lastLayer = std::min<long>(1, d.hi1());
    const long lastSize = std::min<long>(d.hi2(), kNFractionColumns - 1);
    for (long b = 1; b <= lastBedCell; ++b)
        for (long l = 0; l <= lastLayer; ++l) {
            if (p.NoNDataSets > 0) {
                for (long s = 1; s <= lastSize; ++s) d(l, s, b) = p.NFraction[0][static_cast<std::size_t>(s)];
            } else if (lastSize >= 1) {
                d(l, 1, b) = 1.0;
            }
        }
}

// The memory of the computer in bytes (main memory and swap space); infinite when unknown.
double computerMemoryBytes() {
#if defined(__linux__)
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        return (static_cast<double>(info.totalram) + static_cast<double>(info.totalswap)) * info.mem_unit;
#elif defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<double>(pages) * static_cast<double>(pageSize);
#endif
    return std::numeric_limits<double>::infinity();
}

// Keeps "boogie" open for the call and closes it on every way out.
class OpenLog {
public:
    explicit OpenLog(Model& m) : m_(m) {}
    ~OpenLog() { m_.run.log.close(); }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

private:
    Model& m_;
};

}  // namespace

double InitializeArrays(Model& m) {
    if (!m.run.log.openAppend(m.run.file("boogie"))) {
        setStatus(m, "cannot open file 'boogie' ");
        endProcess(m, -3);
    }
    OpenLog open(m);
    setStatus(m, "Initializing arrays");

    // An earlier call failed part-way: the arrays it made stay, and no second attempt is made.
    if (m.grid.Csurfe.allocated()) endProcess(m, -1);

    try {
        const ArraySizes sizes = sizesOf(m.par);

        // Refuse sizes that the program cannot count or that no computer could hold, before a
        // single block is made: a capacity far beyond the memory would otherwise be committed
        // page by page until the system stops the process.
        Planner plan;
        forEachModelArray(m, sizes, plan);
        if (plan.badArray) {
            logf(m, "Array %s can not be allocated: its size from the control file is out of range\n",
                 plan.badArray);
            return -1.0;
        }
        const double memory = computerMemoryBytes();
        if (plan.bytes > memory) {
            logf(m, "The arrays need %.2lf Mbytes, more than the %.2lf Mbytes of memory on this computer\n",
                 plan.bytes * 1e-6, memory * 1e-6);
            return -1.0;
        }

        Maker make{m};
        forEachModelArray(m, sizes, make);
        if (make.failed) {
            if (make.failedInTable) logf(m, "Allocated %lf Mbyte when out of memory\n", make.count * 1e-6);
            return -1.0;
        }

        if (make.madeBSedDistrib) setInitialBedFractions(m.par, *make.madeBSedDistrib);
        if (make.madeBwetlevel) {
            Array1<double>& w = *make.madeBwetlevel;
            for (long b = 1; b <= w.hi(); ++b) w[b] = -1000.0;
        }

        logf(m, "Have allocated %12.2lf Mbytes unstructured arrays\n\n", make.count * 1e-6);
        setStatus(m, "Unstructured arrays o.k     ");
        return make.count;
    } catch (const std::bad_alloc&) {
        return -1.0;
    }
}

}  // namespace vemto
