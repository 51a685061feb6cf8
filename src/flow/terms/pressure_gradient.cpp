#include "flow/terms/pressure_gradient.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

namespace {

// The two neighbour maps of one grid direction: lower (west, south, bottom) and upper side.
struct Direction {
    const Array1<int>& lower;
    const Array1<int>& upper;
};

Direction iDir(const Grid& g) { return {g.Ccellw, g.Ccelle}; }
Direction jDir(const Grid& g) { return {g.Ccells, g.Ccelln}; }
Direction kDir(const Grid& g) { return {g.Ccellb, g.Ccellt}; }

// The first-order difference of v across cell c: central between two neighbours, one-sided with
// the cell itself where one side has none, 0 with neither or with an entry below 0.
double firstOrder(const Array1<double>& v, int c, int lo, int up) {
    if (lo >= 1 && up >= 1) return (v[up] - v[lo]) / 2.0;
    if (lo == 0 && up >= 1) return v[up] - v[c];
    if (lo >= 1 && up == 0) return v[c] - v[lo];
    return 0.0;
}
double firstOrder(const Array1<double>& v, int c, const Direction& d) { return firstOrder(v, c, d.lower[c], d.upper[c]); }

// The same with a second-order one-sided difference at an edge where the second cell beyond
// the existing neighbour exists.
double secondOrder(const Array1<double>& v, int c, const Direction& d) {
    const int lo = d.lower[c], up = d.upper[c];
    if (lo == 0 && up >= 1) {
        const int uu = d.upper[up];
        if (uu >= 1) return (4.0 * v[up] - 3.0 * v[c] - v[uu]) / 2.0;
        return uu == 0 ? v[up] - v[c] : 0.0;
    }
    if (up == 0 && lo >= 1) {
        const int ll = d.lower[lo];
        if (ll >= 1) return (3.0 * v[c] - 4.0 * v[lo] + v[ll]) / 2.0;
        return ll == 0 ? v[c] - v[lo] : 0.0;
    }
    return firstOrder(v, c, lo, up);
}

// The differences of one cell and whether the vertical one enters the horizontal equations.
struct Differences {
    double di = 0.0, dj = 0.0, dk = 0.0;
};

// The force of equation eq from the differences: x (1) or y (2) components of the mean areas of
// the three surface pairs, any other equation the vertical difference times the top face's
// vertical area. dkH is the vertical difference the horizontal equations use.
double force(const Grid& g, int eq, int c, const Differences& d, double dkH) {
    const int e = g.Csurfe[c], w = g.Csurfw[c], n = g.Csurfn[c], s = g.Csurfs[c], t = g.Csurft[c], b = g.Csurfb[c];
    if (eq == 1)
        return 0.5 * (d.di * (g.FareaX[e] + g.FareaX[w]) + d.dj * (g.FareaX[n] + g.FareaX[s]) +
                      dkH * (g.FareaX[t] + g.FareaX[b]));
    if (eq == 2)
        return 0.5 * (d.di * (g.FareaY[e] + g.FareaY[w]) + d.dj * (g.FareaY[n] + g.FareaY[s]) +
                      dkH * (g.FareaY[t] + g.FareaY[b]));
    return d.dk * g.FareaZ[t];
}

// The vertical pressure difference of a cell and the vertical span it is taken over, for the
// corrections of the grid-line differences on inclined lines. pair is false for a cell with no
// vertical neighbour; its gradient is then taken as 0 (no correction).
struct Vertical {
    double dk = 0.0, hk = 0.0;
    bool pair = false;
    double gradient() const { return pair ? dk / hk : 0.0; }
};

Vertical vertical(const Model& m, int c, bool slideBlend) {
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    const Array1<double>& kd = g.Ckdist;
    const int b = g.Ccellb[c], t = g.Ccellt[c];
    Vertical v;
    if (b >= 1 && t >= 1) {
        v = {(p[t] - p[b]) / 2.0, (2.0 * kd[c] + kd[t] + kd[b]) / 2.0, true};
        // The slide ratios exist only in runs with slide material; without them nothing slides.
        const Array1<double>& r = m.bed.CslideRatio;
        if (slideBlend && r.allocated()) {
            if (r[c] > 1.0 && r[b] < 1.0) {
                const double w = std::min(r[c] - r[b], 1.0);
                v.dk = v.dk * (1.0 - w) + (p[t] - p[c]) * w;
                v.hk = v.hk * (1.0 - w) + (kd[c] + kd[t]) * w;
            }
        }
    } else if (b == 0 && t >= 1) {
        v = {p[t] - p[c], kd[c] + kd[t], true};
    } else if (b >= 1 && t == 0) {
        v = {p[c] - p[b], kd[c] + kd[b], true};
    }
    return v;
}

// The grid-line pressure difference a and the height difference d of the centres over the pair
// of the first-order rule in one horizontal direction (d halved for the central pair when
// halfCentral); none = true where the first-order rule gives 0.
struct LineDifference {
    double a = 0.0, d = 0.0;
    bool none = true;
    bool vertical = false;  // the two centres lie on one vertical
};

LineDifference lineDifference(const Model& m, int c, const Direction& dir, bool halfCentral) {
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    const Array1<double>& z = g.Czcenter;
    const int lo = dir.lower[c], up = dir.upper[c];
    int from = 0, to = 0;
    LineDifference r;
    if (lo >= 1 && up >= 1) {
        from = lo, to = up;
        r.a = (p[up] - p[lo]) / 2.0;
        r.d = halfCentral ? (z[up] - z[lo]) / 2.0 : z[up] - z[lo];
    } else if (lo == 0 && up >= 1) {
        from = c, to = up;
        r.a = p[up] - p[c];
        r.d = z[up] - z[c];
    } else if (lo >= 1 && up == 0) {
        from = lo, to = c;
        r.a = p[c] - p[lo];
        r.d = z[c] - z[lo];
    } else {
        return r;
    }
    r.none = false;
    r.vertical = g.Cxcenter[from] == g.Cxcenter[to] && g.Cycenter[from] == g.Cycenter[to];
    return r;
}

// Forms 4 and 7: grid-line differences corrected by the vertical gradient times the height
// difference of the centres.
Differences inclinedLine(const Model& m, int c, bool slideBlend) {
    const Grid& g = m.grid;
    const Vertical v = vertical(m, c, slideBlend);
    const double G = v.gradient();
    Differences d;
    d.dk = v.dk;
    for (auto [dir, out] : {std::pair{iDir(g), &d.di}, std::pair{jDir(g), &d.dj}}) {
        const LineDifference l = lineDifference(m, c, dir, true);
        *out = l.none || l.vertical ? 0.0 : l.a - G * l.d;
    }
    return d;
}

// r^F for the weights of F 355; for r below 0 the power of |r| with the sign of r, so that the
// correction changes sign with the slope.
double signedPower(double r, double F) { return r < 0.0 ? -std::pow(-r, F) : std::pow(r, F); }

// Form 8: the i difference corrected by the weighting of F 355; returns S.
double weightedForm(const Model& m, int eq, int c) {
    const Grid& g = m.grid;
    const Parameters& par = m.par;
    const int T = par.DiffWeightType;
    const double F = par.DiffWeightFactor;
    const Vertical v = vertical(m, c, false);
    const LineDifference l = lineDifference(m, c, iDir(g), false);
    Differences d;
    d.dk = v.dk;
    d.dj = firstOrder(m.flow.Cpres, c, jDir(g));
    const double a = l.a;
    const double r = v.pair ? l.d / v.hk : 0.0;
    const double dk = v.dk;
    switch (T) {
        case 0: d.di = a - F * dk * r; break;
        case 1: d.di = a - 0.5 * dk * signedPower(r, F); break;
        case 2: d.di = a - dk * signedPower(r, F) * std::pow(0.5, 1.0 / F); break;
        case 3:
        case 6: d.di = a - dk * std::clamp(0.5 * r, -F, F); break;
        case 4:
        case 5:
        case 7: d.di = a - 0.5 * dk * r; break;
        case 8: d.di = a - dk * std::min(r, F); break;
        case 9: d.di = std::min(a - 0.5 * dk * r, 39240.0 * F * g.Cidist[c]); break;
        default: d.di = a; break;
    }
    if (!v.pair) d.di = T == 9 ? std::min(a, 39240.0 * F * g.Cidist[c]) : a;
    double dkH = 0.0;
    if (T == 7) {
        dkH = F * dk;
    } else if (T == 4) {
        dkH = dk * std::clamp(2.0 * (-F - g.FbedVecX[g.Csurft[c]]), 0.0, 1.0);
    } else if (T == 5) {
        const Array1<double>& fl = m.flow.Fflux;
        const double ratio = std::fabs(2.0 * fl[g.Csurfb[c]] / (1e-20 + fl[g.Csurfw[c]] + fl[g.Csurfe[c]]));
        dkH = dk * std::clamp(ratio - F, 0.0, 1.0);
    }
    return force(g, eq, c, d, dkH);
}

// The face height of a side of cell c (its area over the cell's horizontal extent across it) is
// thin below a tenth of the cell height and a tenth of the minimum depth.
bool thinFace(const Model& m, int c, int surface, double extent) {
    const double h = m.grid.Farea[surface] * 0.5 / extent;
    return h < 0.2 * m.grid.Ckdist[c] && h < 0.1 * m.par.MinDepth;
}

// The edge neighbour of cell c on one side: the neighbour on that side of the lowest cell of its
// column (the grid's edge-neighbour map where it was made).
int edgeNeighbour(const Grid& g, int c, const Array1<int>& edgeMap, const Array1<int>& map) {
    if (edgeMap.allocated()) return edgeMap[c];
    return map[g.Bcellb[g.Cbedcell[c]]];
}

// Forms 11 to 100: one-sided differences across thin faces, 0 at grid corners; with edgeNeighbours
// a missing horizontal neighbour is first replaced by the edge neighbour of that side.
Differences thinFaceForm(const Model& m, int c, bool edgeNeighbours) {
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    int E = g.Ccelle[c], W = g.Ccellw[c], N = g.Ccelln[c], S = g.Ccells[c];
    if (edgeNeighbours) {
        if (E == 0) E = edgeNeighbour(g, c, g.CcelleBed, g.Ccelle);
        if (W == 0) W = edgeNeighbour(g, c, g.CcellwBed, g.Ccellw);
        if (N == 0) N = edgeNeighbour(g, c, g.CcellnBed, g.Ccelln);
        if (S == 0) S = edgeNeighbour(g, c, g.CcellsBed, g.Ccells);
    }
    auto one = [&](int lo, int up, int loFace, int upFace, double extent) {
        if (lo == 0 && up >= 1) return p[up] - p[c];
        if (lo >= 1 && up == 0) return p[c] - p[lo];
        if (lo >= 1 && up >= 1) {
            if (thinFace(m, c, loFace, extent)) return p[up] - p[c];
            if (thinFace(m, c, upFace, extent)) return p[c] - p[lo];
            return (p[up] - p[lo]) / 2.0;
        }
        return 0.0;
    };
    Differences d;
    d.dk = firstOrder(p, c, kDir(g));
    if ((E == 0 || W == 0) && (N == 0 || S == 0)) return d;
    d.di = one(W, E, g.Csurfw[c], g.Csurfe[c], g.Cjdist[c]);
    d.dj = one(S, N, g.Csurfs[c], g.Csurfn[c], g.Cidist[c]);
    return d;
}

// The horizontal neighbours of c for the level differences: a missing one (0) of a cell above
// the bed is replaced by the neighbour on that side of the lowest cell of its column.
struct Horizontal {
    int E, W, N, S;
};

Horizontal levelNeighbours(const Grid& g, int c) {
    Horizontal h{g.Ccelle[c], g.Ccellw[c], g.Ccelln[c], g.Ccells[c]};
    if (g.Ccellb[c] == 0) return h;
    const int low = g.Bcellb[g.Cbedcell[c]];
    if (h.E == 0) h.E = g.Ccelle[low];
    if (h.W == 0) h.W = g.Ccellw[low];
    if (h.N == 0) h.N = g.Ccelln[low];
    if (h.S == 0) h.S = g.Ccells[low];
    return h;
}

// The level difference across c between the lower neighbour lo and the upper one up.
double levelDifference(const Model& m, int c, int lo, int up) {
    const double pc = m.flow.Cpres[c];
    if (up >= 1) return lo >= 1 ? (ColumnLevelSearch(m, c, up) - ColumnLevelSearch(m, c, lo)) / 2.0
                                : ColumnLevelSearch(m, c, up) - pc;
    return lo >= 1 ? pc - ColumnLevelSearch(m, c, lo) : 0.0;
}

// Forms 9 and 10: the i difference outside the both-neighbours case is a grid-line one; the
// blend of the both-neighbours case is given by `blend`, which sets di and may scale dk.
template <class Blend>
double areaForm(const Model& m, int eq, int c, Blend&& blend) {
    if (eq != 1 && eq != 2) return 0.0;
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    const Horizontal h = levelNeighbours(g, c);
    Differences d;
    d.dk = firstOrder(p, c, kDir(g));
    if (h.E >= 1 && h.W >= 1) {
        blend(h, d);
    } else if (h.E >= 1) {
        d.di = p[h.E] - p[c];
    } else if (h.W >= 1) {
        d.di = p[c] - p[h.W];
    }
    d.dj = levelDifference(m, c, h.S, h.N);
    return force(g, eq, c, d, d.dk);
}

}  // namespace

