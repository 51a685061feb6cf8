// The model arrays: which arrays the data sets make, with which index ranges, their initial
// values, the memory count and every way the allocation can fail.
#include "runcontrol/model_arrays.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program/initial_run.h"
#include "support/allocation_limit.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::AllocationLimit;
using test::ScratchDir;

// Index ranges of an array, outermost first (lo, hi per index); empty when not allocated.
using Shape = std::vector<long>;

// Each overload turns an array's index ranges into one flat Shape, outermost index first, so a
// single EXPECT_EQ compares every bound at once. An array that was never allocated gives the empty
// Shape, which equals kNone.
template <class T>
Shape shape(const Array1<T>& a) {
    return a.allocated() ? Shape{a.lo(), a.hi()} : Shape{};
}
template <class T>
Shape shape(const Array2<T>& a) {
    // For Array2 the order is lo1, hi1, lo2, hi2, so {0, 1, 0, 99} reads as rows 0..1 of cells
    // 0..99.
    return a.allocated() ? Shape{a.lo1(), a.hi1(), a.lo2(), a.hi2()} : Shape{};
}
template <class T>
Shape shape(const Array3<T>& a) {
    return a.allocated() ? Shape{a.lo1(), a.hi1(), a.lo2(), a.hi2(), a.lo3(), a.hi3()} : Shape{};
}
template <class T>
Shape shape(const Array4<T>& a) {
    // An unallocated Array4 returns before any bound is read, with the same empty result the other
    // overloads give.
    if (!a.allocated()) return {};
    return {a.lo1(), a.hi1(), a.lo2(), a.hi2(), a.lo3(), a.hi3(), a.lo4(), a.hi4()};
}

// A small model: 100 cells, 200 surfaces, 150 points, 5 nested items, 3 connecting surfaces, a
// structured grid of 6 x 5 lines with 4 levels. Cells 0..99, grid points i 0..7, j 0..6, levels
// 0..5, water columns 0..71 (9 x 8). The surface and point arrays are one whole cell longer than
// the capacity (six surfaces, eight points), so that a builder that stops at the capacity never
// writes past them: surfaces 0..204, points 0..156.
void smallModel(Parameters& p) {
    // The cell capacity sets every per-cell array to 0..99, the range kCells stands for.
    p.MaxCeller = 100;
    // The surface arrays end at the capacity plus 4, so 200 gives 0..204. The default surface
    // arrays end at 80004 by the same offset.
    p.MaxFlater = 200;
    // Likewise the point arrays end at the capacity plus 6, so 150 gives 0..156, and the default
    // gives 50006.
    p.MaxPoints = 150;
    // Five nested items give the Nest arrays the first range 0..4, and three connecting surfaces
    // give ConnectSurfaces the first range 0..2.
    p.MaxNestItems = 5;
    p.MaxConnectSurfaces = 3;
    // Grid points run to the line count plus one in i and j (0..7, 0..6). Water columns number (6
    // + 3) x (5 + 3) = 72. The default grid, whose cell index runs 0..301, gives the 303 x 303
    // columns checked in DefaultSizesOfFAndG.
    p.NoGridLinesI = 6;
    p.NoGridLinesJ = 5;
    // Four levels give GridCellIndex the third range 0..5, one more than the level count.
    p.NoGridLinesK = 4;
}

// The empty Shape that shape() returns for an array that was not made.
const Shape kNone{};
const Shape kCells{0, 99};
// The 72 water columns of smallModel, (6 + 3) x (5 + 3).
const Shape kColumns{0, 71};

// One expected result: the member path as text for the failure message, a getter that reads that
// array from a model, and the Shape it must have.
struct Expect {
    const char* array;
    std::function<Shape(const Model&)> get;
    Shape shape;
};
// Expands to the first two fields of an Expect. So {A(grid.Csurfe), kCells} becomes the text
// "grid.Csurfe", a lambda returning shape(m.grid.Csurfe), and kCells. The member path is written
// once and serves both the message and the lookup.
#define A(expr) #expr, [](const Model& m) { return shape(m.expr); }

// A case starts from smallModel, lets set change any parameters, and checks only the arrays it
// lists. Arrays it does not name may have any shape.
struct ArrayCase {
    const char* name;
    std::function<void(Parameters&)> set;
    std::vector<Expect> expect;
};

// Gives each test its own scratch directory and model, so the log file "boogie" that
// InitializeArrays writes lands in that directory.
class ModelArraysTest : public ::testing::Test {
protected:
    // dir is declared before m, so it is constructed first and its path exists when SetUp points
    // the model at it.
    void SetUp() override { m.run.dir = dir.path(); }

    ScratchDir dir;
    Model m;
};

