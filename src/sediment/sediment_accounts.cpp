#include "sediment/sediment_accounts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "grid/blocks.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"
#include "sediment/sediment_range.h"

namespace vemto {

namespace {

// The mass of size s in the bed layers of bed cells first..last: layers 0 and 1 with the solid
// fraction of F 26 below F 37 = 3, every layer with its own packing with F 37 = 3.
double bedMass(const Model& m, int s, int first, int last) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const auto& D = m.bed.BSedDistrib;
    double sum = 0.0;
    for (int b = first; b <= last; ++b) {
        if (p.TransientSediment < 3) {
            sum += g.Barea[b] * p.BedSolidFraction * 1000.0 * p.SedDensity *
                   (D(0, 0, b) * D(0, s, b) + D(1, 0, b) * D(1, s, b));
        } else {
            for (int L = 0; L <= p.NoBedLayers - 1; ++L) {
                const double sf = m.bed.BsolidFraction.allocated() ? m.bed.BsolidFraction(L, b) : p.BedSolidFraction;
                sum += D(L, 0, b) * g.Barea[b] * 1000.0 * p.SedDensity * D(L, s, b) * sf;
            }
        }
    }
    return sum;
}

double suspendedMass(const Model& m, int s) {
    const Grid& g = m.grid;
    double sum = 0.0;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        sum += m.sed.Cconc(s, c) * m.par.SedDensity * 1000.0 * g.Cvolume[c];
    return sum;
}

double bedchangeSize(const Model& m, int s) {
    const auto& v = m.bed.BedchangeSize;
    return static_cast<std::size_t>(s) < v.size() ? v[static_cast<std::size_t>(s)] : 0.0;
}

int sizeCount(const Model& m) { return std::clamp(m.par.NoSizes, 0, kMaxSedimentSizes); }

// Σ over the structured cells of plan area times the mean of a grid-point field at the corners.
double plannedVolume(const Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    double V = 0.0;
    for (int i = 2; i <= p.NoGridLinesI; ++i)
        for (int j = 2; j <= p.NoGridLinesJ; ++j)
            V += g.GridCellArea(i, j) * 0.25 *
                 (g.GridPointFields(1, i, j) + g.GridPointFields(1, i, j - 1) + g.GridPointFields(1, i - 1, j) +
                  g.GridPointFields(1, i - 1, j - 1));
    return V;
}

// The block that holds cell c; 0 when none does.
int blockOfCell(const Grid& g, int c) {
    for (int n = 1; n <= lastBlock(g); ++n)
        if (c >= block(g, n).BlockFirstCell && c <= block(g, n).BlockLastCell) return n;
    return 0;
}

// The surface of side t (any of the six codes) of cell c.
int ownSurface(const Grid& g, int t, int c) {
    switch (t) {
        case SideSouth: return g.Csurfs[c];
        case SideEast: return g.Csurfe[c];
        case SideNorth: return g.Csurfn[c];
        case SideWest: return g.Csurfw[c];
        case SideBottom: return g.Csurfb[c];
        case SideTop: return g.Csurft[c];
        default: return 0;
    }
}

// The horizontal coefficient of the sediment equations on side t (south, east, north, west) of
// cell c, the weight with which c sees its neighbour there; 0 for other sides.
double sideCoefficient(const EquationSystem& e, int t, int c) {
    switch (t) {
        case SideSouth: return e.Cas[c];
        case SideEast: return e.Cae[c];
        case SideNorth: return e.Can[c];
        case SideWest: return e.Caw[c];
        default: return 0.0;
    }
}

// Books `mass` (kg) of size s that left the computed cells into cell `outside` of a block the
// sediment part leaves out, as outflow to that block.
void bookOutflowToBlock(Model& m, int s, int outside, double mass) {
    SedimentState& sed = m.sed;
    const auto n = static_cast<std::size_t>(blockOfCell(m.grid, outside));
    if (sed.OutflowToBlock.size() <= n) sed.OutflowToBlock.resize(n + 1, 0.0);
    sed.ContOutflow += mass;
    sed.ContOutflowSize[s] += mass;
    sed.OutflowToBlock[n] += mass;
}

// The sediment of the step that crossed from the computed cells (the range of the sediment part,
// F 188) into the cells of a block outside it, booked as outflow and kept per block: through a
// face between computed cell P and outside cell Q, the equations carry a_QP c_P - a_PQ c_Q (the
// coefficient with which Q sees P times P's concentration, less the one with which P sees Q
// times Q's), the convection and diffusion of the face, as the equation of P takes them. Blocks
// joined side by side have a surface of each block between the same two cells: only the one that
// is P's own side counts.
void outflowToOtherBlocks(Model& m) {
    const Grid& g = m.grid;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    if (first <= 1 && last >= g.NoCells) return;  // the whole grid is computed
    const EquationSystem& e = m.eq;
    SedimentState& sed = m.sed;
    const double scale = m.par.TimeStep * m.par.SedDensity;
    const auto inside = [first, last](int c) { return c >= first && c <= last; };
    for (int f = 1; f <= g.NoSurfaces; ++f) {
        const int c1 = g.Fcell1[f], c2 = g.Fcell2[f];
        if (c1 <= 0 || c2 <= 0 || inside(c1) == inside(c2)) continue;
        const bool firstInside = inside(c1);
        const int P = firstInside ? c1 : c2, Q = firstInside ? c2 : c1;
        const int tP = firstInside ? g.Ftype1[f] : g.Ftype2[f], tQ = firstInside ? g.Ftype2[f] : g.Ftype1[f];
        if (ownSurface(g, tP, P) != f) continue;
        const double aPQ = sideCoefficient(e, tP, P), aQP = sideCoefficient(e, tQ, Q);
        for (int s = 1; s <= sizeCount(m); ++s)
            bookOutflowToBlock(m, s, Q, (aQP * sed.Cconc(s, P) - aPQ * sed.Cconc(s, Q)) * scale);
    }
}

// The lines of the outflow into the blocks that F 188 leaves out, one per block that sediment
// crossed into: the mass as the step's report writes it (%lf), or as the end report does (%lg).
std::string toOtherBlocks(const Model& m, bool endReport) {
    std::string t;
    const std::vector<double>& v = m.sed.OutflowToBlock;
    for (std::size_t n = 1; n < v.size(); ++n) {
        if (v[n] == 0.0) continue;
        const int b = static_cast<int>(n);
        t += endReport ? format("Outflow to block %d: %lg kg\n", b, v[n])
                       : format("Outflow to block %d: %lf kg\n", b, v[n]);
    }
    return t;
}

}  // namespace