double ColumnLevelSearch(const Model& m, int c, int x) {
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    const Array1<double>& z = g.Czcenter;
    const double zc = z[c];
    if (zc < z[x]) {
        if (g.Ccellb[x] < 1) return p[x];
        int q = x;
        while (!(z[q] < zc) && g.Ccellb[q] >= 1) q = g.Ccellb[q];
        const int q2 = g.Ccellt[q] >= 1 ? g.Ccellt[q] : q;
        const double s = (zc - z[q]) / (g.Ckdist[q] + g.Ckdist[q2]);
        return s * p[q2] + (1.0 - s) * p[q];
    }
    if (zc > z[x]) {
        if (g.Ccellt[x] < 1) return p[x];
        int q = x;
        while (!(z[q] > zc) && g.Ccellt[q] >= 1) q = g.Ccellt[q];
        const int q2 = g.Ccellb[q] >= 1 ? g.Ccellb[q] : g.Bcellb[g.Cbedcell[q]];
        const double s = (z[q] - zc) / (g.Ckdist[q] + g.Ckdist[q2]);
        return s * p[q2] + (1.0 - s) * p[q];
    }
    return p[x];
}

double CellDifference(const Model& m, int eq, int c) {
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    Differences d;
    if (eq == 3) {
        d.dk = firstOrder(p, c, kDir(g));
        return force(g, 3, c, d, 0.0);
    }
    if (eq != 1 && eq != 2) return 0.0;
    const Horizontal h = levelNeighbours(g, c);
    d.di = levelDifference(m, c, h.W, h.E);
    d.dj = levelDifference(m, c, h.S, h.N);
    return force(g, eq, c, d, 0.0);
}