// Each case allocates a fresh model and compares the listed index ranges. An entry with kNone
// checks that the setting leaves that array unmade.
TEST(ModelArrays, WhichArraysTheDataSetsMakeAndTheirIndexRanges) {
    const std::vector<ArrayCase> cases = {
        {"steady run, one sediment size, defaults",
         [](Parameters&) {},
         {{A(grid.Csurfe), kCells},
          {A(grid.Cpoint8), kCells},
          {A(grid.Ci_level), kCells},
          {A(grid.CnestLink), kCells},
          {A(grid.CnestPartner), kCells},
          {A(bc.Cgroup), kCells},
          {A(grid.Czcenter), kCells},
          {A(grid.Cvolume), kCells},
          {A(flow.Cu), kCells},
          {A(flow.Cepsilon), kCells},
          {A(eq.CinvAp), kCells},
          {A(eq.CfStorage), kCells},
          {A(eq.ColdStorage), kCells},
          {A(eq.Cap), kCells},
          {A(eq.Csource), kCells},
          {A(flow.Cu_res), kCells},
          {A(grid.Ckdist_old), kCells},
          {A(grid.Czcenter_old), kNone},
          {A(grid.Cbedcell), kCells},
          {A(grid.Fcell1), {0, 204}},
          {A(grid.Fflagflow), {0, 204}},
          {A(flow.Fflux), {0, 204}},
          {A(grid.FdistZ), {0, 204}},
          {A(grid.Px), {0, 156}},
          {A(grid.PointJ), {0, 156}},
          {A(sed.Cconc), {0, 1, 0, 99}},
          {A(eq.CatSize), kNone},
          {A(eq.CapSize), kNone},
          {A(eq.Csources), kNone},
          {A(eq.CinvApCoupled), kNone},
          {A(eq.Caee), kNone},
          {A(grid.CsplitCountE), kNone},
          {A(grid.CsplitFirstE), kNone},
          {A(eq.CsplitCaE), kNone},
          {A(grid.CcelleBed), kNone},
          {A(flow.Cporosity), kNone},
          {A(bed.CslideState), kNone},
          {A(flow.Cstress), kNone},
          {A(flow.SweState), kNone},
          {A(flow.SweFaceA), kNone},
          {A(wq.Ccomponent), kNone},
          {A(eq.CinvApSwap), kNone},
          {A(flow.CuFlux), kNone},
          // None of the old time levels and none of the time-series tables in a steady run.
          {A(flow.CuOld), kNone},
          {A(flow.CepsOld), kNone},
          {A(eq.CinvAp_old), kNone},
          {A(flow.CuOld2), kNone},
          {A(sed.Cconc_old), kNone},
          {A(bc.TimeiTime), kNone},
          {A(bc.TimeiFlow), kNone},
          {A(grid.NestEntryCell), {0, 4, 0, 3}},
          {A(grid.NestItemCell), {0, 4}},
          {A(grid.NestItemBlock), {0, 4}},
          {A(grid.NestEntryXyz), {0, 4, 0, 3, 0, 2}},
          {A(grid.NestEntryWeight), {0, 4, 0, 3}},
          {A(grid.NestItemValue), {0, 4}},
          {A(grid.CmgCell), kNone},
          {A(grid.ConnectSurfaces), {0, 2, 0, 1}},
          {A(grid.GridNoCells), {0, 7, 0, 6}},
          {A(grid.GridSteep), {0, 7, 0, 6}},
          {A(grid.GridCellIndex), {0, 7, 0, 6, 0, 5}},
          {A(grid.GridPointIndex), kNone},
          {A(grid.GridArm9A), kNone},
          {A(eq.BlockCorrWork1), {0, 7}},
          {A(eq.TdmaP), kNone},
          {A(grid.Bcellb), kColumns},
          {A(grid.Bi), kColumns},
          {A(grid.Barea), kColumns},
          {A(bed.Broughness), kColumns},
          {A(flow.Bfroude), kColumns},
          {A(bed.BSedDistrib), {0, 2, 0, 1, 0, 71}},
          {A(sed.BpotentialConc), {0, 1, 0, 71}},
          {A(sed.Bpickup), {0, 1, 0, 71}},
          {A(grid.Bparent), kNone},
          {A(bed.Blevel), kNone},
          {A(bed.BnoLayers), kNone},
          {A(bed.BmoveSize), kNone},
          {A(flow.Bwetlevel), kNone},
          {A(bed.Bveg), kNone},
          {A(bed.VegTime), kNone}}},
        {"transient run with second-order time steps, F 81 50 and two components",
         [](Parameters& p) {
             // A non-zero time step makes the run transient. That adds the old-time cell arrays
             // and the time-series tables.
             p.TimeStep = 1.0;
             // Second-order time adds the second old level, CuOld2 and CwOld2.
             p.SecondOrderTime = 1;
             // The time-series tables run 0..50, one row more than this length. Without it they
             // run 0..200, as EveryOtherArrayStartsAtZero reads.
             p.TimeiLength = 50;
             // Two components give Ccomponent and CcomponentOld rows 0..1.
             p.NoComponents = 2;
         },
         {{A(flow.CuOld), kCells},
          {A(flow.CvOld), kCells},
          {A(flow.CwOld), kCells},
          {A(flow.CpresOld), kCells},
          {A(flow.CkOld), kCells},
          {A(flow.CepsOld), kCells},
          {A(eq.CinvAp_old), kCells},
          {A(flow.CuOld2), kCells},
          {A(flow.CwOld2), kCells},
          {A(sed.Cconc_old), {0, 1, 0, 99}},
          {A(wq.Ccomponent), {0, 1, 0, 99}},
          {A(wq.CcomponentOld), {0, 1, 0, 99}},
          {A(bc.TimeiTime), {0, 50}},
          {A(bc.TimeiStepLength), {0, 50}},
          {A(bc.TimeiLevel2), {0, 50}},
          {A(bc.TimeiLevel), {0, 50}},
          {A(bc.TimeiConc), {0, 50, 0, 19}},
          {A(bc.TimeiWind), {0, 50, 0, 2}},
          {A(bc.TimeiWqValue2), {0, 50}},
          {A(bc.TimeiWqValue1), {0, 50}},
          {A(bc.TimeiFlow), {0, 50, 0, 9}}}},
        {"a time step of exactly 1e-8 is steady; components without old values",
         [](Parameters& p) {
             // The time step of 1e-8 itself counts as steady, so the boundary belongs to the
             // steady side, and SecondOrderTime then adds nothing.
             p.TimeStep = 1e-8;
             p.SecondOrderTime = 1;
             // One component still gets Ccomponent, with row 0 only, but no old values because the
             // run is steady.
             p.NoComponents = 1;
         },
         {{A(flow.CuOld), kNone},
          {A(flow.CuOld2), kNone},
          {A(wq.Ccomponent), {0, 0, 0, 99}},
          {A(wq.CcomponentOld), kNone},
          {A(bc.TimeiTime), kNone}}},
        {"six sediment sizes with the fast driver",
         [](Parameters& p) {
             // Six sizes give the per-size tables rows 0..6, one more than the size count, while
             // the coupled arrays stay at rows 0..4.
             p.NoSizes = 6;
             p.FastSolverFlag = 1;
         },
         {{A(eq.CatSize), {0, 6, 0, 99}},
          {A(eq.CabSize), {0, 6, 0, 99}},
          {A(eq.CapSize), {0, 6, 0, 99}},
          {A(eq.Csources), {0, 6, 0, 99}},
          {A(eq.CinvApCoupled), {0, 4, 0, 99}},
          {A(eq.CfCoupled), {0, 4, 0, 99}},
          {A(sed.Cconc), {0, 6, 0, 99}},
          {A(bed.BSedDistrib), {0, 2, 0, 6, 0, 71}},
          {A(sed.Bdeposit), {0, 6, 0, 71}}}},
        {"one sediment size with the fast driver: five source rows",
         [](Parameters& p) { p.FastSolverFlag = 1; },
         {{A(eq.Csources), {0, 4, 0, 99}}, {A(eq.CatSize), kNone}, {A(eq.CinvApCoupled), {0, 4, 0, 99}}}},
        {"three sizes with the fast driver: five source rows hold the three sizes",
         [](Parameters& p) {
             // Three sizes alone would give rows 0..3, but under the fast driver Csources keeps
             // its five rows 0..4. CatSize follows the size count.
             p.NoSizes = 3;
             p.FastSolverFlag = 1;
         },
         {{A(eq.Csources), {0, 4, 0, 99}}, {A(eq.CatSize), {0, 3, 0, 99}}}},
        {"two sizes without the fast driver",
         [](Parameters& p) { p.NoSizes = 2; },
         {{A(eq.Csources), {0, 2, 0, 99}}, {A(eq.CapSize), {0, 2, 0, 99}}, {A(eq.CfCoupled), kNone}}},
        {"no sediment size",
         [](Parameters& p) { p.NoSizes = 0; },
         {{A(sed.Cconc), {0, 0, 0, 99}}, {A(bed.BSedDistrib), {0, 2, 0, 0, 0, 71}}, {A(eq.Csources), kNone}}},
        {"transient sediment (F 37 3) with three bed layers",
         [](Parameters& p) {
             // Transient sediment makes CatSize and Csources appear even with the default sizes,
             // and adds the per-column bed level arrays.
             p.TransientSediment = 3;
             // Three bed layers give BSedDistrib and BsolidFraction the first range 0..3, where
             // the default gives 0..2.
             p.NoBedLayers = 3;
         },
         {{A(eq.CatSize), {0, 1, 0, 99}},
          {A(eq.Csources), {0, 1, 0, 99}},
          {A(bed.Blevel), kColumns},
          {A(bed.BsolidFraction), {0, 3, 0, 71}},
          {A(bed.BnoLayers), kColumns},
          {A(bed.BmoveSize), {0, 1, 0, 71}},
          {A(bed.BSedDistrib), {0, 3, 0, 1, 0, 71}}}},
        {"smallest nested-item and connection capacities",
         [](Parameters& p) {
             // Two is the smallest capacity tested. The Nest and ConnectSurfaces arrays then run
             // 0..1, while the per-cell nest links keep kCells.
             p.MaxNestItems = 2;
             p.MaxConnectSurfaces = 2;
         },
         {{A(grid.CnestLink), kCells},
          {A(grid.NestEntryCell), {0, 1, 0, 3}},
          {A(grid.NestEntryXyz), {0, 1, 0, 3, 0, 2}},
          {A(grid.ConnectSurfaces), {0, 1, 0, 1}}}},
        {"split faces with the second-order scheme for equation 1",
         [](Parameters& p) {
             // With split faces each cell gets four split entries, the second range 0..3. The
             // second-order scheme for equation 1 adds the split source arrays and the extended
             // coefficients Caee and Cabb.
             p.SplitFaceFlag = 1;
             p.EqScheme[1] = 1;
         },
         {{A(grid.CsplitCountE), kCells},
          {A(grid.CsplitCountN), kCells},
          {A(grid.CsplitFirstW), {0, 99, 0, 3}},
          {A(grid.CsplitFirstS), {0, 99, 0, 3}},
          {A(eq.CsplitCaE), {0, 99, 0, 3}},
          {A(eq.CsplitCaN), {0, 99, 0, 3}},
          {A(eq.CsplitSouW), {0, 99, 0, 3}},
          {A(eq.CsplitSouS), {0, 99, 0, 3}},
          {A(eq.Caee), kCells},
          {A(eq.Cabb), kCells}}},
        {"split faces with first-order schemes",
         [](Parameters& p) { p.SplitFaceFlag = 1; },
         {{A(eq.CsplitCaW), {0, 99, 0, 3}}, {A(eq.CsplitSouE), kNone}, {A(eq.Caee), kNone}}},
        {"second order for equation 1 without split faces",
         [](Parameters& p) { p.EqScheme[1] = 1; },
         {{A(eq.Caee), kCells}, {A(eq.Catt), kCells}, {A(eq.CsplitSouE), kNone}, {A(eq.CsplitCaE), kNone}}},
        {"second order for equation 2 alone still gets its coefficients",
         [](Parameters& p) { p.EqScheme[2] = 1; },
         {{A(eq.Cann), kCells}}},
        {"second order for the components (F 63)",
         [](Parameters& p) { p.SecondOrderComponents = 1; },
         {{A(eq.Cass), kCells}}},
        {"free-surface option 10", [](Parameters& p) { p.FreeSurfaceOption = 10; }, {{A(eq.Caww), kCells}}},
        {"free-surface option 11", [](Parameters& p) { p.FreeSurfaceOption = 11; }, {{A(eq.Caww), kNone}}},
        {"multigrid (F 168 20): more levels in the cell index than grid levels",
         [](Parameters& p) { p.MultigridOn = 20; },
         {{A(grid.GridCellIndex), {0, 7, 0, 6, 0, 21}}, {A(grid.CmgCell), {0, 99, 0, 4}}}},
        {"multigrid (F 168 1): as many levels as the block sides need",
         [](Parameters& p) {
             p.MultigridOn = 1;
             p.NoGridLinesI = 30;
             p.NoGridLinesJ = 10;
         },
         // int(ln(32)) + 3 = 6 levels, above the 4 grid levels
         {{A(grid.GridCellIndex), {0, 31, 0, 11, 0, 7}}, {A(grid.CmgCell), {0, 99, 0, 4}}}},
        {"coarse column levels 2: two integers per cell",
         [](Parameters& p) { p.NoLevels = 2; },
         {{A(grid.CmgCell), {0, 99, 0, 1}}, {A(grid.GridCellIndex), {0, 7, 0, 6, 0, 5}}}},
        {"coarse column levels 3: five integers per cell",
         [](Parameters& p) { p.NoLevels = 3; },
         {{A(grid.CmgCell), {0, 99, 0, 4}}}},
        {"coarse column levels 2 with multigrid: five integers per cell",
         [](Parameters& p) {
             // With multigrid, coarse column levels 2 get five integers per cell instead of two,
             // the same as levels 3.
             p.NoLevels = 2;
             p.MultigridOn = 1;
         },
         {{A(grid.CmgCell), {0, 99, 0, 4}}}},
        {"coarse column levels above the grid levels",
         [](Parameters& p) { p.NoLevels = 7; },
         {{A(grid.GridCellIndex), {0, 7, 0, 6, 0, 8}}}},
        {"grid algorithm 14",
         [](Parameters& p) { p.GridAlgorithm = 14; },
         {{A(grid.GridPointIndex), {0, 7, 0, 6, 0, 5}}, {A(grid.GridArm9A), kNone}}},
        {"grid algorithm 15", [](Parameters& p) { p.GridAlgorithm = 15; },
         {{A(grid.GridPointIndex), {0, 7, 0, 6, 0, 5}}}},
        {"grid algorithm 9",
         [](Parameters& p) { p.GridAlgorithm = 9; },
         {{A(grid.GridArm9A), {0, 7, 0, 6}},
          {A(grid.GridArm9B), {0, 7, 0, 6}},
          {A(grid.GridArm9C), {0, 7, 0, 6}},
          {A(grid.GridPointIndex), kNone}}},
        {"old grid copy 0", [](Parameters& p) { p.OldGridCopy = 0; },
         {{A(grid.Czcenter_old), kCells}, {A(grid.Ckdist_old), kNone}}},
        {"old grid copy 1", [](Parameters& p) { p.OldGridCopy = 1; },
         {{A(grid.Czcenter_old), kNone}, {A(grid.Ckdist_old), kNone}}},
        {"block coupling 18",
         [](Parameters& p) { p.BlockCoupling = 18; },
         {{A(grid.Bparent), kColumns}, {A(eq.TdmaP), kCells}, {A(eq.TdmaQ), kCells}}},
        {"block coupling 1", [](Parameters& p) { p.BlockCoupling = 1; },
         {{A(grid.Bparent), kColumns}, {A(eq.TdmaP), kNone}}},
        {"column solves (F 186)", [](Parameters& p) { p.EpsColumnTDMA = 1; }, {{A(eq.TdmaQ), kCells}}},
        {"surface multigrid option 2", [](Parameters& p) { p.SurfMultigridOption = 2; },
         {{A(eq.TdmaP), kCells}}},
        {"pressure-gradient type 20", [](Parameters& p) { p.PressureGradType = 20; },
         {{A(grid.CcelleBed), kCells}, {A(grid.CcellnBed), kCells}}},
        {"momentum path 1", [](Parameters& p) { p.MomentumPath = 1; },
         {{A(eq.CinvApSwap), kCells}, {A(flow.CuFlux), kNone}}},
        {"momentum path 2", [](Parameters& p) { p.MomentumPath = 2; },
         {{A(eq.CinvApSwap), kCells}, {A(flow.CvFlux), kCells}, {A(flow.CwFlux), kCells}}},
        {"no residuals per cell", [](Parameters& p) { p.CellResidualFlag = 0; },
         {{A(flow.Cu_res), kNone}, {A(flow.Cepsilon_res), kNone}}},
        {"elastic stresses",
         [](Parameters& p) { p.ElasticStressFlag = 1; },
         {{A(flow.Cstress), {0, 12, 0, 99}},
          {A(bed.CslideState), kCells},
          {A(bed.CslideRatio), kCells},
          {A(bed.BslideSolution), kColumns},
          {A(bed.Blevel), kNone}}},
        {"slides",
         [](Parameters& p) { p.SlideSwitch = 1; },
         {{A(bed.CslideState), kCells},
          {A(bed.BslideLevel), kColumns},
          {A(bed.Blevel), kColumns},
          {A(bed.BsolidFraction), {0, 2, 0, 71}},
          {A(flow.Cstress), kNone}}},
        {"bed-change variant 2", [](Parameters& p) { p.BedChangeVariant = 2; }, {{A(bed.Blevel), kColumns}}},
        {"shallow-water equations",
         [](Parameters& p) { p.ShallowWater2D = 1; },
         {{A(flow.SweState), {0, 2, 0, 99}},
          {A(flow.SweFluxX), {0, 2, 0, 99}},
          {A(flow.SweFluxY), {0, 2, 0, 99}},
          {A(flow.SweFaceA), {0, 3, 0, 204}},
          {A(flow.SweFaceB), {0, 3, 0, 204}}}},
        {"vegetation with its file of 4 time steps, 2 values and 3 levels (F 201 2 3 4)",
         [](Parameters& p) {
             // Bveg runs over columns 0..71, data sets 0..3, variables 0..2 (one more than
             // NoVegVariables) and levels 0..2. VegTime holds one entry more than there are data
             // sets, 0..4.
             p.VegetationOption = 1;
             p.NoVegVariables = 2;
             p.NoVegLevels = 3;
             p.NoVegDataSets = 4;
         },
         {{A(flow.Cporosity), kCells}, {A(bed.Bveg), {0, 71, 0, 3, 0, 2, 0, 2}}, {A(bed.VegTime), {0, 4}}}},
        {"bed options per water column",
         [](Parameters& p) {
             // All these flags are set together, so the case checks that each per-column array
             // appears, not which flag makes which. Bwork is made by the surface method of the
             // next case, not here.
             p.InterpOption339 = 1;
             p.CohesionOption = 1;
             p.SurfPressureOption = 7;
             p.NoExtraBedFields = 2;
             p.GroundwaterMode = 1;
             p.BedParamPerCell = 1;
             p.OptionF277 = 1;
             p.CriticalLevelFlag = 1;
             p.WetAreaOption = 1;
             p.WetFillPasses = 1;
             p.BedConcVariant = 3;
             p.SurfaceStorageOff = 1;
         },
         {{A(grid.BinterpMark), kColumns},
          {A(bed.Bcohesion), {0, 2, 0, 71}},
          {A(flow.Bpressure), kColumns},
          {A(wq.Bcomponent), {0, 1, 0, 71}},
          {A(bed.Bgroundwater), kColumns},
          {A(bed.BshieldsUp), kColumns},
          {A(bed.BshieldsDown), kColumns},
          {A(bed.BslopeLimiter), kColumns},
          {A(bed.BsandslideSlope), kColumns},
          {A(bed.BchangeDefect), kColumns},
          {A(flow.Bcritlevel), kColumns},
          {A(flow.Bwetlevel), kColumns},
          {A(grid.Bconnected), kColumns},
          {A(flow.Bwetmark), kColumns},
          {A(sed.BElapsedTime), kColumns},
          {A(sed.BCornerMean), kColumns},
          {A(flow.Bsurflevel), kColumns},
          {A(flow.Bwork), kNone}}},
        {"depth-integrated surface method (F 36 50)",
         [](Parameters& p) { p.FreeSurfaceOption = 50; },
         {{A(flow.Bsurflevel), kColumns}, {A(flow.Bwork), kColumns}, {A(flow.Bpressure), kNone}}},
    };
    // A fresh directory and model per case are needed because a second InitializeArrays on one
    // model ends the process, and arrays already made would be kept as they are.
    for (const ArrayCase& c : cases) {
        ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        smallModel(m.par);
        c.set(m.par);
        // Stops the whole test at the first case whose allocation fails, naming that case, since
        // its shapes would then say nothing.
        ASSERT_GT(InitializeArrays(m), 0.0) << c.name;
        // Each mismatch names both the case and the array path that the A macro turned into text.
        for (const Expect& e : c.expect) EXPECT_EQ(e.get(m), e.shape) << c.name << ": " << e.array;
    }
}

