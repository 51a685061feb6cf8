#include "grid/blocks.h"
#include "output/concentration_files.h"

#include <string>

#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "model/model.h"

namespace vemto {
namespace {

// "cannot open file '<name>' " in the status line: the file could not be created or written in
// full; the run's LastWriteFailure says which and why.
void reportCannotOpen(Model& m, const TextFile& f, const std::string& name) {
    recordWriteFailure(m, f, name);
    setStatus(m, format("cannot open file '%s' ", name.c_str()));
}

// A bed-layer value of the fraction file; a column without a bed cell reads bed cell 0, and a
// layer, size or bed cell the bed arrays do not hold reads 0.
double bedValue(const Model& m, int layer, int size, int b) {
    const auto& d = m.bed.BSedDistrib;
    return d.contains(layer, size, b) ? d(layer, size, b) : 0.0;
}

int bedCellOf(const Model& m, int i, int j) {
    const auto& pb = m.grid.pointbed;
    return pb.contains(i, j) ? pb(i, j) : 0;
}

double concentration(const Model& m, int size, int c) {
    const auto& a = m.sed.Cconc;
    return a.contains(size, c) ? a(size, c) : 0.0;
}

}  // namespace

int WriteCon2res(Model& m) {
    const Parameters& p = m.par;
    std::string name;
    if (p.CompresPeriod != 0)
        name = p.MpiNumber != 0 ? FirstFreeSeriesName(m, format("con2res.mpi%d.", p.MpiNumber), 3)
                                : FirstFreeSeriesName(m, "con2res.", 3);
    else
        name = p.MpiNumber != 0 ? format("con2res.mpi%d.new", p.MpiNumber) : std::string("con2res.new");
    TextFile f(m.run.file(name));
    if (!f) {
        reportCannotOpen(m, f, name);
        return 1;
    }
    // Size 0 is written as the total of the sizes; the model's own row 0 is left as it is.
    const int nc = m.grid.NoCells;
    const int ns = p.NoSizes;
    f.printf("%d %d\n", nc, ns);
    for (int c = 1; c <= nc; ++c) {
        double total = 0.0;
        for (int s = 1; s <= ns; ++s) total += concentration(m, s, c);
        f.printf("%e ", total);
        for (int s = 1; s <= ns; ++s) f.printf("%e ", concentration(m, s, c));
        f.printf("\n");
    }
    if (!f.close()) {
        reportCannotOpen(m, f, name);
        return 1;
    }
    setStatus(m, "have written 'con2res' file ");
    return 0;
}

int WriteCompres(Model& m) {
    const int nk = m.par.NoComponents;
    if (nk <= 0) return -1;
    const std::string name = m.par.CompresPeriod != 0 ? FirstFreeSeriesName(m, "compres.", 3) : std::string("compres");
    TextFile f(m.run.file(name));
    if (!f) {
        reportCannotOpen(m, f, name);
        return 1;
    }
    const auto& cc = m.wq.Ccomponent;
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        for (int k = 0; k < nk; ++k) f.printf("%e ", cc.contains(k, c) ? cc(k, c) : 0.0);
        f.printf("\n");
    }
    if (!f.close()) {
        reportCannotOpen(m, f, name);
        return 1;
    }
    setStatus(m, "have written 'compres' file ");
    return 0;
}

void WriteFracres(Model& m, int) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    std::string name;
    if (InterimResultsOn(m))
        name = p.MpiNumber != 0 ? FirstFreeSeriesName(m, format("fracres.mpi%d.", p.MpiNumber), 5, ".new")
                                : FirstFreeSeriesName(m, "fracres_", 5, ".new");
    else
        name = p.MpiNumber != 0 ? format("fracres.mpi%d.new", p.MpiNumber) : std::string("fracres.new");
    TextFile f(m.run.file(name));
    if (!f) {
        endOnUnopenedFile(m, f, name, name, -3);
    }
    const int ns = p.NoSizes;
    auto layer = [&](int l, int b) {
        for (int s = 0; s <= ns; ++s) f.printf(" %lf", bedValue(m, l, s, b));
    };
    // The two-layer form writes the active layer 1 before layer 0 over the block's own columns;
    // the multi-layer form writes every layer from the top down and also the first row and column
    // of grid points of each block.
    const bool twoLayers = p.TransientSediment < 3 || p.NoBedLayers == 2;
    const int margin = twoLayers ? 0 : 1;
    for (int bl = 1; bl <= g.NoBlocks; ++bl) {
        const BlockRecord& r = block(g, bl);
        for (int i = r.BlockIFirst - margin; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - margin; j <= r.BlockJLast; ++j) {
                const int b = bedCellOf(m, i, j);
                f.printf("%d %d", i, j);
                if (twoLayers) {
                    layer(1, b);
                    layer(0, b);
                } else {
                    for (int l = p.NoBedLayers - 1; l >= 0; --l) layer(l, b);
                }
                f.printf("\n");
            }
    }
    if (!f.close()) {
        endOnUnopenedFile(m, f, name, name, -3);
    }
}

int WriteCompresCmd(Model& m) { return m.par.NoComponents > 0 ? WriteCompres(m) : WriteCon2res(m); }

int WriteFracresCmd(Model& m) {
    WriteFracres(m, 0);
    return 0;
}

}  // namespace vemto