void BedSlopeOutflowToBlocks(Model& m, int s, const double* exchange) {
    const Grid& g = m.grid;
    const double scale = m.par.TimeStep * m.par.SedDensity;
    for (int c = 1; c <= g.NoCells; ++c) {
        if (c >= g.CellRangeFirst && c <= g.CellRangeLast) continue;
        if (exchange[c] != 0.0) bookOutflowToBlock(m, s, c, exchange[c] * scale);
    }
}

double columnBedArea(const Model& m, int i, int j) {
    const Grid& g = m.grid;
    const int c = static_cast<int>(g.GridZ(i, j, 0));
    if (c < 1 || c > g.NoCells) return 0.0;
    const int b = g.Cbedcell[c];
    return b >= 1 ? g.Barea[b] : 0.0;
}

void BedMassStart(Model& m) {
    const SedimentPartRange r = sedimentPartRange(m);
    for (int s = 1; s <= sizeCount(m); ++s) m.sed.BedMassStart[s] = bedMass(m, s, r.firstBedCell, r.lastBedCell);
}

SedimentMassDefect RunMassDefect(const Model& m) {
    const SedimentState& sed = m.sed;
    double in = 0.0, out = 0.0, bed = 0.0, susp = 0.0;
    for (int s = 1; s <= sizeCount(m); ++s) {
        in += sed.SedInflowSize[s];
        out += sed.ContOutflowSize[s];
        bed += sed.BedLayerChange[s];
        susp += sed.SuspMass[s] - sed.SuspMassStart[s];
    }
    SedimentMassDefect d;
    d.kg = in - out - bed - susp;
    const double supply = std::fabs(in) + std::max(0.0, -bed) + std::max(0.0, -susp);
    d.share = supply > 0.0 ? 100.0 * d.kg / supply : 0.0;
    return d;
}