// Without smallModel the default capacities give cells 0..49999, surfaces to 80004, points to
// 50006 and 303 x 303 water columns.
TEST(ModelArrays, DefaultSizesOfFAndG) {
    ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    ASSERT_GT(InitializeArrays(m), 0.0);
    EXPECT_EQ(shape(m.grid.Csurfe), (Shape{0, 49999}));
    EXPECT_EQ(shape(m.flow.Cu), (Shape{0, 49999}));
    EXPECT_EQ(shape(m.grid.Fcell1), (Shape{0, 80004}));
    EXPECT_EQ(shape(m.grid.Px), (Shape{0, 50006}));
    EXPECT_EQ(shape(m.grid.Bcellb), (Shape{0, 303 * 303 - 1}));
    EXPECT_EQ(shape(m.bed.BSedDistrib), (Shape{0, 2, 0, 1, 0, 303 * 303 - 1}));
    EXPECT_EQ(shape(m.grid.GridCellIndex), (Shape{0, 301, 0, 301, 0, 12}));
    EXPECT_EQ(shape(m.grid.NestEntryXyz), (Shape{0, 9999, 0, 3, 0, 2}));
    EXPECT_EQ(shape(m.grid.ConnectSurfaces), (Shape{0, 999, 0, 1}));
    // Cf and Cold are pointers that start out aimed at their storage members in the same model.
    EXPECT_EQ(m.eq.Cf, &m.eq.CfStorage);
    EXPECT_EQ(m.eq.Cold, &m.eq.ColdStorage);
    // The status text is compared exactly, trailing blanks included.
    EXPECT_EQ(m.run.StatusText.get(), "Unstructured arrays o.k     ");
}

