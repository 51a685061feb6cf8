#include "sediment/bed_budget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

enum class Budget { Fluxes, FallVelocity, Tsc };

// The run totals per size have a slot for every size.
void sizeTotals(Model& m) {
    const auto n = static_cast<std::size_t>(std::max(m.par.NoSizes, 0) + 1);
    if (m.bed.BedchangeSize.size() < n) m.bed.BedchangeSize.resize(n, 0.0);
}

// Coefficient times concentration of size s over the split-face neighbours of one face of cell c:
// the neighbours are consecutive cells from the first of the list.
double splitSum(const Array1<int>& count, const Array2<int>& first, const Array2<double>& ca,
                const Array2<double>& conc, int s, int c) {
    if (!count.allocated() || !first.allocated() || !ca.allocated()) return 0.0;
    const int n = count[c];
    if (n <= 0) return 0.0;
    const int c0 = first(c, 0);
    double t = 0.0;
    for (int k = 0; k < n; ++k) t += ca(c, k) * conc(s, c0 + k);
    return t;
}

// Bed change (m) of size s at bed cell b with lowest cell c in the time step: what enters the
// lowest cell minus what leaves it settles on the bed.
double sizeChange(Model& m, Budget kind, int b, int c, int s) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    const Array2<double>& C = m.sed.Cconc;
    const double dt = m.par.TimeStep;
    const double bsf = m.par.BedSolidFraction;
    if (kind == Budget::FallVelocity) {
        const double settle = g.FareaZ[g.Csurfb[c]] * 1000.0 * C(s, c) * m.par.FallVelocity[s];
        const double area = m.par.NoSizes == 1 ? g.Barea[b] : g.Barea[b] + 1e-20;
        return dt * 0.001 / bsf / area * (settle - m.sed.Bpickup(s, b));
    }
    const double top = m.par.NoSizes > 1 ? e.CatSize(s, c) : e.Cat[c];
    double in = e.Cae[c] * C(s, g.Ccelle[c]) + e.Caw[c] * C(s, g.Ccellw[c]) + e.Cas[c] * C(s, g.Ccells[c]) +
                e.Can[c] * C(s, g.Ccelln[c]) + top * C(s, g.Ccellt[c]) + m.sed.Bpickup(s, b) -
                m.sed.Bdeposit(s, b) * C(s, c);
    if (kind == Budget::Fluxes) return dt * 0.001 / bsf / (g.Barea[b] + 1e-20) * in;
    if (m.par.SplitFaceFlag > 0) {
        in += splitSum(g.CsplitCountE, g.CsplitFirstE, e.CsplitCaE, C, s, c) +
              splitSum(g.CsplitCountW, g.CsplitFirstW, e.CsplitCaW, C, s, c) +
              splitSum(g.CsplitCountN, g.CsplitFirstN, e.CsplitCaN, C, s, c) +
              splitSum(g.CsplitCountS, g.CsplitFirstS, e.CsplitCaS, C, s, c);
    }
    return dt * 0.001 / bsf / g.Barea[b] * in;
}

// The change of every size at bed cell b (lowest cell c) into dm, counted in BedchangeSize; Bmove
// of the column becomes their sum, which is returned.
double columnChange(Model& m, Budget kind, int b, int c, std::vector<double>& dm) {
    double sum = 0.0;
    for (int s = 1; s <= m.par.NoSizes; ++s) {
        dm[s] = sizeChange(m, kind, b, c, s);
        sum += dm[s];
        m.bed.BedchangeSize[s] += 1000.0 * m.par.BedSolidFraction * dm[s] * m.grid.Barea[b];
    }
    m.bed.Bmove[b] = sum;
    return sum;
}

