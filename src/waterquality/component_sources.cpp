// The sources of one component: releases of the surface-source groups, inflow concentrations of
// the discharge groups, the exchange through the water surface and the bed, the cell codes, the
// process terms, the heat balance of the water surface, the vertical transfers and the bed pools.
#include <cmath>

#include "grid/cell_index.h"
#include "waterquality/components.h"
#include "waterquality/wq_rules.h"

namespace vemto {
namespace {

using wq::TermContext;

// The first time step of a transient run, and every assembly of a steady run (SimTime stays 0).
bool firstStep(const Model& m) { return std::fabs(m.run.SimTime - m.par.TimeStep) < 0.001; }

// Releases: each group of the component puts its amount in within one time step, shared among its
// cells by top-surface area.
void releases(const TermContext& t) {
    const Model& m = t.m;
    if (!firstStep(m)) return;
    const Grid& g = m.grid;
    for (const SurfaceSourceGroup& s : m.bc.SurfaceSourceGroups) {
        if (s.SsComponent != t.comp || s.SsNoCells <= 0) continue;
        const int cells = std::min<int>(s.SsNoCells, static_cast<int>(s.SsCells.size()));
        double S = 0.0;
        for (int k = 0; k < cells; ++k)
            if (isCell(g, s.SsCells[static_cast<std::size_t>(k)])) S += g.Farea[g.Csurft[s.SsCells[static_cast<std::size_t>(k)]]];
        const double f = s.SsInflow / (m.par.TimeStep * S + 1e-30);
        for (int k = 0; k < cells; ++k) {
            const int c = s.SsCells[static_cast<std::size_t>(k)];
            if (isCell(g, c)) t.Csource[c] += g.Farea[g.Csurft[c]] * f;
        }
    }
}

// Inflow concentrations of the inflow groups: the face's inflow enters the cell's central
// coefficient and the concentration times the inflow its source. The value is that of an M data
// set of the group and component where one gives it; otherwise the group's own concentration for
// its own component. The group's own field is the default that an M data set replaces, so the
// inflow enters once and the cells take the value given.
void inflowConcentrations(const TermContext& t) {
    const Model& m = t.m;
    const Grid& g = m.grid;
    for (int gi = 1; gi <= 9; ++gi) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gi)];
        if (d.DgNoFaces < 1 || d.DgInflow != 1) continue;
        const double q = d.GroupQ / (d.GroupArea + 1e-30);
        bool fromM = false;
        double mValue = 0.0;
        if (m.par.NoMDataSets > 0 && t.comp >= 0 && t.comp < kMInflowEntries) {
            const MInflowRecord& r = m.par.MInflowRecords[static_cast<std::size_t>(gi)];
            const int order = r.order[static_cast<std::size_t>(t.comp)];
            if (order >= 0) {
                fromM = true;
                if (m.bc.NoTimei == 0 || !m.bc.TimeiConc.contains(0, order))
                    mValue = r.value[static_cast<std::size_t>(t.comp)];
                else
                    mValue = wq::seriesAt(m, [&](int row) { return m.bc.TimeiConc(row, order); });
            }
        }
        const bool own = d.DgComponent == t.comp && !fromM;
        if (!own && !fromM) continue;
        const int faces = std::min<int>(d.DgNoFaces, static_cast<int>(d.DgFaces.size()));
        for (int k = 0; k < faces; ++k) {
            const int f = d.DgFaces[static_cast<std::size_t>(k)];
            if (f < 1 || f > g.NoSurfaces) continue;
            const int c = g.Fcell1[f] != 0 ? g.Fcell1[f] : g.Fcell2[f];
            if (!isCell(g, c)) continue;
            const double value = fromM ? mValue : d.DgComponentConc;
            t.Cap[c] += g.Farea[f] * q;
            t.Csource[c] += value * q * g.Farea[f];
        }
    }
}

// The codes of steps 3 to 5: surface, bed and cell codes.
bool cellCode(int code) {
    switch (code) {
    case 1001: case 1002: case 1003: case 1004: case 1012:
    case 2001: case 2002: case 2003: case 2004:
    case 1: case 2: case 3: case 4: case 120: case 230: case 340:
        return true;
    default:
        return false;
    }
}