double CellDifferenceArea(const Model& m, int eq, int c) {
    if (eq == 3) return CellDifference(m, 3, c);
    const Grid& g = m.grid;
    const int T = m.par.DiffWeightType;
    const double F = m.par.DiffWeightFactor;
    return areaForm(m, eq, c, [&](const Horizontal& h, Differences& d) {
        const Array1<double>& p = m.flow.Cpres;
        const Array1<double>& z = g.Czcenter;
        const double zE = z[g.Bcellb[g.Cbedcell[h.E]]], zW = z[g.Bcellb[g.Cbedcell[h.W]]];
        // A factor of 0 leaves no span to compare the bed step with: grid-line differences only.
        const double span = 4.0 * g.Cidist[g.Bcellb[g.Cbedcell[c]]] * F;
        const double t = span > 0.0 ? std::max(0.0, 1.0 - std::fabs(zE - zW) / span) : 0.0;
        const double D = p[h.E] - p[h.W];
        const double L = ColumnLevelSearch(m, c, h.E) - ColumnLevelSearch(m, c, h.W);
        const double G = T == 10 ? (L + D) / 2.0 : L;
        d.di = ((1.0 - t) * D + t * G) / 2.0;
        if (T == 11) {
            d.dk *= 1.0 - t;
        } else if (T == 12) {
            d.dk *= std::clamp(2.0 * (-0.7 - g.FbedVecX[g.Csurft[c]]), 0.0, 1.0);
        } else if (T != 10) {
            d.dk = 0.0;
        }
    });
}

