/*
 * Computes the same per-size potential bed concentration, bed-form height and roughness as
 * concRijn, but each physical step is a call through the sediment hook table. Those steps are
 * shear, critical shear, slope correction, concentration, bed forms and roughness, and
 * sedimentHooksOrDefaults supplies the table that is used. Cells are visited through
 * forEachActiveBedCell and prepared by prepareBedColumn, so BedColumn, the fraction checks and
 * Bd90 are shared with concRijn. Variant 3 also advances a per-cell elapsed time and stores a
 * corner mean of grid-point field 1, which the next call reads.
 */
#include "sediment/bed_concentration_dll.h"

#include <cmath>
#include <string>

#include "hooks/sed_hook.h"
#include "sediment/bed_concentration.h"
#include "sediment/bed_formulas.h"
#include "sediment/sed_hook_defaults.h"
#include "sediment/shear_corrections.h"

namespace vemto {

void concRijnDLL(Model& m) {
    std::string why;
    // Without a library every function keeps its built-in rule; the run goes on.
    loadSedimentLibrary(why);
    const SedimentHooks h = sedimentHooksOrDefaults(sedimentHooks());
    Parameters& p = m.par;
    const Grid& g = m.grid;
    const int n = p.NoSizes;
    const double delta = p.SedDensity - 1.0;
    const double P = particleFactor(delta);
    const double G = std::sqrt(delta * 9.81);
    const double* dia = p.SedDiameter.data();
    const int iter = m.run.Iter;
    BedColumn col;
    forEachActiveBedCell(m, [&](const BlockRecord& r, int b) {
        prepareBedColumn(m, r, b, col, FractionCheckTexts::Library);
        const int c = col.c, i = col.i, j = col.j;
        const double u = m.flow.Cu[c], v = m.flow.Cv[c];
        const double speed = std::hypot(u, v);
        const int above = g.Ccellt[c];
        // These are the cell above the bed cell: its speed, and the height of its centre above the
        // bed, 2·Ckdist[c] + Ckdist[above]. For example, half heights of 0.1 and 0.2 give 0.4.
        // Both are 0 in a one-cell column.
        const double speedAbove = above > 0 ? std::hypot(m.flow.Cu[above], m.flow.Cv[above]) : 0.0;
        const double heightAbove = above > 0 ? 2.0 * g.Ckdist[c] + g.Ckdist[above] : 0.0;
        // Fields that may be absent for this cell read as 0, here and further below.
        const double gamma = m.flow.Cgamma.contains(c) ? m.flow.Cgamma[c] : 0.0;
        const double kinen = m.flow.Ckinen[c];
        const double tau = h.computeShear(kinen, g.Croughness[c], col.d90, col.d50, p.BedRoughnessMode, i, j, c, iter,
                                          col.dm, speed, speedAbove, g.Ckdist[c], heightAbove, gamma);
        const double height = col.h;
        double solid = p.BedSolidFraction;
        if (m.bed.BsolidFraction.allocated()) solid = m.bed.BsolidFraction(col.t, b);
        // Mode 1 corrects every column; mode 2 corrects only columns with at least one dry side.
        const bool slope = p.SlopeCorrMode == 1 || (p.SlopeCorrMode == 2 && col.nd > 0);
        const int bs = g.Csurfb[c];
        const double nx = g.FbedVecX[bs], ny = g.FbedVecY[bs], nz = g.FdistZ[bs];
        // This is read once before the size loop, so variant 3 uses the corner mean stored by the
        // previous call.
        const double corner = m.sed.BCornerMean.contains(b) ? m.sed.BCornerMean[b] : 0.0;
        double Tt = 0.0, Tk = 0.0;
        for (int k = 1; k <= n; ++k) {
            // shear300 is the same for every size. It feeds the critical-shear hooks and the
            // second stage sum, Tk.
            const double shear300 = 300.0 * kinen;
            double tauC;
            if (p.BedConcVariant == 3)
                tauC = h.computeCriticalShear3(p.ShieldsCrit, 1e-6, p.SedDensity, shear300, k, n, dia, col.f, i, j, c,
                                               iter, p.CritShearOption, p.CritShearParam, col.d50, col.dm,
                                               p.ParamF376a, p.ParamF376b, corner);
            else
                tauC = h.computeCriticalShear(p.ShieldsCrit, 1e-6, p.SedDensity, shear300, k, n, dia, col.f, i, j, c,
                                              iter, p.CritShearOption, p.CritShearParam, col.d50, col.dm);
            // Only slope variants 0 and 1 scale tauC. Variant 1 takes the bed-slope angle along
            // the flow (u, v) and across it (v, −u).
            if (slope && (p.SlopeCorrVariant == 0 || p.SlopeCorrVariant == 1)) {
                const double nzBar = smoothedNormalZ(m, c);
                const double K =
                    p.SlopeCorrVariant == 0
                        ? h.computeBedSlopeCorrection(nx, ny, nzBar, u, v, p.SlopeCorrParam[1], p.SlopeCorrParam[2], i,
                                                      j, c, iter)
                        : h.computeBedSlopeCorrection1(BedSlopeAngle(nx, ny, nz, u, v), BedSlopeAngle(nx, ny, nz, v, -u),
                                                       nzBar, p.SlopeCorrParam[1], p.SlopeCorrParam[2], i, j, c, iter);
                tauC *= K;
            }
            // Tt and Tk are the transport stages from tau and from 300·Ckinen. Both are summed
            // over sizes and passed to the bed-form hook as means over n.
            if (tau - tauC > 1e-6) Tt += (tau - tauC) / tauC;
            if (shear300 - tauC > 1e-6) Tk += (shear300 - tauC) / tauC;
            const double d = dia[k];
            const double w = p.FallVelocity[static_cast<std::size_t>(k)];
            const auto& rc = p.RefConcCoeff;
            const auto& bl = p.BedLoadCoeff;
            const auto& sl = p.SuspFactorLimits;
            const double conc = m.sed.Cconc.contains(k, c) ? m.sed.Cconc(k, c) : 0.0;
            // Variants other than 0, 1 and 3 leave BpotentialConc as it was.
            switch (p.BedConcVariant) {
                case 0:
                    m.sed.BpotentialConc(k, b) = h.computeBedConcentration(
                        tau, tauC, d, p.BedConcOption, p.SedFormulaNo, rc[1], rc[2], rc[3], g.Ckdist[c], height, P,
                        g.Croughness[c], sl[1], sl[2], w, p.MaxBedConc, bl[1], bl[2], bl[3], bl[4], G,
                        p.BedRoughnessMode, u, v, col.d50, i, j, c, iter, col.dm);
                    break;
                case 1:
                    m.sed.BpotentialConc(k, b) = h.computeBedConcentration1(
                        tau, tauC, d, p.BedConcOption, p.SedFormulaNo, rc[1], rc[2], rc[3], g.Ckdist[c], height, P,
                        g.Croughness[c], sl[1], sl[2], w, p.MaxBedConc, bl[1], bl[2], bl[3], bl[4], G,
                        p.BedRoughnessMode, u, v, col.d50, i, j, c, iter, col.dm, solid, col.f, dia, conc, n);
                    break;
                case 3:
                    m.sed.BpotentialConc(k, b) = h.computeBedConcentration3(
                        tau, tauC, d, p.BedConcOption, p.SedFormulaNo, rc[1], rc[2], rc[3], g.Ckdist[c], height, P,
                        g.Croughness[c], sl[1], sl[2], w, p.MaxBedConc, bl[1], bl[2], bl[3], bl[4], G,
                        p.BedRoughnessMode, u, v, col.d50, i, j, c, iter, col.dm, solid, col.f, dia, conc, n,
                        p.ParamF376a, p.ParamF376b, corner);
                    if (m.sed.BElapsedTime.contains(b)) m.sed.BElapsedTime[b] += p.TimeStep;
                    if (m.sed.BCornerMean.contains(b)) {
                        const auto& F = g.GridPointFields;
                        // This is the mean of field 1 at the four grid points around column (i,
                        // j).
                        m.sed.BCornerMean[b] =
                            0.25 * (F(1, i, j) + F(1, i - 1, j) + F(1, i, j - 1) + F(1, i - 1, j - 1));
                    }
                    break;
                default:
                    break;
            }
        }
        double th = 0.0;
        // th sums the thicknesses of at least two layers, even when NoBedLayers is smaller.
        for (int l = 0; l < std::max(p.NoBedLayers, 2); ++l) th += m.bed.BSedDistrib(l, 0, b);
        const double conc0 = m.sed.Cconc.contains(0, c) ? m.sed.Cconc(0, c) : 0.0;
        m.bed.BbedFormHeight[b] =
            h.computeBedForms(height, col.d50, Tk / n, n, th, p.TimeStep, conc0, g.Ckdist[c], speed,
                              m.bed.BbedFormHeight[b], p.BedSolidFraction, i, j, c, iter, col.dm, kinen, Tt / n);
        // Below roughness mode 2, Broughness is left unchanged.
        if (p.BedRoughnessMode >= 2)
            m.bed.Broughness[b] = h.computeBedRoughness(th, p.BedRoughnessMode, col.d90, p.Roughness, p.RoughnessOption,
                                                        m.bed.BbedFormHeight[b], height, col.d50, i, j, c, iter, col.dm);
    });
}

}  // namespace vemto
