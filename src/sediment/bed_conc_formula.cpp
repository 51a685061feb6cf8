/*
 * Computes, for each bed cell in a range, the reference concentration of each grain size that the
 * chosen transport formula implies. For each cell it sums its water column into a depth, a mean
 * speed, a shear stress and a slope. letterRate or the in-line formula for 'I' gives a transport
 * rate, which is divided by the Rouse-profile flux of a unit concentration. The same pass stores
 * d90, the bed form height and, where the table gives one, the roughness.
 */
#include "sediment/bed_conc_formula.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/bed_formulas.h"

namespace vemto {

// Returns the transport rate of one grain size for formula letters A, E, M, S and Y, divided by
// 1000·s; any other letter, 'I' included, gives 0. warning is reset on entry and set only by 'A'.
double letterRate(char letter, double tau, double tauC, double h, double U, double S, double ustar, double theta,
                  double d, double w, double s, bool& warning) {
    const double delta = s - 1.0;
    warning = false;
    switch (letter) {
        case 'A': {
            const double Dgr = ackersWhiteDgr(d, delta);
            AckersWhiteCoefficients c = ackersWhiteCoefficients(Dgr);
            // Below Dgr = 1 the exponent n is forced to 1 and the caller logs a validity warning.
            if (Dgr < 1.0) {
                warning = true;
                c.n = 1.0;
            }
            const double Fgr = std::pow(ustar, c.n) / std::sqrt(9.81 * d * delta) *
                               std::pow(U / (5.656854249492381 * std::log10(10.0 * h / d)), 1.0 - c.n);
            const double Gv = Fgr / c.A - 1.0;
            // A mobility Fgr at or below the coefficient A gives Gv ≤ 0 and so no transport.
            const double X = Gv >= 0.0 ? 1e6 * d * s * c.Cgr * std::pow(Gv, c.m) * std::pow(U / ustar, c.n) / h : 0.0;
            return X / (1000.0 * s);
        }
        case 'E':
            return engelundHansenRate(U, theta, d, delta);
        case 'M':
            return meyerPeterMuellerLetterRate(tau, tauC, delta);
        case 'S': {
            // A still column or a grain that does not settle gives no transport.
            if (!(U > 0.0) || !(S > 0.0) || !(w > 0.0)) return 0.0;
            const double Y = std::pow(3.28 * U * std::pow(S, 0.57) / std::pow(3.28 * w, 0.32), 0.0075);
            const double logCt = -107404.5 + Y * (324214.7 + Y * (-326309.6 + Y * 109503.9));
            return std::pow(10.0, logCt) / (1000.0 * s);
        }
        case 'Y': {
            // Grain Reynolds number with a kinematic viscosity of 1e-6; it picks one of the two
            // critical-velocity forms.
            const double Re = d * ustar / 1e-6;
            const double Vcr = Re < 70.0 ? (2.5 / (std::log(Re) - 0.06) + 0.66) * w : 2.5 * w;
            // Below the critical velocity or on a flat energy line nothing moves.
            if (!(U - Vcr > 0.0) || !(S > 0.0) || !(w > 0.0)) return 0.0;
            const double logCt = 7.234 - 0.694 * std::log10(w * d / 1e-6) - 0.771 * std::log10(ustar / w) +
                                 std::log10((U - Vcr) * S / w);
            return std::pow(10.0, logCt) / (1000.0 * s);
        }
        default:
            return 0.0;
    }
}

// Covers the model's whole bed-cell range.
void ComputeBedConcFormula(Model& m) { ComputeBedConcFormula(m, m.sed.FirstBedCell, m.sed.LastBedCell); }

void ComputeBedConcFormula(Model& m, int firstBedCell, int lastBedCell) {
    const Parameters& p = m.par;
    const char letter = p.SedimentFormula;
    // Any other letter leaves BpotentialConc, Bd90, the bed form height and the roughness
    // untouched.
    if (letter != 'A' && letter != 'E' && letter != 'I' && letter != 'M' && letter != 'S' && letter != 'Y') return;
    const Grid& g = m.grid;
    const int n = p.NoSizes;
    const double s = p.SedDensity;
    const double delta = s - 1.0;
    // Critical stress per unit diameter; each size multiplies it by its own d.
    double tauC1 = std::fabs(p.ShieldsCrit) * 9810.0 * delta;
    const double* dia = p.SedDiameter.data();
    const auto& D = m.bed.BSedDistrib;
    // The log stays open for the whole call (a caller's open log is left open).
    const bool logWasOpen = m.run.log.isOpen();
    if (!logWasOpen) openLogOrEnd(m);
    double f[kMaxSizeEntries] = {};
    // Index 0 is skipped; cells without a bottom column cell (Bcellb ≤ 0) are skipped too.
    for (int b = std::max(firstBedCell, 1); b <= lastBedCell; ++b) {
        const int c = g.Bcellb[b];
        if (c <= 0) continue;
        // With two bed layers the fractions come from layer 1 unless TransientSediment is 3;
        // otherwise from the cell's top layer BnoLayers[b].
        const int t = (p.NoBedLayers == 2 && p.TransientSediment != 3) ? 1 : m.bed.BnoLayers[b];
        for (int k = 1; k <= n; ++k) f[k] = D(t, k, b);
        double sumK = 0.0, sumU = 0.0;
        for (int q = c; q > 0; q = g.Ccellt[q]) {
            sumK += g.Ckdist[q];
            sumU += std::hypot(m.flow.Cu[q], m.flow.Cv[q]) * g.Ckdist[q];
        }
        // Ckdist is a half cell height, so twice the sum is the depth: half heights 0.5 and 0.25
        // give h = 1.5 and a = 0.5.
        const double h = 2.0 * sumK;
        const double U = sumU / sumK;
        double tau = 300.0 * m.flow.Ckinen[c] + 1e-20;
        // Slope from tau = 9810·h·S; tau = 9.81 and h = 1 give S = 0.001 and u* = sqrt(0.00981) ≈
        // 0.099.
        const double S = tau / (9810.0 * h + 1e-20);
        const double ustar = std::sqrt(0.001 * tau);
        const double d90 = n <= 1 ? dia[1] : gradedDiameter(f, dia, n, 0.9);
        m.bed.Bd90[b] = d90;
        if (p.BedRoughnessMode == 4 || p.BedRoughnessMode == 5)
            tau *= std::pow(std::min(1.0, 3.0 * d90 / g.Croughness[c]), 0.25);
        const double a = g.Ckdist[c];
        const double speedC = std::hypot(m.flow.Cu[c], m.flow.Cv[c]);
        double Tsum = 0.0;
        for (int k = 1; k <= n; ++k) {
            const double d = dia[k];
            const double w = p.FallVelocity[static_cast<std::size_t>(k)];
            double tauC = tauC1 * d + 1e-20;
            // A non-positive ShieldsCrit takes the critical stress from the Shields curve at each
            // size's grain Reynolds number.
            if (p.ShieldsCrit <= 0.0) {
                tauC1 = shieldsCurve(0, d * ustar / 1e-6) * 9810.0 * delta;
                tauC = tauC1 * d + 1e-20;
            }
            // The flux of a unit concentration at the bed cell's centre through the column.
            const double Z = w / (0.4 * ustar);
            double FR = 0.0;
            // z steps from centre to centre: with half heights 0.5 and 0.25 it goes 0.5, then 0.5
            // + 0.5 + 0.25 = 1.25.
            double z = a;
            for (int q = c; q > 0; q = g.Ccellt[q]) {
                FR += std::pow((h - z) / z * a / (h - a), Z) * std::hypot(m.flow.Cu[q], m.flow.Cv[q]) * 2.0 * g.Ckdist[q];
                if (g.Ccellt[q] > 0) z += g.Ckdist[q] + g.Ckdist[g.Ccellt[q]];
            }
            const double T = (tau - tauC) / tauC;
            Tsum += std::max(T, 0.0);
            const double theta = tau / (9810.0 * d * delta);
            double value = 0.0;
            // A flux below 1e-10 leaves the concentration at 0 rather than dividing by it.
            if (FR >= 1e-10) {
                // 'I' is computed here, since letterRate returns 0 for it; a still bottom cell
                // ends the run.
                if (letter == 'I') {
                    if (2.0 * a * speedC <= 1e-20) {
                        logText(m, "Einsteins formula not valid for this situation");
                        endProcess(m, 1);
                    }
                    const double Y = 3.6e-11 / (delta * 9.81 * d * d * d);
                    const double F1 = std::sqrt(0.66667 + Y) - std::sqrt(Y);
                    value = 40.0 * theta * theta * theta * F1 * std::sqrt(delta * 9.81 * d * d * d) /
                            (9.81 * 2.0 * a * speedC);
                } else {
                    bool warning = false;
                    const double rate = letterRate(letter, tau, tauC, h, U, S, ustar, theta, d, w, s, warning);
                    if (warning) logText(m, "Ackers/White formula not valid for this situation\n");
                    // The reference concentration is the one whose profile flux equals the
                    // formula's rate.
                    value = rate / FR;
                    // An Engelund value above 2.65 is only logged; it is still stored.
                    if (letter == 'E' && value > 2.65) {
                        logf(m, "Error Engelund Bconc(%d,%d) = %e\n", k, b, value);
                        logf(m, "  engelund,konc,eqshear = %e %e %e\n", rate, FR, tauC);
                        logf(m, "  velocity,slope,partfroude = %e %e %e\n", U, S, theta);
                    }
                }
            }
            m.sed.BpotentialConc(k, b) = value;
        }
        double dm = 0.0;
        for (int k = 1; k <= n; ++k) dm += dia[k] * f[k];
        const double top = D(t, 0, b), bottom = D(0, 0, b);
        // Uses the mean positive excess shear over all sizes, together with the index-0 entries of
        // layer t and layer 0.
        m.bed.BbedFormHeight[b] = bedFormHeight(Tsum / n, h, dm, top + bottom);
        double rough = 0.0;
        // Broughness changes only when roughnessTable reports success.
        if (roughnessTable(p.RoughnessOption, p.BedRoughnessMode, top + bottom, d90, m.bed.BbedFormHeight[b], h,
                           p.Roughness, true, rough))
            m.bed.Broughness[b] = rough;
    }
    // Closes the log only if this call opened it.
    if (!logWasOpen) m.run.log.close();
}

}  // namespace vemto
