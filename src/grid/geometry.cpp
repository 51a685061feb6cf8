#include "grid/blocks.h"
#include "grid/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "grid/cell_index.h"
#include "grid/geometry_diagnostics.h"
#include "grid/nested_geometry.h"
#include "grid/surface_flags.h"
#include "model/model.h"

namespace vemto {

namespace {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Corner order of the skewness and vertical-direction reports: each pair is one vertical edge.
constexpr std::array<int, 8> kEdgeOrder = {1, 5, 2, 6, 3, 7, 4, 8};

// The corner points of a cell, corners 1..8 (element 0 unused).
using Corners = std::array<Vec3, 9>;

[[noreturn]] void brokenGrid(Model& m, const std::string& text) { failWith(m, text, -1); }

// The counts must fit the arrays that the passes write: a grid read from a file or left by an
// earlier failure could claim more than the arrays hold.
void checkArrays(Model& m) {
    Grid& g = m.grid;
    bool fits = g.NoCells >= 0 && g.NoSurfaces >= 0 && g.NoPoints >= 0;
    for (const Array1<double>* a : {&g.Cdxdi, &g.Cdxdj, &g.Cdxdk, &g.Cdydi, &g.Cdydj, &g.Cdydk, &g.Cdzdi,
                                    &g.Cdzdj, &g.Cdzdk, &g.Cidist, &g.Cjdist, &g.Ckdist, &g.Cxcenter,
                                    &g.Cycenter, &g.Czcenter, &g.Cvolume, &g.Careax, &g.Careay, &g.Careaz})
        fits = fits && a->allocated() && g.NoCells <= a->hi();
    for (const Array1<int>* a : {&g.Ccells, &g.Ccelle, &g.Ccelln, &g.Ccellw, &g.Ccellb, &g.Ccellt, &g.Csurfs,
                                 &g.Csurfe, &g.Csurfn, &g.Csurfw, &g.Csurfb, &g.Csurft, &g.Cpoint1, &g.Cpoint2,
                                 &g.Cpoint3, &g.Cpoint4, &g.Cpoint5, &g.Cpoint6, &g.Cpoint7, &g.Cpoint8,
                                 &g.Ctrekant})
        fits = fits && a->allocated() && g.NoCells <= a->hi();
    for (const Array1<double>* a : {&g.Farea, &g.FareaX, &g.FareaY, &g.FareaZ, &g.FbedVecX, &g.FbedVecY,
                                    &g.FdistZ, &g.Fweight1, &g.Fweight2})
        fits = fits && a->allocated() && g.NoSurfaces <= a->hi();
    for (const Array1<int>* a : {&g.Fcell1, &g.Fcell2, &g.Fcell1far, &g.Fcell2far, &g.Ftype1, &g.Ftype2,
                                 &g.Fpoint1, &g.Fpoint2, &g.Fpoint3, &g.Fpoint4, &g.Fflagflow, &g.Fsign})
        fits = fits && a->allocated() && g.NoSurfaces <= a->hi();
    for (const Array1<double>* a : {&g.Px, &g.Py, &g.Pz}) fits = fits && a->allocated() && g.NoPoints <= a->hi();
    if (!fits)
        brokenGrid(m, format("In metric, Error: the grid of %d cells, %d surfaces and %d points does not fit "
                             "the grid arrays\n",
                             g.NoCells, g.NoSurfaces, g.NoPoints));
}

Vec3 pointAt(const Grid& g, int p) { return {g.Px[p], g.Py[p], g.Pz[p]}; }

Corners cornersOf(Model& m, int c) {
    Grid& g = m.grid;
    Corners P{};
    for (int k = 1; k <= 8; ++k) {
        const int p = cornerMap(g, k)[c];
        if (p < 1 || p > g.NoPoints)
            brokenGrid(m, format("In metric, Error for cell %d: corner %d has point number %d, outside 1..%d\n",
                                 c, k, p, g.NoPoints));
        P[static_cast<std::size_t>(k)] = pointAt(g, p);
    }
    return P;
}

// The bottom cell of the column of cell c, walking down through Ccellb.
int bottomCellOf(const Grid& g, int c) {
    for (int steps = 0; steps < g.NoCells && isCell(g, g.Ccellb[c]); ++steps) c = g.Ccellb[c];
    return c;
}

// The plan indexes of a bed cell exist once the water-column maps are made.
bool isBedCell(const Grid& g, long n) { return g.Bi.contains(n) && g.Bj.contains(n); }

[[noreturn]] void reportZeroVolume(Model& m, int c, const Corners& P) {
    const Grid& g = m.grid;
    std::string t = format("In metric, Error for cell %d, zero volume: %lf\n ", c, g.Cvolume[c]);
    const int bed = g.Cbedcell.allocated() ? g.Cbedcell[c] : 0;
    t += format("Bed cell %d\n", bed);
    if (isBedCell(g, bed)) t += format("Cell indexes: i=%d, j=%d\n", g.Bi[bed], g.Bj[bed]);
    t += format("Iter = %d\n", m.run.Iter);
    t += format("idist,jdist,kdist = %lf %lf %lf\n", g.Cidist[c], g.Cjdist[c], g.Ckdist[c]);
    t += format("Careax = %lf, Careay = %lf, Careaz = %lf\n", g.Careax[c], g.Careay[c], g.Careaz[c]);
    for (int axis = 0; axis < 3; ++axis) {
        const char* fmt = axis == 0   ? "Coordinates: x: %lf %lf %lf %lf\n"
                          : axis == 1 ? "Coordinates: y: %lf %lf %lf %lf\n"
                                      : "Coordinates: z: %lf %lf %lf %lf\n";
        auto v = [&](int k) {
            const Vec3& p = P[static_cast<std::size_t>(k)];
            return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        };
        t += format(fmt, v(1), v(2), v(3), v(4));
        t += format(fmt, v(5), v(6), v(7), v(8));
    }
    failWith(m, t, -1);
}

[[noreturn]] void reportSkewedCell(Model& m, int c, const Corners& P) {
    Grid& g = m.grid;
    std::string t = format("In metric, Error for cell %d, skewed in horizontal direction\n", c);
    t += format("Iter = %d\n", m.run.Iter);
    t += format("Cdxdk,Cdydk = %lf %lf\n", g.Cdxdk[c], g.Cdydk[c]);
    t += "Both these numbers should have very small values\n"
         "This error may be due to too large numbers in the geometry data\n"
         "A correction is to use a local coordinate system,\n"
         "with origo close to the work area\n"
         "Another cause of the error may be incorrect data in the input files\n"
         "Then check that pairs of coordinates below are identical:\n"
         "Coordinates: x and y values for the eight corners of the cell: \n";
    for (int k : kEdgeOrder) {
        const Vec3& p = P[static_cast<std::size_t>(k)];
        t += format("Point %d: %lf %lf\n", k, p.x, p.y);
    }
    t += "Indexes for pointers to cells: \n";
    for (int k = 1; k <= 8; ++k) t += format("Point %d: %d\n", k, cornerMap(g, k)[c]);
    if (g.Cbedcell.allocated()) {
        const int bed = g.Cbedcell[bottomCellOf(g, c)];
        if (isBedCell(g, bed)) t += format("Grid indexes: (%d,%d)\n", g.Bi[bed], g.Bj[bed]);
    }
    t += "Neighbour cells: \n";
    t += format("North: %d, South: %d, East: %d, West: %d, Top: %d, Bottom: %d\n", g.Ccelln[c], g.Ccells[c],
                g.Ccelle[c], g.Ccellw[c], g.Ccellt[c], g.Ccellb[c]);
    failWith(m, t, -1);
}

// The upper face lies below the lower one: reported, and the pass goes on (an interface may hold
// the run here to let the user look).
void reportNegativeVertical(Model& m, int c, const Corners& P) {
    const Grid& g = m.grid;
    std::string t = format("In metric, Error for cell %d, negative vertical direction\n", c);
    t += format("Iter = %d\n", m.run.Iter);
    t += format("Cdzdk = %le\n", g.Cdzdk[c]);
    t += format("Ccellb = %d\n", g.Ccellb[c]);
    const int above = g.Ccellt[c];
    t += format("Ckdist[Ccellt[ll]] = %le\n", g.Ckdist.contains(above) ? g.Ckdist[above] : 0.0);
    for (int k : kEdgeOrder) {
        const Vec3& p = P[static_cast<std::size_t>(k)];
        t += format("Point %d: %lf %lf %le\n", k, p.x, p.y, p.z);
    }
    if (g.Cbedcell.allocated()) {
        const int bed = g.Cbedcell[c];
        if (isBedCell(g, bed)) t += format("2D cell indexes: %d %d\n", g.Bi[bed], g.Bj[bed]);
    }
    logText(m, t);
    pausePoint(m, 10073, "Error, negative depth");
}

// The geometry of cell c from its corners.
void cellGeometry(Grid& g, int c, const Corners& P) {
    const Vec3 Di = (P[2] + P[3] + P[6] + P[7]) - (P[1] + P[4] + P[5] + P[8]);
    const Vec3 Dj = (P[3] + P[4] + P[7] + P[8]) - (P[1] + P[2] + P[5] + P[6]);
    const Vec3 Dk = (P[5] + P[6] + P[7] + P[8]) - (P[1] + P[2] + P[3] + P[4]);
    g.Cdxdi[c] = Di.x * 0.25;
    g.Cdydi[c] = Di.y * 0.25;
    g.Cdzdi[c] = Di.z * 0.25;
    g.Cdxdj[c] = Dj.x * 0.25;
    g.Cdydj[c] = Dj.y * 0.25;
    g.Cdzdj[c] = Dj.z * 0.25;
    g.Cdxdk[c] = Dk.x * 0.25;
    g.Cdydk[c] = Dk.y * 0.25;
    g.Cdzdk[c] = Dk.z * 0.25;
    g.Cidist[c] = length(Di) * 0.125;
    g.Cjdist[c] = length(Dj) * 0.125;
    g.Ckdist[c] = length(Dk) * 0.125;
    Vec3 sum;
    for (int k = 1; k <= 8; ++k) sum = sum + P[static_cast<std::size_t>(k)];
    g.Cxcenter[c] = sum.x * 0.125;
    g.Cycenter[c] = sum.y * 0.125;
    g.Czcenter[c] = sum.z * 0.125;
    g.Careaz[c] = 0.5 * ((P[1].x - P[3].x) * (P[2].y - P[4].y) - (P[1].y - P[3].y) * (P[2].x - P[4].x));
    g.Cvolume[c] = g.Careaz[c] * 2.0 * g.Ckdist[c];
    g.Careay[c] = 2.0 * std::sqrt(g.Cdxdi[c] * g.Cdxdi[c] + g.Cdydi[c] * g.Cdydi[c]) * g.Ckdist[c];
    g.Careax[c] = 2.0 * std::sqrt(g.Cdxdj[c] * g.Cdxdj[c] + g.Cdydj[c] * g.Cdydj[c]) * g.Ckdist[c];
}

// Every corner of cell c is a point of the grid.
bool cornersInGrid(Grid& g, int c) {
    for (int k = 1; k <= 8; ++k) {
        const int p = cornerMap(g, k)[c];
        if (p < 1 || p > g.NoPoints) return false;
    }
    return true;
}

// The faults of cell c's geometry, reported in the order the pass meets them.
void checkCell(Model& m, int c) {
    Grid& g = m.grid;
    // A volume that is not a finite number (coordinates of NaN or infinity) counts as zero:
    // it must never reach the equations.
    if (!(g.Cvolume[c] >= 1e-30) || !std::isfinite(g.Cvolume[c])) reportZeroVolume(m, c, cornersOf(m, c));
    if (std::fabs(g.Cdxdk[c]) > 1e-7 || std::fabs(g.Cdydk[c]) > 1e-7) reportSkewedCell(m, c, cornersOf(m, c));
    if (g.Cdzdk[c] < 0.0) reportNegativeVertical(m, c, cornersOf(m, c));
}

void cellPass(Model& m) {
    Grid& g = m.grid;
    const int threads = m.par.NoThreads;
    if (threads <= 1) {
        for (int c = 1; c <= g.NoCells; ++c) {
            cellGeometry(g, c, cornersOf(m, c));
            checkCell(m, c);
        }
        return;
    }
    // On threads the cells' geometry is formed first (each cell writes only its own rows), then
    // the cells are checked in their order, so the first fault is the one reported without
    // threads. A cell with a corner outside the grid is left for the check.
    const int n = g.NoCells;
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int c = 1; c <= n; ++c) {
        if (!cornersInGrid(g, c)) continue;
        Corners P{};
        for (int k = 1; k <= 8; ++k) P[static_cast<std::size_t>(k)] = pointAt(g, cornerMap(g, k)[c]);
        cellGeometry(g, c, P);
    }
    for (int c = 1; c <= n; ++c) {
        if (!cornersInGrid(g, c)) cornersOf(m, c);  // reports the corner and ends the run
        checkCell(m, c);
    }
}

// Side code, far cell and weight of a surface seen from cell c; the later tests overwrite the
// earlier ones. False when no side of c holds the surface.
bool sideOf(const Grid& g, int c, int s, int& type, int& far, double& weight) {
    bool found = false;
    if (g.Csurfs[c] == s) type = SideSouth, far = g.Ccelln[c], weight = g.Cjdist[c], found = true;
    if (g.Csurfe[c] == s) type = SideEast, far = g.Ccellw[c], weight = g.Cidist[c], found = true;
    if (g.Csurfn[c] == s) type = SideNorth, far = g.Ccells[c], weight = g.Cjdist[c], found = true;
    if (g.Csurfw[c] == s) type = SideWest, far = g.Ccelle[c], weight = g.Cidist[c], found = true;
    if (g.Csurfb[c] == s) type = SideBottom, far = g.Ccellt[c], weight = g.Ckdist[c], found = true;
    if (g.Csurft[c] == s) type = SideTop, far = g.Ccellb[c], weight = g.Ckdist[c], found = true;
    return found;
}

// The point and cell numbers of surface s lie in the grid; the first that does not is reported and
// ends the run.
void checkSurfaceNumbers(Model& m, int s) {
    Grid& g = m.grid;
    for (int slot = 1; slot <= 4; ++slot) {
        const int p = surfacePointMap(g, slot)[s];
        if (p < 1 || p > g.NoPoints)
            brokenGrid(m, format("In metric, Error for surface %d: corner %d has point number %d, outside "
                                 "1..%d\n",
                                 s, slot, p, g.NoPoints));
    }
    // A cell number of 0 or less is an empty side; one beyond the grid is a broken map.
    for (int c : {g.Fcell1[s], g.Fcell2[s]})
        if (c > g.NoCells)
            brokenGrid(m, format("In metric, Error for surface %d: cell number %d outside 1..%d\n", s, c, g.NoCells));
}

// The geometry of surface s and its sides seen from its two cells (numbers checked).
void surfaceGeometry(Grid& g, int s) {
    std::array<Vec3, 5> Q{};
    for (int slot = 1; slot <= 4; ++slot) Q[static_cast<std::size_t>(slot)] = pointAt(g, surfacePointMap(g, slot)[s]);
    const Vec3 n = cross(Q[2] - Q[4], Q[3] - Q[1]);
    const double len = length(n);
    g.Farea[s] = 0.5 * len;
    g.FbedVecX[s] = n.x / (len + 1e-20);
    g.FbedVecY[s] = n.y / (len + 1e-20);
    g.FdistZ[s] = n.z / (len + 1e-20);
    g.FareaX[s] = n.x * 0.5;
    g.FareaY[s] = n.y * 0.5;
    g.FareaZ[s] = n.z * 0.5;
    g.Ftype1[s] = 0;
    g.Ftype2[s] = 0;
    // The side code, far cell and weight of each side that has a cell; an empty side keeps its
    // earlier far cell and weight.
    auto side = [&](int c, Array1<int>& typeOf, Array1<int>& farOf, Array1<double>& weightOf) {
        int type = 0, far = 0;
        double weight = 0.0;
        if (c > 0 && sideOf(g, c, s, type, far, weight)) {
            typeOf[s] = type;
            farOf[s] = far;
            weightOf[s] = weight;
        }
    };
    side(g.Fcell1[s], g.Ftype1, g.Fcell1far, g.Fweight1);
    side(g.Fcell2[s], g.Ftype2, g.Fcell2far, g.Fweight2);
}

void surfacePass(Model& m) {
    Grid& g = m.grid;
    const int threads = m.par.NoThreads;
    if (threads <= 1) {
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            checkSurfaceNumbers(m, s);
            surfaceGeometry(g, s);
        }
        return;
    }
    // On threads the numbers are checked first, in surface order (the first broken one is the
    // one reported without threads), then each surface's rows are formed on the threads.
    for (int s = 1; s <= g.NoSurfaces; ++s) checkSurfaceNumbers(m, s);
    const int n = g.NoSurfaces;
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int s = 1; s <= n; ++s) surfaceGeometry(g, s);
}

