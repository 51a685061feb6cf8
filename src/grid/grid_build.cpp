/*
 * Builds the unstructured grid from its blocks. Unstructure makes or reuses the arrays, empties
 * the maps, records the largest water depth, keeps each column's previous lowest cell and clears
 * GridZ level 0, then lays out each block in turn, storing its first and last cell, surface and
 * point numbers. Afterwards it fills the bed-level neighbour links, nested-block items,
 * connections and joins, a first water-column map, the depth rules and slide block, appended
 * levels, dead-end damping marks, time-series cells and window sums. Between these steps GridZ(i,
 * j, 0) carries each column's lowest cell number, and a negative layout result or a full nest list
 * ends the build early.
 */
#include "grid/grid_build.h"

#include <algorithm>
#include <cmath>

#include "grid/appended_levels.h"
#include "grid/block_joins.h"
#include "grid/blocks.h"
#include "grid/cell_builder.h"
#include "grid/column_layouts.h"
#include "grid/depth_thresholds.h"
#include "grid/grid_point_files.h"
#include "grid/other_layouts.h"
#include "grid/structured_grid.h"
#include "runcontrol/structured_arrays.h"
#include "grid/point_coordinates.h"
#include "grid/slide_block.h"
#include "grid/koosurf.h"
#include "runcontrol/control_new.h"
#include "model/model.h"
#include "runcontrol/model_arrays.h"
#include "runcontrol/not_available.h"

