#include "output/stl_export.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

// At most this many lines of "weir.txt" are read.
constexpr int kMaxWeirLines = 499;

struct Vertex {
    double x = 0, y = 0, z = 0;
};

// One ASCII STL solid being written: the facets go after its "solid" line, and finish() writes
// the closing line (without a line end) and closes the file.
class Solid {
public:
    Solid(Model& m, const char* fileName, const char* solidName)
        : m_(m), fileName_(fileName), solidName_(solidName), file_(m.run.file(fileName)) {
        file_.printf("solid %s\n", solidName);
    }

    void normal(double x, double y, double z) { file_.printf(" facet normal %lf %lf %lf\n", x, y, z); }
    void horizontalNormal(double x, double y) { file_.printf(" facet normal %lf %lf 0.0\n", x, y); }
    void downwardNormal() { file_.printf(" facet normal 0.0 0.0 -1.0\n"); }
    void noNormal() { file_.printf(" facet normal 0 0 0\n"); }

    void loop(const Vertex& a, const Vertex& b, const Vertex& c) {
        file_.printf("  outer loop\n");
        for (const Vertex* v : {&a, &b, &c}) file_.printf("   vertex %lf %lf %lf\n", v->x, v->y, v->z);
        file_.printf("  endloop\n");
        file_.printf(" endfacet\n");
    }

    // 0 when the whole file was written; else sets the status text and returns -3.
    int finish() {
        file_.printf("endsolid %s", solidName_);
        if (file_.close()) return 0;
        setStatus(m_, format("cannot open file '%s' ", fileName_));
        return -3;
    }

private:
    Model& m_;
    const char* fileName_;
    const char* solidName_;
    TextFile file_;
};

// The surface classes of the export by the side codes of the cells on the two sides.
bool isBed(const Grid& g, int s) { return g.Ftype1[s] == 0 && g.Ftype2[s] == SideBottom; }
bool isWestOrSouthWall(const Grid& g, int s) {
    return g.Ftype1[s] == 0 && (g.Ftype2[s] == SideWest || g.Ftype2[s] == SideSouth);
}
bool isEastOrNorthWall(const Grid& g, int s) {
    return (g.Ftype1[s] == SideEast || g.Ftype1[s] == SideNorth) && g.Ftype2[s] == 0;
}
bool isWaterSurface(const Grid& g, int s) { return g.Ftype1[s] == SideTop && g.Ftype2[s] == 0; }

// The four corners P1..P4 of a surface (index 0 unused); false when a corner is no point.
bool cornersOf(const Grid& g, int s, Vertex (&P)[5]) {
    const Array1<int>* slots[5] = {nullptr, &g.Fpoint1, &g.Fpoint2, &g.Fpoint3, &g.Fpoint4};
    for (int k = 1; k <= 4; ++k) {
        const int p = (*slots[k])[s];
        if (p < 1 || p > g.NoPoints) return false;
        P[k] = Vertex{g.Px[p], g.Py[p], g.Pz[p]};
    }
    return true;
}

Vertex at(const Vertex& v, double z) { return Vertex{v.x, v.y, z}; }

int writeBed(Model& m, double z0) {
    const Grid& g = m.grid;
    Solid f(m, "vemtobed.stl", "vemtobed");
    Vertex P[5];
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        if (!isBed(g, s) || !cornersOf(g, s, P)) continue;
        const int c = g.Fcell2[s];
        f.normal(g.FbedVecX[s], g.FbedVecY[s], g.FdistZ[s]);
        f.loop(P[2], P[3], P[4]);
        f.normal(g.FbedVecX[s], g.FbedVecY[s], g.FdistZ[s]);
        f.loop(P[4], P[1], P[2]);
        f.downwardNormal();
        f.loop(at(P[4], z0), at(P[3], z0), at(P[2], z0));
        f.downwardNormal();
        f.loop(at(P[2], z0), at(P[1], z0), at(P[4], z0));
        // The sides of the slab under the boundary edges of the bed: west, east, south, north.
        const struct {
            const Array1<int>& neighbour;
            int a, b;
        } sides[] = {{g.Ccellw, 1, 2}, {g.Ccelle, 3, 4}, {g.Ccells, 2, 3}, {g.Ccelln, 4, 1}};
        for (const auto& side : sides) {
            if (c >= 1 && c <= g.NoCells && side.neighbour[c] != 0) continue;
            const Vertex& A = P[side.a];
            const Vertex& B = P[side.b];
            const double dx = A.x - B.x, dy = A.y - B.y;
            const double L = std::sqrt(dx * dx + 1e-20 + dy * dy);
            f.horizontalNormal(-dy / L, dx / L);
            f.loop(B, A, at(A, z0));
            f.noNormal();
            f.loop(B, at(A, z0), at(B, z0));
        }
    }
    return f.finish();
}

