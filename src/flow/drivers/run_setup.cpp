/*
 * Prepares a water-flow run in a fixed order. InitWaterFlow sums the face areas of each discharge
 * group first, because the inflow velocity divides by that area. It then folds inflow and wind
 * into one References value, whose momentum and continuity parts become residual norms 1 to 4.
 * Start fields, zeroed face fluxes and cleared trend sums happen only while FlowStarted is 0.
 * StartOnFlowField sets FlowStarted to 1 at its end, so later calls keep the current flow field
 * and only redo the references, profiles and roughness.
 */
#include "flow/drivers/run_setup.h"

#include <algorithm>
#include <cmath>

#include "flow/steps/relaxation.h"
#include "flow/terms/face_fluxes.h"
#include "flow/terms/inflow.h"
#include "grid/active_range.h"
#include "grid/cell_index.h"
#include "grid/geometry.h"
#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/group_faces.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The area of the faces of every group with a discharge.
void groupAreas(Model& m) {
    const Grid& gr = m.grid;
    for (int g = 0; g <= 9; ++g) {
        DischargeGroup& d = groupOf(m.bc, g);
        // The negated test skips groups with |Q| up to 1e-20 and NaN discharges; a skipped group
        // keeps its earlier GroupArea.
        if (!(std::fabs(d.GroupQ) > 1e-20)) continue;
        // The face count is clamped to the list length, and face numbers outside 1..NoSurfaces add
        // nothing.
        const int n = std::clamp(d.DgNoFaces, 0, static_cast<int>(d.DgFaces.size()));
        double a = 0.0;
        for (int f = 0; f < n; ++f) {
            const int s = d.DgFaces[static_cast<std::size_t>(f)];
            if (s > 0 && s <= gr.NoSurfaces) a += gr.Farea[s];
        }
        d.GroupArea = a;
    }
}

// The running values of the reference computation.
struct References {
    double k0 = 0.0, eps0 = 0.0;  // start values of k and epsilon
    // With no inflow, no wind and no F 200 mode 2, these start values are what residual norms 1 to
    // 4 receive.
    double Rm = 0.1, Rc = 10.0;   // momentum and continuity references
};

// The inflow turbulence of the groups and the references they give.
void inflowReferences(Model& m, References& r) {
    const Parameters& p = m.par;
    auto& norm = m.eq.ResidualNorm;
    // An MPI run uses group 1 alone, and its discharge is both the momentum and the continuity
    // reference; the return skips the group loop.
    if (p.MpiNumber != 0) {
        if (p.InitFlowMode == 0) r.k0 = r.eps0 = 0.01;
        DischargeGroup& d = groupOf(m.bc, 1);
        d.GroupKinen = r.k0;
        d.GroupEpsilon = r.eps0;
        norm[5] = r.k0 * d.GroupQ;
        norm[6] = r.eps0 * d.GroupQ;
        r.Rm = r.Rc = d.GroupQ;
        return;
    }
    for (int g = 0; g <= 9; ++g) {
        DischargeGroup& d = groupOf(m.bc, g);
        const double Q = d.GroupQ, A = d.GroupArea;
        if (d.DgInflow != 1 || !(std::fabs(Q) > 1e-20)) continue;
        // Worked example: Q = 10 and A = 100 give U of about 1e-4, Rc += 10 and Rm += 1e-3; k0 =
        // max(2.5e-11, 1e-6) = 1e-6 and eps0 = 0.8e-6 * sqrt(1e-8) = 8e-11. The 1e-5 keeps a zero
        // area finite.
        const double U = 0.001 * Q / (A + 1e-5);
        r.Rc += Q;
        r.Rm += Q * U;
        if (p.InitFlowMode == 0) {
            r.k0 = std::max(0.0025 * U * U, 1e-6);
            r.eps0 = 0.8 * r.k0 * std::sqrt(r.k0 / (A + 1e-10));
        }
        // Outside mode 0, k0 and eps0 stay the F 200 values. Norms 5 and 6 are rewritten for each
        // inflow group, so the last group, with Rc summed so far, sets them.
        d.GroupKinen = r.k0;
        d.GroupEpsilon = r.eps0;
        norm[5] = r.Rc * r.k0;
        norm[6] = r.Rc * r.eps0;
    }
}

