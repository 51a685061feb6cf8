#include "grid/blocks.h"
#include "output/cell_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "grid/cell_index.h"
#include "grid/column_walk.h"
#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "model/model.h"

namespace vemto {
namespace {

double valueAt(const Array1<double>& a, int n) { return a.contains(n) ? a[n] : 0.0; }

// The lowest cells of the current cell range, the bed cells of their water columns.
template <class F>
void forBedCellsOfRange(const Grid& g, F&& f) {
    const int first = std::max(g.CellRangeFirst, 1);
    const int last = std::min(g.CellRangeLast, g.NoCells);
    for (int c = first; c <= last; ++c)
        if (g.Ccellb[c] == 0) f(c);
}

// The fembo point file: every cell's centre, flow values and total concentration.
void writeFembo(Model& m, const std::string& name, int code) {
    TextFile f(m.run.file(name));
    // The status names the file as the program always has; "boogie" gets the file's own name and
    // the system's reason.
    auto fail = [&] { endOnUnopenedFile(m, f, name, "FemboPtk.dat", code); };
    if (!f) fail();
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    const auto& conc = m.sed.Cconc;
    for (int c = 1; c <= g.NoCells; ++c)
        f.printf("%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %le\n", g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c], fl.Cu[c],
                 fl.Cv[c], fl.Cw[c], fl.Cpres[c], fl.Ckinen[c], fl.Cepsilon[c], valueAt(fl.Cgamma, c),
                 conc.contains(0, c) ? conc(0, c) : 0.0);
    if (!f.close()) fail();
}

// The column lines of the "boogie.spe" profile: along the middle j line of every special block,
// the water surface, the slide level and the groundwater level of each column.
void writeMiddleLineColumns(const Model& m, TextFile& f) {
    const Grid& g = m.grid;
    for (int bl = 1; bl <= g.NoBlocks; ++bl) {
        const BlockRecord& r = block(g, bl);
        if (r.BlockSpecial != 1) continue;
        const int j = (r.BlockJFirst + r.BlockJLast) / 2;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i) {
            const int c0 = g.GridZ.contains(i, j, 0) ? static_cast<int>(g.GridZ(i, j, 0)) : 0;
            const int c = isCell(g, c0) ? c0 : 0;
            const int b = g.Cbedcell[c];
            const int t = topCellOf(g, c);
            f.printf("%lf %lf %lf %lf\n", g.Cxcenter[t], g.Czcenter[t] + g.Ckdist[t], valueAt(m.bed.BslideLevel, b),
                     valueAt(m.bed.Bgroundwater, b));
        }
    }
}

// A table whose file cannot be opened (a folder by its name, an earlier file the user may not
// write) is skipped: the warning in "boogie" (and on stderr) names it and the system's reason, so
// an earlier table is not taken for this run's. Returns 1, the writers' answer for a skipped table.
int skipTable(Model& m, const TextFile& f, const std::string& name) {
    const std::string reason = f.reason();
    logWarning(m, format("Warning: the table '%s' cannot be written: %s; it is skipped\n", name.c_str(),
                         reason.empty() ? "unknown reason" : reason.c_str()));
    return 1;
}

// Class 0..19 of a value in 20 classes up to `largest`; exact multiples of a class width fall
// into the class below. A zero largest value puts everything in class 0.
int classOf(double value, double largest) {
    if (!(largest > 0.0)) return 0;
    const double x = value * 20.0 / largest - 0.01;
    if (!(x > 0.0)) return 0;
    return x >= 19.0 ? 19 : static_cast<int>(x);
}

}  // namespace

int WriteFemboPoints(Model& m) {
    const std::string name = InterimResultsOn(m) ? FirstFreeSeriesName(m, "fembo_", 5, ".dat") : std::string("FemboPkt.dat");
    writeFembo(m, name, -3);
    return 0;
}

void OnWriteFemboPtk(Model& m) { writeFembo(m, "FemboPkt.dat", -4); }

