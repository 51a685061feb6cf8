#include "grid/blocks.h"
#include "output/alldata_writer.h"

#include <string>

#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "output/unstruc_writer.h"
#include "runcontrol/formatted_reader.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

double valueAt(const Array1<double>& a, long i) { return a.contains(i) ? a[i] : 0.0; }

// The cells of the grid's own count, two lines each: the twenty integers of the grid file, then
// the flow values and the concentration of every size row 0..NoSizes.
void writeCells(TextFile& f, const Model& m, int cells) {
    const Grid& g = m.grid;
    const FlowState& w = m.flow;
    const Array2<double>& conc = m.sed.Cconc;
    for (int c = 1; c <= cells; ++c) {
        writeCellLine(f, g, c);
        for (const Array1<double>* a : {&w.Cu, &w.Cv, &w.Cw, &w.Cpres, &w.Ckinen, &w.Cepsilon})
            f.printf("%lf ", valueAt(*a, c));
        for (int s = 0; s <= m.par.NoSizes; ++s) f.printf("%lg ", conc.contains(s, c) ? conc(s, c) : 0.0);
        f.printf("\n");
    }
}

// Per block and grid point: the levels, the position, plan fields 0..3 and the column's bed
// cell, then the bed layers of that bed cell from the highest down to 0.
void writeColumns(TextFile& f, const Model& m, int blocks) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const long nk = p.NoGridLinesK;
    const Array3<double>& layers = m.bed.BSedDistrib;
    for (int b = 1; b <= blocks && static_cast<std::size_t>(b) < g.Blocks.size(); ++b) {
        const BlockRecord& r = block(g, b);
        for (long i = r.BlockIFirst - 1L; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1L; j <= r.BlockJLast; ++j) {
                auto z = [&](long k) { return g.GridZ.contains(i, j, k) ? g.GridZ(i, j, k) : 0.0; };
                const int bottom = columnBottomCell(g, i, j);
                f.printf("%d %lf %lf %lf %lf ", bottom, z(1), z(nk), g.GridX.contains(i, j) ? g.GridX(i, j) : 0.0,
                         g.GridY.contains(i, j) ? g.GridY(i, j) : 0.0);
                for (int k = 0; k <= 3; ++k)
                    f.printf("%lf ", g.GridPointFields.contains(k, i, j) ? g.GridPointFields(k, i, j) : 0.0);
                const int bed = bottom > 0 && g.Cbedcell.contains(bottom) ? g.Cbedcell[bottom] : 0;
                f.printf("%d \n", bed);
                for (int l = p.NoBedLayers - 1; l >= 0; --l)
                    for (int s = 0; s <= p.NoSizes; ++s)
                        f.printf(" %lf", layers.contains(l, s, bed) ? layers(l, s, bed) : 0.0);
                f.printf("\n");
            }
    }
}

void writeAlldataFile(TextFile& f, const Model& m) {
    const Grid& g = m.grid;
    const GridFileCounts n = gridOwnCounts(g);
    f.printf("%d %d %d %d %d %d %d %d\n", 3, n.cells, n.surfaces, n.blocks, n.connections, n.connectSurfaces,
             g.NoNestItems, g.NoPoints);
    f.printf("%d %d %lf\n", m.par.NoSizes, m.par.NoBedLayers, m.run.SimTime);
    writeGridPoints(f, g);
    writeCells(f, m, n.cells);
    writeSurfaceLines(f, g, n.surfaces);
    writeBlockSections(f, g, n);
    writeGroupSections(f, m);
    writeColumns(f, m, n.blocks);
    writeNestItems(f, g);
}

}  // namespace

void WriteAlldata(Model& m) {
    const std::string name = FirstFreeSeriesName(m, "alldata.", 0);
    // The series never overwrites a state file: when every number is taken, nothing is written.
    if (SeriesNameTaken(m, name)) {
        logf(m, "Error: can not write the alldata file: the files alldata.0 to '%s' all exist\n", name.c_str());
        setStatus(m, "have not written the alldata file");
        return;
    }
    // A state file that cannot be created or written in full ends the run, as a result file does:
    // a restart from it would find nothing or a cut grid.
    TextFile f(m.run.file(name));
    if (!f) endOnUnopenedFile(m, f, name, name, -3);
    writeAlldataFile(f, m);
    closeOrEnd(m, f, name, -3);
}

}  // namespace vemto