// The one-size two-layer update of change mv with active thickness T.
void oneSizeLayers(Model& m, int b, double mv, double T) {
    double& t0 = m.bed.BSedDistrib(0, 0, b);
    double& t1 = m.bed.BSedDistrib(1, 0, b);
    if (mv < -1e-9) {
        if (t0 > -mv) {
            t0 += mv;
        } else if (t0 < 1e-15) {
            t0 = 0.0;
            t1 = std::max(t1 + mv, 0.0);
        } else {
            t1 = t1 + mv + t0;
            t0 = 0.0;
        }
    } else if (mv > 1e-9) {
        if (t0 > 1e-15) {
            t0 += mv;
        } else if (t1 + mv < T) {
            t1 += mv;
        } else {
            t0 = mv - T + t1;
            t1 = T;
        }
    }
}

// State of one budget call shared by the bed cells: the thickness last uncovered from layer 0.
struct MultiSize {
    std::vector<double> dm, v;
    double thick2 = 0.0;
};

// The several-size two-layer update of bed cell b (lowest cell c) with the changes dm_s.
void severalSizeLayers(Model& m, Budget kind, int b, int c, double T, MultiSize& w) {
    const int ns = m.par.NoSizes;
    auto& L = m.bed.BSedDistrib;
    double& t0 = L(0, 0, b);
    double& t1 = L(1, 0, b);
    double V = 0.0;
    for (int s = 1; s <= ns; ++s) {
        w.v[s] = std::max(w.dm[s] + t1 * L(1, s, b), 0.0);
        V += w.v[s];
    }
    const double d = V - t1;
    m.bed.NonMovableDefect +=
        m.par.SedDensity * 1000.0 * m.grid.Barea[b] * (m.bed.Bmove[b] - d) * m.par.BedSolidFraction;
    double sumG = 1.0;
    if (d < -1e-9) {
        if (t0 > -d) {
            sumG = 0.0;
            for (int s = 1; s <= ns; ++s) {
                L(1, s, b) = (-d * L(0, s, b) + w.v[s]) / (t1 + 1e-30);
                sumG += L(1, s, b);
            }
            t0 += d;
            w.thick2 = -d;
        } else if (t0 < 1e-15) {
            t0 = 0.0;
            t1 = std::max(t1 + d, 0.0);
            double S = 0.0;
            for (int s = 1; s <= ns; ++s) {
                L(1, s, b) = w.v[s];
                S += w.v[s];
            }
            if (S < 1e-50) {
                S += 1e-50;
                L(1, 1, b) += 1e-50;
            }
            for (int s = 1; s <= ns; ++s) L(1, s, b) /= S;
        } else {
            t1 = t1 + d + t0;
            double S = 0.0;
            for (int s = 1; s <= ns; ++s) {
                L(1, s, b) = t0 * L(0, s, b) + w.v[s];
                S += L(1, s, b);
            }
            t0 = 0.0;
            for (int s = 1; s <= ns; ++s) L(1, s, b) /= (S + 1e-20);
        }
    } else if (d > 1e-9) {
        if (t0 <= 1e-15) {
            for (int s = 1; s <= ns; ++s) L(1, s, b) = w.v[s] / V;
            if (t1 + d < T) {
                t1 += d;
            } else {
                for (int s = 1; s <= ns; ++s) L(0, s, b) = L(1, s, b);
                t0 = d - T + t1;
                t1 = T;
            }
        } else {
            bool newComposition = true;
            if (kind == Budget::Fluxes) {
                double r = 0.0;
                for (int s = 1; s <= ns; ++s) r = std::min(r, w.dm[s] / (L(1, s, b) + 1e-20));
                newComposition = d - r > T;
            }
            sumG = 0.0;
            if (newComposition) {
                for (int s = 1; s <= ns; ++s) {
                    L(1, s, b) = w.v[s] / V;
                    L(0, s, b) = (L(1, s, b) * d + L(0, s, b) * t0) / (t0 + d);
                    sumG += L(0, s, b);
                }
            } else {
                for (int s = 1; s <= ns; ++s) {
                    L(0, s, b) = (L(1, s, b) * d + L(0, s, b) * t0) / (t0 + d);
                    L(1, s, b) = ((T - d) * L(1, s, b) + w.dm[s]) / (t1 + 1e-15);
                    sumG += L(1, s, b);
                }
            }
            t0 += d;
        }
    }
    for (int s = 1; s <= ns; ++s)
        for (int l = 0; l <= 1; ++l)
            if (std::fabs(L(l, s, b)) < 1e-15) L(l, s, b) = 0.0;

    if (t1 + d < 0.0) PrintErosionBelowFixedBed(m, b, t1 + d, d);
    if ((sumG < 0.99 || sumG > 1.01) && std::fabs(m.bed.Bmove[b]) > 1e-8) PrintSumGWarning(m, b, sumG, d);
    for (int s = 1; s <= ns; ++s) {
        const double f = L(1, s, b);
        if (f > 1.0 || f < 0.0) PrintTscFractionError(m, m.run.Iter, b, c, s, d, w.thick2, sumG, w.v.data());
    }
}