// The wind shear at the water surface.
void windReferences(Model& m, References& r) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    auto& norm = m.eq.ResidualNorm;
    const double W = p.WindSpeed;
    // Wind at or below 1e-10, or NaN, leaves the references unchanged.
    if (!(W > 1e-10)) return;
    double S = 0.0;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellt[c] <= 0 && g.Csurft[c] > 0) S += g.Farea[g.Csurft[c]];
    if (W > 1e-5) {
        r.Rm += W * W * S;
        r.Rc += 0.1 * W * W * S;
        if (p.InitFlowMode == 0) {
            r.k0 = 1.99998e-6 * std::pow(std::fabs(W), 2.5);
            // For W = 10, k0 = 1.99998e-6 * 10^2.5, about 6.3e-4. The distance of cell 1 is used,
            // with 1e-20 guarding a zero distance or an empty grid.
            r.eps0 = 0.4107925 * std::sqrt(r.k0) / (g.NoCells >= 1 ? g.Ckdist[1] + 1e-20 : 1e-20);
        }
        norm[5] = r.Rc * r.k0;
        norm[6] = r.Rc * r.eps0;
    } else {
        r.Rm += 1e-4 * S;
        r.Rc += 1e-5 * S;
        // With weak wind, norms 5 and 6 depend only on Rc and not on k0.
        norm[5] = norm[6] = 1e-4 * r.Rc;
        if (p.InitFlowMode == 0) {
            r.k0 = 1.99998e-11;
            r.eps0 = 3.599928e-17;
        }
    }
}

// Adds 9810 x depth to the pressure of every cell of the column that starts at top cell t.
void addHydrostaticColumn(Model& m, int t) {
    const Grid& g = m.grid;
    double above = 0.0;
    // Walks down the Ccellb links. It stops at 0 or a number out of range, and the counter limits
    // the walk to NoCells + 1 cells.
    for (int c = t, n = 0; c > 0 && c <= g.NoCells && n <= g.NoCells; c = g.Ccellb[c], ++n) {
        // Ckdist acts as half the cell height: the top cell with Ckdist 0.5 gets +4905, and the
        // next one, also 0.5, gets 9810 * (1.0 + 0.5) = 14715. The value is added, not set.
        m.flow.Cpres[c] += 9810.0 * (above + g.Ckdist[c]);
        above += 2.0 * g.Ckdist[c];
    }
}

