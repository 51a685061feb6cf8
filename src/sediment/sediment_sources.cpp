#include "sediment/sediment_sources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "flow/terms/nested_source.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/text_file.h"
#include "runcontrol/timei.h"

namespace vemto {

namespace {

constexpr int kGroups = 9;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The interpolation between two rows of a table over the times T[0 .. n-1] at time t: the value
// is w V[lo] + (1 - w) V[hi], with the row and weight of the time table's (tableWeight) and the
// weight at most 1, so that before the first time the first row holds. One row applies at all
// times.
struct TimeWeight {
    int lo = 0, hi = 0;
    double w = 0.0;
};

template <class Time>
TimeWeight timeWeight(const Time& T, int n, double t) {
    if (n <= 1) return {};
    const TimeiWeight w = tableWeight(T, n, t);
    return {w.row - 1, w.row, std::min(1.0, w.weight)};
}

template <class Value>
double interpolate(const TimeWeight& tw, const Value& V) {
    return tw.w * V(tw.lo) + (1.0 - tw.w) * V(tw.hi);
}

const DischargeGroup& group(const Model& m, int g) { return m.bc.DischargeGroups[at(g)]; }
bool hasFaces(const Model& m, int g) { return group(m, g).DgNoFaces > 0; }
int face(const Model& m, int g, int n) { return group(m, g).DgFaces[at(n)]; }

// The bed cell of c when c is the lowest cell of its column, else 0.
int lowestColumnCell(const Grid& g, int c) { return g.Cbedcell[c] > 0 && g.Ccellb[c] == 0 ? g.Cbedcell[c] : 0; }

TimeWeight timeiWeightNow(const Model& m) {
    const BoundaryState& b = m.bc;
    return timeWeight([&b](int r) { return b.TimeiTime[r]; }, b.NoTimei, m.run.SimTime);
}

double timeiFlow(const Model& m, const TimeWeight& tw, int g) {
    return 1000.0 * interpolate(tw, [&m, g](int r) { return m.bc.TimeiFlow(r, g); });
}

// Element e of the time table's inflow concentrations; 0 beyond its columns.
double timeiConc(const Model& m, const TimeWeight& tw, int e) {
    const Array2<double>& C = m.bc.TimeiConc;
    if (!C.contains(tw.hi, e)) return 0.0;
    return interpolate(tw, [&C, e](int r) { return C(r, e); });
}

// Where one call of the source routines adds: the size's rows or the general arrays.
struct Target {
    int k;
    bool oneSize;
    double* cap;
    double* source;
};

// Step 1: the group discharges and inflow concentrations at SimTime (left as they are with an
// "inspace" option).
void groupInflows(Model& m, const Target& t, std::array<double, kGroups + 1>& conc) {
    if (m.bc.InspaceOption != 0) return;
    Parameters& p = m.par;
    BoundaryState& b = m.bc;
    if (b.TimeiActive == 1) {
        const TimeWeight tw = timeiWeightNow(m);
        if (p.OutconcStartRow > 0 && tw.hi >= p.OutconcStartRow) p.OutconcMode = 2;
        int inflows = 0;
        for (int g = 1; g <= kGroups; ++g) {
            if (!hasFaces(m, g)) continue;
            b.DischargeNow[at(g)] = timeiFlow(m, tw, g);
            if (group(m, g).DgInflow == 1) {
                conc[at(g)] = timeiConc(m, tw, t.oneSize ? inflows + 1 : inflows * p.NoSizes + t.k);
                ++inflows;
            } else {
                conc[at(g)] = 0.0;
            }
        }
        return;
    }
    for (int g = 1; g <= kGroups; ++g) {
        b.DischargeNow[at(g)] = group(m, g).GroupQ;
        if (p.NoMDataSets > 0)
            conc[at(g)] = t.k < kMInflowEntries ? p.MInflowRecords[at(g)].value[at(t.k)] : 0.0;
        else  // the first row of the time table; 0 where there is none
            conc[at(g)] = b.TimeiConc.contains(0, t.k) && b.NoTimei > 0 ? b.TimeiConc(0, t.k) : 0.0;
    }
}

void appendOutconc(Model& m, const char* format, auto... values) {
    TextFile file(m.run.file("outconc"), "a");
    if (!file) {
        failOnFile(m, "outconc", withReason("Error in opening outconc file\n\n", file.error()), -1);
    }
    file.printf(format, values...);
    closeOrEnd(m, file, "outconc", -3);
}

// Step 2: group 1 takes the mean concentration at the faces of outflow group 2, and "outconc"
// gets it every 100 steps.
void recirculation(Model& m, const Target& t, std::array<double, kGroups + 1>& conc) {
    const Parameters& p = m.par;
    if (p.OutconcMode <= 0 || group(m, 1).DgInflow != 1 || group(m, 2).DgInflow != 0) return;
    const Grid& g = m.grid;
    double sum = 0.0, area = 0.0;
    for (int n = 0; n < group(m, 2).DgNoFaces; ++n) {
        const int f = face(m, 2, n);
        sum += g.Farea[f] * m.sed.Cconc(t.k, faceCellUnchecked(g, f));
        area += g.Farea[f];
    }
    // A group 2 without faces gives 0.
    double cm = area > 0.0 ? sum / area : 0.0;
    if (t.oneSize) cm = std::max(0.0, cm);
    if (p.OutconcMode < 3) conc[1] = cm;
    if (p.OutconcMode < 2 || m.run.Iter % 100 != 0) return;
    if (t.oneSize) {
        appendOutconc(m, "%lf sec, %lg\n", m.run.SimTime, cm);
        return;
    }
    if (t.k == 1) appendOutconc(m, "%lf sec, ", m.run.SimTime);
    appendOutconc(m, "%lg ", cm);
    if (t.k == p.NoSizes) appendOutconc(m, "\n");
}

// Adds the inflow rate `rate` (kg/s) of concentration c at cell `cell` to the equation, the bed
// cell's discharge and the budget. The budget takes only what enters the computed cells (the
// range of the sediment part, F 188): a cell outside it is not solved, so nothing enters there.
void addInflow(Model& m, const Target& t, int cell, double rate, double c) {
    t.cap[cell] += rate;
    t.source[cell] += rate * c;
    if (const int b = lowestColumnCell(m.grid, cell); b > 0 && t.k == 1) m.bed.BInflowDischarge[b] += rate;
    if (cell < m.grid.CellRangeFirst || cell > m.grid.CellRangeLast) return;
    const double mass = rate * c * m.par.TimeStep * m.par.SedDensity;
    m.sed.SedInflowTotal += mass;
    m.sed.SedInflowSize[at(t.k)] += mass;
}

void areaInflow(Model& m, const Target& t, const std::array<double, kGroups + 1>& conc) {
    for (int g = 1; g <= kGroups; ++g) {
        if (!hasFaces(m, g) || group(m, g).DgInflow != 1) continue;
        const double q = m.bc.DischargeNow[at(g)] / (group(m, g).GroupArea + 1e-30);
        for (int n = 0; n < group(m, g).DgNoFaces; ++n) {
            const int f = face(m, g, n);
            addInflow(m, t, faceCellUnchecked(m.grid, f), m.grid.Farea[f] * q, conc[at(g)]);
        }
    }
}

// The bed level of cell c: its centre less half its height.
double bedLevel(const Grid& g, int c) { return g.Czcenter[c] - g.Ckdist[c]; }

// The logarithmic profile: each face weighted by ln(30 (z - z_ref) / ks), the faces walked from
// the last to the first; with F 202 = 2 z_ref is the bed of the latest bed-cell face met.
void logarithmicInflow(Model& m, const Target& t, const std::array<double, kGroups + 1>& conc) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double ks = p.LogInflowRoughness;
    const bool latestBed = p.LogInflowOption == 2;
    for (int gr = 1; gr <= kGroups; ++gr) {
        if (!hasFaces(m, gr) || group(m, gr).DgInflow != 1) continue;
        const int nf = group(m, gr).DgNoFaces;
        double zb = 100000.0;
        for (int n = 0; n < nf; ++n)
            if (const int c = faceCellUnchecked(g, face(m, gr, n)); g.Ccellb[c] == 0) zb = std::min(zb, bedLevel(g, c));
        const auto weight = [&g, ks](int c, double zref) {
            return std::max(1e-7, std::log(30.0 * (g.Czcenter[c] - zref) / ks));
        };
        double zref = zb, S = 0.0;
        for (int n = nf - 1; n >= 0; --n) {
            const int f = face(m, gr, n), c = faceCellUnchecked(g, f);
            if (latestBed && g.Ccellb[c] == 0) zref = bedLevel(g, c);
            S += weight(c, zref) * g.Farea[f];
        }
        const double q = m.bc.DischargeNow[at(gr)] / (S + 1e-30);
        for (int n = nf - 1; n >= 0; --n) {
            const int f = face(m, gr, n), c = faceCellUnchecked(g, f);
            if (latestBed && g.Ccellb[c] == 0) zref = bedLevel(g, c);
            addInflow(m, t, c, g.Farea[f] * q * weight(c, zref), conc[at(gr)]);
        }
    }
}

// The ten coefficients of the inspace polynomial of size k at SimTime.
std::array<double, kInspaceValues> inspaceCoefficients(const Model& m, int k) {
    const BoundaryState& b = m.bc;
    std::array<double, kInspaceValues> a{};
    if (b.NoInspaceSteps == 0) {
        if (at(k) < b.InspaceSources.size()) a = b.InspaceSources[at(k)];
        return a;
    }
    const TimeWeight tw = timeWeight([&b](int s) { return b.InspaceTimes[s]; }, b.NoInspaceSteps, m.run.SimTime);
    for (int j = 1; j <= 10; ++j)
        if (b.InspaceValues.contains(tw.hi, k, j))
            a[at(j)] = interpolate(tw, [&b, k, j](int s) { return b.InspaceValues(s, k, j); });
    return a;
}

void inspaceInflow(Model& m, const Target& t) {
    const Grid& g = m.grid;
    const std::array<double, kInspaceValues> a = inspaceCoefficients(m, t.k);
    for (int gr = 1; gr <= kGroups; ++gr) {
        if (!hasFaces(m, gr) || group(m, gr).DgInflow != 1) continue;
        const int nf = group(m, gr).DgNoFaces;
        const double q = m.bc.DischargeNow[at(gr)] / (group(m, gr).GroupArea + 1e-30);
        double top = -100000.0;
        for (int n = 0; n < nf; ++n) top = std::max(top, g.Pz[g.Fpoint4[face(m, gr, n)]]);
        for (int n = 0; n < nf; ++n) {
            const int f = face(m, gr, n), c = faceCellUnchecked(g, f);
            const double rate = g.Farea[f] * q;
            const double X = g.Cxcenter[c], Y = g.Cycenter[c], D = top - g.Czcenter[c];
            const double cin = a[1] + a[2] * X + a[3] * Y + a[4] * D + a[5] * X * X + a[6] * Y * Y + a[7] * D * D +
                               a[8] * X * Y + a[9] * X * D + a[10] * Y * D;
            if (cin > 1.0 || cin < -1e-7) {
                logf(m, "Probable error in inspace file. Concentration for size %d is %lg\n", t.k, cin);
                logf(m, "Location xyz coordinates: (%lf,%lf,%lf)", X, Y, g.Czcenter[c]);
                endOnFile(m, "inspace", -1);
            }
            addInflow(m, t, c, rate, cin * inspaceSizeFactor(m, t.k));
        }
    }
}

void nestedGrid(Model& m, const Target& t) {
    if (m.par.NestOption <= 10) return;
    FlowState& f = m.flow;
    const auto items = static_cast<std::size_t>(std::max(m.grid.NoNestItems, 0)) + 1;
    if (f.NestGridArrays.size() < items) f.NestGridArrays.resize(items, 0.0);
    const auto blocks = static_cast<std::size_t>(std::max(m.grid.NoBlocks, 0)) + 1;
    if (f.NestSourceBuffer.size() < blocks) f.NestSourceBuffer.resize(blocks, 0);
    callNestedSourceHook(m, t.oneSize ? 9 : 8 + t.k, m.sed.Cconc.data());
}

void addSources(Model& m, const Target& t) {
    std::array<double, kGroups + 1> conc{};
    groupInflows(m, t, conc);
    recirculation(m, t, conc);
    const Parameters& p = m.par;
    if (m.bc.InspaceOption == 0) {
        if (!t.oneSize && p.TransientSediment > 0) areaInflow(m, t, conc);
        if (t.oneSize && p.LogInflowOption == 0) areaInflow(m, t, conc);
        if (t.oneSize && p.LogInflowOption > 0) logarithmicInflow(m, t, conc);
    } else if (m.bc.InspaceOption == 1) {
        inspaceInflow(m, t);
    }
    nestedGrid(m, t);
}

}  // namespace