namespace vemto {

namespace {

// The number of passes of the dead-end marks.
constexpr int kDampPasses = 21;


// A cell number read from a map: 0 unless it names a cell of the arrays.
int validCell(const Grid& g, long c) { return (c > 0 && c <= g.Ccellt.hi()) ? static_cast<int>(c) : 0; }

// The lowest cell of column (i, j), from GridZ level 0.
int lowestCell(const Grid& g, long i, long j) {
    // GridZ stores cell numbers as doubles at level 0; a value below 1 or beyond the Ccellt array
    // gives 0, the mark of no cell, so the column walks that start here stop at once.
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const double v = g.GridZ(i, j, 0);
    return (v >= 1.0 && v <= static_cast<double>(g.Ccellt.hi())) ? static_cast<int>(v) : 0;
}

// NaN fails both comparisons and so counts as bad, as does any level outside -1000..10000.
bool badLevel(double z) { return !(z >= -1000.0 && z <= 10000.0); }

// The arrays. False when they cannot be made.
bool makeArrays(Model& m) {
    Grid& g = m.grid;
    // InitializeArrays runs only when Ccells is not yet made; an already made set counts as 0.0,
    // which passes the -0.01 test. The structured arrays are allocated only when GridX is missing,
    // and a nonzero result there fails the whole step.
    const double made = g.Ccells.allocated() ? 0.0 : InitializeArrays(m);
    if (made >= -0.01 && !g.GridX.allocated() && AllocateStructuredArrays(m) != 0) return false;
    int maxNest = 0;
    // MaxNestLevel becomes the largest BlockNestLevel of blocks 1..lastBlock, and 0 when none is
    // positive.
    for (int b = 1; b <= lastBlock(g); ++b) maxNest = std::max(maxNest, g.Blocks[static_cast<std::size_t>(b)].BlockNestLevel);
    g.MaxNestLevel = maxNest;
    return made >= -0.01;
}

// The maps the build fills start empty.
void reset(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    // The counts go to zero so that the layouts number cells, surfaces and points from 1.
    g.NoPoints = g.NoCells = g.NoSurfaces = 0;
    g.GridRegenerated = 1;
    for (Array2<int>* a : {&g.GridNoLevels, &g.GridNoCells, &g.GridMinCells, &g.GridMaxCells, &g.GridSteep}) a->fill(0);
    g.GridCellIndex.fill(0);
    // The Arm9 maps and split-face lists are cleared only under the algorithm or option that uses
    // them.
    if (p.GridAlgorithm == 9)
        for (Array2<int>* a : {&g.GridArm9A, &g.GridArm9B, &g.GridArm9C}) a->fill(0);
    g.ConnectSurfaces.fill(0);
    for (int side = 1; side <= 6; ++side) {
        surfaceMap(g, side).fill(0);
        neighbourMap(g, side).fill(0);
    }
    g.Ckind.fill(0);
    g.CdampFlag.fill(0);
    g.Ctrekant.fill(0);
    if (p.SplitFaceFlag > 0) {
        for (Array1<int>* a : {&g.CsplitCountS, &g.CsplitCountE, &g.CsplitCountN, &g.CsplitCountW}) a->fill(0);
        for (Array2<int>* a : {&g.CsplitFirstS, &g.CsplitFirstE, &g.CsplitFirstN, &g.CsplitFirstW}) a->fill(0);
    }
    for (Array1<int>* a : {&g.Fcell1, &g.Fcell2, &g.Fcell1far, &g.Fcell2far, &g.Fjoined}) a->fill(0);
}

// The largest water depth of the grid points of the grid's blocks.
void scanDepths(Model& m) {
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    double scan = 0.0;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra != 0 || r.BlockLevel != 0) continue;
        // The ranges reach from BlockIFirst - 1 and BlockJFirst - 1 to the last indexes; pairs
        // outside GridZ at level 1 or NoGridLinesK are skipped.
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, nk) || !g.GridZ.contains(i, j, 1)) continue;
                const double bed = g.GridZ(i, j, 1), water = g.GridZ(i, j, nk);
                // The depth is the level at NoGridLinesK minus the bed at level 1; scan starts at
                // 0, so a grid of only dry or inverted points gives 0.
                scan = std::max(scan, water - bed);
                if (m.par.BugfindOption == 1 && (badLevel(bed) || badLevel(water))) {
                    logf(m, "Bug found for z values in grid: (%d,%d), Iter = %d\n", static_cast<int>(i),
                         static_cast<int>(j), m.run.Iter);
                    logf(m, "Z levels: %lf %lf\n", bed, water);
                    logf(m, "Iter = %d\n", m.run.Iter);
                    // With BugfindOption 1, a level outside -1000..10000 or NaN is logged and the
                    // run paused at point 40; the scan then goes on.
                    m.run.PauseFlag = 40;
                    pausePoint(m, 40, "Bug in grid found");
                }
            }
    }
    g.ScannedMaxDepth = scan;
    // MaxDepth only grows across calls, unless a positive FixedMaxDepth replaces it.
    g.MaxDepth = std::max(g.MaxDepth, scan);
    if (m.par.FixedMaxDepth > 0.0) g.MaxDepth = m.par.FixedMaxDepth;
}

// The lowest cells of the previous grid are kept for the layouts.
void keepOldColumns(Model& m) {
    Grid& g = m.grid;
    // Level 0 of GridZ holds the previous grid's lowest cell per column. It is copied into
    // GridBedCellOld, with values outside the positive int range becoming 0, and then cleared so
    // that the new layout writes its own.
    for (long i = 0; i <= m.par.NoGridLinesI; ++i)
        for (long j = 0; j <= m.par.NoGridLinesJ; ++j) {
            if (!g.GridZ.contains(i, j, 0)) continue;
            const double v = g.GridZ(i, j, 0);
            if (g.GridBedCellOld.contains(i, j))
                g.GridBedCellOld(i, j) = (v > 0.0 && v < 2147483647.0) ? static_cast<int>(v) : 0;
            g.GridZ(i, j, 0) = 0.0;
        }
}

