/*
 * Computes the potential bed concentration of each sediment size for every wet bed cell of the
 * blocks with an active bed, then updates that cell's bed-form height and roughness. For each
 * cell, prepareBedColumn first fills one shared BedColumn (fractions, depth, grain diameters and
 * dry sides), and every later step for that cell reads it. The same column object is reused from
 * cell to cell, so nothing may read it before that call. concRijn then fills a FamilyInputs record
 * for each size and lets familyValue pick the formula. CopyInflowBedKinen runs before any shear is
 * taken, because the bed shear is derived from Ckinen.
 */
#include "sediment/bed_concentration.h"

#include <cmath>

#include "grid/blocks.h"
#include "runcontrol/run_log.h"
#include "sediment/bed_formulas.h"
#include "sediment/shear_corrections.h"

namespace vemto {

namespace {

// The dry side columns of (i, j): neighbours inside the block whose bottom cell, stored as a
// number at GridZ level 0, is 0.
int drySides(const Grid& g, const BlockRecord& r, int i, int j) {
    // A neighbour outside the GridZ array counts as wet. The level-0 value is truncated to int, so
    // any value strictly between -1 and 1 counts as dry.
    auto dry = [&](long ii, long jj) {
        return g.GridZ.contains(ii, jj, 0) && static_cast<int>(g.GridZ(ii, jj, 0)) == 0 ? 1 : 0;
    };
    int nd = 0;
    // Neighbours across the block's own edges are never looked at, so a column in a block corner
    // can report at most two dry sides.
    if (i != r.BlockIFirst) nd += dry(i - 1, j);
    if (i != r.BlockILast) nd += dry(i + 1, j);
    if (j != r.BlockJFirst) nd += dry(i, j - 1);
    if (j != r.BlockJLast) nd += dry(i, j + 1);
    return nd;
}

}  // namespace

void prepareBedColumn(Model& m, const BlockRecord& r, int b, BedColumn& col, FractionCheckTexts texts) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const auto& D = m.bed.BSedDistrib;
    const int n = p.NoSizes;
    const bool library = texts == FractionCheckTexts::Library;
    col.b = b;
    col.c = g.Bcellb[b];
    col.i = g.Bi[b];
    col.j = g.Bj[b];
    // With two bed layers, the top is layer 1 unless TransientSediment is 3; otherwise the cell's
    // own layer count picks it. Index 0 of the middle subscript holds a layer thickness, and the
    // sizes start at 1.
    col.t = (p.NoBedLayers == 2 && p.TransientSediment != 3) ? 1 : m.bed.BnoLayers[b];
    col.top = D(col.t, 0, b);
    col.bottom = D(0, 0, b);
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) {
        col.f[k] = D(col.t, k, b);
        sum += col.f[k];
        // A fraction above 1.01 is only logged. The value is kept and still enters the sum, the
        // diameters and the formulas below.
        if (col.f[k] > 1.01) {
            logText(m, library ? "Error 1 in concRijnDLL: One size fraction is above unity\n"
                               : "Error 1 in concRijn: One size fraction is above unity\n");
            logf(m, "At iteration %d, bed cell %d, cell %d, size %d, 2d index (%d,%d), Top=%d\n", m.run.Iter, b,
                 col.c, k, col.i, col.j, col.t);
            logf(m, "BSedDistrib[%d,%d] = %lf %lf %lf %lf\n", k, b, col.f[k], col.top, D(0, k, b), col.bottom);
        }
    }
    // The sum check allows 1% either way. The formula path skips it when the top layer is
    // practically empty; the library path checks every cell.
    if ((sum < 0.99 || sum > 1.01) && (library || col.top > 1e-15)) {
        logf(m,
             library ? "Error 2 in concRijnDLL. Fractions do not sum up to unity but to %lf\n"
                     : "Error 2 in concRijn. Fractions do not sum up to unity but to %lf\n",
             sum);
        logf(m, "At iteration %d, bed cell %d, cell no %d, 2d cell no (%d,%d)\n", m.run.Iter, b, col.c, col.i, col.j);
        for (int k = 1; k <= n; ++k)
            logf(m, library ? "BSedDistrib[%d,%d] = %lf %lf %lf %lf\n" : "BSedDistrib[%d], size[%d] = %lf %lf %lf %lf\n",
                 library ? k : b, library ? b : k, col.f[k], col.top, D(0, k, b), col.bottom);
    }
    col.nd = drySides(g, r, col.i, col.j);
    col.h = 0.0;
    // Ccellt climbs to the cell above until it gives 0. The doubled sum is the depth: half heights
    // of 0.1, 0.2 and 0.3 give h = 1.2.
    for (int q = col.c; q > 0; q = g.Ccellt[q]) col.h += g.Ckdist[q];
    col.h *= 2.0;
    const double* d = p.SedDiameter.data();
    // A single size takes its diameter directly, so dm does not depend on f[1] being exactly one.
    if (n <= 1) {
        col.d90 = col.d50 = col.dm = d[1];
    } else {
        col.d90 = gradedDiameter(col.f, d, n, 0.9);
        col.d50 = gradedDiameter(col.f, d, n, 0.5);
        col.dm = 0.0;
        for (int k = 1; k <= n; ++k) col.dm += d[k] * col.f[k];
    }
    // Bd90 is stored here, so both concentration routines leave it set for every cell they visit.
    m.bed.Bd90[b] = col.d90;
}