void degenerateCellVariants(Model& m) {
    Grid& g = m.grid;
    const int option = m.par.OptionF235;
    if (option != 2 && option != 3 && option != 22) return;
    auto area = [&](int s) { return isSurface(g, s) ? g.Farea[s] : 0.0; };
    for (int c = 1; c <= g.NoCells; ++c) {
        if (g.Ctrekant[c] == 0) continue;
        if (option == 2) {
            // The side surfaces of a collapsed side (surface 0) have no area to double.
            const std::array<std::pair<int, int>, 4> sides = {std::pair{g.Ccelle[c], g.Csurfe[c]},
                                                              {g.Ccelln[c], g.Csurfn[c]},
                                                              {g.Ccells[c], g.Csurfs[c]},
                                                              {g.Ccellw[c], g.Csurfw[c]}};
            for (auto [neighbour, s] : sides)
                if (neighbour > 0 && isSurface(g, s)) g.Farea[s] *= 2.0;
        } else if (option == 3) {
            g.Cvolume[c] *= 2.0;
        } else {
            g.Careax[c] = std::max(area(g.Csurfe[c]), area(g.Csurfw[c]));
            g.Careay[c] = std::max(area(g.Csurfs[c]), area(g.Csurfn[c]));
        }
    }
}

// One split side of cell c: the facing cells first, first + 1, ... take c as their neighbour
// across their facing surface; the regular neighbour gets its own weight on its facing surface.
struct SplitSide {
    Array1<int>* count;
    Array2<int>* first;
    Array1<int>* facingSurface;    // the surface of a listed cell that faces c
    Array1<int>* regularNeighbour; // the neighbour of c on that side
    Array1<int>* farCell;          // the cell beyond c, away from the side
    bool cellIsFirst;              // c becomes Fcell1 (else Fcell2) of the facing surfaces
    int type;                      // side code of the surfaces seen from c
    bool iDirection;               // weights from Cidist (else Cjdist)
};