// Every block laid out and built. 0, or the negative result of a full array.
int layOutBlocks(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const DepthLaw law = depthLawOf(p.GridAlgorithm);
    const int a = p.GridAlgorithm;
    // Split faces take precedence over both other layouts. An algorithm with no depth law and none
    // of these codes builds no cells for the block, whose first and last numbers then form an
    // empty range, e.g. first cell 41 and last cell 40.
    const bool otherLayout = a == 0 || a == 1 || a == 9 || a == 14 || a == 15 || a == 30 || a == 31;
    for (int b = 1; b <= lastBlock(g); ++b) {
        BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        // Extra blocks are skipped and keep the ranges they had.
        if (r.BlockExtra == 1) continue;
        r.BlockFirstCell = g.NoCells + 1;
        r.BlockFirstSurface = g.NoSurfaces + 1;
        r.BlockFirstPoint = g.NoPoints + 1;
        int result = 0;
        if (p.SplitFaceFlag > 0)
            result = SplitFaceLayout(m, b);
        else if (otherLayout)
            result = FixedLevelLayout(m, b);
        else if (law != DepthLaw::None)
            result = LayOutDepthLawBlock(m, b);
        if (result < 0) return result;
        BlockRecord& done = g.Blocks[static_cast<std::size_t>(b)];
        // The last numbers are the counts after the layout, so the block's cells are
        // BlockFirstCell..BlockLastCell.
        done.BlockLastCell = g.NoCells;
        done.BlockLastSurface = g.NoSurfaces;
        done.BlockLastPoint = g.NoPoints;
    }
    return 0;
}

// The neighbours of the lowest cell of the column, for cells without a neighbour.
void columnTopLinks(Model& m) {
    Grid& g = m.grid;
    // Runs only with PressureGradType 20 and the bed links made. All four links are zeroed first,
    // so cells that have a neighbour, or no cell below, keep 0.
    if (m.par.PressureGradType != 20 || !g.CcelleBed.allocated()) return;
    for (Array1<int>* a : {&g.CcelleBed, &g.CcellwBed, &g.CcellsBed, &g.CcellnBed}) a->fill(0);
    for (int c = 1; c <= g.NoCells; ++c) {
        // Only cells with a cell below get links. The walk down is capped at NoCells + 1 steps, so
        // a loop in Ccellb cannot hang it; e.g. cell 12 above 8 above 3 gives low = 3, and a
        // missing east neighbour of 12 is taken from Ccelle[3].
        if (validCell(g, g.Ccellb[c]) == 0) continue;
        int low = c;
        for (int steps = 0; steps <= g.NoCells; ++steps) {
            const int below = validCell(g, g.Ccellb[low]);
            if (below == 0) break;
            low = below;
        }
        if (g.Ccelln[c] == 0) g.CcellnBed[c] = g.Ccelln[low];
        if (g.Ccells[c] == 0) g.CcellsBed[c] = g.Ccells[low];
        if (g.Ccellw[c] == 0) g.CcellwBed[c] = g.Ccellw[low];
        if (g.Ccelle[c] == 0) g.CcelleBed[c] = g.Ccelle[low];
    }
}

// The cells of nested blocks and the items of their open outer sides. False when the
// item list is full.
bool nestedItems(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    g.NoNestItems = 0;
    // One slot below MaxNestItems is held back, and the array bound also caps the count; an item
    // that would pass the capacity makes the function return false at once, with items numbered
    // from 1.
    const long capacity = std::min<long>(p.MaxNestItems - 1, g.NestItemBlock.hi());
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockNestLevel <= 0) continue;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                // Each column of a nested block is walked upward from its lowest cell through
                // Ccellt, for at most NoCells + 1 steps, marking every cell Ckind 2.
                int c = lowestCell(g, i, j);
                for (int steps = 0; c > 0 && steps <= g.NoCells; ++steps, c = validCell(g, g.Ccellt[c])) {
                    g.Ckind[c] = 2;
                    auto item = [&](int surface) {
                        if (g.NoNestItems + 1 > capacity) return false;
                        const int n = ++g.NoNestItems;
                        g.NestItemBlock[n] = b;
                        g.NestItemSideCell[n] = c;
                        g.NestItemSurface[n] = surface;
                        return true;
                    };
                    // An item is added for each side without a neighbour on the block's outer
                    // edge: east at BlockILast, south at BlockJFirst, west at BlockIFirst, north
                    // at BlockJLast, and top when GridOption241 is 1. NestSideMode 3 suppresses
                    // east, south and north items but not west or top ones.
                    const bool sidesOpen = p.NestSideMode != 3;
                    if (g.Ccelle[c] == 0 && i == r.BlockILast && sidesOpen && !item(g.Csurfe[c])) return false;
                    if (g.Ccells[c] == 0 && j == r.BlockJFirst && sidesOpen && !item(g.Csurfs[c])) return false;
                    if (g.Ccellw[c] == 0 && i == r.BlockIFirst && !item(g.Csurfw[c])) return false;
                    if (g.Ccelln[c] == 0 && j == r.BlockJLast && sidesOpen && !item(g.Csurfn[c])) return false;
                    if (g.Ccellt[c] == 0 && p.GridOption241 == 1 && !item(g.Csurft[c])) return false;
                }
            }
    }
    return true;
}