// The start fields of the first run.
void startFields(Model& m, const References& r) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const bool conc = m.sed.Cconc.allocated() && m.sed.Cconc.contains(0, 0);
    auto setCell = [&](int c, double u, double v, double w, double k, double eps) {
        // CinvAp is cleared together with the velocities and turbulence.
        m.eq.CinvAp[c] = 0.0;
        f.Cu[c] = u;
        f.Cv[c] = v;
        f.Cw[c] = w;
        f.Ckinen[c] = k;
        f.Cepsilon[c] = eps;
        if (conc && m.sed.Cconc.contains(0, c)) m.sed.Cconc(0, c) = 0.0;
    };
    logf(m, "Relaxation: %lf %lf %lf %lf\n", f.RelaxVel, f.RelaxPres, f.RelaxK, f.RelaxEps);
    if (p.NoThreads > 0 && p.OptionLetterF1 == 'D') {
        std::string line = "OpenMP G 50";
        for (int i = 0; i < 10; ++i) line += format(" %d", p.OmpRegionSwitch[static_cast<std::size_t>(i)]);
        logText(m, line + "\n");
    }
    // Without G 18 zones, every cell, cell 0 included, starts at rest with k0, eps0 and zero
    // pressure.
    if (p.NoG18Zones == 0) {
        for (int c = 0; c <= g.NoCells; ++c) {
            setCell(c, 0.0, 0.0, 0.0, r.k0, r.eps0);
            f.Cpres[c] = 0.0;
        }
    }
    if (p.SlopeForceOption == 1) {
        // Pressure is zeroed first, then each column from a top cell gets the hydrostatic values.
        for (int c = 1; c <= g.NoCells; ++c) f.Cpres[c] = 0.0;
        for (int c = 1; c <= g.NoCells; ++c)
            if (g.Ccellt[c] <= 0) addHydrostaticColumn(m, c);
    }
    if (p.SlideSwitch > 1 && g.GwGridOn > 0) {
        // Columns start at range cells whose cell above lies before the range (or is 0), so they
        // are the top cells of the range.
        for (int c = std::max(g.GwFirstCell, 1); c <= std::min(g.GwLastCell, g.NoCells); ++c)
            if (g.Ccellt[c] < g.GwFirstCell) addHydrostaticColumn(m, c);
    } else if (p.SlideSwitch == 1 && g.NoBlocks >= 1) {
        const BlockRecord& b = g.Blocks[1];
        for (int c = std::max(b.BlockFirstCell, 1); c <= std::min(b.BlockLastCell, g.NoCells); ++c)
            if (g.Ccellt[c] < b.BlockFirstCell) addHydrostaticColumn(m, c);
    }
    if (p.NoG18Zones > 0) {
        // Only the zone at index min(NoG18Zones, limit) is read. Its values are u, v, w, pressure,
        // k and eps, applied after the hydrostatic pass, which keeps its pressure unless the value
        // is positive.
        const auto& v = p.G18Zones[static_cast<std::size_t>(std::min(p.NoG18Zones, ParamsG::kMaxG18Zones))].Values;
        for (int c = 0; c <= g.NoCells; ++c) {
            setCell(c, v[0], v[1], v[2], v[4], v[5]);
            if (v[3] > 0.0) f.Cpres[c] = v[3];
        }
    }
}

// The initial profiles of the density and the water-quality components.
void componentProfiles(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    auto& C = m.wq.Ccomponent;
    auto& Cold = m.wq.CcomponentOld;
    // A component is written only if the array holds it up to cell NoCells.
    auto settable = [&](const Array2<double>& a, int comp) { return a.allocated() && a.contains(comp, g.NoCells); };
    if (p.DensityFlowOn == 1 && p.VerticalDensityOption > 0 && p.InitFlowVariant == 0 && settable(C, 0)) {
        const int n = std::min(p.VerticalDensityOption, static_cast<int>(p.VerticalDensityPairs.size()));
        for (int c = 1; c <= g.NoCells; ++c) C(0, c) = ProfileValue(p.VerticalDensityPairs.data(), n, g.Czcenter[c]);
    }
    for (int t = 1; t <= std::min(p.NoG41DataSets, ParamsG::kMaxG41DataSets); ++t) {
        const G41Profile& prof = p.G41Profiles[static_cast<std::size_t>(t)];
        const int comp = prof.Component;
        if (!settable(C, comp)) continue;
        const int n = std::min(prof.NoPoints, static_cast<int>(prof.Pairs.size()));
        // In a transient run the old field gets the same profile values too.
        const bool old = transientRun(m.par) && settable(Cold, comp);
        for (int c = 1; c <= g.NoCells; ++c) {
            const double v = ProfileValue(prof.Pairs.data(), n, g.Czcenter[c]);
            C(comp, c) = v;
            if (old) Cold(comp, c) = v;
        }
    }
    if (p.DensityFlowOn == 1 && settable(C, 0)) {
        if (p.InitFlowVariant == 1) {
            for (int b = 1; b <= g.NoBlocks; ++b) {
                const BlockRecord& r = block(g, b);
                // For cells 11..20, half = 15: cells 11..15 get 10 and cells 16..20 get 20.
                const int half = r.BlockFirstCell + (r.BlockLastCell - r.BlockFirstCell) / 2;
                for (int c = std::max(r.BlockFirstCell, 1); c <= std::min(r.BlockLastCell, g.NoCells); ++c)
                    C(0, c) = c <= half ? 10.0 : 20.0;
            }
        } else if (p.InitFlowVariant == 2) {
            const double level = p.W1Values[0];  // the third W 1 value
            // With level 10, a centre at 9 (1 below) gets 20 and one at 7 (3 below) gets 10;
            // centres above the level also get 20.
            for (int c = 1; c <= g.NoCells; ++c) C(0, c) = level - g.Czcenter[c] <= 2.0 ? 20.0 : 10.0;
        }
    }
}