// The outflow of a step: what the transport carried out through each face of the outflow groups.
// An outlet face carries no face flux of its own; the transport lets what enters its cell through
// the other faces leave with the cell's concentration, so a face carries its share (by area,
// among the outflow faces of the cell) of its cell's net water inflow over the inner faces. The
// settling between the cells of an outlet column stays out of it: the equations take what settles
// into the lowest cell as the deposit on the bed (the bed budget counts it there) and what settles
// out of the top cell through the sink of the free surface, so neither leaves through the outlet.
void SedimentOutflow(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    outflowToOtherBlocks(m);
    // Calls f(face, cell) for every face of the outflow groups beside a computed cell (a cell of
    // a block that F 188 leaves out keeps its concentration, and nothing leaves through it).
    const auto eachOutletFace = [&m, &g](auto&& f) {
        for (int gr = 1; gr <= 9; ++gr) {
            const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
            if (d.DgNoFaces <= 0 || d.DgInflow != 0) continue;
            for (int n = 0; n < d.DgNoFaces; ++n) {
                const int face = d.DgFaces[static_cast<std::size_t>(n)];
                const int k = g.Fcell1[face] != 0 ? g.Fcell1[face] : g.Fcell2[face];
                if (k >= g.CellRangeFirst && k <= g.CellRangeLast && k >= 1 && k <= g.NoCells) f(face, k);
            }
        }
    };
    // The outflow area of every outlet cell, then the net water inflow of those cells.
    std::vector<double> area(static_cast<std::size_t>(g.NoCells) + 1, 0.0);
    std::vector<double> inflow(area.size(), 0.0);
    bool any = false;
    eachOutletFace([&](int f, int k) {
        area[static_cast<std::size_t>(k)] += g.Farea[f];
        any = true;
    });
    if (!any || !m.flow.Fflux.allocated()) return;
    for (int f = 1; f <= g.NoSurfaces; ++f) {
        const int c1 = g.Fcell1[f], c2 = g.Fcell2[f];
        if (c1 <= 0 || c2 <= 0) continue;
        const double F = m.flow.Fflux[f];  // from Fcell1 to Fcell2
        // A cell's own sides only: blocks joined side by side have a surface of each block
        // between the same two cells, and the cell's continuity takes its own.
        if (area[static_cast<std::size_t>(c1)] > 0.0 && ownSurface(g, g.Ftype1[f], c1) == f)
            inflow[static_cast<std::size_t>(c1)] -= F;
        if (area[static_cast<std::size_t>(c2)] > 0.0 && ownSurface(g, g.Ftype2[f], c2) == f)
            inflow[static_cast<std::size_t>(c2)] += F;
    }
    eachOutletFace([&](int f, int k) {
        const auto K = static_cast<std::size_t>(k);
        if (!(area[K] > 0.0)) return;
        const double flux = inflow[K] * g.Farea[f] / area[K];
        for (int s = 1; s <= sizeCount(m); ++s) {
            const double mass = flux * p.TimeStep * p.SedDensity * sed.Cconc(s, k);
            sed.ContOutflow += mass;
            sed.ContOutflowSize[s] += mass;
        }
    });
}