// The vegetation table is one block of level rows: row (b, t, v) begins
// ((b x n_t + t) x (n_v + 1) + v) x n_l elements into it.
TEST_F(ModelArraysTest, VegetationTableIsOneBlockOfLevelRows) {
    smallModel(m.par);
    m.par.VegetationOption = 1;
    m.par.NoVegVariables = 2;     // n_v
    m.par.NoVegLevels = 3;    // n_l
    m.par.NoVegDataSets = 4;  // n_t
    ASSERT_GT(InitializeArrays(m), 0.0);
    Array4<double>& veg = m.bed.Bveg;
    // Covers the first, second and last water column, every data set, all three variable rows
    // (0..n_v) and every level. For (71, 3, 2, 2) the offset is ((71 x 4 + 3) x 3 + 2) x 3 + 2 =
    // 2591, the last of the 72 x 4 x 3 x 3 = 2592 elements. Since every element matches the
    // formula, the table is one contiguous block.
    for (long b : {0L, 1L, 71L})
        for (long t = 0; t < 4; ++t)
            for (long v = 0; v <= 2; ++v)
                for (long l = 0; l < 3; ++l)
                    ASSERT_EQ(&veg(b, t, v, l) - veg.data(), ((b * 4 + t) * 3 + v) * 3 + l);
}

