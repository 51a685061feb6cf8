#include "grid/blocks.h"
#include "output/partition_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "grid/koosurf.h"
#include "runcontrol/structured_arrays.h"
#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

// At most this many lines (items of a nested-block file) are read from a koosurf file.
constexpr long kMaxLines = 10000000;

// The header markers of a nested-block file and the modes they set.
constexpr int kMarkerNoPoints = 999997;  // mode 7: the block record only
constexpr int kMarkerPlace = 999998;     // mode 8: points placed, top levels from the lines
constexpr int kMarkerPlaceTop = 999999;  // mode 9: points placed, one top level for all

// One point line: grid point (i, j) with its coordinates, bed level and top level.
struct PointLine {
    int i = 0, j = 0;
    double x = 0, y = 0, bed = 0, top = 0;
};

// The header of a nested-block file: a[1..6] and d[1..5] (element 0 unused).
struct Header {
    std::array<int, 7> a{};
    std::array<double, 6> d{};
};

// A koosurf file read in full before anything of the model changes.
struct BlockFile {
    int mode = 0;
    std::optional<Header> header;  // the last header read
    std::vector<PointLine> points;
    int I = 0, J = 0;  // the largest i and j of the point lines (from 0)
};

BlockImport refused(Model& m, std::string text) {
    logText(m, text);
    return BlockImport{false, std::move(text)};
}

// An index below 0 would address no grid point; the upper bounds are the size checks of G 1.
std::optional<std::string> addPoint(BlockFile& f, const PointLine& l, const std::string& name) {
    if (l.i < 0 || l.j < 0)
        return format("Error in %s file: the grid point %d %d of line %zu has a negative index\n", name.c_str(),
                      l.i, l.j, f.points.size() + 1);
    f.I = std::max(f.I, l.i);
    f.J = std::max(f.J, l.j);
    f.points.push_back(l);
    return std::nullopt;
}

std::optional<std::string> readPlainFile(FormattedReader& r, const std::string& name, BlockFile& f) {
    for (long n = 0; n < kMaxLines; ++n) {
        PointLine l;
        if (r.scan("%d %d %lf %lf %lf %lf\n", &l.i, &l.j, &l.x, &l.y, &l.bed, &l.top) != 6) break;
        if (auto e = addPoint(f, l, name)) return e;
    }
    return std::nullopt;
}

// Point lines, each optionally preceded by a header line that starts with a marker.
std::optional<std::string> readNestedFile(FormattedReader& r, const std::string& name, BlockFile& f) {
    for (long n = 0; n < kMaxLines; ++n) {
        int v = 0;
        if (r.scan("%d", &v) != 1) break;
        if (v == kMarkerNoPoints || v == kMarkerPlace || v == kMarkerPlaceTop) {
            f.mode = v - 999990;
            Header h;
            const int got = r.scan(" %d %d %d %d %d %d %lf %lf %lf %lf %lf\n", &h.a[1], &h.a[2], &h.a[3], &h.a[4],
                                   &h.a[5], &h.a[6], &h.d[1], &h.d[2], &h.d[3], &h.d[4], &h.d[5]);
            if (got != 11 || h.a[2] < h.a[1] || h.a[4] < h.a[3] || h.d[3] < 0.0)
                return format("Error in the header line of the %s file: it needs six integers and five numbers, "
                              "the second integer not below the first, the fourth not below the third and a scale "
                              "factor not below 0\n",
                              name.c_str());
            f.header = h;
            continue;
        }
        PointLine l;
        l.i = v;
        if (f.mode == 7) {
            double unused = 0;
            if (r.scan(" %d %lf %lf %lf %lf %lf", &l.j, &l.x, &l.y, &l.bed, &l.top, &unused) != 6) break;
        } else if (r.scan(" %d %lf %lf %lf %lf\n", &l.j, &l.x, &l.y, &l.bed, &l.top) != 5) {
            break;
        }
        if (auto e = addPoint(f, l, name)) return e;
    }
    return std::nullopt;
}

