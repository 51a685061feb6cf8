/*
 * Reads saved result tables back into the model: component concentrations from "compres",
 * concentrations by size from "con2res" and bed-layer fractions from "fracres". ReadResultTables
 * calls the readers in that order, each only when the parameters ask for it, and collects the
 * names of the files read and missing. Each reader first checks the target arrays, then reads the
 * whole file into temporaries and stores them only at the end, so a bad value ends the process
 * through failWith before any cell is changed. A file that cannot be opened is no error: it sets a
 * status text and is listed as missing.
 */
#include "output/result_readers.h"

#include <optional>
#include <string>
#include <vector>

#include "grid/water_columns.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

// The name of a per-partition file: "name.mpi%d" in a partitioned run.
std::string partitionName(const Model& m, const char* name) {
    // Example: "fracres" with MpiNumber 3 gives "fracres.mpi3"; MpiNumber 0 keeps the plain name.
    return m.par.MpiNumber != 0 ? format("%s.mpi%d", name, m.par.MpiNumber) : std::string(name);
}

// Reads rows x columns values of a per-cell file into a temporary table (row-major by cell). A
// file that ends early or holds a value that is not a number ends the process with a message that
// names the value, so that no cell keeps a value of an earlier state beside the new ones.
std::vector<double> readCellTable(Model& m, FormattedReader& r, const std::string& name, int cells, int columns,
                                  const char* what) {
    // Row-major by cell: cell c (from 1) and column s sit at index (c-1)*columns+s; with 3
    // columns, cell 2 column 1 is at k = 4.
    std::vector<double> values(static_cast<std::size_t>(cells) * static_cast<std::size_t>(columns));
    std::size_t k = 0;
    for (int c = 1; c <= cells; ++c) {
        for (int s = 0; s < columns; ++s, ++k)
            if (r.scan("%le ", &values[k]) != 1)
                failWith(m,
                         format("Error reading %s file: %s %d of cell %d %s\n", name.c_str(), what, s, c,
                                r.lastStop() == FormattedReader::Stop::End ? "is missing: the file ends early"
                                                                           : "is not a number"),
                         -1);
        r.scan("\n");
    }
    return values;
}

// True when the file was there and read.
bool readCompres(Model& m) {
    const int components = m.par.NoComponents, cells = m.grid.NoCells;
    const FileAtWork atWork(m, "compres");
    std::optional<FormattedReader> r = openInput(m, "compres");
    if (!r) {
        setStatus(m, "could not open 'compres' file ");
        return false;
    }
    Array2<double>& cc = m.wq.Ccomponent;
    // Checks both corners before any write: cell index up to NoCells and component index up to
    // NoComponents-1.
    if (!cc.contains(0, cells) || !cc.contains(components - 1, 0))
        failWith(m, "Error reading compres file: the component arrays do not hold the components and cells\n", -1);
    const std::vector<double> v = readCellTable(m, *r, "compres", cells, components, "component");
    std::size_t k = 0;
    for (int c = 1; c <= cells; ++c)
        for (int s = 0; s < components; ++s) cc(s, c) = v[k++];
    setStatus(m, "have read 'compres' file ");
    return true;
}

// True when the file was there and read.
bool readCon2res(Model& m) {
    const int sizes = m.par.NoSizes, cells = m.grid.NoCells;
    const std::string name = partitionName(m, "con2res");
    const FileAtWork atWork(m, name);
    std::optional<FormattedReader> r = openInput(m, name);
    if (!r) {
        setStatus(m, format("have not used file '%s' ", name.c_str()));
        return false;
    }
    int fileCells = 0, fileSizes = 0;
    // The header holds the file's cell and size counts; an unreadable header leaves them 0, which
    // fails the check against any nonzero count.
    r->scan("%d %d\n", &fileCells, &fileSizes);
    if (fileCells != cells || fileSizes != sizes) {
        std::string text = format("Error reading %s file\n", name.c_str());
        text += format("con2res: No. cells = %d, no. sizes = %d\n", fileCells, fileSizes);
        text += format("Unstruc/control file: No. cells = %d, no. sizes = %d\n", cells, sizes);
        failWith(m, text, -1);
    }
    SedimentState& sed = m.sed;
    if (!sed.Cconc.contains(sizes, cells))
        failWith(m, format("Error reading %s file: the concentration arrays do not hold the sizes and cells\n", name.c_str()), -1);
    // Each cell has NoSizes+1 entries, indexes 0 .. NoSizes.
    const std::vector<double> v = readCellTable(m, *r, name, cells, sizes + 1, "size");
    // The old state is filled too when its array is big enough, so both start from the same
    // values.
    const bool old = sed.Cconc_old.contains(sizes, cells);
    std::size_t k = 0;
    for (int c = 1; c <= cells; ++c)
        for (int s = 0; s <= sizes; ++s, ++k) {
            sed.Cconc(s, c) = v[k];
            if (old) sed.Cconc_old(s, c) = v[k];
        }
    setStatus(m, format("have read '%s' file ", name.c_str()));
    return true;
}

// One line of "fracres": the bed cell and its values by layer, entries 0 .. NoSizes each.
struct FractionLine {
    int bedCell = 0;
    std::vector<double> values;  // layer order of the file
};