// The active ranges and the joins across block sides.
void rangesAndJoins(Model& m) {
    Grid& g = m.grid;
    g.NoConnectSurfaces = 0;
    g.CellRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = g.NoSurfaces;
    // Only top cells are tested, and each open horizontal side goes to ConnectUnmatchedSide with
    // its two corner points: south 1-2, east 2-3, north 3-4, west 4-1.
    if (g.NoConnections > 0 && g.NoCells > 0) {
        for (int c = 1; c <= g.NoCells; ++c) {
            if (g.Ccellt[c] != 0) continue;
            if (g.Ccells[c] == 0) ConnectUnmatchedSide(m, g.Cpoint1[c], g.Cpoint2[c], c, SideSouth);
            if (g.Ccelle[c] == 0) ConnectUnmatchedSide(m, g.Cpoint2[c], g.Cpoint3[c], c, SideEast);
            if (g.Ccelln[c] == 0) ConnectUnmatchedSide(m, g.Cpoint3[c], g.Cpoint4[c], c, SideNorth);
            if (g.Ccellw[c] == 0) ConnectUnmatchedSide(m, g.Cpoint4[c], g.Cpoint1[c], c, SideWest);
        }
    }
    // FileNoConnSurfaces holds the count from the unmatched sides alone, before ConnectBlockSides
    // runs.
    g.FileNoConnSurfaces = g.NoConnectSurfaces;
    if (m.par.BlockJoinMode > 0) ConnectBlockSides(m);
}

// A first water-column map for the depth rules of the first iterations.
void provisionalColumns(Model& m) {
    Grid& g = m.grid;
    if (!g.Cbedcell.allocated()) return;
    // Only for Iter below 2 are the columns numbered 1, 2, ... in block, i, j order. n advances
    // even past the end of Bi or Bj, so the numbers stay tied to that order, and each column's
    // lowest cell gets its column number in Cbedcell; a column without cells writes entry 0.
    if (m.run.Iter < 2) {
        int n = 0;
        for (int b = 1; b <= lastBlock(g); ++b) {
            const BlockRecord& r = block(g, b);
            for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
                for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                    ++n;
                    if (n > g.Bi.hi() || n > g.Bj.hi()) continue;
                    if (g.GridZ.contains(i, j, 0)) {
                        const double v = g.GridZ(i, j, 0);
                        const long c = (v >= 0.0 && v <= static_cast<double>(g.Cbedcell.hi())) ? static_cast<long>(v) : -1;
                        if (c >= 0) g.Cbedcell[c] = n;
                    }
                    g.Bi[n] = i;
                    g.Bj[n] = j;
                }
        }
    }
    // Entry 0 stands for no cell: its column number goes back to 0, column 0 gets indexes (1, 1),
    // and point (0, 0) gets levels of 0.
    g.Cbedcell[0] = 0;
    if (g.Bi.allocated() && g.Bj.allocated()) g.Bi[0] = g.Bj[0] = 1;
    const int nk = m.par.NoGridLinesK;
    if (g.GridZ.contains(0, 0, 1)) g.GridZ(0, 0, 1) = 0.0;
    if (g.GridZ.contains(0, 0, nk)) g.GridZ(0, 0, nk) = 0.0;
}