// The roughness of the cells.
void roughness(Model& m) {
    Parameters& p = m.par;
    Grid& g = m.grid;
    // A negative roughness is derived as (26 / W1Values[2])^6: 26 gives 1, 52 gives 1/64. The
    // floor of 1e-5 follows either way.
    if (p.Roughness < 0.0) p.Roughness = std::pow(26.0 / p.W1Values[2], 6.0);
    p.Roughness = std::max(p.Roughness, 1e-5);
    for (int c = 1; c <= g.NoCells; ++c) g.Croughness[c] = p.Roughness;
    if (p.BedRoughnessMode == 1 && g.GridZ.allocated() && g.GridRoughness.allocated()) {
        for (int i = 2; i <= p.NoGridLinesI; ++i)
            for (int j = 2; j <= p.NoGridLinesJ; ++j) {
                if (!g.GridZ.contains(i, j, 0)) continue;
                // Here GridZ layer 0 holds a cell number, so it is cast and range-checked.
                const int c = static_cast<int>(g.GridZ(i, j, 0));
                if (c < 1 || c > g.NoCells) continue;
                g.Croughness[c] = g.GridRoughness(i, j);
                const int b = g.Cbedcell.allocated() ? g.Cbedcell[c] : 0;
                // The bed cell under that cell, if any, takes the same roughness.
                if (b > 0 && m.bed.Broughness.contains(b)) m.bed.Broughness[b] = g.GridRoughness(i, j);
            }
    } else if (p.BedRoughnessMode >= 2 && p.BedRoughnessMode <= 6 && m.it.FlowStarted != 0 &&
               m.bed.Broughness.allocated()) {
        // The bed roughness of the sediment computation: the water columns of the sediment
        // range in a sediment run, every column in a flow run (ActiveWaterColumns).
        const ColumnRange columns = ActiveWaterColumns(m);
        for (int b = columns.first; b <= columns.last; ++b) {
            // Only bed roughness above 1e-10 overrides the cell value.
            if (!m.bed.Broughness.contains(b) || !(m.bed.Broughness[b] > 1e-10)) continue;
            const int c = g.Bcellb[b];
            if (c >= 1 && c <= g.NoCells) g.Croughness[c] = m.bed.Broughness[b];
        }
    }
}

// The roughness of the column level and the coarse levels of a multi-level run.
void levelRoughness(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    if (p.NoLevels <= 0 || !g.CmgCell.allocated() || !g.GridZ.allocated()) return;
    for (int i = 2; i <= p.NoGridLinesI; ++i)
        for (int j = 2; j <= p.NoGridLinesJ; ++j) {
            const int c = bottomCell(g, i, j);
            if (c == 0 || !g.CmgCell.contains(c, 0)) continue;
            // The cell that CmgCell(c, 0) names for the column's bottom cell takes the bottom
            // cell's roughness.
            const int top = g.CmgCell(c, 0);
            if (isCell(g, top)) g.Croughness[top] = g.Croughness[c];
        }
    if (p.NoLevels <= 2) return;
    // Example: NoBlocks 5 with NoLevels 3 gives block 5, and with NoLevels 4 gives block 4.
    const int rec = g.NoBlocks - p.NoLevels + 3;
    if (rec < 1 || rec >= static_cast<int>(g.Blocks.size())) return;
    for (int c = std::max(g.Blocks[static_cast<std::size_t>(rec)].BlockFirstCell, 1); c <= g.NoCells; ++c) {
        if (!g.CmgCell.contains(c, 4)) continue;
        double sum = 0.0;
        for (int k = 1; k <= 4; ++k)
            if (isCell(g, g.CmgCell(c, k))) sum += g.Croughness[g.CmgCell(c, k)];
        // The mean always divides by 4, so a missing child counts as 0.
        g.Croughness[c] = 0.25 * sum;
    }
}

