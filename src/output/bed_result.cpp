/*
 * Writes and reads the "bedres" bed state. The file holds a two-line header, one line per grid
 * point of the structured blocks, then one line per water column with its roughnesses, bed-form
 * height and layer fractions. Writer and reader walk the blocks the same way and take the layer
 * order from layersInFileOrder. The reader parses and checks the whole file into temporary lines
 * before changing the model. It then stores the levels, rebuilds the unstructured grid and columns
 * from them, and only after that stores the column values, so the file's column count must match
 * the rebuilt grid.
 */
#include "output/bed_result.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "grid/blocks.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/water_columns.h"
#include "output/number_text.h"
#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

// The blocks whose grid points the file holds: the blocks of the structured grid itself.
bool structuredBlock(const BlockRecord& r) { return r.BlockLevel == 0 && r.BlockExtra == 0; }

// The bed layers of a water-column line in file order: every layer from the top index down in the
// multi-layer bed, else the active layer 1 and, unless the file says H (top layer only), layer 0.
std::vector<int> layersInFileOrder(const Model& m, bool topLayerOnly) {
    const Parameters& p = m.par;
    std::vector<int> layers;
    // The multi-layer order is used only when the layer counts array exists, there are more than
    // two layers and TransientSediment is 3; otherwise there are at most two layers, 1 then 0.
    if (m.bed.BnoLayers.allocated() && p.NoBedLayers > 2 && p.TransientSediment == 3) {
        for (int l = p.NoBedLayers - 1; l >= 0; --l) layers.push_back(l);
    } else {
        layers.push_back(1);
        if (!topLayerOnly) layers.push_back(0);
    }
    return layers;
}

double pointField(const Grid& g, int f, long i, long j) {
    return g.GridPointFields.contains(f, i, j) ? g.GridPointFields(f, i, j) : 0.0;
}

// One grid-point line and one water-column line of the file as read.
struct PointLine {
    long i, j;
    std::array<double, 5> v;  // bottom cell, bed level, water level, fixed-bed level, bed change
};
struct ColumnLine {
    int cell;
    std::array<double, 3> v;    // roughness of the column, roughness of its bed cell, bed-form height
    std::vector<double> layers;  // fractions in file order
};

// Logs the reason and returns -1, the reader's result for a refused file.
int refuse(Model& m, const std::string& why) {
    logf(m, "Error in reading bedres file: %s\n", why.c_str());
    return -1;
}

}  // namespace

void WriteBedResult(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const BedState& bed = m.bed;
    std::string name;
    // Interim results go to the first free numbered name of the series; otherwise one fixed ".t"
    // name is rewritten each time. A nonzero MPI number puts the rank in the name.
    if (InterimResultsOn(m))
        name = p.MpiNumber != 0 ? FirstFreeSeriesName(m, format("bedres.mpi%d.", p.MpiNumber), 4)
                                : FirstFreeSeriesName(m, "bedres.", 4);
    else
        name = p.MpiNumber != 0 ? format("bedres.mpi%d.t", p.MpiNumber) : "bedres.t";
    TextFile f(m.run.file(name));
    // A file that cannot be opened ends the run with -3.
    if (!f) endOnUnopenedFile(m, f, name, name, -3);

    const int K = p.NoGridLinesK;
    f.printf("Results from VEMTO 2.0, iter = %d\n", m.run.Iter);
    // The writer always writes the letter K and all layers of layersInFileOrder; only a reader
    // given H takes the top layer alone.
    f.printf("K %d %d %d %d %d %22.17lf %d\n", p.NoGridLinesI, p.NoGridLinesJ, K, p.NoSizes, g.NoBedCells, g.MaxDepth,
             g.NoCells);
    // The lines are formatted as printf writes them ("%ld %ld %6.1lf %20.14lf %20.14lf %lf %lf" and
    // "%d %d %lf %lf %lf " with "%lf " per fraction) into a buffer written in pieces.
    std::string text;
    // Text is written in pieces of at least 64 KiB, plus the remainder at the end, rather than one
    // call per line.
    constexpr std::size_t kPiece = 1 << 16;
    auto flushIfFull = [&] {
        if (text.size() < kPiece) return;
        f.write(text.data(), text.size());
        text.clear();
    };
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (!structuredBlock(r)) continue;
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                appendLong(text, i);
                text += ' ';
                appendLong(text, j);
                text += ' ';
                // Level 0 holds the bottom cell number, written with one decimal.
                appendFixed(text, g.GridZ(i, j, 0), 6, 1);
                text += ' ';
                appendFixed(text, g.GridZ(i, j, 1), 20, 14);
                text += ' ';
                appendFixed(text, g.GridZ(i, j, K), 20, 14);
                text += ' ';
                // Field 3 (fixed-bed level) precedes field 1 (bed change), the order PointLine's
                // v[3] and v[4] expect.
                appendFixed(text, pointField(g, 3, i, j), 0, 6);
                text += ' ';
                appendFixed(text, pointField(g, 1, i, j), 0, 6);
                text += '\n';
                flushIfFull();
            }
    }
    const std::vector<int> layers = layersInFileOrder(m, false);
    for (int b = 1; b <= g.NoBedCells; ++b) {
        // Each column line starts with its own number and its bottom cell.
        const int c = g.Bcellb[b];
        appendInt(text, b);
        text += ' ';
        appendInt(text, c);
        for (double v : {bed.Broughness[b], g.Croughness[c], bed.BbedFormHeight[b]}) {
            text += ' ';
            appendFixed(text, v, 0, 6);
        }
        text += ' ';
        for (int l : layers)
            for (int s = 0; s <= p.NoSizes; ++s) {
                appendFixed(text, bed.BSedDistrib(l, s, b), 0, 6);
                text += ' ';
            }
        text += '\n';
        flushIfFull();
    }
    // Writes whatever is left below the piece size.
    f.write(text.data(), text.size());
    // A failed close ends the run with -3, as an open failure does.
    closeOrEnd(m, f, name, -3);
}