// Reads "fracres"; 0, 2 (no file) or 88 (a column outside the grid). The lines are read into
// temporaries and stored only when the whole file was read.
int readFracresFile(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    const std::string name = partitionName(m, "fracres");
    const FileAtWork atWork(m, name);
    std::optional<FormattedReader> r = openInput(m, name);
    if (!r) {
        setStatus(m, format("cannot open file %s ", name.c_str()));
        return 2;
    }
    // Without bed cells, pointbed cannot map a column to a bed cell, so the columns are built
    // first.
    if (g.NoBedCells == 0) RebuildColumnsAndInterpolate(m);

    const long ni = p.NoGridLinesI, nj = p.NoGridLinesJ;
    const int sizes = p.NoSizes;
    // Two layers are read when TransientSediment is below 3 or NoBedLayers is 2; otherwise
    // NoBedLayers layers.
    const bool twoLayers = p.TransientSediment < 3 || p.NoBedLayers == 2;
    const int layers = twoLayers ? 2 : p.NoBedLayers;
    Array3<double>& dist = m.bed.BSedDistrib;
    if (!dist.contains(layers - 1, sizes, 0) || !g.pointbed.contains(ni + 1, nj + 1))
        failWith(m, format("Error reading %s file: the bed-layer arrays do not hold %d layers of %d sizes\n",
                           name.c_str(), layers, sizes),
                 -3);

    std::vector<FractionLine> lines;
    // Caps the lines read at 20 per grid column plus one; with ni = 10 and nj = 5 at most 1001
    // lines are read and the rest ignored.
    const long limit = 20 * ni * nj + 1;
    for (long line = 1; line <= limit; ++line) {
        int i = 0, j = 0;
        const int got = r->scan("%d %d ", &i, &j);
        if (got == FormattedReader::kEof) break;
        if (got != 2)
            failWith(m, format("Error reading %s file: line %ld does not begin with the two indexes of a column\n",
                               name.c_str(), line),
                     -3);
        // Indexes may reach ni+1 and nj+1. Returning 88 here stores none of the lines already
        // read.
        if (i < 0 || j < 0 || i > ni + 1 || j > nj + 1) {
            logf(m, "Error in %s file: column i=%d,j=%d lies outside the grid of G 1 (%ld x %ld)\n", name.c_str(), i, j,
                 ni, nj);
            setStatus(m, format("Error in %s file: column outside the grid ", name.c_str()));
            return 88;
        }
        FractionLine f{g.pointbed(i, j), std::vector<double>(static_cast<std::size_t>(layers) * (sizes + 1))};
        if (f.bedCell < 0 || f.bedCell > dist.hi3())
            failWith(m, format("Error reading %s file: column i=%d,j=%d has the bed cell %d, outside the bed arrays\n",
                               name.c_str(), i, j, f.bedCell),
                     -3);
        std::size_t k = 0;
        for (int n = 0; n < layers; ++n) {
            // The first block of a line goes to the layer with the highest index, the last block
            // to layer 0.
            const int layer = layers - 1 - n;
            double sum = 0.0;
            for (int s = 0; s <= sizes; ++s, ++k) {
                if (r->scan("%lf ", &f.values[k]) != 1)
                    failWith(m, format("Error reading %s file: value %d of layer %d of column i=%d,j=%d %s\n", name.c_str(),
                                       s, layer, i, j,
                                       r->lastStop() == FormattedReader::Stop::End ? "is missing: the file ends early"
                                                                                    : "is not a number"),
                             -3);
                // Entry 0 stays out of the sum: entries 1 .. NoSizes must add up to 1 within
                // 0.001, so 0.4 + 0.6005 passes and a sum of 0.998 fails.
                if (s >= 1) sum += f.values[k];
            }
            if (sum < 0.999 || sum > 1.001) {
                // With two layers the message leaves out the layer number.
                if (twoLayers) failWith(m, format("Error in fracres, i=%d,j=%d, sum of fractions = %lf\n", i, j, sum), -3);
                failWith(m, format("Error in fracres, i=%d,j=%d, layer %d, sum of fractions = %lf\n", i, j, layer, sum), -3);
            }
        }
        r->scan("\n");
        lines.push_back(std::move(f));
    }

    // Stored only once every line has been read; a bed cell named on two lines keeps the values of
    // the later line.
    for (const FractionLine& f : lines) {
        std::size_t k = 0;
        for (int n = 0; n < layers; ++n)
            for (int s = 0; s <= sizes; ++s) dist(layers - 1 - n, s, f.bedCell) = f.values[k++];
    }
    m.input.FracresRead = 1;
    return 0;
}

}  // namespace

// Runs all the readers of ReadResultTables, not fracres alone, and returns only the fracres code.
int ReadFracres(Model& m) { return ReadResultTables(m).code; }

ResultTablesRead ReadResultTables(Model& m) {
    ResultTablesRead t;
    const auto note = [&t](bool read, std::string name) { (read ? t.read : t.missing).push_back(std::move(name)); };
    if (m.par.NoComponents != 0) note(readCompres(m), "compres");
    if (m.par.TransientSediment > 0) note(readCon2res(m), partitionName(m, "con2res"));
    // With SkipFracres set, fracres is neither read nor listed, and the code keeps the value the
    // struct starts with.
    if (m.par.SkipFracres >= 1) return t;
    t.code = readFracresFile(m);
    // Code 88 puts the name on neither list.
    if (t.code == 0) t.read.push_back(partitionName(m, "fracres"));
    if (t.code == 2) t.missing.push_back(partitionName(m, "fracres"));
    return t;
}

}  // namespace vemto