void SedimentBookkeeping(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    BedState& bed = m.bed;
    const int n = sizeCount(m);
    // 1-2.
    if (p.TransientSediment < 3)
        for (int b = sed.FirstBedCell; b <= sed.LastBedCell; ++b)
            sed.ContBedchange += bed.Bmove[b] * p.BedSolidFraction * 1000.0 * p.SedDensity * g.Barea[b];
    for (int s = 1; s <= n; ++s) {
        sed.BedLayerChange[s] = bedMass(m, s, sed.FirstBedCell, sed.LastBedCell) - sed.BedMassStart[s];
        sed.SuspMass[s] = suspendedMass(m, s);
    }
    // 3.
    const double V = plannedVolume(m);
    // 4: timing lines.
    if (p.OptionLetterF1 == 'P') {
        stampTimer(m, 41);
        auto& T = m.it.OmpTimer;
        T[33] = T[25];
        for (int i = 34; i <= 52; ++i)
            logf(m, "BCH: OpenMP %d = %.16g, %16lf\n", i, T[static_cast<std::size_t>(i)] - T[0],
                 T[static_cast<std::size_t>(i)] - T[static_cast<std::size_t>(i - 1)]);
    }
    // 5.
    if (bed.BchangeDefect.allocated())
        for (int b = sed.FirstBedCell; b <= sed.LastBedCell; ++b)
            bed.BchangeDefect[b] += bed.Bmove[b] - bed.BSedDistrib(0, 0, b) - bed.BSedDistrib(1, 0, b);
    // 6-7.
    if (p.OptionLetterF1 == 'E' || p.OptionLetterF1 == 'D') ContinuityReport(m, V);
    if (p.OptionLetterF1 == 'H') BootimeRecord(m);
    // Books that hold no number are no finished step: the concentrations or the bed of the size
    // went out of the numbers, and every later figure would say "-nan kg".
    const auto defect = [&](int s) {
        return sed.SedInflowSize[s] - sed.ContOutflowSize[s] - sed.BedLayerChange[s] -
               (sed.SuspMass[s] - sed.SuspMassStart[s]);
    };
    int failed = 0;
    for (int s = 1; s <= n && failed == 0; ++s)
        if (!std::isfinite(defect(s))) failed = s;
    if (failed == 0) return;
    // A size of grain diameter 0 (without its S data set, or with one that gives 0) is the likely
    // cause, and values that are not numbers pass from it to the other sizes (the bed layers hold
    // the fractions of all sizes): the message names that size when its books hold no number
    // either, and points at it in any case.
    int zero = 0;
    for (int s = 1; s <= n && s < kMaxSizeEntries && zero == 0; ++s)
        if (!(p.SedDiameter[static_cast<std::size_t>(s)] > 0.0)) zero = s;
    if (zero != 0 && !std::isfinite(defect(zero))) failed = zero;
    std::string cause;
    if (zero != 0 && !p.SizeDataSetRead[static_cast<std::size_t>(zero)])
        cause = format("; size %d has no S data set in control, so it was computed with grain diameter 0 and "
                       "fall velocity 0",
                       zero);
    else if (zero != 0)
        cause = format("; size %d has grain diameter 0 in its S data set in control", zero);
    failWith(m,
             format("Error: the sediment mass defect of size %d after time step %d is not a number (%lg kg): "
                    "the sediment computation gave values that are not numbers%s\n",
                    failed, m.run.Iter, defect(failed), cause.c_str()),
             -30);
}