// The surface, bed and cell codes, per cell with the records in record order.
void cellCodes(const TermContext& t) {
    bool any = false;
    for (const int k : t.records())
        if (cellCode(t.record(k).code)) any = true;
    if (!any) return;
    // G = (1 - |p0|)^(n dt - 1) of the records of codes 1 and 2, once per record.
    auto& G = t.m.wq.RecordFactor;
    G.clear();
    for (const int k : t.records()) G.push_back(std::pow(1.0 - std::fabs(t.record(k).reals[0]), t.n * t.dt - 1.0));
    wq::forEachCell(t, [&t, &G](int c) {
        const double X = t.X(c), V = t.Vp(c);
        const bool surface = t.surfaceCell(c), bed = t.bedCell(c);
        for (const int k : t.records()) {
            const QRecord& r = t.record(k);
            if (!surface) break;
            const double p0 = r.reals[0], A = t.Atop(c);
            const double Xa = t.values(r.ints[0])[c], Xb = t.values(r.ints[1])[c];
            switch (r.code) {
            case 1001: t.Csource[c] += p0 * A; break;
            // The data set carries no second real: p1 is 0 and the term is -p0 A'top X.
            case 1002: t.Csource[c] += p0 * A * (r.reals[1] - X); break;
            case 1003: t.Csource[c] += p0 * A * Xa * Xb; break;
            case 1004: t.Csource[c] += std::max(p0 * Xa * Xb, Xb) * A; break;
            case 1012: t.Csource[c] += p0 * A * Xa; break;
            default: break;
            }
        }
        for (const int k : t.records()) {
            const QRecord& r = t.record(k);
            if (!bed) break;
            const double p0 = r.reals[0];
            const double Xa = t.values(r.ints[0])[c], Xb = t.values(r.ints[1])[c];
            switch (r.code) {
            case 2001: t.Csource[c] += p0 * V; break;
            case 2002: t.Csource[c] += p0 * V * Xa; break;
            case 2003: t.Csource[c] += p0 * V * Xa * Xb; break;
            case 2004: t.Csource[c] += std::max(p0 * Xa * Xb, Xb) * V; break;
            default: break;
            }
        }
        for (std::size_t j = 0; j < t.records().size(); ++j) {
            const QRecord& r = t.record(t.records()[j]);
            const double p0 = r.reals[0], p1 = r.reals[1], p2 = r.reals[2], p3 = r.reals[3];
            const double Xa = t.values(r.ints[0])[c], Xb = t.values(r.ints[1])[c], Xc = t.values(r.ints[2])[c];
            switch (r.code) {
            case 1: t.Csource[c] += p0 * V * G[j]; break;
            case 2: t.Csource[c] += p0 * V * Xa * G[j]; break;
            case 3: t.Csource[c] += p0 * V * Xa * Xb; break;
            case 4: t.Csource[c] += std::max(p0 * Xa * Xb, Xb) * V; break;
            case 120: t.Csource[c] += p0 * V * X * Xa / (p1 + Xa); break;
            case 230: t.Csource[c] += p0 * V * X * std::min(Xa / (p1 + Xa), Xb / (p2 + Xb)); break;
            case 340: t.Csource[c] += p0 * V * X * std::min({Xa / (p1 + Xa), Xb / (p2 + Xb), Xc / (p3 + Xc)}); break;
            default: break;
            }
        }
    });
}

// Bed erosion: 300 k is the bed shear stress (Pa), p0 its critical value.
void bedErosion(const TermContext& t, const QRecord& r) {
    const auto& p = r.reals;
    wq::forEachCell(t, [&](int c) {
        if (t.bedCell(c)) t.Csource[c] += p[1] * t.Abed(c) * std::pow(std::max(0.0, 300.0 * t.m.flow.Ckinen[c] - p[0]), p[2]);
    });
}