double CellDifferenceArea2(const Model& m, int eq, int c) {
    if (eq == 3) return CellDifference(m, 3, c);
    const Grid& g = m.grid;
    const int T = m.par.DiffWeightType;
    const double F = m.par.DiffWeightFactor;
    return areaForm(m, eq, c, [&](const Horizontal& h, Differences& d) {
        const Array1<double>& p = m.flow.Cpres;
        double w = -g.FbedVecX[g.Csurft[c]];
        if (T == 20) {
            w = std::clamp(2.0 * (w - F), 0.0, 1.0);
        } else if (T == 21) {
            w = std::max(w, 0.0);
        } else if (T != 22) {
            w = std::fabs(w);
        }
        d.dk *= std::fabs(w);
        const double L = ColumnLevelSearch(m, c, h.E) - ColumnLevelSearch(m, c, h.W);
        d.di = ((1.0 - w) * L + w * (p[h.E] - p[h.W])) / 2.0;
    });
}

namespace {

template <class T>
const T* indexBase(const Array1<T>& a) {
    return a.data() - a.lo();
}

// firstOrder on raw arrays, for the direct loops below.
inline double plainDifference(const double* v, int c, int lo, int up) {
    if (lo >= 1 && up >= 1) return (v[up] - v[lo]) / 2.0;
    if (lo == 0 && up >= 1) return v[up] - v[c];
    if (lo >= 1 && up == 0) return v[c] - v[lo];
    return 0.0;
}

// Forms 0 and 5 of equation Eq (1 x, 2 y, 3 any other) through raw pointers taken once: what the
// general loop computes with firstOrder and force, the same operations in the same order, but
// only the differences the equation uses (the vertical one of the horizontal equations only with
// Vert, form 0; form 5 keeps force's product of 0 with the top and bottom areas).
template <int Eq, bool Vert>
void plainForm(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const double* p = indexBase(m.flow.Cpres);
    double* src = m.eq.Csource.data() - m.eq.Csource.lo();
    const int *cw = indexBase(g.Ccellw), *ce = indexBase(g.Ccelle), *cs = indexBase(g.Ccells),
              *cn = indexBase(g.Ccelln), *cb = indexBase(g.Ccellb), *ct = indexBase(g.Ccellt);
    const int *se = indexBase(g.Csurfe), *sw = indexBase(g.Csurfw), *sn = indexBase(g.Csurfn),
              *ss = indexBase(g.Csurfs), *st = indexBase(g.Csurft), *sb = indexBase(g.Csurfb);
    const double* A = indexBase(Eq == 1 ? g.FareaX : Eq == 2 ? g.FareaY : g.FareaZ);
    for (int c = first; c <= last; ++c) {
        if constexpr (Eq == 1 || Eq == 2) {
            const double di = plainDifference(p, c, cw[c], ce[c]);
            const double dj = plainDifference(p, c, cs[c], cn[c]);
            const double dkH = Vert ? plainDifference(p, c, cb[c], ct[c]) : 0.0;
            const int e = se[c], w = sw[c], n = sn[c], s = ss[c], t = st[c], b = sb[c];
            src[c] -= 0.5 * (di * (A[e] + A[w]) + dj * (A[n] + A[s]) + dkH * (A[t] + A[b]));
        } else {
            src[c] -= plainDifference(p, c, cb[c], ct[c]) * A[st[c]];
        }
    }
}

template <bool Vert>
void plainFormOf(Model& m, int first, int last) {
    switch (m.eq.iEquation) {
        case 1: plainForm<1, Vert>(m, first, last); return;
        case 2: plainForm<2, Vert>(m, first, last); return;
        default: plainForm<3, Vert>(m, first, last); return;
    }
}

}  // namespace