// The two-layer budgets of F 37 = 1 and 2.
void twoLayerBudget(Model& m, Budget kind, double T) {
    const int ns = m.par.NoSizes;
    if (ns < 1) return;
    sizeTotals(m);
    const Grid& g = m.grid;
    MultiSize w;
    w.dm.assign(static_cast<std::size_t>(ns + 1), 0.0);
    w.v.assign(static_cast<std::size_t>(ns + 1), 0.0);
    for (int b = m.sed.FirstBedCell; b <= m.sed.LastBedCell; ++b) {
        const int c = g.Bcellb[b];
        if (c <= 0) {
            m.bed.Bmove[b] = 0.0;
            continue;
        }
        const double sum = columnChange(m, kind, b, c, w.dm);
        if (ns == 1) oneSizeLayers(m, b, sum, T);
        else severalSizeLayers(m, kind, b, c, T, w);
    }
}

// Takes the thickness x of size s out of the layers of bed cell b from layer `top` down, the
// other fractions of each touched layer renormalised; what no layer holds is left.
void takeSize(Model& m, int b, int top, int s, double x) {
    auto& L = m.bed.BSedDistrib;
    const int ns = m.par.NoSizes;
    for (int l = top; l >= 0 && x > 1e-30; --l) {
        const double t = L(l, 0, b);
        const double a = t * L(l, s, b);
        const double take = std::min(a, x);
        const double rest = t - take;
        if (rest > 1e-30) {
            for (int k = 1; k <= ns; ++k) L(l, k, b) = (k == s ? a - take : t * L(l, k, b)) / rest;
        }
        L(l, 0, b) = std::max(rest, 0.0);
        x -= take;
    }
}

double dissimilarity(const Array3<double>& L, int la, int lb, int b, int ns) {
    double sum = 0.0;
    for (int s = 1; s <= ns; ++s) sum += std::fabs(L(la, s, b) - L(lb, s, b));
    return std::pow(L(la, 0, b) + L(lb, 0, b), 0.3) * sum;
}