double inspaceSizeFactor(const Model& m, int k) {
    const auto& f = m.par.G31Factors;
    return k >= 0 && at(k) < f.size() ? f[at(k)] : 1.0;
}

void AddConcSources(Model& m, int k) {
    EquationSystem& e = m.eq;
    // Without the per-size tables (one size, F 37 below 3) the size's equation is the general one.
    const bool rows = e.CapSize.contains(k, 0) && e.Csources.contains(k, 0);
    addSources(m, Target{k, false, rows ? e.CapSize.row(k) : e.Cap.data(), rows ? e.Csources.row(k) : e.Csource.data()});
}

void AddConcSourcesOneSize(Model& m) { addSources(m, Target{1, true, m.eq.Cap.data(), m.eq.Csource.data()}); }

void UpdateGroupDischarges(Model& m, int k) {
    BoundaryState& b = m.bc;
    const Grid& g = m.grid;
    if (b.TimeiActive == 1) {
        const TimeWeight tw = timeiWeightNow(m);
        for (int gr = 1; gr <= kGroups; ++gr)
            if (gr <= 2 || hasFaces(m, gr)) b.DischargeNow[at(gr)] = timeiFlow(m, tw, gr);
    } else {
        for (int gr = 1; gr <= kGroups; ++gr) b.DischargeNow[at(gr)] = group(m, gr).GroupQ;
    }
    const double SW = m.par.StorageWeight;
    const auto sink = [&m, k](int bed, double share) {
        m.sed.Bdeposit(k, bed) += share;
        if (k == 1) m.bed.BInflowDischarge[bed] -= share;
    };
    for (int gr = 1; gr <= kGroups; ++gr) {
        const DischargeGroup& d = group(m, gr);
        if (d.DgInflow != 0 || d.DgNoFaces <= 0) continue;
        const double Q = b.DischargeNow[at(gr)];
        const auto outward = [&g, &m](int f) {
            const int c = faceCellUnchecked(g, f);
            return std::max(0.0, -g.Fsign[f] * (g.FareaX[f] * m.flow.Cu[c] + 1e-20 + g.FareaY[f] * m.flow.Cv[c]));
        };
        double O = 0.0;
        if (d.DgZeroGradient == 1)
            for (int n = 0; n < d.DgNoFaces; ++n) O += outward(d.DgFaces[at(n)]);
        for (int n = 0; n < d.DgNoFaces; ++n) {
            const int f = d.DgFaces[at(n)];
            const int bed = lowestColumnCell(g, faceCellUnchecked(g, f));
            if (bed <= 0) continue;
            const double byArea = g.Farea[f] * Q / (d.GroupArea + 1e-30);
            if (d.DgZeroGradient == 0) sink(bed, byArea);
            else if (d.DgZeroGradient == 1) sink(bed, outward(f) * Q / (O + 1e-40) * SW + byArea * (1.0 - SW));
        }
    }
    // Outlets of the nested-grid coupling: items whose outer cell is the lowest of its column and
    // whose volume flux into the nested block is negative.
    const std::vector<double>& flux = m.flow.NestGridArrays;
    for (int i = 1; i <= g.NoNestItems && at(i) < flux.size(); ++i) {
        const int c = g.NestItemSideCell[i];
        if (c <= 0 || g.Ccellb[c] != 0 || flux[at(i)] >= 0.0 || g.Cbedcell[c] <= 0) continue;
        m.sed.Bdeposit(k, g.Cbedcell[c]) += -1000.0 * flux[at(i)];
    }
}

}  // namespace vemto