void CopyInflowBedKinen(Model& m) {
    const Grid& g = m.grid;
    const int option = m.par.InflowKinenCopy;
    // Discharge groups are read from index 1 to 9, and only inflow groups that have faces are
    // used.
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& dg = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        if (dg.DgInflow != 1 || dg.DgNoFaces <= 0) continue;
        // The stated face count is cut to the stored list, so a group whose count exceeds its list
        // reads only the stored faces.
        const int faces = std::min<int>(dg.DgNoFaces, static_cast<int>(dg.DgFaces.size()));
        for (int n = 0; n < faces; ++n) {
            const int f = dg.DgFaces[static_cast<std::size_t>(n)];
            if (f <= 0 || f > g.NoSurfaces) continue;
            // The inflow cell is Fcell1 when it is set, else Fcell2. Only cells whose Ccellb entry
            // is 0 get a copied value, and faces numbered outside 1..NoSurfaces are skipped.
            const int q = g.Fcell1[f] != 0 ? g.Fcell1[f] : g.Fcell2[f];
            if (q <= 0 || g.Ccellb[q] != 0) continue;
            const int s = g.Fcell1[f] > 0 ? g.Ftype1[f] : g.Ftype2[f];
            // The source cell lies opposite the face: a south face takes the cell to its north, an
            // east face the cell to its west, and so on. A face of any other type is skipped.
            const Array1<int>* inward = s == SideSouth   ? &g.Ccelln
                                        : s == SideEast  ? &g.Ccellw
                                        : s == SideNorth ? &g.Ccells
                                        : s == SideWest  ? &g.Ccelle
                                                         : nullptr;
            if (inward == nullptr) continue;
            int nb = (*inward)[q];
            // Options 2 and 12 reach one cell further in when that second cell exists. With no
            // neighbour at all, Ckinen is left unchanged.
            if ((option == 2 || option == 12) && nb > 0 && (*inward)[nb] > 0) nb = (*inward)[nb];
            if (nb > 0) m.flow.Ckinen[q] = m.flow.Ckinen[nb];
        }
    }
}

