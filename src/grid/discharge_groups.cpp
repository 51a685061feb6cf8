#include "grid/blocks.h"
#include "grid/discharge_groups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/thread_count.h"

namespace vemto {

namespace {

// The block's columns and grid points must lie inside the structured arrays; a record of an
// appended level may hold no plan range at all.
bool planRangeFits(const Grid& g, const BlockRecord& b) {
    if (!g.GridX.allocated() || !g.GridY.allocated() || !g.GridZ.allocated()) return false;
    return b.BlockIFirst >= 1 && b.BlockJFirst >= 1 && b.BlockILast >= 1 && b.BlockJLast >= 1 &&
           b.BlockILast <= g.GridX.hi1() && b.BlockJLast <= g.GridX.hi2() &&
           b.BlockIFirst <= g.GridX.hi1() + 1 && b.BlockJFirst <= g.GridX.hi2() + 1;
}

// The lowest cell of column (i, j), 0 when the column is dry or the number names no cell.
int lowestCell(const Grid& g, long i, long j) {
    const int c = static_cast<int>(g.GridZ(i, j, 0));
    return isCell(g, c) ? c : 0;
}

int topCellAbove(const Grid& g, int c) {
    for (int steps = 0; steps < g.NoCells && isCell(g, g.Ccellt[c]); ++steps) c = g.Ccellt[c];
    return c;
}

int lowestCellBelow(const Grid& g, int c) {
    for (int steps = 0; steps < g.NoCells && isCell(g, g.Ccellb[c]); ++steps) c = g.Ccellb[c];
    return c;
}

// The surface of cell c on side south, east, north or west.
int sideSurface(const Grid& g, int side, int c) {
    switch (side) {
        case SideSouth: return g.Csurfs[c];
        case SideEast: return g.Csurfe[c];
        case SideNorth: return g.Csurfn[c];
        default: return g.Csurfw[c];
    }
}

int storedPoints(const DischargeGroup& d) {
    return std::clamp(d.DgNoPoints, 0, static_cast<int>(std::min(d.DgPointX.size(), d.DgPointY.size())));
}

int storedFaces(const DischargeGroup& d) {
    return std::clamp(d.DgNoFaces, 0, static_cast<int>(d.DgFaces.size()));
}

// What the face search of one group leaves for the caller: the cells to mark in their order,
// the log text, and the exit code when the search could not complete.
struct GroupSearch {
    std::vector<int> cells;
    std::string log;
    int endCode = 0;
};

// A face on a side of a block: the grid points at its two ends and the column it bounds.
struct SideFace {
    long i1, j1, i2, j2;
    long ci, cj;
};

// Calls visit for the faces of one side (south, east, north or west) of block b in order along the
// side, until visit returns true.
template <class Visit>
void visitSideFaces(const BlockRecord& b, int side, Visit&& visit) {
    switch (side) {
        case SideWest:
            for (long j = b.BlockJFirst; j <= b.BlockJLast; ++j)
                if (visit(SideFace{b.BlockIFirst - 1, j - 1, b.BlockIFirst - 1, j, b.BlockIFirst, j})) return;
            break;
        case SideEast:
            for (long j = b.BlockJFirst; j <= b.BlockJLast; ++j)
                if (visit(SideFace{b.BlockILast, j - 1, b.BlockILast, j, b.BlockILast, j})) return;
            break;
        case SideSouth:
            for (long i = b.BlockIFirst; i <= b.BlockILast; ++i)
                if (visit(SideFace{i - 1, b.BlockJFirst - 1, i, b.BlockJFirst - 1, i, b.BlockJFirst})) return;
            break;
        default:  // north
            for (long i = b.BlockIFirst; i <= b.BlockILast; ++i)
                if (visit(SideFace{i - 1, b.BlockJLast, i, b.BlockJLast, i, b.BlockJLast})) return;
            break;
    }
}

double midX(const Grid& g, const SideFace& f) { return 0.5 * (g.GridX(f.i1, f.j1) + g.GridX(f.i2, f.j2)); }
double midY(const Grid& g, const SideFace& f) { return 0.5 * (g.GridY(f.i1, f.j1) + g.GridY(f.i2, f.j2)); }

// The boundary column of the block sides nearest to (x, y) and the side the point lies on.
struct NearestSide {
    double distance = 1e10;
    double tolerance = 0.0;
    int lowestCell = 0;
    int side = 0;
};

NearestSide nearestSide(const Grid& g, double x, double y) {
    NearestSide best;
    for (int b = 1; b <= g.NoBlocks && b < static_cast<int>(g.Blocks.size()); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockLastCell < 1 || r.BlockSpecial != 0 || !planRangeFits(g, r)) continue;
        // Twice the plan area of the block's last plan cell; the tolerance in force after the
        // loop is that of the last block scanned.
        const long I = r.BlockILast, J = r.BlockJLast;
        const double det = Determinant2(g.GridX(I, J) - g.GridX(I - 1, J - 1), g.GridY(I, J) - g.GridY(I - 1, J - 1),
                                        g.GridX(I - 1, J) - g.GridX(I, J - 1), g.GridY(I - 1, J) - g.GridY(I, J - 1));
        best.tolerance = det > 0.0 ? 0.1 * std::sqrt(det) : 0.0;
        for (int side : {SideWest, SideEast, SideSouth, SideNorth})
            visitSideFaces(r, side, [&](const SideFace& f) {
                const double d = std::fabs(x - midX(g, f)) + std::fabs(y - midY(g, f));
                if (d < best.distance) {
                    best.distance = d;
                    best.lowestCell = lowestCell(g, f.ci, f.cj);
                    best.side = side;
                }
                return false;
            });
    }
    return best;
}

// The face search of group gr: reads the grid, writes only the group's own record. Never throws.
void searchGroupFaces(const Model& m, int gr, DischargeGroup& d, GroupSearch& out) noexcept {
    const Grid& g = m.grid;
    try {
        d.DgNoFaces = storedFaces(d);
        d.DgFaces.resize(static_cast<std::size_t>(d.DgNoFaces));
        const int points = storedPoints(d);
        const int nk = m.par.NoGridLinesK;
        for (int q = 0; q < points && out.endCode == 0; ++q) {
            const NearestSide best = nearestSide(g, d.DgPointX[static_cast<std::size_t>(q)],
                                                 d.DgPointY[static_cast<std::size_t>(q)]);
            if (!(best.distance < best.tolerance) || best.lowestCell <= 0) continue;
            int c = topCellAbove(g, best.lowestCell);
            for (int k = nk; k >= 2 && isCell(g, c); --k) {
                if (d.DgLevelFrom <= k && k <= d.DgLevelTo) {
                    const int s = sideSurface(g, best.side, c);
                    // A side collapsed to a line has no surface to carry water.
                    if (isSurface(g, s)) {
                        if (d.DgNoFaces >= kMaxGroupFaces) {
                            out.log += format("Error: more than %d faces for discharge group %d\n\n",
                                              kMaxGroupFaces, gr);
                            out.endCode = -1;
                            break;
                        }
                        d.DgFaces.push_back(s);
                        ++d.DgNoFaces;
                        out.cells.push_back(c);
                    }
                }
                c = g.Ccellb[c];
            }
        }
        d.DgFaceLevel.assign(d.DgFaces.size(), 0);
        d.GroupArea = 0.0;
        for (int s : d.DgFaces)
            if (isSurface(g, s)) d.GroupArea += g.Farea[s];

        if (d.DgNoFaces == 0) {
            const bool bedCell3 = g.Bi.contains(3) && g.Bj.contains(3);
            out.log += format("\nWarning: Zero inflow/outflow area for discharge group no. %d\n", gr);
            out.log += "Possible problem: levels in discharge struct below bed\n";
            out.log += format("Top level group %d: %d, top node: %d\n", gr, d.DgLevelTo, nk);
            out.log += format("Low level group %d: %d\n", gr, d.DgLevelFrom);
            out.log += format("Bkooi[3] = %d, Bkooj[3] = %d\n\n", bedCell3 ? g.Bi[3] : 0, bedCell3 ? g.Bj[3] : 0);
        }
        if (m.par.OptionLetterF1 == 'D' && m.par.MpiNumber > 0) {
            out.log += format("Have interpolated %d surfaces for discharge group %d\n", d.DgNoFaces, gr);
            for (int k = 0; k < d.DgNoFaces; ++k) {
                const int s = d.DgFaces[static_cast<std::size_t>(k)];
                if (!isSurface(g, s) || g.Fcell1[s] != 0 || g.Fcell2[s] != 0) continue;
                const int p = g.Fpoint2[s];
                const bool point = g.Px.contains(p) && g.Py.contains(p);
                out.log += format("Error setting boundary conditions for surface %d %d\n", k, s);
                out.log += format("Farea = %lf, Ftype1 = %d, Ftype2 = %d, Px1 = %lf, Py1 = %lf\n", g.Farea[s],
                                  g.Ftype1[s], g.Ftype2[s], point ? g.Px[p] : 0.0, point ? g.Py[p] : 0.0);
            }
        }
    } catch (const std::bad_alloc&) {
        out.log += format("Error: no memory for the face list of discharge group %d\n\n", gr);
        out.endCode = -1;
    }
}

void markCells(Model& m, int gr, const std::vector<int>& cells) {
    const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
    const int mark = d.DgInflow == 1 ? gr : -gr;
    for (int c : cells) m.bc.Cgroup[c] = mark;
}

// Marks, logs and, when the search failed, ends the process.
void finishGroup(Model& m, int gr, const GroupSearch& r) {
    markCells(m, gr, r.cells);
    if (!r.log.empty()) logText(m, r.log);
    if (r.endCode != 0) endProcess(m, r.endCode);
}

bool isActive(const DischargeGroup& d) { return std::fabs(d.GroupQ) > 1e-20 && d.DgNoPoints > 0; }

void requireCgroup(Model& m) {
    if (!m.bc.Cgroup.allocated() || m.bc.Cgroup.hi() < m.grid.NoCells)
        failWith(m, "Error: the discharge-group cell marks are not allocated\n", -1);
}

// A reference cell given by number (G 6 first value, G 62 second value): moves it down to the
// lowest cell of its column and sets that column's structured indexes, the last row i with a match
// and in it the first j. A number beyond the grid has no column and stays as it is. When no column
// is found, ends the process with exit code -1; `which` names the value in the message.
void findReferenceColumn(Model& m, int& cell, int& iFound, int& jFound, const std::string& which) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    if (isCell(g, cell)) {
        cell = lowestCellBelow(g, cell);
        for (long i = 1; i <= p.NoGridLinesI && i <= g.GridZ.hi1(); ++i)
            for (long j = 1; j <= p.NoGridLinesJ && j <= g.GridZ.hi2(); ++j)
                if (static_cast<int>(g.GridZ(i, j, 0)) == cell) {
                    iFound = static_cast<int>(i);
                    jFound = static_cast<int>(j);
                    break;
                }
    }
    if (iFound == 0 || jFound == 0)
        failWith(m,
                 format("Error in algorithm for G 6/62 data set. Have not found (i,j) indexes\n"
                        "for cell number %d, ",
                        cell) +
                     which,
                 -1);
}