void OnGeodataInterval1000000(Model& m) { m.par.GeodataInterval = 1000000; }

void OnAdd5Geodatapoints(Model& m) { m.out.EditorMode = 22; }

int WriteBeddataSim(Model& m) {
    TextFile f(m.run.file("beddata.sim"));
    if (!f) return skipTable(m, f, "beddata.sim");
    const Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellb[c] == 0) f.printf("%lf %lf %lf\n", g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c] - g.Ckdist[c]);
    closeOrEnd(m, f, "beddata.sim", -3);
    return 0;
}

int WriteDosket(Model& m) {
    TextFile f(m.run.file("dosket"));
    if (!f) return skipTable(m, f, "dosket");
    const Grid& g = m.grid;
    auto midpoint = [&](int p, int q) {
        f.printf("%lf %lf\n", 0.5 * (g.Px[p] + g.Px[q]), 0.5 * (g.Py[p] + g.Py[q]));
    };
    for (int c = 1; c <= g.NoCells; ++c) {
        if (g.Ccellb[c] != 0) continue;
        const int p1 = g.Cpoint1[c], p2 = g.Cpoint2[c], p3 = g.Cpoint3[c], p4 = g.Cpoint4[c];
        if (g.Ccells[c] == 0) midpoint(p1, p2);
        if (g.Ccelle[c] == 0) midpoint(p2, p3);
        if (g.Ccelln[c] == 0) midpoint(p3, p4);
        if (g.Ccellw[c] == 0) midpoint(p4, p1);
    }
    closeOrEnd(m, f, "dosket", -3);
    return 0;
}

int WriteHabitat(Model& m) {
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    // Half depth D and depth-integrated speed S of the column above lowest cell c.
    auto column = [&](int c, double& d, double& s) {
        d = s = 0.0;
        for (int q = c, n = 0; isCell(g, q) && n < g.NoCells; q = g.Ccellt[q], ++n) {
            d += g.Ckdist[q];
            s += std::sqrt(fl.Cu[q] * fl.Cu[q] + fl.Cv[q] * fl.Cv[q]) * g.Ckdist[q];
        }
    };
    // A column without height has no speed.
    auto meanSpeed = [](double d, double s) { return d > 0.0 ? s / d : 0.0; };
    double vmax = 0.0, dmax = 0.0;
    forBedCellsOfRange(g, [&](int c) {
        double d = 0.0, s = 0.0;
        column(c, d, s);
        vmax = std::max(vmax, meanSpeed(d, s));
        dmax = std::max(dmax, 2.0 * d);
    });
    std::array<double, 20> depthArea{}, speedArea{};
    forBedCellsOfRange(g, [&](int c) {
        double d = 0.0, s = 0.0;
        column(c, d, s);
        const int bed = g.Csurfb[c];
        const double a = bed >= 1 && bed <= g.NoSurfaces ? g.Farea[bed] : 0.0;
        depthArea[static_cast<std::size_t>(classOf(2.0 * d, dmax))] += a;
        speedArea[static_cast<std::size_t>(classOf(meanSpeed(d, s), vmax))] += a;
    });
    TextFile f(m.run.file("habitat"));
    if (!f) return skipTable(m, f, "habitat");
    f.printf("Depth (m), area (m2), velocity (m/s), area(m2)\n");
    for (int k = 1; k <= 20; ++k) {
        const auto n = static_cast<std::size_t>(k - 1);
        f.printf("%lf %lf %lf %lf\n", dmax * k / 20.0, depthArea[n], vmax * k / 20.0, speedArea[n]);
    }
    closeOrEnd(m, f, "habitat", -3);
    return 0;
}