void ContinuityReport(Model& m, double V) {
    const Parameters& p = m.par;
    const SedimentState& sed = m.sed;
    m.run.RoutineText.set(" Continuity check            ");
    std::string t = format("Continuity: Bedchange %lf kg, Inflow %lf kg, Outflow %lf kg, Volume bed change %lf m3\n",
                           sed.ContBedchange, sed.SedInflowTotal, sed.ContOutflow, V);
    t += toOtherBlocks(m, false);
    t += format("Defect from erosion under non-movable bed: %lf kg\n", m.bed.NonMovableDefect);
    t += format("Bed outflow move defect: %lf kg\n", m.bed.BedOutflowMoveDefect);
    t += format("Susp. volume change defect: %lg kg\n", m.bed.SuspVolumeChangeDefect);
    t += "Size  Inflow (kg) Outflow  Suspension BedLayerCh  Bedchange  Defect     Defect2    Def,PST    Def2,PST\n";
    double defect = 0.0;
    for (int s = 1; s <= sizeCount(m); ++s) {
        const double in = sed.SedInflowSize[s], out = sed.ContOutflowSize[s], su = sed.SuspMass[s];
        const double la = sed.BedLayerChange[s], bc = p.SedDensity * bedchangeSize(m, s);
        const double d0 = in - out - su + sed.SuspMassStart[s];
        defect = d0 - la;
        const double defect2 = d0 - bc;
        const double n = std::fabs(in) + std::fabs(out) + std::fabs(su) + 1e-10;
        t += format("  %2d %10lg %10lg %10lg %10lg %10lg %10lg %10lg %10lg %10lg\n", s, in, out, su, la, bc, defect,
                    defect2, 100.0 * defect / (std::fabs(la) + n), 100.0 * defect2 / (n + std::fabs(bc)));
    }
    if (defect > 10.0 && p.NoSizes == 1 && p.SlopeTransportMode == 1)
        t += "Possible cause of continuity error: F 78 1. Try F 78 3 instead\n";
    if (p.BugfindOption == 1 && std::isnan(m.bed.SuspVolumeChangeDefect))
        t += format("Bugfind: Vol(1) = %lf, Cconc[1][1] = %lf\n", m.grid.Cvolume[1], sed.Cconc(1, 1));
    logText(m, t);
}

void BootimeRecord(Model& m) {
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    const int n = sizeCount(m);
    // The suspended volumes are kept in the record's own array beside the six flow residuals.
    for (int s = 1; s <= n; ++s) {
        double v = 0.0;
        for (int c = 1; c <= g.NoCells; ++c) v += g.Cvolume[c] * sed.Cconc(s, c);
        sed.SuspVolume[s] = v;
    }
    TextFile f(m.run.file("bootime"), "a");
    if (!f) endOnUnopenedFile(m, f, "bootime", "bootime", -3);
    f.printf("%d ", m.run.Iter);
    f.printf("%d %d %d %d ", m.it.LastInnerIter, g.NoCells, g.NoSurfaces, g.NoPoints);
    for (int k = 1; k <= 6; ++k) f.printf("%22.16le ", m.eq.MaxResidual[static_cast<std::size_t>(k)]);
    for (int s = 1; s <= n; ++s) f.printf("%22.16le ", sed.SuspVolume[s]);
    f.printf("\n");
    closeOrEnd(m, f, "bootime", -3);
}