void splitFaces(Model& m) {
    Grid& g = m.grid;
    const std::array<SplitSide, 4> sides = {
        SplitSide{&g.CsplitCountE, &g.CsplitFirstE, &g.Csurfw, &g.Ccelle, &g.Ccellw, true, SideEast, true},
        SplitSide{&g.CsplitCountW, &g.CsplitFirstW, &g.Csurfe, &g.Ccellw, &g.Ccelle, false, SideWest, true},
        SplitSide{&g.CsplitCountN, &g.CsplitFirstN, &g.Csurfs, &g.Ccelln, &g.Ccells, true, SideNorth, false},
        SplitSide{&g.CsplitCountS, &g.CsplitFirstS, &g.Csurfn, &g.Ccells, &g.Ccelln, false, SideSouth, false},
    };
    for (const SplitSide& side : sides)
        if (!side.count->allocated() || !side.first->allocated() || side.count->hi() < g.NoCells ||
            side.first->hi1() < g.NoCells)
            brokenGrid(m, "In metric, Error: split faces are asked for (F 137) but their lists are not made\n");
    for (int c = 1; c <= g.NoCells; ++c) {
        for (const SplitSide& side : sides) {
            const int count = (*side.count)[c];
            if (count <= 0) continue;
            const int first = (*side.first)(c, side.first->lo2());
            const double weight = side.iDirection ? g.Cidist[c] : g.Cjdist[c];
            for (long e = 0; e < count; ++e) {
                const long mc = first + e;
                if (!isCell(g, mc))
                    brokenGrid(m, format("In metric, Error for cell %d: split-face neighbour %ld outside 1..%d\n",
                                         c, mc, g.NoCells));
                const int s = (*side.facingSurface)[mc];
                if (!isSurface(g, s)) continue;
                if (side.cellIsFirst) {
                    g.Fcell1[s] = c;
                    g.Fweight1[s] = weight;
                    g.Fcell1far[s] = (*side.farCell)[c];
                    g.Ftype1[s] = side.type;
                } else {
                    g.Fcell2[s] = c;
                    g.Fweight2[s] = weight;
                    g.Fcell2far[s] = (*side.farCell)[c];
                    g.Ftype2[s] = side.type;
                }
            }
            const int r = (*side.regularNeighbour)[c];
            if (!isCell(g, r)) continue;
            const int s = (*side.facingSurface)[r];
            if (!isSurface(g, s)) continue;
            const double own = side.iDirection ? g.Cidist[r] : g.Cjdist[r];
            if (side.cellIsFirst)
                g.Fweight2[s] = own;
            else
                g.Fweight1[s] = own;
        }
    }
}

