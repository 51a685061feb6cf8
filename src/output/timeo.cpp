#include "output/timeo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/text_file.h"

namespace vemto {
namespace {

// The record in force: the last one whose start time the simulated time has reached; before the
// first start time (the callers never write then) the first record.
const TimeoRecord* recordInForce(const Model& m) {
    const BoundaryState& bc = m.bc;
    const int n = std::min(bc.NoTimeoRecords, kMaxTimeoRecords);
    if (n < 1) return nullptr;
    int r = 1;
    for (int k = 2; k <= n; ++k)
        if (bc.TimeoRecords[static_cast<std::size_t>(k)].TimeoStart <= m.run.SimTime) r = k;
    return &bc.TimeoRecords[static_cast<std::size_t>(r)];
}

// A cell value of an item; a cell or row the arrays do not hold reads 0.
double cellValue(const Array1<double>& a, int c) { return a.contains(c) ? a[c] : 0.0; }
double rowValue(const Array2<double>& a, int row, int c) { return a.contains(row, c) ? a(row, c) : 0.0; }
double columnLevel(const Model& m, int i, int j, int k) {
    const auto& z = m.grid.GridZ;
    return z.contains(i, j, k) ? z(i, j, k) : 0.0;
}

// The plan point that the plume of component n is measured from: the first release cell of the
// last non-empty surface-source group of that component, else (0, 0).
void plumeOrigin(const Model& m, int n, double& x, double& y) {
    const Grid& g = m.grid;
    x = y = 0.0;
    for (const SurfaceSourceGroup& s : m.bc.SurfaceSourceGroups) {
        if (s.SsComponent != n || s.SsNoCells < 1 || s.SsCells.empty()) continue;
        const int c = s.SsCells.front();
        x = cellValue(g.Cxcenter, c);
        y = cellValue(g.Cycenter, c);
    }
}

// The water column with the largest depth-averaged concentration of component n: its top cell
// (0 when no column has a positive mean) and that mean.
void plumeColumn(const Model& m, int n, int& top, double& mean) {
    const Grid& g = m.grid;
    const auto& comp = m.wq.Ccomponent;
    top = 0;
    mean = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        if (g.Ccellt[c] != 0) continue;
        double sum = 0.0;
        int cells = 0;
        for (int q = c; isCell(g, q) && cells < g.NoCells; q = g.Ccellb[q]) {
            sum += rowValue(comp, n, q);
            ++cells;
        }
        const double columnMean = sum / cells;
        if (columnMean > mean) {
            mean = columnMean;
            top = c;
        }
    }
}

// Item "a": the volume-weighted mean concentration of every size over the cells inside the faces
// of each discharge group.
void writeGroupMeans(const Model& m, TextFile& f) {
    const Grid& g = m.grid;
    const int ns = m.par.NoSizes;
    std::vector<double> sums(static_cast<std::size_t>(std::max(ns, 0)) + 1);
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        if (d.DgNoFaces <= 0) continue;
        const int faces = std::min(d.DgNoFaces, static_cast<int>(d.DgFaces.size()));
        double volume = 0.0;
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int k = 0; k < faces; ++k) {
            const int s = d.DgFaces[static_cast<std::size_t>(k)];
            if (s < 1 || s > g.NoSurfaces) continue;
            const int c = g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s];
            const double v = cellValue(g.Cvolume, c);
            volume += v;
            for (int z = 0; z <= ns; ++z) sums[static_cast<std::size_t>(z)] += rowValue(m.sed.Cconc, z, c) * v;
        }
        f.printf("A %d", gr);
        for (int z = 0; z <= ns; ++z) f.printf(" %10.6e", sums[static_cast<std::size_t>(z)] / (volume + 1e-30));
        f.printf("  ");
    }
}

}  // namespace

void WriteTimeo(Model& m) {
    TextFile f(m.run.file("timeo"), "a");
    if (!f) endOnUnopenedFile(m, f, "timeo", "timeo", -3);
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    f.printf("%10.4e ", m.run.SimTime);
    if (const TimeoRecord* r = recordInForce(m)) {
        bool originTaken = false;
        double ox = 0.0, oy = 0.0;
        const int items = std::clamp(r->TimeoNoItems, 0, kMaxTimeoItems);
        for (int k = 0; k < items; ++k) {
            const auto n = static_cast<std::size_t>(k);
            const int cell = r->TimeoNumber[n];
            const int i = r->TimeoI[n], j = r->TimeoJ[n];
            const int index = r->TimeoSize[n];
            switch (r->TimeoLetter[n]) {
            case 'u': f.printf("%10.6e ", cellValue(fl.Cu, cell)); break;
            case 'v': f.printf("%10.6e ", cellValue(fl.Cv, cell)); break;
            case 'w': f.printf("%10.6e ", cellValue(fl.Cw, cell)); break;
            case 'p': f.printf("%10.6e ", cellValue(fl.Cpres, cell)); break;
            case 'k': f.printf("%10.6e ", cellValue(fl.Ckinen, cell)); break;
            case 'e': f.printf("%10.6e ", cellValue(fl.Cepsilon, cell)); break;
            case 'd': f.printf("%10.6e ", cellValue(fl.Cgamma, cell)); break;
            case 'q': f.printf("%10.6e ", rowValue(m.wq.Ccomponent, index, cell)); break;
            case 'c': f.printf("%10.6e ", rowValue(m.sed.Cconc, index, cell)); break;
            case 'z': f.printf("%10.6e ", columnLevel(m, i, j, 1)); break;
            case 'h': f.printf("%10.6e ", columnLevel(m, i, j, m.par.NoGridLinesK)); break;
            case 'f':
                // The continuity totals stay within the row, like every other item.
                f.printf("Cont: B I O R %10.6e %10.6e %10.6e %10.6e ", m.sed.ContBedchange, m.sed.SedInflowTotal,
                         m.sed.ContOutflow, m.eq.MaxResidual[4]);
                break;
            case 'm': {
                if (!originTaken) {
                    plumeOrigin(m, cell, ox, oy);
                    originTaken = true;
                }
                int top = 0;
                double mean = 0.0;
                plumeColumn(m, cell, top, mean);
                const double dx = cellValue(g.Cxcenter, top) - ox;
                const double dy = cellValue(g.Cycenter, top) - oy;
                f.printf("%10.6e %10.6e", std::sqrt(dx * dx + dy * dy), mean);
                break;
            }
            case 'a': writeGroupMeans(m, f); break;
            default: break;
            }
        }
    }
    f.printf("\n");
    if (!f.close()) endOnUnopenedFile(m, f, "timeo", "timeo", -3);
}

}  // namespace vemto
