#include "output/stl_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "model/model.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Facet {
    Vec normal;
    std::array<Vec, 3> v;
    std::array<std::string, 3> key;  // the vertex as written
};

// A strict reader of the ASCII STL that the export writes: the solid line, facets of exactly the
// seven lines of the format, and the closing line without a line end.
struct Solid {
    std::string name;
    std::vector<Facet> facets;
    std::string error;  // empty when the file is well formed
};

Solid parseStl(const std::string& text) {
    Solid s;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.rfind("solid ", 0) != 0) return s.error = "no solid line", s;
    s.name = line.substr(6);
    while (std::getline(in, line)) {
        if (line == "endsolid " + s.name) {
            if (!in.eof() || text.back() == '\n') s.error = "text after the closing line";
            return s;
        }
        Facet f;
        if (std::sscanf(line.c_str(), " facet normal %lf %lf %lf", &f.normal[0], &f.normal[1], &f.normal[2]) != 3 ||
            line.rfind(" facet normal ", 0) != 0)
            return s.error = "bad normal line: " + line, s;
        if (!std::getline(in, line) || line != "  outer loop") return s.error = "no outer loop", s;
        for (int k = 0; k < 3; ++k) {
            if (!std::getline(in, line) || line.rfind("   vertex ", 0) != 0) return s.error = "no vertex", s;
            auto& v = f.v[static_cast<std::size_t>(k)];
            if (std::sscanf(line.c_str(), "   vertex %lf %lf %lf", &v[0], &v[1], &v[2]) != 3)
                return s.error = "bad vertex: " + line, s;
            f.key[static_cast<std::size_t>(k)] = line.substr(10);
        }
        if (!std::getline(in, line) || line != "  endloop") return s.error = "no endloop", s;
        if (!std::getline(in, line) || line != " endfacet") return s.error = "no endfacet", s;
        s.facets.push_back(f);
    }
    s.error = "no closing line";
    return s;
}

// Empty when every edge is shared by exactly two facets that run it in opposite directions (a
// closed, consistently oriented surface); else the first edge that is not.
std::string openEdge(const Solid& s) {
    std::map<std::pair<std::string, std::string>, int> directed;
    for (const Facet& f : s.facets)
        for (int k = 0; k < 3; ++k) ++directed[{f.key[static_cast<std::size_t>(k)], f.key[(k + 1) % 3]}];
    for (const auto& [edge, n] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (n != 1 || back == directed.end() || back->second != 1) return edge.first + " -> " + edge.second;
    }
    return {};
}

// The enclosed volume by the divergence theorem: positive when the facets turn outward.
double enclosedVolume(const Solid& s) {
    double v = 0;
    for (const Facet& f : s.facets) v += dot(f.v[0], cross(f.v[1], f.v[2])) / 6.0;
    return v;
}

// Facets with a written normal whose direction disagrees with the order of their vertices.
int inwardNormals(const Solid& s) {
    int n = 0;
    for (const Facet& f : s.facets) {
        if (dot(f.normal, f.normal) == 0.0) continue;
        if (dot(f.normal, cross(sub(f.v[1], f.v[0]), sub(f.v[2], f.v[0]))) <= 0.0) ++n;
    }
    return n;
}

struct Channel {
    ScratchDir dir;
    Model m;
    // ci x cj columns of n cells, spacing 1.5 x 1, the depth growing in i from 1 by 0.25 a line.
    Channel(int ci, int cj, int n) {
        test::prepareModel(m, dir, test::GridSize{6, 6, 5, 1000, 2000, 2000});
        if (!test::buildChannel(m, ci, cj, [n](int, int) { return n; }, [](int i, int) { return 1.0 + 0.25 * i; },
                                1.5, 1.0))
            throw std::runtime_error("grid full");
        if (endCodeOf(m, [](Model& x) { metric(x); })) throw std::runtime_error("metric ended the run");
    }
    Solid solid(const char* file) const { return parseStl(dir.read(file)); }
};

TEST(WriteGeometryStl, BedSlabAndWetVolumeAreClosedOutwardSolids) {
    Channel c(3, 2, 2);
    ASSERT_EQ(endCodeOf(c.m, [](Model& m) { EXPECT_EQ(WriteGeometryStl(m), 0); }), std::nullopt);
    const Grid& g = c.m.grid;

    const Solid vol = c.solid("vemtovol.stl");
    ASSERT_EQ(vol.error, "");
    EXPECT_EQ(vol.name, "vemtovol");
    EXPECT_EQ(openEdge(vol), "");
    EXPECT_EQ(inwardNormals(vol), 0);
    double wet = 0;
    for (int k = 1; k <= g.NoCells; ++k) wet += g.Cvolume[k];
    EXPECT_NEAR(enclosedVolume(vol), wet, 1e-9);
    // The wet volume of the channel: 4.5 m long, 2 m wide, the depth 1 + 0.25 x / 1.5.
    EXPECT_NEAR(wet, 4.5 * 2.0 * (1.0 + 0.25 * 1.5), 1e-9);

    const Solid bed = c.solid("vemtobed.stl");
    ASSERT_EQ(bed.error, "");
    EXPECT_EQ(bed.name, "vemtobed");
    EXPECT_EQ(openEdge(bed), "");
    EXPECT_EQ(inwardNormals(bed), 0);
    // Between the bed and one metre below the lowest point (-1.75 - 1).
    const double z0 = -2.75;
    double slab = 0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) {
            const double bedLevel = 0.25 * (g.GridZ(i - 1, j - 1, 1) + g.GridZ(i, j - 1, 1) + g.GridZ(i, j, 1) +
                                            g.GridZ(i - 1, j, 1));
            slab += 1.5 * (bedLevel - z0);
        }
    EXPECT_NEAR(enclosedVolume(bed), slab, 1e-9);
    for (const Facet& f : bed.facets)
        for (const Vec& v : f.v) EXPECT_GE(v[2], z0);

    // The surface and the walls together with the bed close the wet volume: the same facet count.
    const Solid srf = c.solid("vemtosrf.stl"), wal = c.solid("vemtowal.stl");
    ASSERT_EQ(srf.error, "");
    ASSERT_EQ(wal.error, "");
    EXPECT_EQ(srf.name, "vemtosurf");
    EXPECT_EQ(wal.name, "vemtowall");
    EXPECT_EQ(srf.facets.size(), 2u * 6u);
    EXPECT_EQ(wal.facets.size(), 2u * 2u * (3 + 3 + 2 + 2));
    EXPECT_EQ(vol.facets.size(), srf.facets.size() + wal.facets.size() + 2u * 6u);
}