// The j shift of a new block: it starts after the last j line of the block before it.
int jShift(const Grid& g) {
    const int b = g.NoBlocks + 1;
    return b > 1 ? g.Blocks[static_cast<std::size_t>(b - 1)].BlockJLast : 0;
}

// The structured grid exists once "control" is read; an import before that makes it.
bool structuredGridReady(Model& m) {
    return m.grid.GridX.allocated() || AllocateStructuredArrays(m) == 0;
}

void appendBlock(Model& m, const BlockFile& f, int o, int nestLevel, std::array<int, 3> aux) {
    Grid& g = m.grid;
    const int b = g.NoBlocks + 1;
    if (b >= static_cast<int>(g.Blocks.size())) g.Blocks.resize(static_cast<std::size_t>(b) + 1);
    BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
    r.BlockIFirst = 2;
    r.BlockILast = f.I;
    r.BlockJFirst = o + 2;
    r.BlockJLast = f.J + o;
    r.BlockNestLevel = nestLevel;
    r.BlockKFirst = 1;
    r.BlockKLast = m.par.NoGridLinesK;
    r.BlockAux1 = aux[0];
    r.BlockAux2 = aux[1];
    r.BlockAux3 = aux[2];
    r.BlockBoxDepth = 0.0;
    r.BlockBoxTop = 0.0;
    r.BlockShow = 1;
    g.NoBlocks = b;
    g.CurrentBlock = b;
}

// Stores the points at (i, j + o); in mode 9 every top level is the header's.
void storePoints(Model& m, const BlockFile& f, int o) {
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    for (const PointLine& l : f.points) {
        g.GridX(l.i, l.j + o) = l.x;
        g.GridY(l.i, l.j + o) = l.y;
        g.GridZ(l.i, l.j + o, 1) = l.bed;
        g.GridZ(l.i, l.j + o, nk) = f.mode == 9 ? f.header->d[5] : l.top;
    }
}

// Moves the reference point (a5, a6) to (d1, d2), scales the distances from it by d3 and turns the
// block about it by d4 degrees (clockwise: the angle is measured from the y axis).
void placeBlock(Model& m, const BlockFile& f, int o) {
    Grid& g = m.grid;
    const Header& h = *f.header;
    const double cx = h.d[1], cy = h.d[2];
    const double tx = cx - g.GridX(h.a[5], h.a[6] + o);
    const double ty = cy - g.GridY(h.a[5], h.a[6] + o);
    const double theta = h.d[4] * 0.01745329251994278;
    const double s = h.d[3];
    for (int i = 1; i <= f.I; ++i)
        for (int j = 1; j <= f.J; ++j) {
            double& x = g.GridX(i, j + o);
            double& y = g.GridY(i, j + o);
            const double dx = (x + tx - cx) * s;
            const double dy = (y + ty - cy) * s;
            const double r = std::sqrt(dx * dx + dy * dy);
            double a = std::acos(dy / (r + 1e-30));
            if (dx < 0.0) a = 6.2831853071794 - a;
            a += theta;
            x = cx + r * std::sin(a);
            y = cy + r * std::cos(a);
        }
}