// The water-level trend sums of the first run.
void clearTrendSums(Model& m) {
    Grid& g = m.grid;
    m.it.SurfTrendCount = 0;
    if (!g.SurfTrendN.allocated()) return;
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = block(g, b);
        // Only blocks with BlockExtra 0 have their trend sums cleared.
        if (r.BlockExtra != 0) continue;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                if (!g.SurfTrendN.contains(i, j)) continue;
                g.SurfTrendSumP(i, j) = g.SurfTrendSumNP(i, j) = 0.0;
                g.SurfTrendSumN(i, j) = g.SurfTrendSumN2(i, j) = g.SurfTrendN(i, j) = 0;
            }
    }
}

}  // namespace

double ProfileValue(const std::array<double, 2>* points, int n, double zc) {
    if (n <= 0) return 0.0;
    for (int i = 1; i < n; ++i) {
        const double z0 = points[i - 1][0], z1 = points[i][0];
        // Levels run downward, and the first pair with z0 > zc >= z1 is used.
        if (z0 > zc && zc >= z1) {
            // Example: points (10, 1) and (0, 3) at zc = 4 give r = 0.6 and the value 0.4 * 1 +
            // 0.6 * 3 = 2.2.
            const double r = (z0 - zc) / (z0 + 1e-20 - z1);
            return (1.0 - r) * points[i - 1][1] + r * points[i][1];
        }
    }
    // Outside the table: the value of the nearer end.
    return zc >= points[0][0] ? points[0][1] : points[n - 1][1];
}

void InitWaterFlow(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    auto& norm = m.eq.ResidualNorm;

    groupAreas(m);
    References r;
    r.k0 = p.InitFlowParam1;
    r.eps0 = p.InitFlowParam2;
    inflowReferences(m, r);
    windReferences(m, r);
    // startFields logs the relaxation factors after this call.
    RelaxationFromK3(m, RelaxationSet::All, true);

    openLogOrEnd(m);
    if (m.it.FlowStarted == 0) startFields(m, r);

    // F 200 mode 2 overrides the computed k, eps, momentum and continuity references with the four
    // parameters.
    if (p.InitFlowMode == 2) {
        norm[5] = p.InitFlowParam1;
        norm[6] = p.InitFlowParam2;
        r.Rm = p.InitFlowParam3;
        r.Rc = p.InitFlowParam4;
    }
    // Without inflow, wind and F 200 mode 2 the k and epsilon references are not written: the
    // first residual of k stops the run with the hint that the inflow discharge is not set.
    norm[1] = norm[2] = norm[3] = r.Rm;
    norm[4] = r.Rc;
    // Block 0 always spans every cell.
    g.Blocks[0].BlockFirstCell = 1;
    g.Blocks[0].BlockLastCell = g.NoCells;

    // Face fluxes, surface 0 included, are zeroed only on the first run.
    if (m.it.FlowStarted == 0)
        for (int s = 0; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 0.0;

    componentProfiles(m);
    roughness(m);
    levelRoughness(m);
    if (p.SurfTrendOn > 0 && m.it.FlowStarted == 0) clearTrendSums(m);
    m.run.log.close();
}

void StartOnFlowField(Model& m) {
    // The geometry comes first because InitWaterFlow reads Farea, Ckdist and Czcenter.
    metric(m);
    InitWaterFlow(m);
    if (m.it.FlowStarted == 0) {
        InflowBoundaryConditions(m);
        ComputeFaceFluxes(m, m.grid.SurfRangeFirst, m.grid.SurfRangeLast);
    }
    // Set last, so every later call skips the start fields and the first-run inflow and fluxes.
    m.it.FlowStarted = 1;
}

}  // namespace vemto