TEST(WriteGeometryStl, FacetCountsOfOneCell) {
    Channel c(1, 1, 1);
    ASSERT_EQ(endCodeOf(c.m, [](Model& m) { EXPECT_EQ(WriteGeometryStl(m), 0); }), std::nullopt);
    EXPECT_EQ(c.solid("vemtobed.stl").facets.size(), 12u);
    EXPECT_EQ(c.solid("vemtosrf.stl").facets.size(), 2u);
    EXPECT_EQ(c.solid("vemtowal.stl").facets.size(), 8u);
    EXPECT_EQ(c.solid("vemtovol.stl").facets.size(), 12u);
    // The slab side under the west edge: normal (-1, 0) and the closing line without a line end.
    const std::string bed = c.dir.read("vemtobed.stl");
    EXPECT_NE(bed.find(" facet normal -1.000000 0.000000 0.0\n"), std::string::npos);
    EXPECT_NE(bed.find(" facet normal 0.0 0.0 -1.0\n"), std::string::npos);
    EXPECT_EQ(bed.substr(bed.size() - 18), "\nendsolid vemtobed");
}

TEST(WriteGeometryStl, AFileThatCannotBeWrittenStopsTheExport) {
    Channel c(1, 1, 1);
    std::filesystem::create_directory(c.dir.path() / "vemtosrf.stl");
    int result = 0;
    ASSERT_EQ(endCodeOf(c.m, [&](Model& m) { result = WriteGeometryStl(m); }), std::nullopt);
    EXPECT_EQ(result, -3);
    EXPECT_EQ(c.m.run.StatusText.get(), "cannot open file 'vemtosrf.stl' ");
    EXPECT_TRUE(c.dir.exists("vemtobed.stl"));
    EXPECT_FALSE(c.dir.exists("vemtowal.stl"));
    EXPECT_FALSE(c.dir.exists("vemtovol.stl"));

#ifdef __linux__
    // A full disk: the weir solid is not announced as written.
    Channel full(1, 1, 1);
    full.dir.write("weir.txt", "0 0 0 0 0 1\n1 0 0 1 0 1\n0 1 0 0 1 1\n");
    std::filesystem::create_symlink("/dev/full", full.dir.path() / "weir.stl");
    ASSERT_EQ(endCodeOf(full.m, [&](Model& m) { result = WriteGeometryStl(m); }), std::nullopt);
    EXPECT_EQ(result, -3);
    EXPECT_EQ(full.m.run.StatusText.get(), "cannot open file 'weir.stl' ");
#endif
}

TEST(WriteWeirStl, ClosedSolidOfTheTwoOutlines) {
    Channel c(1, 1, 1);
    // A triangle at level 0 below the same triangle at level 2.
    c.dir.write("weir.txt", "0 0 0 0 0 2\n"
                            "4 0 0 4 0 2\n"
                            "0 3 0 0 3 2\n"
                            "not a line\n");
    int result = 0;
    ASSERT_EQ(endCodeOf(c.m, [&](Model& m) { result = WriteGeometryStl(m); }), std::nullopt);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(c.dir.exists("vemtobed.stl"));
    const Solid weir = c.solid("weir.stl");
    ASSERT_EQ(weir.error, "");
    EXPECT_EQ(weir.name, "weir_construction");
    EXPECT_EQ(weir.facets.size(), 12u);
    EXPECT_EQ(openEdge(weir), "");
    EXPECT_NEAR(std::fabs(enclosedVolume(weir)), 0.5 * 4 * 3 * 2, 1e-9);

    // Without a valid line: an empty solid, and still no grid files.
    Channel e(1, 1, 1);
    e.dir.write("weir.txt", "");
    ASSERT_EQ(endCodeOf(e.m, [&](Model& m) { result = WriteWeirStl(m); }), std::nullopt);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(e.dir.read("weir.stl"), "solid weir_construction\nendsolid weir_construction");

    Channel none(1, 1, 1);
    ASSERT_EQ(endCodeOf(none.m, [&](Model& m) { result = WriteWeirStl(m); }), std::nullopt);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(none.dir.exists("weir.stl"));
}

}  // namespace
}  // namespace vemto