BlockImport addNestedBlock(Model& m, int level, const char* blockName, const char* adviceName) {
    Grid& g = m.grid;
    Parameters& p = m.par;
    std::string unopened;
    std::optional<FormattedReader> r = openInputOrWhy(m, blockName, unopened);
    if (!r) return refused(m, withReason(format("Error, can not open %s file\n", blockName), unopened));
    BlockFile f;
    if (auto e = readNestedFile(*r, blockName, f)) return refused(m, *e);
    if (std::string e = koosurfGivesNoBlock(blockName, static_cast<long>(f.points.size()), f.I, f.J); !e.empty())
        return refused(m, std::move(e));

    const int o = jShift(g);
    if (f.I > p.NoGridLinesI - 2L || f.J + static_cast<long>(o) > p.NoGridLinesJ - 2L)
        return refused(m, std::string("Error, increase G 1 values in control file and try again\n") +
                              format("The two first integers on G 1 data set should be at least %ld %ld\n",
                                     f.I + 2L, f.J + static_cast<long>(o) + 2L));
    const bool place = f.mode == 8 || f.mode == 9;
    if (place) {
        const Header& h = *f.header;
        if (h.a[5] < 0 || h.a[5] > f.I || h.a[6] < 0 || h.a[6] > f.J)
            return refused(m, format("Error in the header line of the %s file: the reference point %d %d is not a "
                                     "grid point of the block\n",
                                     blockName, h.a[5], h.a[6]));
        if (h.a[1] > 0 && p.NoOutBlocks >= ParamsG::kMaxOutBlocks)
            return refused(m, "Input error for outblocked areas (G 13 in control)\n"
                              "Data sets must not exceed 499\n");
    }
    if (!structuredGridReady(m)) return refused(m, "Could not allocate enough memory");

    if (place) {
        const Header& h = *f.header;
        TextFile advice(m.run.file(adviceName), "a");
        advice.printf("Add new data set for outblocking to control file: G 13 1 %d %d %d %d 2 %d\n", h.a[1],
                      h.a[2], h.a[3] + o, h.a[4] + o, p.NoGridLinesK);
        if (!advice.close()) return refused(m, format("Error, can not write to the %s file\n", adviceName));
    }

    appendBlock(m, f, o, level, {0, 0, 0});
    if (f.mode != 7) storePoints(m, f, o);
    if (place) {
        placeBlock(m, f, o);
        const Header& h = *f.header;
        if (h.a[1] > 0) {
            OutBlock& ob = p.OutBlocks[static_cast<std::size_t>(++p.NoOutBlocks)];
            ob = OutBlock{1, h.a[1], h.a[2], h.a[3] + o, h.a[4] + o, 2, p.NoGridLinesK};
        }
    }
    g.CurrentBlock = 0;
    return BlockImport{true, {}};
}

}  // namespace

namespace {

// The partition files k..l: "koosurf.mpi2", or "koosurf.mpi2 to koosurf.mpi4".
std::string partNames(int k, int l) {
    return k == l ? format("koosurf.mpi%d", k) : format("koosurf.mpi%d to koosurf.mpi%d", k, l);
}

// What the folder holds when part k of n could not be written: the parts before it are this
// run's, the others are whatever an earlier run left (or nothing). It carries on the sentence of
// the error line before it.
std::string mixedPartsNote(int k, int n) {
    const std::string earlier = partNames(k, n) + (k == n ? " is that" : " are those") +
                                " of an earlier partition, if there was one";
    if (k == 1) return "so no partition file was written: " + earlier + "\n";
    return "so the partition files are mixed: " + partNames(1, k - 1) + (k - 1 == 1 ? " is" : " are") + " new, " +
           earlier + "; do not use them together\n";
}

}  // namespace