int writeWaterSurface(Model& m) {
    const Grid& g = m.grid;
    Solid f(m, "vemtosrf.stl", "vemtosurf");
    Vertex P[5];
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        if (!isWaterSurface(g, s) || !cornersOf(g, s, P)) continue;
        f.noNormal();
        f.loop(P[4], P[3], P[2]);
        f.noNormal();
        f.loop(P[2], P[1], P[4]);
    }
    return f.finish();
}

int writeWalls(Model& m) {
    const Grid& g = m.grid;
    Solid f(m, "vemtowal.stl", "vemtowall");
    Vertex P[5];
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const bool first = isWestOrSouthWall(g, s);
        if ((!first && !isEastOrNorthWall(g, s)) || !cornersOf(g, s, P)) continue;
        f.noNormal();
        if (first) f.loop(P[2], P[3], P[4]);
        else f.loop(P[4], P[3], P[2]);
        f.noNormal();
        if (first) f.loop(P[4], P[1], P[2]);
        else f.loop(P[2], P[1], P[4]);
    }
    return f.finish();
}

// The boundary of the wet domain: a surface's vector points from its first cell to its second,
// so the surfaces with the cell on side 2 are written reversed.
int writeVolume(Model& m) {
    const Grid& g = m.grid;
    Solid f(m, "vemtovol.stl", "vemtovol");
    Vertex P[5];
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const bool reversed = isBed(g, s) || isWestOrSouthWall(g, s);
        if ((!reversed && !isWaterSurface(g, s) && !isEastOrNorthWall(g, s)) || !cornersOf(g, s, P)) continue;
        if (reversed) {
            f.normal(-g.FbedVecX[s], -g.FbedVecY[s], -g.FdistZ[s]);
            f.loop(P[4], P[3], P[2]);
            f.normal(-g.FbedVecX[s], -g.FbedVecY[s], -g.FdistZ[s]);
            f.loop(P[2], P[1], P[4]);
        } else {
            f.normal(g.FbedVecX[s], g.FbedVecY[s], g.FdistZ[s]);
            f.loop(P[2], P[3], P[4]);
            f.noNormal();
            f.loop(P[4], P[1], P[2]);
        }
    }
    return f.finish();
}

}  // namespace

int WriteWeirStl(Model& m) {
    std::optional<FormattedReader> r = openInput(m, "weir.txt");
    if (!r) return 1;
    std::vector<Vertex> A, B;
    for (int k = 0; k < kMaxWeirLines; ++k) {
        Vertex a, b;
        if (r->scan("%lf %lf %lf %lf %lf %lf\n", &a.x, &a.y, &a.z, &b.x, &b.y, &b.z) != 6) break;
        A.push_back(a);
        B.push_back(b);
    }
    const std::size_t n = A.size();
    Vertex Ac, Bc;
    for (std::size_t k = 0; k < n; ++k) {
        Ac = Vertex{Ac.x + A[k].x, Ac.y + A[k].y, Ac.z + A[k].z};
        Bc = Vertex{Bc.x + B[k].x, Bc.y + B[k].y, Bc.z + B[k].z};
    }
    if (n > 0) {
        const double N = static_cast<double>(n);
        Ac = Vertex{Ac.x / N, Ac.y / N, Ac.z / N};
        Bc = Vertex{Bc.x / N, Bc.y / N, Bc.z / N};
        // Both outlines are closed: the last point joins the first.
        A.push_back(A[0]);
        B.push_back(B[0]);
    }

    Solid f(m, "weir.stl", "weir_construction");
    for (std::size_t k = 0; k < n; ++k) {
        f.noNormal();
        f.loop(A[k], B[k], A[k + 1]);
        f.noNormal();
        f.loop(A[k + 1], B[k], B[k + 1]);
    }
    for (std::size_t k = 0; k < n; ++k) {
        f.noNormal();
        f.loop(A[k], A[k + 1], Ac);
    }
    for (std::size_t k = 0; k < n; ++k) {
        f.noNormal();
        f.loop(B[k + 1], B[k], Bc);
    }
    return f.finish();
}

int WriteGeometryStl(Model& m) {
    const int weir = WriteWeirStl(m);
    if (weir != 1) return weir;

    // The slab under the bed reaches one metre below the lowest point of the grid.
    const Grid& g = m.grid;
    double zMin = 1e30;
    for (int p = 1; p <= g.NoPoints; ++p) zMin = std::min(zMin, g.Pz[p]);
    const double z0 = zMin - 1.0;

    if (const int r = writeBed(m, z0); r != 0) return r;
    if (const int r = writeWaterSurface(m); r != 0) return r;
    if (const int r = writeWalls(m); r != 0) return r;
    return writeVolume(m);
}

}  // namespace vemto