void correctSideNormals(Model& m) {
    Grid& g = m.grid;
    auto topNormalZ = [&](int c) {
        const int t = g.Csurft[c];
        return isSurface(g, t) ? g.FdistZ[t] : 0.0;
    };
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (!(g.FdistZ[s] < 0.01) || c1 <= 0 || c2 <= 0) continue;
        const double mean = 0.5 * (topNormalZ(c2) + topNormalZ(c1));
        // The mean of two unit components can exceed 1 only by rounding.
        const double nz = std::sqrt(std::max(0.0, 1.0 - mean * mean));
        const double L = std::sqrt(g.FbedVecX[s] * g.FbedVecX[s] + g.FbedVecY[s] * g.FbedVecY[s] + nz * nz);
        if (!(L > 0.0)) continue;  // a surface without area has no direction to correct
        g.FbedVecX[s] /= L;
        g.FbedVecY[s] /= L;
        g.FdistZ[s] = nz / L;
        g.FareaX[s] = g.Farea[s] * g.FbedVecX[s];
        g.FareaY[s] = g.Farea[s] * g.FbedVecY[s];
        g.FareaZ[s] = g.Farea[s] * g.FdistZ[s];
    }
}

struct SideTriple {
    int type = 0;
    int far = 0;
    double weight = 0.0;
};