void WriteKoosurfMpi(Model& m) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    const int n = p.MpiNumber;
    if (n < 1 || g.NoBlocks < 1 || !g.GridX.allocated()) return;
    // A partition that cannot be made ends the run as the same data sets do while "control" is
    // read: no part is written, and the earlier parts stay.
    if (n > ParamsG::kMaxMpiNumber) failWith(m, "Error for MPI parameters: recompile with increased divisionMPI array\n\n", -1);
    const BlockRecord& b1 = g.Blocks[1];
    auto& e = p.divisionMPI;
    auto entry = [&](int k) -> int& { return e[static_cast<std::size_t>(k)]; };

    const int step = (b1.BlockILast - b1.BlockIFirst) / n;
    if (entry(1) == -1 && n > 1)
        for (int k = 1; k <= n - 1; ++k) entry(k) = k * step + 1;
    entry(0) = 2;
    entry(n) = b1.BlockILast;

    // A block or a G 27 boundary outside the structured grid would address no grid point.
    const int nk = p.NoGridLinesK;
    if (b1.BlockJFirst < 1 || b1.BlockJLast > g.GridX.hi2())
        failWith(m,
                 format("Error in the block table: block 1 spans the j lines %d to %d, outside the grid of G 1: the "
                        "partition files cannot be made\n",
                        b1.BlockJFirst, b1.BlockJLast),
                 -1);
    for (int k = 0; k <= n; ++k)
        if (entry(k) < 1 || entry(k) > g.GridX.hi1())
            failWith(m, format("Error in G 27 data set: the partition line %d lies outside the grid\n", entry(k)), -1);

    // A part that cannot be written in full ends the run: the parts of an earlier cut would
    // otherwise be taken for this one's. The part keeps its earlier file until it is written whole;
    // the note after the error line tells which parts are new.
    for (int k = 1; k <= n; ++k) {
        const std::string name = format("koosurf.mpi%d", k);
        try {
            TextFile file(m.run.file(name));
            if (!file) endOnUnopenedFile(m, file, name, name, -3);
            const int first = entry(k - 1);
            for (int i = first - 1; i <= entry(k); ++i)
                for (int j = b1.BlockJFirst - 1; j <= b1.BlockJLast; ++j)
                    file.printf("%d %d %lf %lf %lf %lf\n", i - first + 2, j, g.GridX(i, j), g.GridY(i, j),
                                g.GridZ(i, j, 1), g.GridZ(i, j, nk));
            closeOrEnd(m, file, name, -3);
        } catch (const ProcessEnd&) {
            logText(m, mixedPartsNote(k, n));
            throw;
        }
    }
}

BlockImport AddBlockFromKoosurf(Model& m) {
    const Parameters& p = m.par;
    const std::string name = p.MpiNumber != 0 ? format("koosurf.mpi%d", p.MpiNumber) : std::string("koosurf");
    std::string unopened;
    std::optional<FormattedReader> r = openInputOrWhy(m, name, unopened);
    if (!r) return refused(m, withReason(format("Error, can not open %s file\n", name.c_str()), unopened));
    BlockFile f;
    if (auto e = readPlainFile(*r, name, f)) return refused(m, *e);
    if (std::string e = koosurfGivesNoBlock(name, static_cast<long>(f.points.size()), f.I, f.J); !e.empty())
        return refused(m, std::move(e));

    const int o = jShift(m.grid);
    if (f.I > p.NoGridLinesI - 2L || f.J + static_cast<long>(o) > p.NoGridLinesJ - 2L)
        return refused(m, std::string("Error, increase the G 1 values in control file and try again\n") +
                              format("The two first integers on G 1 data set should be at least %ld %ld\n",
                                     f.I + 2L, f.J + static_cast<long>(o) + 2L));
    if (!structuredGridReady(m)) return refused(m, "Could not allocate enough memory");

    appendBlock(m, f, o, 0, {1, 0, 1});
    storePoints(m, f, o);
    return BlockImport{true, {}};
}

BlockImport AddNestedBlockFromKoosurf(Model& m) { return addNestedBlock(m, 1, "koosurf.nes", "control.nes"); }

BlockImport AddNestedBlockL2FromKoosurf(Model& m) { return addNestedBlock(m, 2, "koosurf.ne2", "control.ne2"); }

void WriteBedroughT(Model& m) {
    const Grid& g = m.grid;
    const auto& rough = m.bed.Broughness;
    if (!rough.allocated()) return;
    TextFile file(m.run.file("bedrough.t"));
    if (!file) {
        setStatus(m, "cannot open file 'bedrough.t' ");
        endProcess(m, -4);
    }
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra > 0) break;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                const int c = static_cast<int>(g.GridZ(i, j, 0));
                if (c < 1 || c > g.NoCells || !g.Cbedcell.contains(c)) continue;
                const int bed = g.Cbedcell[c];
                if (bed < 1 || !rough.contains(bed)) continue;
                const double k = rough[bed];
                if (k > 1e-10) file.printf("B %d %d %lf\n", i, j, k);
            }
    }
    if (!file.close()) {
        setStatus(m, "cannot open file 'bedrough.t' ");
        endProcess(m, -4);
    }
}

}  // namespace vemto