void concRijn(Model& m) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    const int n = p.NoSizes;
    const double delta = p.SedDensity - 1.0;
    // P times a diameter gives the dimensionless grain size used by the formulas. G is the square
    // root of the relative submerged density times g.
    const double P = particleFactor(delta);
    const double G = std::sqrt(delta * 9.81);
    const double* dia = p.SedDiameter.data();
    // The copy must come before the loop, because the shear below reads Ckinen at the bottom
    // cells.
    if (p.InflowKinenCopy > 0) CopyInflowBedKinen(m);
    const bool bank = bankFactorsOn(m);
    const bool bankExcess = p.OptionF214 > 0 || p.OptionF215 > 0;
    BedColumn col;
    forEachActiveBedCell(m, [&](const BlockRecord& r, int b) {
        prepareBedColumn(m, r, b, col, FractionCheckTexts::Formula);
        const int c = col.c;
        const double h = col.h;
        const double speed = std::hypot(m.flow.Cu[c], m.flow.Cv[c]);
        // tau is extraBedShear applied to 300 times Ckinen. tauEff adds the bed-form factor and,
        // for roughness modes 4 and 5, the grain ratio.
        const double tau = extraBedShear(m, b, c, 300.0 * m.flow.Ckinen[c]);
        double tauEff = tau * bedFormShearFactor(m, h, col.d90, m.bed.BbedFormHeight[b]);
        // grainRatio is (3·d90 / roughness)^0.25, capped at 1. For example, d90 = 1 mm on a
        // roughness of 0.03 gives 0.1^0.25 ≈ 0.56. Mode 6 applies it to the excess shear instead,
        // as psi below.
        const double grainRatio = std::pow(std::min(1.0, 3.0 * col.d90 / g.Croughness[c]), 0.25);
        if (p.BedRoughnessMode == 4 || p.BedRoughnessMode == 5) tauEff *= grainRatio;
        const BankFactors bf = bank ? bankFactors(m, c, col.nd, h) : BankFactors{};
        double alpha = 1.0;
        if (p.SedFormulaNo == 6) {
            double sum = 0.0;
            for (int q = c; q > 0; q = g.Ccellt[q]) sum += std::hypot(m.flow.Cu[q], m.flow.Cv[q]) * g.Ckdist[q];
            // The sum weights each speed by a half height, so dividing by h/2 gives the depth
            // mean. A uniform speed gives alpha = 1.
            const double mean = sum / (h / 2.0);
            // Still water at the bed cell: the largest ratio when the column moves, else 1.
            alpha = speed > 0.0 ? std::clamp(mean / speed, 1.0, 10.0) : (mean > 0.0 ? 10.0 : 1.0);
        }
        double solid = p.BedSolidFraction;
        if (m.bed.BsolidFraction.allocated()) solid = m.bed.BsolidFraction(col.t, b);
        const bool slope = slopeCorrectionApplies(m, b, col.nd);
        const double K = slope ? slopeFactor(m, b, c) : 1.0;
        // tauC1 is the critical shear per metre of diameter. A non-positive ShieldsCrit replaces
        // it for each size with the curve chosen by OptionF251, evaluated at R = u*·d / 1e-6 with
        // u* = sqrt(0.001·tau). For example, tau = 1 and d = 0.5 mm give R ≈ 15.8.
        double tauC1 = std::fabs(p.ShieldsCrit) * 9810.0 * delta;
        double Tsum = 0.0;
        for (int k = 1; k <= n; ++k) {
            const double d = dia[k];
            double tauC = tauC1 * d;
            if (p.ShieldsCrit <= 0.0) {
                const double R = std::sqrt(0.001 * tau) * d / 1e-6;
                tauC1 = shieldsCurve(p.OptionF251, R) * 9810.0 * delta;
                tauC = tauC1 * d;
            }
            // tauC0 keeps the size's own critical shear. With a slope correction the value is
            // rebuilt from it, so family 7's d50-based value is then not used.
            const double tauC0 = tauC;
            if (p.SedFormulaNo == 7) {
                const double R50 = std::sqrt(0.001 * tau) * col.d50 / 1e-6;
                tauC = shieldsCurve(0, R50) * 9810.0 * delta * col.d50;
            }
            // The tiny addend keeps the ratio excess/tauC finite when the critical shear comes out
            // as zero.
            tauC += 1e-20;
            const double xi = hidingFactor(p.CritShearOption, p.CritShearParam, d, col.f, dia, n, col.d50);
            tauC *= xi;
            if (slope) tauC = tauC0 * xi * K + 1e-20;
            // Cohesion is added after the hiding and slope factors, so those factors never scale
            // it. Per-size values exist only for the first kMaxCohesionSizes sizes.
            if (k <= ParamsF120::kMaxCohesionSizes && p.SizeCohesion[static_cast<std::size_t>(k)] > 1e-10)
                tauC += p.SizeCohesion[static_cast<std::size_t>(k)];
            if (p.CohesionOption > 0) tauC += m.bed.Bcohesion(1, b);
            FamilyInputs in;
            in.family = p.SedFormulaNo;
            // Families 6 and 7 have no case in familyValue, so their preset is the result. Under
            // roughness mode 5 with a positive excess, it is also multiplied by the entrainment
            // probability.
            if (p.SedFormulaNo == 6) {
                const double theta = tau / (delta * 9810.0 * d * xi * K);
                in.preset = 50.0 * alpha * alpha * std::pow(theta, 1.5) * std::sqrt(d / (delta * 9.81)) * speed /
                            (2000.0 * g.Ckdist[c]);
            } else if (p.SedFormulaNo == 7) {
                const SandMudInputs sm{tau,   tauC,  d,       &p.RefConcCoeff[1], g.Ckdist[c], h,   P,
                                       g.Croughness[c], p.FallVelocity[static_cast<std::size_t>(k)], col.d50, solid,
                                       col.f, dia,   n,       p.BedConcOption};
                in.preset = SandMudBedConc(sm, m.run.dir.string());
            }
            const double psi = p.BedRoughnessMode == 6 ? grainRatio : 1.0;
            // The stage used for the bed forms is based on tau, not tauEff. Only sizes whose stage
            // term exceeds 1e-6 add to Tsum.
            const double e1 = (tau - tauC) * psi;
            if (e1 > 1e-6) Tsum += e1 / tauC;
            // With F 214 or F 215 set, the bank factor Fs scales tauEff before tauC is subtracted,
            // and psi is not applied.
            in.excess = bankExcess ? tauEff * bf.Fs - tauC : (tauEff - tauC) * psi;
            in.tau = tau;
            in.tauEff = tauEff;
            in.tauC = tauC;
            in.d = d;
            in.delta = delta;
            in.s = p.SedDensity;
            in.P = P;
            in.G = G;
            in.kdist = g.Ckdist[c];
            in.speed = speed;
            in.h = h;
            in.transfer = p.BedConcOption == 1;
            // With transfer on, the reference level is the largest of 3·d90, half the bed-form
            // height and 1% of the depth. For example, d90 = 2 mm, forms of 0.1 m and h = 2 m give
            // a = 0.05 m. Without transfer, the level is the bed cell's half height.
            in.a = in.transfer ? std::max({3.0 * col.d90, 0.5 * m.bed.BbedFormHeight[b], 0.01 * h}) : g.Ckdist[c];
            in.fall = p.FallVelocity[static_cast<std::size_t>(k)];
            for (int q = 0; q < 3; ++q) in.refCoeff[q] = p.RefConcCoeff[static_cast<std::size_t>(q + 1)];
            for (int q = 0; q < 4; ++q) in.loadCoeff[q] = p.BedLoadCoeff[static_cast<std::size_t>(q + 1)];
            in.suspLimits[0] = p.SuspFactorLimits[1];
            in.suspLimits[1] = p.SuspFactorLimits[2];
            in.probability = p.BedRoughnessMode == 5;
            double V = familyValue(in);
            if (bank) V = V * bf.Fc + bf.Ac;
            // The bank factors scale and shift the value before it is capped at MaxBedConc.
            m.sed.BpotentialConc(k, b) = std::min(V, p.MaxBedConc);
        }
        // meanStage averages over all sizes, including those that added nothing to Tsum.
        const double meanStage = Tsum / n;
        const double formHeight = bedFormHeight(meanStage, h, col.dm, col.top + col.bottom);
        // Under RoughnessOption 2, the height relaxes toward the new equilibrium: new = old +
        // ratio·(formHeight − old), so a ratio of 0.25 moves it a quarter of the way. A zero
        // denominator sets the new height at once.
        if (p.RoughnessOption == 2) {
            double S = 0.0;
            for (int k = 1; k <= n; ++k) S += m.sed.BpotentialConc(k, b) * col.f[k];
            const double under = 3.65 * h * formHeight;
            const double ratio = under > 0.0 ? std::min(1.0, 2.0 * p.TimeStep * g.Ckdist[c] * speed * S / under) : 1.0;
            m.bed.BbedFormHeight[b] = formHeight - (1.0 - ratio) * (formHeight - m.bed.BbedFormHeight[b]);
        } else {
            m.bed.BbedFormHeight[b] = formHeight;
        }
        double rough = 0.0;
        // roughnessTable returns false for modes or options it has no rule for; Broughness then
        // keeps its previous value.
        if (roughnessTable(p.RoughnessOption, p.BedRoughnessMode, col.top + col.bottom, col.d90,
                           m.bed.BbedFormHeight[b], h, p.Roughness, false, rough))
            m.bed.Broughness[b] = rough;
    });
}

}  // namespace vemto