// Cells in a dead end of the grid get damped. A pass that marks no cell leaves the marks as they
// were, so every later pass would too: the passes stop there.
void deadEndMarks(Model& m) {
    Grid& g = m.grid;
    const Array1<int>& group = m.bc.Cgroup;
    // Each pass damps every cell with at most one undamped neighbour. Marks set earlier in a pass
    // count for cells checked later in it, so how far marking reaches per pass depends on the cell
    // numbering. Marks are never removed, and marked is true only when a cell changes, so a pass
    // without change ends the loop.
    for (int pass = 0; pass < kDampPasses; ++pass) {
        bool marked = false;
        for (int c = 1; c <= g.NoCells; ++c) {
            int open = 0;
            for (int side = 1; side <= 6; ++side) {
                const int nb = validCell(g, neighbourMap(g, side)[c]);
                if (nb > 0 && g.CdampFlag[nb] == 0) ++open;
            }
            // A cell with one open side in a nonzero Cgroup counts as having two and stays
            // undamped; cells beyond the Cgroup array get no such exception.
            if (open == 1 && c <= group.hi() && group[c] != 0) open = 2;
            if (open <= 1) {
                marked = marked || g.CdampFlag[c] != 1;
                g.CdampFlag[c] = 1;
            }
        }
        if (!marked) break;
    }
}

// The cells of the output time series from their columns and levels.
void timeSeriesCells(Model& m) {
    Grid& g = m.grid;
    BoundaryState& bc = m.bc;
    const int records = std::min(bc.NoTimeoRecords, kMaxTimeoRecords);
    for (int r = 1; r <= records; ++r) {
        TimeoRecord& rec = bc.TimeoRecords[static_cast<std::size_t>(r)];
        // Record and item counts are clamped to the fixed arrays; items whose i is 0 or less keep
        // their earlier cell.
        const int items = std::clamp(rec.TimeoNoItems, 0, kMaxTimeoItems);
        for (int k = 0; k < items; ++k) {
            const int i = rec.TimeoI[static_cast<std::size_t>(k)], j = rec.TimeoJ[static_cast<std::size_t>(k)];
            if (i <= 0) continue;
            int c = lowestCell(g, i, j);
            const int level = rec.TimeoLevel[static_cast<std::size_t>(k)];
            // The cell is found by walking TimeoLevel steps up from the column's lowest cell. A
            // level above the top stops at the top cell, and a column without cells gives 0; e.g.
            // level 2 in a column of cells 5, 9, 14 from the bottom gives 14.
            for (int up = 0; c > 0 && up < level; ++up) {
                const int next = validCell(g, g.Ccellt[c]);
                if (next == 0) break;
                c = next;
            }
            rec.TimeoNumber[static_cast<std::size_t>(k)] = c;
        }
    }
}

// The fourth window sum's term of column (i, j): over the cells below the column's top cell, the
// sum of |Fflux / FareaZ| of each cell's top surface divided by the sum of the cells' horizontal
// speeds. A column without flow fields, without such cells or without horizontal speed adds 0.
double verticalToHorizontalRatio(const Model& m, long i, long j) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    if (!f.Cu.allocated() || !f.Cv.allocated() || !f.Fflux.allocated() || !g.FareaZ.allocated()) return 0.0;
    double vertical = 0.0, horizontal = 0.0;
    int c = lowestCell(g, i, j);
    // E.g. a column of cells 3, 7, 11: the top surfaces and speeds of 3 and 7 count, and the top
    // cell 11 adds nothing.
    for (int guard = 0; c > 0 && guard <= g.NoCells; ++guard) {
        const int above = validCell(g, g.Ccellt[c]);
        if (above == 0) break;  // c is the top cell
        const int s = g.Csurft[c];
        if (s > 0 && s <= f.Fflux.hi() && s <= g.FareaZ.hi() && g.FareaZ[s] != 0.0)
            vertical += std::fabs(f.Fflux[s] / g.FareaZ[s]);
        if (c <= f.Cu.hi() && c <= f.Cv.hi()) horizontal += std::sqrt(f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c]);
        c = above;
    }
    return horizontal > 0.0 ? vertical / horizontal : 0.0;
}