SideTriple occupiedSide(const Grid& g, int s) {
    if (g.Ftype1[s] == 0) return {g.Ftype2[s], g.Fcell2far[s], g.Fweight2[s]};
    return {g.Ftype1[s], g.Fcell1far[s], g.Fweight1[s]};
}

void receive(Grid& g, int s, const SideTriple& t) {
    if (g.Ftype1[s] == 0) {
        g.Ftype1[s] = t.type;
        g.Fcell1far[s] = t.far;
        g.Fweight1[s] = t.weight;
    } else {
        g.Ftype2[s] = t.type;
        g.Fcell2far[s] = t.far;
        g.Fweight2[s] = t.weight;
    }
}

void connectingSurfaces(Model& m) {
    Grid& g = m.grid;
    if (g.NoConnectSurfaces <= 0) return;
    if (!g.ConnectSurfaces.allocated() || g.NoConnectSurfaces > g.ConnectSurfaces.hi1())
        brokenGrid(m, format("In metric, Error: %d connecting surfaces do not fit their list\n", g.NoConnectSurfaces));
    for (int k = 1; k <= g.NoConnectSurfaces; ++k) {
        const int a = g.ConnectSurfaces(k, 0), b = g.ConnectSurfaces(k, 1);
        if (!isSurface(g, a) || !isSurface(g, b))
            brokenGrid(m, format("In metric, Error for connecting surfaces %d: surfaces %d and %d, outside 1..%d\n",
                                 k, a, b, g.NoSurfaces));
        const SideTriple ta = occupiedSide(g, a), tb = occupiedSide(g, b);
        receive(g, a, tb);
        receive(g, b, ta);
    }
}