TEST_F(ModelArraysTest, BedFractionsStartAsOneSizeWithoutNDataSets) {
    smallModel(m.par);
    ASSERT_GT(InitializeArrays(m), 0.0);
    const Array3<double>& d = m.bed.BSedDistrib;
    for (long l = 0; l <= 2; ++l)
        for (long s = 0; s <= 1; ++s)
            for (long b = 0; b <= 71; ++b) {
                // With the default sizes and three layers, (0, 1, 5) is 1.0, while (2, 1, 5), (0,
                // 0, 5) and (0, 1, 0) are 0.0.
                const double expected = (s == 1 && l <= 1 && b >= 1) ? 1.0 : 0.0;
                ASSERT_EQ(d(l, s, b), expected) << l << " " << s << " " << b;
            }
}

// The first N data set gives the fractions of sizes 1..3 to layers 0 and 1 of every column from 1.
// Layers 2 and 3 and column 0 stay at zero.
TEST_F(ModelArraysTest, BedFractionsOfTheTwoUpperLayersComeFromTheNDataSets) {
    smallModel(m.par);
    m.par.NoSizes = 3;
    m.par.NoBedLayers = 3;
    m.par.NoNDataSets = 2;
    // Clears the whole first row, so its element 0, size 0, is zero as upper[0] expects.
    m.par.NFraction[0] = {};
    m.par.NFraction[0][1] = 0.2;
    m.par.NFraction[0][2] = 0.5;
    m.par.NFraction[0][3] = 0.3;
    // Only NFraction[0] is read, so this 0.9 must not appear anywhere in the table.
    m.par.NFraction[1][1] = 0.9;  // another distribution: not used here
    ASSERT_GT(InitializeArrays(m), 0.0);
    const Array3<double>& d = m.bed.BSedDistrib;
    const double upper[4] = {0.0, 0.2, 0.5, 0.3};
    for (long l = 0; l <= 3; ++l)
        for (long s = 0; s <= 3; ++s)
            for (long b = 0; b <= 71; ++b) {
                const double expected = (l <= 1 && b >= 1) ? upper[s] : 0.0;
                ASSERT_EQ(d(l, s, b), expected) << l << " " << s << " " << b;
            }
}