// True when cell is the cell of one of the faces of group gr (Fcell1, or Fcell2 when Fcell1 is
// 0). A group number outside 1..9 holds no cell.
bool cellInGroup(const Model& m, int cell, int gr) {
    if (gr < 1 || gr > 9) return false;
    const Grid& g = m.grid;
    const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
    const int n = storedFaces(d);
    for (int k = 0; k < n; ++k) {
        const int s = d.DgFaces[static_cast<std::size_t>(k)];
        if (!isSurface(g, s)) continue;
        const int c = g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s];
        if (c == cell) return true;
    }
    return false;
}

// A reference cell named together with a group (G 6 first cell and group, G 62 second cell and
// group) must be the cell of one of the group's faces; not checked without a group, for a
// version-4 grid or in a partition run. Otherwise ends the process with exit code -4; `dataSets`
// and `hint` are the parts of the message that differ.
void checkReferenceGroup(Model& m, int cell, int group, const char* dataSets, const char* hint) {
    if (group <= 0 || m.grid.UnstrucVersion == 4 || m.par.MpiNumber != 0 || cellInGroup(m, cell, group)) return;
    failWith(m,
             format("Error in %s data set: Cell number %d is not in discharge group %d\n", dataSets, cell, group) +
                 hint,
             -4);
}