// The sums of the F 358 window.
void windowSums(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    // Sums grow only when WindowIFirst is positive and SimTime lies strictly between WindowParam1
    // and WindowParam2; they are zeroed first whenever WindowStarted is 0.
    if (p.WindowIFirst <= 0 || !(m.run.SimTime > p.WindowParam1 && m.run.SimTime < p.WindowParam2)) return;
    if (!g.WindowSum1.allocated() || !g.WindowSum2.allocated() || !g.WindowSum3.allocated() ||
        !g.WindowSum4.allocated())
        return;
    const int nk = p.NoGridLinesK;
    auto inWindow = [&](long i, long j) { return g.WindowSum1.contains(i, j) && g.GridZ.contains(i, j, nk); };
    if (g.WindowStarted == 0)
        for (long i = p.WindowIFirst; i <= p.WindowILast; ++i)
            for (long j = p.WindowJFirst; j <= p.WindowJLast; ++j)
                if (inWindow(i, j)) g.WindowSum1(i, j) = g.WindowSum2(i, j) = g.WindowSum3(i, j) = g.WindowSum4(i, j) = 0.0;
    for (long i = p.WindowIFirst; i <= p.WindowILast; ++i)
        for (long j = p.WindowJFirst; j <= p.WindowJLast; ++j) {
            if (!inWindow(i, j)) continue;
            const double bed = g.GridZ(i, j, 1);
            // Per call, sum 1 gains the depth, sum 2 the bed level, sum 3 the absolute difference
            // between the bed and GridPointFields field 0, and sum 4 the vertical-to-horizontal
            // ratio.
            g.WindowSum1(i, j) += g.GridZ(i, j, nk) - bed;
            g.WindowSum2(i, j) += bed;
            if (g.GridPointFields.contains(0, i, j)) g.WindowSum3(i, j) += std::fabs(bed - g.GridPointFields(0, i, j));
            g.WindowSum4(i, j) += verticalToHorizontalRatio(m, i, j);
        }
}

}  // namespace

int ReportFullGridArrays(Model& m) {
    const Grid& g = m.grid;
    // The result is minus the largest grid count, also when "boogie" cannot be opened, so a caller
    // sees a negative value either way; koosurf and control.new are written before the message.
    const int largest = LargestGridCount(m);
    RunLog& log = m.run.log;
    if (!log.openAppend(m.run.file("boogie"))) {
        setStatus(m, "cannot open file 'boogie' ");
        return -largest;
    }
    WriteKoosurf(m);
    WriteControlNew(m);
    logText(m, "Error: Unstructured arrays are too small. Increase with the F 65 data set.\n");
    logf(m, "NoPoints=%d, MaxPoints=%d\n", g.NoPoints, m.par.MaxPoints);
    logf(m, "NoSurface=%d, MaxFlater=%d\n", g.NoSurfaces, m.par.MaxFlater);
    logf(m, "NoCells=%d, MaxCeller=%d\n", g.NoCells, m.par.MaxCeller);
    logText(m, "The coordinates are written to the koosurf file. This can be imported in \n");
    logText(m, "the Grid Editor (Add block from koosurf)\n");
    logText(m, "The NoMovePoints are written to the control.new file on the W 6 data sets.\n");
    logText(m, "You may copy the W 6 data sets from control.new file into your control file.\n");
    logText(m, "The control.new file does not contain all data sets, so don't use it to replace \n");
    logText(m, "the control file.\n\n");
    log.close();
    return -largest;
}