int WriteSlopingAreaFraction(Model& m) {
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    double sloping = 0.0, other = 0.0;
    forBedCellsOfRange(g, [&](int c) {
        const int t = topCellOf(g, c);
        const int s = g.Csurfb[c];
        if (s < 1 || s > g.NoSurfaces) return;
        const double u = fl.Cu[t], v = fl.Cv[t];
        const double nx = g.FbedVecX[s], ny = g.FbedVecY[s], nz = std::clamp(g.FdistZ[s], -1.0, 1.0);
        const double r = std::acos(nz) * (nx * u + ny * v) / std::sqrt((u * u + v * v) * (nx * nx + ny * ny) + 1e-20);
        (r > 0.2967 ? sloping : other) += g.Farea[s];
    });
    TextFile f(m.run.file("boogie.spe"));
    if (!f) return skipTable(m, f, "boogie.spe");
    f.printf("Fraction of sloping area: %lf\n", sloping / (1e-20 + sloping + other));
    closeOrEnd(m, f, "boogie.spe", -3);
    return 0;
}

int WriteSectionDischarge(Model& m) {
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    double flux = 0.0, ua = 0.0;
    // The cross-section runs in j through the middle of block 1, starting at its southern edge.
    if (g.NoBlocks >= 1) {
        const BlockRecord& r = g.Blocks[1];
        const int i = r.BlockILast / 2 - 1, j = r.BlockJLast / 2 - 1;
        int c = g.GridZ.contains(i, j, 0) ? static_cast<int>(g.GridZ(i, j, 0)) : 0;
        if (isCell(g, c)) {
            c = topCellOf(g, c);
            for (int n = 0; isCell(g, g.Ccells[c]) && n < g.NoCells; ++n) c = g.Ccells[c];
            for (int n = 0; isCell(g, c) && n < g.NoCells; ++n, c = g.Ccelln[c])
                for (int q = c, k = 0; isCell(g, q) && k < g.NoCells; q = g.Ccellb[q], ++k) {
                    const int e = g.Csurfe[q];
                    if (e < 1 || e > g.NoSurfaces) continue;
                    flux += fl.Fflux[e];
                    ua += fl.Cu[q] * g.Farea[e];
                }
        }
    }
    TextFile f(m.run.file("boogie.spe"));
    if (!f) return skipTable(m, f, "boogie.spe");
    f.printf("Discharge (l/s): flux: %lf, velocity*area: %lf\n", flux, 1000.0 * ua);
    closeOrEnd(m, f, "boogie.spe", -3);
    return 0;
}

int WriteMiddleLineProfile(Model& m, bool appendWithTime) {
    const char* title = m.par.Title.data() + 1;
    if (!appendWithTime) {
        const std::string name = InterimResultsOn(m) ? FirstFreeSeriesName(m, "boogie.spe", 4) : std::string("boogie.spe");
        TextFile f(m.run.file(name));
        if (!f) return skipTable(m, f, name);
        f.printf("%s time: %lf seconds\n", title, m.run.SimTime);
        f.printf("X, Zsurf, Zthixo, Zgroundwater\n\n");
        writeMiddleLineColumns(m, f);
        closeOrEnd(m, f, name, -3);
        return 0;
    }
    // The appended profile starts its file anew once per process, then adds one block per call.
    const bool first = m.out.SpeProfileStarted == 0;
    if (first) {
        TextFile start(m.run.file("boogie.spe"));
        if (!start) return skipTable(m, start, "boogie.spe");
        closeOrEnd(m, start, "boogie.spe", -3);
    }
    TextFile f(m.run.file("boogie.spe"), "a");
    if (!f) return skipTable(m, f, "boogie.spe");
    if (first) {
        f.printf("%s\n", title);
        f.printf("X, Zsurf, Zthixo, Zgroundwater\n\n");
    }
    f.printf("\nTime: %lf seconds\n", m.run.SimTime);
    writeMiddleLineColumns(m, f);
    // An append that fails ends the run as a new file does; the blocks of the earlier calls stay.
    closeOrEnd(m, f, "boogie.spe", -3);
    m.out.SpeProfileStarted = 1;
    return 0;
}

}  // namespace vemto