int ReadBedResult(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    // The reader takes the plain name, without the writer's ".t" or series number, so a written
    // file must be renamed before it is read.
    const std::string name = p.MpiNumber > 0 ? format("bedres.mpi%d", p.MpiNumber) : "bedres";
    auto in = openInput(m, name);
    if (!in) {
        logText(m, "Have not used 'bedres' file\n");
        // Results: 1 with no file, -1 for a refused file, 0 after a full read.
        return 1;
    }

    int iter = 0;
    if (in->scan("Results from VEMTO 2.0, iter = %d\n", &iter) != 1)
        return refuse(m, "the first line is not \"Results from VEMTO 2.0, iter = <number>\"");
    char letter = 0;
    int I = 0, J = 0, K = 0, sizes = 0, bedCells = 0, cells = 0;
    double depth = 0.0;
    // The header must supply all eight fields; the letter chooses the layer set below.
    if (in->scan("%c %d %d %d %d %d %lf %d\n", &letter, &I, &J, &K, &sizes, &bedCells, &depth, &cells) != 8)
        return refuse(m, "the second line does not hold a letter, five whole numbers, a depth and a whole number");
    // A mismatch of grid lines or sizes ends the run with -3; the water-column and cell counts are
    // not compared here.
    if (I != p.NoGridLinesI || J != p.NoGridLinesJ || K != p.NoGridLinesK || sizes != p.NoSizes) {
        // The depth of the file is taken before the sizes are compared.
        g.MaxDepth = depth;
        logText(m, "Error in reading bedres file: array size is not correct\n");
        if (I != p.NoGridLinesI)
            logf(m, "Number of bedres grid lines in i direction is %d, and in control file %d.\n", I, p.NoGridLinesI);
        if (J != p.NoGridLinesJ)
            logf(m, "Number of bedres grid lines in j direction is %d, and in control file %d.\n", J, p.NoGridLinesJ);
        if (K != p.NoGridLinesK)
            logf(m, "Number of bedres grid lines in k direction is %d, and in control file %d.\n", K, p.NoGridLinesK);
        if (sizes != p.NoSizes)
            logf(m, "Number of bedres sediment sizes is %d, and in control file %d.\n", sizes, p.NoSizes);
        endProcess(m, -3);
    }
    // The column count must fit Bcellb before any column line is read.
    if (bedCells < 0 || bedCells > g.Bcellb.hi())
        return refuse(m, format("%d water columns do not fit the arrays of the grid (at most %ld)", bedCells,
                                g.Bcellb.hi()));

    // Everything is read and checked before anything of the model changes.
    std::vector<PointLine> points;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (!structuredBlock(r)) continue;
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                int fi = 0, fj = 0;
                PointLine line{};
                auto& v = line.v;
                // Each point line needs two whole numbers, then exactly five numbers.
                if (in->scan("%d %d ", &fi, &fj) != 2 ||
                    in->scan("%lf %lf %lf %lf %lf\n", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
                    return refuse(m, format("grid point line %zu (block %d) is missing or not two whole numbers "
                                            "and five numbers",
                                            points.size() + 1, b));
                // The line names its grid point, and the reading goes on from there.
                if (fi < r.BlockIFirst - 1 || fi > r.BlockILast || fj < r.BlockJFirst - 1 || fj > r.BlockJLast)
                    return refuse(m, format("grid point %d %d is not a point of block %d", fi, fj, b));
                // v[0] is the bottom cell number, which must lie within 0 to the upper index of
                // Ccellt.
                if (v[0] < 0.0 || v[0] > static_cast<double>(g.Ccellt.hi()))
                    return refuse(m, format("grid point %d %d names the cell %lf, outside the cell arrays", fi, fj, v[0]));
                // The loop counters jump to the named point, so the next point read follows it,
                // e.g. a line naming (0,5) makes the next expected j 6.
                i = line.i = fi;
                j = line.j = fj;
                points.push_back(line);
            }
    }
    const std::vector<int> layers = layersInFileOrder(m, letter == 'H');
    // Two layers and NoSizes 2 give 2*3 = 6 fractions per column line.
    const std::size_t fractions = layers.size() * static_cast<std::size_t>(p.NoSizes + 1);
    std::vector<ColumnLine> columns(static_cast<std::size_t>(bedCells));
    for (int b = 1; b <= bedCells; ++b) {
        ColumnLine& col = columns[static_cast<std::size_t>(b - 1)];
        col.layers.resize(fractions);
        int number = 0;
        // The column's own number is read but not compared with b.
        bool ok = in->scan("%d %d", &number, &col.cell) == 2 &&
                  in->scan("%lf %lf %lf ", &col.v[0], &col.v[1], &col.v[2]) == 3;
        for (std::size_t k = 0; ok && k < fractions; ++k) ok = in->scan("%lf ", &col.layers[k]) == 1;
        if (!ok)
            return refuse(m, format("water-column line %d of %d is missing or does not hold two whole numbers and "
                                    "%zu numbers",
                                    b, bedCells, 3 + fractions));
        // Only negative cells are refused here; the upper bound needs the rebuilt grid's cell
        // count.
        if (col.cell < 0) return refuse(m, format("water column %d names the cell %d", b, col.cell));
    }

    // The model changes only from here on, once every line has parsed.
    g.MaxDepth = depth;
    const int top = p.NoGridLinesK;
    for (const PointLine& line : points) {
        // Level 0 carries the bottom cell number, as in the written file.
        g.GridZ(line.i, line.j, 0) = line.v[0];
        g.GridZ(line.i, line.j, 1) = line.v[1];
        g.GridZ(line.i, line.j, top) = line.v[2];
        if (g.GridPointFields.contains(3, line.i, line.j)) g.GridPointFields(3, line.i, line.j) = line.v[3];
        if (g.GridPointFields.contains(1, line.i, line.j)) g.GridPointFields(1, line.i, line.j) = line.v[4];
    }
    // A failed rebuild ends the run with -1; the metrics and columns below depend on the new
    // levels.
    if (Unstructure(m) < 0) endProcess(m, -1);
    metric(m);
    RebuildColumnsAndInterpolate(m);

    // The water-column lines must fit the grid built from the levels of the same file.
    if (g.NoBedCells != bedCells) {
        logf(m, "Error in reading bedres file: the file holds %d water columns, the grid built from its levels %d\n",
             bedCells, g.NoBedCells);
        endProcess(m, -3);
    }
    for (int b = 1; b <= bedCells; ++b) {
        const int c = columns[static_cast<std::size_t>(b - 1)].cell;
        // Each cell must exist in the rebuilt grid or the run ends with -3.
        if (c > g.NoCells) {
            logf(m, "Error in reading bedres file: water column %d names the cell %d, and the grid has %d cells\n", b,
                 c, g.NoCells);
            endProcess(m, -3);
        }
    }
    BedState& bed = m.bed;
    for (int b = 1; b <= bedCells; ++b) {
        const ColumnLine& col = columns[static_cast<std::size_t>(b - 1)];
        g.Bcellb[b] = col.cell;
        bed.Broughness[b] = col.v[0];
        // A column with cell 0 leaves the cell roughness as it was.
        if (col.cell > 0) g.Croughness[col.cell] = col.v[1];
        bed.BbedFormHeight[b] = col.v[2];
        std::size_t k = 0;
        for (int l : layers)
            for (int s = 0; s <= p.NoSizes; ++s) bed.BSedDistrib(l, s, b) = col.layers[k++];
    }
    return 0;
}

}  // namespace vemto