// With no sizes, the only size row, 0, is never written. The fraction of 1 that one size gets by
// default therefore does not appear.
TEST_F(ModelArraysTest, WithoutSedimentSizesNoFractionIsWritten) {
    smallModel(m.par);
    m.par.NoSizes = 0;
    ASSERT_GT(InitializeArrays(m), 0.0);
    for (long l = 0; l <= 2; ++l)
        for (long b = 0; b <= 71; ++b) ASSERT_EQ(m.bed.BSedDistrib(l, 0, b), 0.0);
}

// Element 0 stays 0 while columns 1..71 start at -1000, and Bwetmark is zero throughout.
TEST_F(ModelArraysTest, WetAreaLevelsStartDryExceptElementZero) {
    smallModel(m.par);
    m.par.WetAreaOption = 1;
    ASSERT_GT(InitializeArrays(m), 0.0);
    EXPECT_EQ(m.flow.Bwetlevel[0], 0.0);
    for (long b = 1; b <= 71; ++b) ASSERT_EQ(m.flow.Bwetlevel[b], -1000.0) << b;
    for (long b = 0; b <= 71; ++b) ASSERT_EQ(m.flow.Bwetmark[b], 0.0) << b;
}

// TimeStep 1.0 makes CuOld and the time tables exist, and NoSizes 2 gives Csources rows 0..2, so
// every read below stays inside its array.
TEST_F(ModelArraysTest, EveryOtherArrayStartsAtZero) {
    smallModel(m.par);
    m.par.TimeStep = 1.0;
    m.par.NoSizes = 2;
    ASSERT_GT(InitializeArrays(m), 0.0);
    for (long c = 0; c <= 99; ++c) {
        ASSERT_EQ(m.grid.Csurfe[c], 0);
        ASSERT_EQ(m.flow.Cu[c], 0.0);
        ASSERT_EQ(m.flow.CuOld[c], 0.0);
        for (long s = 0; s <= 2; ++s) ASSERT_EQ(m.eq.Csources(s, c), 0.0);
    }
    // The tables have 201 rows by default, and column 9 is the last of TimeiFlow's ten.
    for (long t = 0; t <= 200; ++t) ASSERT_EQ(m.bc.TimeiFlow(t, 9), 0.0);
}