void MorphologyEndReport(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const SedimentState& sed = m.sed;
    const FlowState& fl = m.flow;
    std::string t;
    if (p.OptionLetterF1 == 'D') {
        t += "\n2D cell, 3D cell, Bedmove (m), 1/2 cell height (m), Bed shear (Pa), sediment transp. (kg/s/m)\n";
        for (int b = sed.FirstBedCell; b <= sed.LastBedCell; ++b) {
            const int c = g.Bcellb[b];
            if (c <= 0) continue;
            double q = 0.0;
            for (int k = c; k > 0; k = g.Ccellt[k]) {
                double sum = 0.0;
                for (int s = 1; s <= p.NoSizes; ++s) sum += sed.Cconc(s, k);
                q += g.Ckdist[k] * 5300.0 * std::sqrt(fl.Cu[k] * fl.Cu[k] + fl.Cv[k] * fl.Cv[k]) * sum;
            }
            t += format("%8d %8d %16lg %12lf %16lg %16lg\n", b, c, m.bed.Bmove[b], g.Ckdist[c], 300.0 * fl.Ckinen[c],
                        q);
        }
    }
    t += format("Time: %lf seconds\n", m.run.SimTime);
    t += format("Continuity: Bedchange %lg kg, Inflow %lg kg, Outflow %lg kg\n", sed.ContBedchange, sed.SedInflowTotal,
                sed.ContOutflow);
    t += toOtherBlocks(m, true);
    t += format("BedMoveDefAbs+Move: %lg %lg (kg)\n", m.bed.BedMoveDefectAbs, m.bed.BedMoveDefect);
    t += format("Bed outflow move defect: %lf (kg)\n", m.bed.BedOutflowMoveDefect);
    t += format("Susp. volume change defect: %lg (kg)\n", m.bed.SuspVolumeChangeDefect);
    const int updates = fl.NoSurfaceUpdates, skipped = m.it.SurfUpdateSkipped;
    if (updates > 0) t += format("Surface updated %d times\n", updates);
    if (skipped > 0) {
        t += format("Surface update failed %d times\n", skipped);
        if (updates / 10 < skipped)
            t += "Advice for solving problem of too few surface updates: \n"
                 "1. Increase the number of inner iterations for each time step: F 33 data set\n"
                 "2. Decrease relaxation coefficients: K 3 data set\n"
                 "3. Use multi-grid method: F 168 / K 5 data sets\n"
                 "4. Increase the residual criteria for updates: F 224 data set\n"
                 "5. Increase scaling parameters for k and epsilon: F 200 data set\n";
    }
    const auto& E = m.it.NoErrorsTrekant;
    for (int k = 0; k <= 26 && k < static_cast<int>(E.size()); ++k)
        if (const int n = E[static_cast<std::size_t>(k)]; n > 0) t += format("NoErrorsTrekant[%d]=%d\n", k, n);
    t += format("Grid size: Cells: %d, Surfaces: %d, Points: %d\n", g.NoCells, g.NoSurfaces, g.NoPoints);
    const auto& W = p.G29Range;
    if (W[0] > 0) {
        double sum = 0.0;
        for (int i = W[0]; i <= W[1]; ++i)
            for (int j = W[2]; j <= W[3]; ++j) sum += g.GridPointFields(1, i, j) * columnBedArea(m, i, j);
        t += format("G 29 data set deposited volume: %lf m3\n", sum);
    }
    const int n = g.WindowStarted;
    if (p.WindowIFirst > 0 && n > 0) {
        t += format("\nBed statistics after %d samples\n", n);
        t += "i, j, depth [m], orig. bedlevel [m], bedlevel [m], bedlevel deviation [m]\n";
        double s1 = 0.0, s3 = 0.0, s4 = 0.0;
        int N = 0;
        for (int i = p.WindowIFirst; i <= p.WindowILast; ++i)
            for (int j = p.WindowJFirst; j <= p.WindowJLast; ++j) {
                t += format("%d %d %lf %lf %lf %lf\n", i, j, g.WindowSum1(i, j) / n, g.GridPointFields(0, i, j),
                            g.WindowSum2(i, j) / n, g.WindowSum3(i, j) / n);
                s1 += g.WindowSum1(i, j);
                s3 += g.WindowSum3(i, j);
                s4 += g.WindowSum4(i, j);
                ++N;
            }
        t += format("Average depth: %lf m, Average bed deviation: %lf m\n", s1 / (n * N), s3 / (n * N));
        t += format("Average K factor: %lf\n\n", s4 / (n * N));
    }
    logText(m, t);
}

void TotalBedChangeLine(Model& m) {
    const Grid& g = m.grid;
    double sum = 0.0;
    const int last = lastBlock(g);
    for (int nb = 1; nb <= last; ++nb) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(nb)];
        if (r.BlockLevel != 0) continue;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                double d = 0.0;
                for (auto [a, c] : {std::pair{i, j}, {i - 1, j}, {i, j - 1}, {i - 1, j - 1}})
                    d += g.GridZ(a, c, 1) - g.GridPointFields(0, a, c);
                sum += g.GridCellArea(i, j) * 0.25 * d;
            }
    }
    logf(m, "Total change in bed levels: %e qubic meters\n", sum);
}

}  // namespace vemto