// Heat balance of the water surface, with the water temperature of component 0.
void heatBalance(const TermContext& t, const QRecord& r) {
    const Model& m = t.m;
    const auto& p = r.reals;
    const double sigma = 0.0049;
    const double Ta = wq::airTemperatureAt(m);
    const double S = wq::lightAt(m);
    const double W = m.bc.TimeiWind.allocated() ? wq::seriesAt(m, [&](int row) { return m.bc.TimeiWind(row, 0); }) : 0.0;
    const double Jin = p[0] * S + (p[1] + 0.031 * std::sqrt(p[2])) * sigma * (1.0 - p[3]) * std::pow(Ta + 273.0, 4);
    wq::forEachCell(t, [&](int c) {
        if (!t.surfaceCell(c)) return;
        const double T = t.T(c);
        const double Jbr = p[4] * sigma * std::pow(T + 273.0, 4);
        const double Jc = p[5] * W * (T - Ta);
        const double es = 4.596 * std::exp(17.27 * T / (237.3 + T));
        const double Je = W * (es - p[2]);
        t.Csource[c] += t.Atop(c) * (Jin - Jbr - Jc - Je);
    });
}

// Bed pools of one record: each water column's bed cell (the lowest cell of the column) with the
// pools Pb, Pc, Pd of components b, c, d of its column; the iteration starts from the stored pools.
void bedPools(const TermContext& t, const QRecord& r) {
    Model& m = t.m;
    const Grid& g = m.grid;
    auto& B = m.wq.Bcomponent;
    const auto& p = r.reals;
    const int b = r.ints[1], cc = r.ints[2], d = r.ints[3];
    if (!B.allocated() || b > B.hi1() || cc > B.hi1() || d > B.hi1()) return;
    const double* Xa = t.values(r.ints[0]);
    for (int c = 1; c <= g.NoCells; ++c) {
        if (!t.bedCell(c)) continue;
        const int col = g.Cbedcell[c];
        if (col < 1 || col > g.NoBedCells || !B.contains(0, col)) continue;
        double& Pb = B(b, col);
        double& Pc = B(cc, col);
        double& Pd = B(d, col);
        const double K1 = 0.5 * p[4] / p[3];
        const double X0 = p[0] * p[2] * Xa[c] + Pc;
        const double Y0 = p[6] * Xa[c] / p[3] + Pb;
        const double P = p[4] * t.X(c);
        double z = Pd, s = Pb, tt = Pc, v = 0.0, zNew = z;
        for (int it = 0; it < 100; ++it) {
            const double w = K1 / (p[1] * z + K1 + 0.5 * p[4] / z);
            s = Y0 - p[0] * s;
            tt = X0 + (w - 1.0) * K1 * tt / p[3];
            v = (p[8] * s + p[2] * p[7] * tt) * w * z;
            zNew = P / v;
            if (std::fabs(zNew - z) / (zNew + z) < 0.01) break;
            z = zNew;
        }
        Pb = s;
        Pc = tt;
        Pd = zNew;
        t.Csource[c] -= p[1] * t.Abed(c) * v;
    }
}

}  // namespace

void ComputeComponentSources(Model& m) {
    const TermContext t(m);
    releases(t);
    inflowConcentrations(t);
    cellCodes(t);
    ComputeProcessTerms(m);
    // The late codes, each over all its records in record order.
    for (const int code : {2030, 1060, 123, 1102, 122, 11, 2149})
        for (const int k : t.records()) {
            if (t.record(k).code != code) continue;
            const QRecord& r = t.record(k);
            const auto& p = r.reals;
            const double* Xa = t.values(r.ints[0]);
            switch (code) {
            case 2030: bedErosion(t, r); break;
            case 1060: heatBalance(t, r); break;
            case 123:
                for (int c = 1; c <= t.noCells(); ++c)
                    t.verticalTransfer(c, p[0] * t.Atop(c) * std::max(0.0, Xa[c] * t.X(c) / (p[0] + t.X(c))));
                break;
            case 1102:
                wq::forEachCell(t, [&](int c) {
                    if (t.surfaceCell(c)) t.Csource[c] += (p[0] - t.X(c)) * p[1] * t.Atop(c) * m.flow.Cgamma[c];
                });
                break;
            case 122:
                // The record carries no theta (one component, two reals): its factor is 1.
                wq::forEachCell(t, [&](int c) {
                    const double rate = p[0] * Xa[c] * t.X(c);
                    t.Csource[c] += std::expm1(rate * wq::kPerDay * t.dt / t.n) * t.Vp(c) / t.dt;
                });
                break;
            case 11:
                for (int c = 1; c <= t.noCells(); ++c) t.verticalTransfer(c, p[0] * t.Atop(c) * std::max(t.X(c), 0.0));
                break;
            case 2149: bedPools(t, r); break;
            default: break;
            }
        }
}

}  // namespace vemto