// The memory count of a call: the line in "boogie" shows the bytes returned, and the arrays that
// a transient run adds cost exactly their elements: seven old-time cell arrays, the second
// concentration field and the nine time-series tables of 201 rows.
TEST(ModelArrays, MemoryCountAndItsLine) {
    // Each call builds its own model, so both counts come from a first call.
    auto countFor = [](double timeStep, std::string* log) {
        ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        smallModel(m.par);
        m.par.TimeStep = timeStep;
        const double count = InitializeArrays(m);
        *log = dir.read("boogie");
        return count;
    };
    std::string steadyLog, transientLog;
    const double steady = countFor(0.0, &steadyLog);
    const double transient = countFor(1.0, &transientLog);
    // The count is in bytes. The line shows it times 1e-6 with two decimals in a field of width
    // 12.
    EXPECT_EQ(steadyLog, format("Have allocated %12.2lf Mbytes unstructured arrays\n\n", steady * 1e-6));
    EXPECT_EQ(transientLog, format("Have allocated %12.2lf Mbytes unstructured arrays\n\n", transient * 1e-6));
    // Seven old-time cell arrays of 100 doubles, plus Cconc_old with two rows of 100, make 900
    // doubles.
    const double perCell = 7 * 100 + 2 * 100;
    // The nine tables have 4 single-column tables, TimeiConc with 20 columns, TimeiWind 3, the two
    // water-quality values 2 and TimeiFlow 10. That is 39 per row, and times 201 rows gives 7839.
    const double timeTables = (4 + 20 + 3 + 2 + 10) * 201;
    // At 8 bytes a double, the difference is 8 x (900 + 7839) = 69912 bytes. CuOld2 and CwOld2 are
    // absent because SecondOrderTime is not set.
    EXPECT_EQ(transient - steady, 8 * (perCell + timeTables));
}

// Compares a model whose Cu was made beforehand with a fresh one that has the same parameters.
TEST_F(ModelArraysTest, ArraysThatAlreadyExistStayAsTheyAreAndAreNotCounted) {
    smallModel(m.par);
    Model fresh;
    ScratchDir freshDir;
    fresh.run.dir = freshDir.path();
    smallModel(fresh.par);
    const double all = InitializeArrays(fresh);

    // A five-element Cu with lower bound 1, unlike the 0..99 the call would make, so keeping it
    // shows in the shape.
    ASSERT_TRUE(m.flow.Cu.allocate(1, 5));
    m.flow.Cu.fill(7.0);
    const double count = InitializeArrays(m);
    // The count drops by exactly the 100 doubles of 8 bytes that Cu would have cost.
    EXPECT_EQ(count, all - 100 * 8);
    EXPECT_EQ(shape(m.flow.Cu), (Shape{1, 5}));
    // The filled value survives, so the array was neither reallocated nor zeroed.
    EXPECT_EQ(m.flow.Cu[3], 7.0);
}

// After a successful call, a second call ends with code -1 and adds nothing to the log.
TEST_F(ModelArraysTest, SecondCallAfterASuccessfulOneEndsTheProcess) {
    smallModel(m.par);
    ASSERT_GT(InitializeArrays(m), 0.0);
    const std::string log = dir.read("boogie");
    EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { InitializeArrays(mm); }), -1);
    EXPECT_EQ(dir.read("boogie"), log);
}

// Pointing the run at a directory that does not exist means "boogie" cannot be created. The call
// ends with -3 before any array is made.
TEST_F(ModelArraysTest, LogThatCannotBeOpenedEndsWithMinusThree) {
    smallModel(m.par);
    m.run.dir = dir.path() / "missing";
    EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { InitializeArrays(mm); }), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'boogie' ");
    EXPECT_FALSE(m.grid.Csurfe.allocated());
}

// Memory runs out in the first table of rows (Cconc, 2 x 100 doubles), after every plain cell
// array before it: 28 integer and 43 double arrays of 100 elements.
TEST_F(ModelArraysTest, OutOfMemoryInATableReportsTheMegabytesSoFar) {
    // Under this limit the plain cell arrays fit but Cconc does not, as the counts below show.
    smallModel(m.par);
    AllocationLimit limit(1000);
    const double result = InitializeArrays(m);
    limit.lift();
    EXPECT_EQ(result, -1.0);
    // 28 arrays of 100 four-byte integers and 43 of 100 eight-byte doubles: 11200 + 34400 = 45600
    // bytes, printed as 0.0456 Mbyte with %lf.
    EXPECT_EQ(dir.read("boogie"), format("Allocated %lf Mbyte when out of memory\n", (28 * 400 + 43 * 800) * 1e-6));
    // Csource, a plain cell array, was made, while Cconc and the later point array Px were not.
    EXPECT_TRUE(m.eq.Csource.allocated());
    EXPECT_FALSE(m.sed.Cconc.allocated());
    EXPECT_FALSE(m.grid.Px.allocated());
    // The status keeps "Initializing arrays" instead of the success text that DefaultSizesOfFAndG
    // reads.
    EXPECT_EQ(m.run.StatusText.get(), "Initializing arrays");

    // The arrays made stay; a second call ends the process without a message.
    EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { InitializeArrays(mm); }), -1);
    // The log still holds only the first call's line of 0.0456 Mbyte, so the second call wrote
    // nothing.
    EXPECT_EQ(dir.read("boogie"), format("Allocated %lf Mbyte when out of memory\n", 0.04560));
}