// Every water column of the grid's blocks, each from its bottom cell upward, ending
// with a 0 entry. Calls add(cell) for each entry in list order.
template <class Add>
void forEachColumnCell(const Grid& g, Add&& add) {
    if (!g.GridZ.allocated()) return;
    const long iLast = g.GridZ.hi1(), jLast = g.GridZ.hi2();
    for (int b = 1; b <= g.NoBlocks && b < static_cast<int>(g.Blocks.size()); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra != 0) continue;
        for (long i = std::max(0, r.BlockIFirst); i <= std::min<long>(r.BlockILast, iLast); ++i)
            for (long j = std::max(0, r.BlockJFirst); j <= std::min<long>(r.BlockJLast, jLast); ++j) {
                int c = static_cast<int>(g.GridZ(i, j, 0));
                // A column has at most NoCells cells; a longer walk would be a loop in the links.
                for (int steps = 0; isCell(g, c) && steps < g.NoCells; ++steps) {
                    add(c);
                    c = g.Ccellt[c];
                }
            }
    }
}

void columnOrderList(Model& m) {
    Grid& g = m.grid;
    // Two records naming the same columns list them twice, so the list is counted first and the
    // array made long enough for it and its end mark.
    long n = 0;
    forEachColumnCell(g, [&](int) { ++n; });
    if (!g.Ci_level.allocated() || g.Ci_level.hi() < n + 1) {
        if (!g.Ci_level.allocate(0, std::max<long>(n + 1, g.Ci_level.hi())))
            failWith(m, "In metric, Error: no memory for the column-order list\n", -1);
    }
    n = 0;
    g.Ci_level[0] = 0;
    forEachColumnCell(g, [&](int c) { g.Ci_level[++n] = c; });
    g.Ci_level[n + 1] = 0;
}

}  // namespace

void metric(Model& m) {
    checkArrays(m);
    cellPass(m);
    surfacePass(m);
    degenerateCellVariants(m);
    if (m.par.SplitFaceFlag > 0) splitFaces(m);
    if (m.par.SideNormalOption == 1) correctSideNormals(m);
    connectingSurfaces(m);
    SetSurfaceFlags(m);
    NestedGridCoupling(m);
    if (m.par.CellOrderOption == 12) BedLevelHistograms(m);
    if (m.par.CellOrderOption == 15) LogVerticalCellSize(m);
    columnOrderList(m);
}

}  // namespace vemto