int Unstructure(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    Parameters& p = m.par;

    // 1. Start.
    if (m.run.SimTime < 0.001) logf(m, "Generating grid with F 64 %d algorithm\n", p.GridAlgorithm);
    // A warning only: the build goes on without F 209.
    if (p.MpiNumber > 0 && p.FixedMaxDepth < 0.0)
        logText(m, "Error: the F 209 data set has to be used when generating mpi grids\n");

    // 2. Arrays.
    if (!makeArrays(m)) {
        // The build returns -1 before any map is emptied.
        reportFailedAllocation(m);
        return -1;
    }

    // 3. Pause point 1.
    pausePoint(m, 1, "PauseFlag = 1");

    // keepOldColumns runs before the layout, so it copies and clears the previous grid's lowest
    // cells rather than the new ones.
    reset(m);
    scanDepths(m);
    keepOldColumns(m);

    // 7. Preparations.
    ComputeGridCellAreas(m);
    if (p.MinDepths[0] < 0.0) ComputeF94Parameters(m);
    const bool slideBlock = p.SlideSwitch > 1 || p.GroundwaterMode > 0;
    // With a slide block or groundwater, the layout runs on one block fewer when more than one
    // exists; block 1 is then built by the slide step after the depth rules.
    if (slideBlock && g.NoBlocks > 1) --g.NoBlocks;
    // A nested block is made only while fewer than 9 blocks exist.
    if (p.NestRangeIFirst > 0 && g.NoBlocks < 9) MakeNestedBlock(m);

    // 8-10. Layout, numbering and cells, with the capacity test after every cell.
    if (const int full = layOutBlocks(m); full < 0) return full;

    columnTopLinks(m);
    // -46 marks a full nest item list; the cells laid out so far stay in the arrays.
    if (!nestedItems(m)) return -46;
    rangesAndJoins(m);
    provisionalColumns(m);

    // 15. Point levels and the slide block.
    ApplyDepthRules(m);
    if (slideBlock) {
        if (p.SlideGridOption != 0)
            BuildBlockCellsNoCheck(m, 1);
        else if (BuildBlockCells(m, 1) != 0)
            endProcess(m, -1);
    }

    // 16. The counts of the three-dimensional grid.
    g.FileNoBlocks = g.NoBlocks;
    // The File counts are taken before the appended levels, so they describe the three-dimensional
    // grid alone.
    g.FileNoCells = g.NoCells;
    g.FileNoSurfaces = g.NoSurfaces;
    g.FileNoConnections = g.NoConnections;

    // 17. Appended levels.
    if (p.Hydrostatic == 1 || p.Hydrostatic >= 3)
        Build2DLevel(m);
    else if (p.ShallowWater2D == 1)
        BuildShallowWaterBlock(m);
    else if (g.NoBlocks >= 1 && g.NoBlocks < static_cast<int>(g.Blocks.size()) &&
             g.Blocks[static_cast<std::size_t>(g.NoBlocks)].BlockExtra == 1)
        --g.NoBlocks;

    // Damping, time-series cells and window sums follow the appended levels, so they see the final
    // cells and links.
    deadEndMarks(m);
    timeSeriesCells(m);
    windowSums(m);

    // 21. Pause point 2.
    pausePoint(m, 2, "PauseFlag = 2");

    // 22. End.
    if (p.OptionLetterF1 == 'Q' || p.CellPointOption > 0) {
        // levels sums GridNoLevels over the points of block 1 only, from one below its first
        // indexes.
        long levels = 0;
        if (g.NoBlocks >= 1) {
            const BlockRecord& r = g.Blocks[1];
            for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
                for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j)
                    if (g.GridNoLevels.contains(i, j)) levels += g.GridNoLevels(i, j);
        }
        logf(m, "End of Unstructure, Iter = %d, NoCells = %d\n", m.run.Iter, g.NoCells);
        logf(m, "Number of antlin points: %d, NoPoints: %d\n", static_cast<int>(levels), g.NoPoints);
    }
    // 1 means success; failures return -1, -46 or the negative layout result.
    return 1;
}

}  // namespace vemto