// Deposit of the stacked bed (TSC1 with F 134 other than 2): the sizes that erode while the total
// deposits are taken out of the layers; the deposit of the others opens a new top layer where the
// stack has more than two layers and an index is free, else it mixes into the top layer or, where
// two adjacent layers are more alike than the deposit and the top layer, those two merge and the
// deposit forms the new top layer.
void layeredDeposit(Model& m, int b, const std::vector<double>& dm) {
    auto& L = m.bed.BSedDistrib;
    const int ns = m.par.NoSizes;
    const int maxTop = std::max(m.par.NoBedLayers - 1, 0);
    int top = std::clamp(m.bed.BnoLayers[b], 0, maxTop);
    double dpos = 0.0;
    for (int s = 1; s <= ns; ++s) {
        if (dm[s] < 0.0) takeSize(m, b, top, s, -dm[s]);
        else dpos += dm[s];
    }
    if (dpos <= 1e-30) return;
    std::vector<double> x(static_cast<std::size_t>(ns + 1), 0.0);
    for (int s = 1; s <= ns; ++s) x[s] = std::max(dm[s], 0.0) / dpos;
    auto place = [&](int l) {
        L(l, 0, b) = dpos;
        for (int s = 1; s <= ns; ++s) L(l, s, b) = x[s];
        if (m.bed.BsolidFraction.allocated() && l > 0) m.bed.BsolidFraction(l, b) = m.bed.BsolidFraction(l - 1, b);
    };
    if (top > 1 && top < maxTop) {
        m.bed.BnoLayers[b] = top + 1;
        place(top + 1);
        return;
    }
    double sum = 0.0;
    for (int s = 1; s <= ns; ++s) sum += std::fabs(L(top, s, b) - x[s]);
    const double dDeposit = std::pow(L(top, 0, b) + dpos, 0.3) * sum;
    double best = 100.0;
    int pair = 0;
    for (int l = 1; l <= top; ++l) {
        const double dl = dissimilarity(L, l, l - 1, b, ns);
        if (dl < best) {
            best = dl;
            pair = l;
        }
    }
    if (pair == 0 || dDeposit <= best) {
        const double t = L(top, 0, b);
        for (int s = 1; s <= ns; ++s) L(top, s, b) = (t * L(top, s, b) + dpos * x[s]) / (t + dpos);
        L(top, 0, b) = t + dpos;
        return;
    }
    // Merge layers pair - 1 and pair into pair - 1, move the layers above down by one and put the
    // deposit on the freed top index.
    const double ta = L(pair - 1, 0, b), tb = L(pair, 0, b);
    for (int s = 1; s <= ns; ++s)
        L(pair - 1, s, b) = (ta * L(pair - 1, s, b) + tb * L(pair, s, b)) / (ta + tb + 1e-30);
    L(pair - 1, 0, b) = ta + tb;
    for (int l = pair; l < top; ++l) {
        for (int s = 0; s <= ns; ++s) L(l, s, b) = L(l + 1, s, b);
        if (m.bed.BsolidFraction.allocated()) m.bed.BsolidFraction(l, b) = m.bed.BsolidFraction(l + 1, b);
    }
    place(top);
}

void logFraction(Model& m, const char* head, int b, int c, int s, int layer, double d, double e, double sumG,
                 double vs) {
    const Grid& g = m.grid;
    const auto& L = m.bed.BSedDistrib;
    logf(m, head, m.run.Iter, b, c, s, g.Bi[b], g.Bj[b]);
    logf(m, "BSedDistrib[%d,%d] = %lf %lf %lf %lf\n", s, b, L(layer, s, b), L(layer, 0, b), L(0, s, b),
         L(0, 0, b));
    logf(m, "dummy = %lg, thick2=%lg, SumG=%lg, midA[%d]=%lg\n", d, e, sumG, s, vs);
}

}  // namespace

void BedContinuityFluxes(Model& m, double T) { twoLayerBudget(m, Budget::Fluxes, T); }
void BedContinuityFallVelocity(Model& m, double T) { twoLayerBudget(m, Budget::FallVelocity, T); }