// The reference given by a group: the face of a block side at the group's middle area point.
void referenceFromGroup(Model& m) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    if (p.RefGroup > 9) return;  // no such group: nothing to find
    const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(p.RefGroup)];
    const int n = d.DgNoPoints / 2;
    if (n + 2 > storedPoints(d)) return;  // no middle point with a successor
    const double x = d.DgPointX[static_cast<std::size_t>(n)], y = d.DgPointY[static_cast<std::size_t>(n)];
    const double x2 = d.DgPointX[static_cast<std::size_t>(n + 1)], y2 = d.DgPointY[static_cast<std::size_t>(n + 1)];
    const double tol = 0.0001 * (std::fabs(x - x2) + std::fabs(y - y2));
    for (int b = 1; b <= g.NoBlocks && b < static_cast<int>(g.Blocks.size()); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockLevel != 0 || !planRangeFits(g, r)) continue;
        // The first matching face of each side; a later match replaces an earlier one.
        for (int side : {SideEast, SideWest, SideNorth, SideSouth})
            visitSideFaces(r, side, [&](const SideFace& f) {
                if (!(std::fabs(midX(g, f) - x) < tol && std::fabs(midY(g, f) - y) < tol)) return false;
                p.iPres = static_cast<int>(f.ci);
                p.jPres = static_cast<int>(f.cj);
                const int low = lowestCell(g, f.ci, f.cj);
                p.SurfUpdateSwitch = low > 0 ? topCellAbove(g, low) : 0;
                return true;
            });
    }
}

}  // namespace