void PressureGradientSource(Model& m, int first, int last) {
    if (last < first) return;
    if (m.par.PressureGradType == 0) return plainFormOf<true>(m, first, last);
    if (m.par.PressureGradType == 5) return plainFormOf<false>(m, first, last);
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    const Array1<double>& z = g.Czcenter;
    Array1<double>& src = m.eq.Csource;
    const int eq = m.eq.iEquation;
    const int form = m.par.PressureGradType;
    const Direction I = iDir(g), J = jDir(g), K = kDir(g);

    // Loops over the range with the differences of `diff`; with vertical the vertical difference
    // also enters the horizontal equations.
    auto each = [&](bool vert, auto&& diff) {
        for (int c = first; c <= last; ++c) {
            const Differences d = diff(c);
            src[c] -= force(g, eq, c, d, vert ? d.dk : 0.0);
        }
    };
    switch (form) {
        case 0:
        case 5:
            each(form == 0, [&](int c) {
                return Differences{firstOrder(p, c, I), firstOrder(p, c, J), firstOrder(p, c, K)};
            });
            return;
        case 1:
            each(false, [&](int c) {
                return Differences{firstOrder(p, c, I) + 9810.0 * firstOrder(z, c, I),
                                   firstOrder(p, c, J) + 9810.0 * firstOrder(z, c, J), firstOrder(p, c, K)};
            });
            return;
        case 2:
            each(false, [&](int c) {
                return Differences{secondOrder(p, c, I) + 9810.0 * secondOrder(z, c, I),
                                   firstOrder(p, c, J) + 9810.0 * firstOrder(z, c, J), secondOrder(p, c, K)};
            });
            return;
        case 3:
            each(true, [&](int c) {
                return Differences{secondOrder(p, c, I), secondOrder(p, c, J), firstOrder(p, c, K)};
            });
            return;
        case 4:
        case 7: each(false, [&](int c) { return inclinedLine(m, c, form == 7); }); return;
        case 6:
            for (int c = first; c <= last; ++c) src[c] -= CellDifference(m, eq, c);
            return;
        case 8:
            for (int c = first; c <= last; ++c) src[c] -= weightedForm(m, eq, c);
            return;
        case 9:
            for (int c = first; c <= last; ++c) src[c] -= CellDifferenceArea(m, eq, c);
            return;
        case 10:
            for (int c = first; c <= last; ++c) src[c] -= CellDifferenceArea2(m, eq, c);
            return;
        default: each(true, [&](int c) { return thinFaceForm(m, c, form >= 20); }); return;
    }
}

void PressureGradientSourceFast(Model& m) {
    const Grid& g = m.grid;
    const Array1<double>& p = m.flow.Cpres;
    Array2<double>& s = m.eq.Csources;
    const bool second = m.par.FastGradientSwitch != 0;
    const Direction I = iDir(g), J = jDir(g), K = kDir(g);
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const Differences d{second ? secondOrder(p, c, I) : firstOrder(p, c, I),
                            second ? secondOrder(p, c, J) : firstOrder(p, c, J), firstOrder(p, c, K)};
        s(0, c) -= force(g, 1, c, d, d.dk);
        s(1, c) -= force(g, 2, c, d, d.dk);
        s(2, c) -= force(g, 3, c, d, d.dk);
    }
}

}  // namespace vemto
