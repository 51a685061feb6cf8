// The multi-layer bed budget (F 37 = 3): declared with the other budgets in bed_budget.h.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hooks/layer_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/bed_budget.h"

namespace vemto {

namespace {

// Index of the top layer: BnoLayers[b] clamped to 0 .. NoBedLayers - 1.
int topIndex(const Model& m, int b) { return std::clamp(m.bed.BnoLayers[b], 0, std::max(m.par.NoBedLayers - 1, 0)); }

double fractionSum(const Model& m, int l, int b) {
    double sum = 0.0;
    for (int s = 1; s <= m.par.NoSizes; ++s) sum += m.bed.BSedDistrib(l, s, b);
    return sum;
}

// A layer fails when its fractions sum outside 0.99..1.01 while it is thicker than 1e-5, or when
// its thickness is below -1e-10.
bool layerFaulty(double sum, double t) { return ((sum > 1.01 || sum < 0.99) && t > 1e-5) || t < -1e-10; }

void logSizes(Model& m, int l, int b) {
    for (int s = 1; s <= m.par.NoSizes; ++s) logf(m, "size=%d, fraction=%lg\n", s, m.bed.BSedDistrib(l, s, b));
}

// The sum check of ErosionLayers for layer l of bed cell b.
void checkErodedLayer(Model& m, int l, int b, double mv) {
    const double sum = fractionSum(m, l, b), t = m.bed.BSedDistrib(l, 0, b);
    if (!layerFaulty(sum, t)) return;
    logf(m, "Error in function ErosionLayers: sum of grain sizes active layer = %lf for bedcell %d\n", sum, b);
    logSizes(m, l, b);
    logf(m, "Thickness of active layer: %lg meters, movement = %lg meters.\n", t, mv);
}

// The 'D' check after the layer library for layer l of bed cell b.
void checkAfterLibrary(Model& m, int l, int b, const char* which, const char* Which) {
    const double sum = fractionSum(m, l, b), t = m.bed.BSedDistrib(l, 0, b);
    if (!layerFaulty(sum, t)) return;
    logf(m, "Error after function computeChangeThicknessBedlayers: sum of grain sizes %s layer = %lf for bedcell %d\n",
         which, sum, b);
    logSizes(m, l, b);
    logf(m, "Thickness of %s layer: %lg meters\n", Which, t);
}

// Total thickness of layers 0 up to the top layer.
double stackThickness(const Model& m, int b) {
    double t = 0.0;
    for (int l = topIndex(m, b); l >= 0; --l) t += m.bed.BSedDistrib(l, 0, b);
    return t;
}

}  // namespace

// For mv > 0, lays thickness mv of size s on the top layer. For mv < 0, takes -mv of size s from
// the top layer down and moves to the layer below whenever one has no more of that size.
void ErosionLayers(Model& m, int b, int s, double mv) {
    auto& L = m.bed.BSedDistrib;
    const int ns = m.par.NoSizes;
    const int n = topIndex(m, b);
    if (mv > 0.0) {
        const double t = L(n, 0, b), t2 = t + mv;
        // With one size the fractions stay as they are and only the thickness grows. Example: t =
        // 0.1, fraction of s 0.5, mv = 0.02 gives t2 = 0.12, fraction of s (0.05 + 0.02) / 0.12 ≈
        // 0.583, and the other fractions scaled by 0.1 / 0.12.
        if (ns > 1) {
            for (int k = 1; k <= ns; ++k)
                if (k != s) L(n, k, b) *= t / t2;
            L(n, s, b) = (t * L(n, s, b) + mv) / (t2 + 1e-40);
        }
        L(n, 0, b) = t2;
    } else if (mv < 0.0) {
        double e = -mv;
        int l = n;
        for (; l >= 0; --l) {
            // The amount still to erode is scaled by the ratio of the solid fractions of the layer
            // above and this one, so the same solid volume is taken at this layer's packing.
            if (l < n) e = e * m.bed.BsolidFraction(l + 1, b) / m.bed.BsolidFraction(l, b);
            const double t = L(l, 0, b), f = L(l, s, b);
            const double a = t * f;
            // a is the thickness of size s in this layer. When the rest exceeds it, the layer
            // loses all of s and the other fractions are rescaled to sum as before. Example: t =
            // 0.1, f = 0.2, e = 0.03 leaves t = 0.08, with 0.01 still to take below.
            if (e > a) {
                e -= a;
                L(l, 0, b) = t * (1.0 - f);
                if (ns > 1) {
                    for (int k = 1; k <= ns; ++k)
                        if (k != s) L(l, k, b) /= (1.0 - f + 1e-30);
                    L(l, s, b) = 0.0;
                }
                continue;
            }
            if (e > 1e-30) {
                // Partial removal: x is the share of size s taken, so the thickness becomes t - e
                // and the fraction of s becomes (a - e) / (t - e).
                const double x = e / (a + 1e-30);
                L(l, 0, b) = t * (1.0 - x * f);
                if (ns > 1) {
                    L(l, s, b) = (a - e) / (L(l, 0, b) + 1e-30);
                    for (int k = 1; k <= ns; ++k)
                        if (k != s) L(l, k, b) /= (1.0 - x * f + 1e-30);
                }
            }
            e = 0.0;
            break;
        }
        // Erosion that no layer can give any more is booked, as solid mass of layer 0's packing.
        if (l < 0 && e > 0.0)
            m.bed.NonMovableDefect += m.par.SedDensity * 1000.0 * m.grid.Barea[b] * m.bed.BsolidFraction(0, b) * e;
    }
    // Checks the top layer and the one below it and only logs a failed sum; nothing is corrected.
    checkErodedLayer(m, n, b, mv);
    if (n >= 1) checkErodedLayer(m, n - 1, b, mv);
}

void BedContinuityLayers(Model& m) {
    const int ns = m.par.NoSizes;
    const Grid& g = m.grid;
    auto& L = m.bed.BSedDistrib;
    auto& P = m.bed.BsolidFraction;
    const int maxTop = std::max(m.par.NoBedLayers - 1, 0);
    const double dt = m.par.TimeStep;
    // A thickness of zero or less falls back to the largest sediment diameter.
    double T = m.par.ActiveLayerThickness;
    if (T <= 0.0) {
        T = 0.0;
        for (int s = 1; s <= ns; ++s) T = std::max(T, m.par.SedDiameter[s]);
    }
    const auto need = static_cast<std::size_t>(std::max(ns, 0) + 1);
    if (m.bed.BedchangeSize.size() < need) m.bed.BedchangeSize.resize(need, 0.0);
    std::vector<double> fractions(need, 0.0);
    std::string why;
    // Without a library the built-in rules stand in; the run goes on.
    loadLayerLibrary(why);
    LayerHooks& hooks = layerHooks();
    for (int b = m.sed.FirstBedCell; b <= m.sed.LastBedCell; ++b) {
        const int c = g.Bcellb[b];
        if (c <= 0) {
            m.bed.Bmove[b] = 0.0;
            continue;
        }
        const int n = topIndex(m, b);
        // Bmove starts as minus the stack thickness, and the new thickness is added after the
        // layer updates, which gives this step's net level change.
        m.bed.Bmove[b] = -stackThickness(m, b);
        const double pn = P(n, b);
        for (int s = 1; s <= ns; ++s) {
            // Per size: deposited flux minus picked-up flux over the step, turned into a thickness
            // with the top layer's packing and the cell area; values below 1e-20 are set to zero.
            double v = (g.FareaZ[g.Csurfb[c]] * m.sed.Cconc(s, c) * m.par.FallVelocity[s] -
                        0.001 * m.sed.Bpickup(s, b)) *
                       dt / (pn * g.Barea[b]);
            if (std::fabs(v) < 1e-20) v = 0.0;
            m.bed.BmoveSize(s, b) = v;
            m.sed.ContBedchange += m.par.SedDensity * 1000.0 * pn * g.Barea[b] * v;
        }
        // Sizes are applied one after another, and each works on the fractions left by the ones
        // before it.
        for (int s = 1; s <= ns; ++s) ErosionLayers(m, b, s, m.bed.BmoveSize(s, b));

        const int mode = m.par.BedDensityMode;
        // A mode above 0 asks the hook for a new packing, and mode -1 uses builtinBedDensity;
        // every other mode keeps the packing.
        if (mode > 0 || mode == -1) {
            for (int l = topIndex(m, b); l >= 0; --l) {
                for (int s = 1; s <= ns; ++s) fractions[static_cast<std::size_t>(s)] = L(l, s, b);
                const double p = P(l, b);
                double q;
                if (mode > 0) {
                    const double r = hooks.computeChangeBedDensity(mode, l, dt, m.run.SimTime, fractions.data(),
                                                                   m.par.SedDiameter.data(), p, ns, topIndex(m, b));
                    if (r > 1.0) logf(m, "Error in function computeChangeBedDensity, fraction = %lf for bed cell %d\n", r, b);
                    // A hook value of 0.01 or less leaves this layer's packing unchanged. Values
                    // above 1 are logged and then clamped.
                    if (r <= 0.01) continue;
                    q = std::clamp(r, 0.05, 0.95);
                } else {
                    q = std::clamp(builtinBedDensity(mode, l, dt, m.run.SimTime, fractions.data(),
                                                     m.par.SedDiameter.data(), p, ns, 0),
                                   0.05, 0.99);
                }
                // Scaling the thickness by p / q keeps the solid volume t·p. Example: t = 0.1, p =
                // 0.6, q = 0.5 gives 0.12.
                L(l, 0, b) *= p / q;
                P(l, b) = q;
            }
        }
        // The hook may change thicknesses, fractions, packings and the layer count, so topIndex is
        // read again after it. The checks below still use the top index from before the call.
        hooks.computeChangeThicknessBedlayers(b, ns, n, T, dt, m.par.SedDiameter.data(), L, P, m.bed.BnoLayers,
                                              maxTop);
        if (m.par.OptionLetterF1 == 'D') {
            checkAfterLibrary(m, n, b, "active", "active");
            if (n >= 1) checkAfterLibrary(m, n - 1, b, "inactive", "inactive");
        }
        m.bed.Bmove[b] += stackThickness(m, b);
        const double ptop = P(topIndex(m, b), b);
        // BedchangeSize uses the packing of the top layer as it is after the hook.
        for (int s = 1; s <= ns; ++s) m.bed.BedchangeSize[s] += ptop * 1000.0 * g.Barea[b] * m.bed.BmoveSize(s, b);
    }
}

}  // namespace vemto