double Determinant2(double a, double b, double c, double d) { return a * d - b * c; }

void SetupDischargeGroups(Model& m, int g) {
    if (g < 1 || g > 9) failWith(m, format("Error: there is no discharge group %d\n", g), -1);
    requireCgroup(m);
    GroupSearch r;
    searchGroupFaces(m, g, m.bc.DischargeGroups[static_cast<std::size_t>(g)], r);
    finishGroup(m, g, r);
}

void InterpolateBoundary(Model& m) {
    requireCgroup(m);
    for (long c = 1; c <= m.grid.NoCells; ++c) m.bc.Cgroup[c] = 0;
    auto& groups = m.bc.DischargeGroups;

    if (m.par.NoThreads != 0 && m.par.SerialGroupsSwitch != 1) {
        // Each thread searches whole groups and writes only their records; the cell marks and
        // the log lines follow in group order afterwards, as the serial form leaves them.
        std::array<GroupSearch, 10> results;
        const Model& view = m;
#pragma omp parallel for schedule(static, 1) num_threads(threadParts(m.par.NoThreads))
        for (int g = 1; g <= 9; ++g) {
            DischargeGroup& d = groups[static_cast<std::size_t>(g)];
            if (!isActive(d)) continue;
            d.DgNoFaces = 0;
            searchGroupFaces(view, g, d, results[static_cast<std::size_t>(g)]);
        }
        for (int g = 1; g <= 9; ++g)
            if (isActive(groups[static_cast<std::size_t>(g)])) finishGroup(m, g, results[static_cast<std::size_t>(g)]);
    } else {
        for (int g = 1; g <= 9; ++g) {
            DischargeGroup& d = groups[static_cast<std::size_t>(g)];
            if (!isActive(d)) continue;
            d.DgNoFaces = 0;
            SetupDischargeGroups(m, g);
        }
    }

    m.grid.GridRegenerated = 0;
}

void FindGroupCellIndexes(Model& m) {
    Parameters& p = m.par;
    BoundaryState& bc = m.bc;
    openLogOrEnd(m);

    if (p.FreeSurfaceOption >= 2) {
        if (p.iPres == 0) {
            if (p.SurfUpdateSwitch > 0 && p.MpiNumber == 0) {
                findReferenceColumn(m, p.SurfUpdateSwitch, p.iPres, p.jPres,
                                    format("first integer on the data set.\nSearched areas i=%d,%d; j=%d,%d\n\n", 1,
                                           p.NoGridLinesI, 1, p.NoGridLinesJ));
            } else if (p.SurfUpdateSwitch == 0 && p.RefGroup > 0 && p.MpiNumber == 0) {
                referenceFromGroup(m);
            }
        }
        if (p.FreeSurfaceOption <= 10 && p.RefCell2 > 0 && bc.iPres2 == 0 && p.MpiNumber == 0)
            findReferenceColumn(m, p.RefCell2, bc.iPres2, bc.jPres2, "second integer on data set.\n\n");
    }
    logText(m, format("G 6/62 2D reference indexes: %d %d %d %d\n", p.iPres, p.jPres, bc.iPres2, bc.jPres2));
    m.run.log.close();

    checkReferenceGroup(m, p.SurfUpdateSwitch, p.RefGroup, "G 6 or G 62",
                        "This error can be caused by a too low 'to' value the 'Vertical level' \n"
                        "part in the input dialog box of the discharge editor, when the unstruc file was made.\n");
    checkReferenceGroup(m, p.RefCell2, p.RefGroup2, "G 62", "");
}

}  // namespace vemto