// The lower limit fails in a plain array, before any table, and that path writes no log line at
// all.
TEST_F(ModelArraysTest, OutOfMemoryInAPlainArrayWritesNothing) {
    smallModel(m.par);
    AllocationLimit limit(300);
    const double result = InitializeArrays(m);
    limit.lift();
    EXPECT_EQ(result, -1.0);
    EXPECT_EQ(dir.read("boogie"), "");
    EXPECT_FALSE(m.grid.Csurfe.allocated());
}

// The start-up worker reports a failed allocation with its two lines after the out-of-memory line
// and runs no letter.
TEST_F(ModelArraysTest, StartupWorkerReportsTheFailedAllocation) {
    // Static so that the captureless kread lambda can use them. params is reset here because a
    // static keeps its value between runs of the test in one process.
    static Parameters params;
    static std::optional<AllocationLimit> limit;
    params = Parameters{};
    smallModel(params);
    params.RunChoice.fill(' ');
    // Only element 1 of RunChoice holds a letter, and the early return checked below means it is
    // not run.
    params.RunChoice[1] = 'X';
    TaskEntryPoints tasks = systemTasks();
    // kread replaces the reading of parameters: it copies params into the model and only then
    // installs the limit. The reading is therefore not limited, and the allocation meets the same
    // limit as in OutOfMemoryInATableReportsTheMegabytesSoFar.
    tasks.kread = [](Model& mm) {
        mm.par = params;
        limit.emplace(1000);
    };
    StartupEnd end = StartupEnd::Finished;
    const auto code = test::endCodeOf(m, [&](Model& mm) { end = InitialRun(mm, tasks); });
    // Destroys the AllocationLimit, lifting it before the checks.
    limit.reset();
    // No end code means the process was not ended; InitialRun returned early instead.
    EXPECT_EQ(code, std::nullopt);
    EXPECT_EQ(end, StartupEnd::ReturnedEarly);
    // The out-of-memory line is the same 0.0456 Mbyte as in the fixture test with this limit. The
    // two-line allocation error and a blank line follow it.
    EXPECT_EQ(dir.read("boogie"), format("Allocated %lf Mbyte when out of memory\n", 0.04560) +
                                      "Error in allocation of arrays. The array size is probably\n"
                                      "larger than what is available of memory on your computer\n\n");
    EXPECT_EQ(m.run.StatusText.get(), " Error in array allocation       ");
}

// Two billion cells need far more memory than the computer offers, so the call refuses before the
// first array is made and reports how much the arrays would need.
TEST_F(ModelArraysTest, CapacityFarBeyondTheMemoryIsRefusedBeforeAnyArrayIsMade) {
    smallModel(m.par);
    m.par.MaxCeller = 2000000000;
    EXPECT_EQ(InitializeArrays(m), -1.0);
    EXPECT_FALSE(m.grid.Csurfe.allocated());
    const std::string log = dir.read("boogie");
    // rfind from position 0 can match only at the start, so this checks that the log begins with
    // the text.
    EXPECT_EQ(log.rfind("The arrays need ", 0), 0u) << log;
    EXPECT_NE(log.find(" Mbytes of memory on this computer\n"), std::string::npos) << log;
}

// Each size goes past the program's integer counts or any address range, and the log names the
// array whose size is refused.
TEST(ModelArrays, SizesBeyondTheProgramsNumbersAreRefusedByName) {
    struct Case {
        const char* name;
        std::function<void(Parameters&)> set;
        const char* array;
    };
    // By the offsets shown above, INT_MAX surfaces would end at INT_MAX + 4, and INT_MAX - 2
    // points at INT_MAX - 2 + 6 = INT_MAX + 4. Both are past the largest int.
    const Case cases[] = {
        {"surface capacity at the largest integer", [](Parameters& p) { p.MaxFlater = INT_MAX; }, "Fcell1"},
        {"point capacity at the largest integer", [](Parameters& p) { p.MaxPoints = INT_MAX - 2; }, "Px"},
        {"more water columns than integers",
         [](Parameters& p) {
             // (50000 + 3) x (50000 + 3) = 2500300009 columns, more than INT_MAX, which is
             // 2147483647.
             p.NoGridLinesI = 50000;
             p.NoGridLinesJ = 50000;
         },
         "Bcellb"},
        {"a vegetation table beyond any address",
         [](Parameters& p) {
             p.VegetationOption = 1;
             // INT_MAX levels times INT_MAX data sets, before the columns, variables and 8 bytes
             // per element are counted, already exceed any address range.
             p.NoVegLevels = INT_MAX;
             p.NoVegDataSets = INT_MAX;
         },
         "Bveg"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        smallModel(m.par);
        c.set(m.par);
        EXPECT_EQ(InitializeArrays(m), -1.0) << c.name;
        EXPECT_EQ(dir.read("boogie"),
                  format("Array %s can not be allocated: its size from the control file is out of range\n", c.array))
            << c.name;
        // No array is made when a size is refused; Csurfe is checked as one of them.
        EXPECT_FALSE(m.grid.Csurfe.allocated()) << c.name;
    }
}

}  // namespace
}  // namespace vemto