void TSC1(Model& m, double T) {
    const int ns = m.par.NoSizes;
    if (ns < 1) return;
    sizeTotals(m);
    const Grid& g = m.grid;
    auto& L = m.bed.BSedDistrib;
    const bool twoLayers = m.par.NoBedLayers == 2;
    std::vector<double> dm(static_cast<std::size_t>(ns + 1), 0.0), v(dm);
    double e = 0.0;  // thickness uncovered from layer 0 by the last erosion of this call
    for (int b = m.sed.FirstBedCell; b <= m.sed.LastBedCell; ++b) {
        const int c = g.Bcellb[b];
        if (c <= 0) {
            m.bed.Bmove[b] = 0.0;
            continue;
        }
        columnChange(m, Budget::Tsc, b, c, dm);
        if (ns == 1) continue;

        const int top = twoLayers ? 1 : std::clamp(m.bed.BnoLayers[b], 0, std::max(m.par.NoBedLayers - 1, 0));
        double V = 0.0;
        for (int s = 1; s <= ns; ++s) {
            v[s] = std::max(dm[s] + L(top, 0, b) * L(top, s, b), 0.0);
            V += v[s];
        }
        const double d = V - L(top, 0, b);
        double sumG = 1.0;
        if (twoLayers) {
            double& t0 = L(0, 0, b);
            double& t1 = L(1, 0, b);
            if (d < -1e-9) {
                e = std::min(t0, -d);
                t1 += std::min(t0 + d, 0.0);
                t0 = std::max(t0 + d, 0.0);
                sumG = 0.0;
                for (int s = 1; s <= ns; ++s) {
                    L(1, s, b) = std::min(1.0, (L(0, s, b) * e + v[s]) / (t1 + 1e-30));
                    sumG += L(1, s, b);
                }
            } else if (d > 1e-9) {
                double dd = d;
                if (t1 < T) {
                    const double grown = std::min(T, t1 + d);
                    dd = d - (grown - t1);
                    t1 = grown;
                }
                for (int s = 1; s <= ns; ++s) L(1, s, b) = v[s] / (V + 1e-30);
                if (dd > 1e-9) {
                    double S = 0.0;
                    for (int s = 1; s <= ns; ++s) {
                        L(0, s, b) = (L(0, s, b) * t0 + L(1, s, b) * dd) / (t0 + dd);
                        S += L(0, s, b);
                    }
                    for (int s = 1; s <= ns; ++s) L(0, s, b) /= S;
                    t0 += dd;
                    sumG = 1.0 / S;
                } else {
                    sumG = 0.0;
                }
            }
        } else if (d > 1e-9) {
            layeredDeposit(m, b, dm);
        }

        const int lt = twoLayers ? 1 : std::clamp(m.bed.BnoLayers[b], 0, std::max(m.par.NoBedLayers - 1, 0));
        if (L(lt, 0, b) < 0.0) {
            logf(m, "Error, negative bed layer at i,j=%d %d\n", g.Bi[b], g.Bj[b]);
            endProcess(m, -44);
        }
        for (int s = 1; s <= ns; ++s) {
            const double f = L(lt, s, b);
            if (f > 1.0 || f < 0.0)
                logFraction(m, "Error in TSC1: Iter=%d, b=%d, c=%d, l=%d, i=%d, j=%d\n", b, c, s, lt, d, e, sumG,
                            v[s]);
        }
    }
}

void PrintTscFractionError(Model& m, int iter, int b, int c, int s, double d, double thick2, double sumG,
                           const double* vs) {
    const Grid& g = m.grid;
    const auto& L = m.bed.BSedDistrib;
    logf(m, "TSC error, fractions: Iter=%d, b=%d, c=%d, l=%d, i=%d, j=%d\n", iter, b, c, s, g.Bi[b], g.Bj[b]);
    logf(m, "BSedDistrib[l=%d,b=%d] = %lf %lf %lf %lf\n", s, b, L(1, s, b), L(1, 0, b), L(0, s, b), L(0, 0, b));
    logf(m, "bedmove = %lg, thick2=%lg, SumG=%lg, midA[%d]=%lg\n", d, thick2, sumG, s, vs[s]);
}

void PrintSumGWarning(Model& m, int b, double sumG, double d) {
    const Grid& g = m.grid;
    logf(m, "Warning, SumG = %lf at i,j=%d %d\n", sumG, g.Bi[b], g.Bj[b]);
    logf(m, "Bedmove = %lf, bedmove = %lf, InactiveThickness = %lf\n", m.bed.Bmove[b], d,
         m.bed.BSedDistrib(0, 0, b));
}

void PrintErosionBelowFixedBed(Model& m, int b, double level, double d) {
    const Grid& g = m.grid;
    logf(m, "Warning, erosion %lf below fixed bed at i,j=%d %d\n", level, g.Bi[b], g.Bj[b]);
    logf(m, "Bedmove = %lf, bedmove = %lf, InactiveThickness = %lf\n", m.bed.Bmove[b], d,
         m.bed.BSedDistrib(0, 0, b));
}

}  // namespace vemto
