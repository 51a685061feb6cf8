#include "flow/terms/density_current.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "model/model.h"

namespace vemto {

namespace {

// Horizontal directions of the neighbour maps.
enum Dir { East, West, North, South, NoDirs };

struct Density {
    const Model& m;
    const Grid& g;
    EquationSystem& e;
    const Array1<double>& A;  // FareaX for U, FareaY for V
    double mult;

    const Array1<int>& nb(int d) const {
        switch (d) {
            case East: return g.Ccelle;
            case West: return g.Ccellw;
            case North: return g.Ccelln;
            default: return g.Ccells;
        }
    }
    double rho(int c) const { return waterDensity(cellTemperature(m, c)); }
    // Weight of half the cell's height in metres of water (0 for no cell).
    double R(int c) const { return c > 0 ? g.Ckdist[c] * rho(c) : 0.0; }

    // The difference rule: central between both neighbours, one-sided with one.
    static double diff(double vc, double ve, double vw, int e, int w) {
        if (e > 0 && w > 0) return (ve - vw) * 0.5;
        if (e > 0) return ve - vc;
        if (w > 0) return vc - vw;
        return 0.0;
    }
    double dx(int j, const double* v) const { return diff(v[NoDirs], v[East], v[West], g.Ccelle[j], g.Ccellw[j]); }
    double dy(int j, const double* v) const {
        return diff(v[NoDirs], v[North], v[South], g.Ccelln[j], g.Ccells[j]);
    }
    // The force of cell j from its pressure differences (4905 = 9810 / 2).
    double force(int j, double Px, double Py) const {
        return 4905.0 * ((A[g.Csurfe[j]] + A[g.Csurfw[j]]) * Px + (A[g.Csurfn[j]] + A[g.Csurfs[j]]) * Py);
    }
    // Level increments of cell j and of its four neighbours, `above` being the cell above j in
    // the column (0 at the top): R at the level above plus R at this level. Index NoDirs is j.
    void increments(int j, int above, double* dP) const {
        for (int d = 0; d < NoDirs; ++d) dP[d] = R(above > 0 ? nb(d)[above] : 0) + R(nb(d)[j]);
        dP[NoDirs] = R(above) + R(j);
    }
};

// True while every existing horizontal neighbour of j has its centre at j's height.
bool levelMatched(const Density& D, int j) {
    for (int d = 0; d < NoDirs; ++d) {
        const int n = D.nb(d)[j];
        if (n > 0 && std::fabs(D.g.Czcenter[n] - D.g.Czcenter[j]) > 1e-7) return false;
    }
    return true;
}

// Level-matched method: the cells of the column from the top down to the first whose neighbours
// lie at other heights. Also leaves the pressure terms of the face fluxes.
void levelMatchedColumn(const Density& D, FlowState& f, int top) {
    const Grid& g = D.g;
    double S = 0, H = 0, SX = 0, SY = 0, SE = 0, HE = 0, SN = 0, HN = 0;
    // fn(j, increments, Px, Py) over the matched cells.
    auto walk = [&](auto fn) {
        double Px = 0.0, Py = 0.0, dP[NoDirs + 1];
        for (int j = top, above = 0; j > 0 && levelMatched(D, j); above = j, j = g.Ccellb[j]) {
            D.increments(j, above, dP);
            Px += D.dx(j, dP);
            Py += D.dy(j, dP);
            fn(j, dP, Px, Py);
        }
    };
    double Erun = 0.0, Nrun = 0.0;
    walk([&](int j, const double* dP, double Px, double Py) {
        const double k = g.Ckdist[j];
        S += D.force(j, Px, Py);
        H += k;
        SX += k * Px;
        SY += k * Py;
        if (g.Ccelle[j] > 0) {
            Erun += dP[East] - dP[NoDirs];
            HE += k;
            SE += k * Erun;
        }
        if (g.Ccelln[j] > 0) {
            Nrun += dP[North] - dP[NoDirs];
            HN += k;
            SN += k * Nrun;
        }
    });
    if (H <= 0.0) return;
    double E = -SE / (HE + 1e-30), N = -SN / (HN + 1e-30);
    walk([&](int j, const double* dP, double Px, double Py) {
        D.e.Csource[j] -= D.mult * (D.force(j, Px, Py) - S * g.Ckdist[j] / H);
        f.CdensPresX[j] = Px - SX / H;
        f.CdensPresY[j] = Py - SY / H;
        if (g.Ccelle[j] > 0) {
            E += dP[East] - dP[NoDirs];
            f.FdensPres[g.Csurfe[j]] = E;
        }
        if (g.Ccelln[j] > 0) {
            N += dP[North] - dP[NoDirs];
            f.FdensPres[g.Csurfn[j]] = N;
        }
    });
}

// Depth-following method: the pressures of the neighbour columns compared at the same depth below
// each column's own surface.
struct DepthFollowing {
    const Density& D;
    int top;
    double zs;
    double zsN[NoDirs]{};  // surface height of each neighbour column
    double ds[NoDirs]{};   // zs - zsN

    DepthFollowing(const Density& d, int t) : D(d), top(t), zs(d.g.Czcenter[t] + d.g.Ckdist[t]) {
        const Grid& g = D.g;
        for (int d2 = 0; d2 < NoDirs; ++d2) {
            int n = D.nb(d2)[top];
            if (n <= 0) continue;
            while (g.Ccellt[n] > 0) n = g.Ccellt[n];
            zsN[d2] = g.Czcenter[n] + g.Ckdist[n];
            ds[d2] = zs - zsN[d2];
        }
    }

    // Relative density in neighbour column d at the depth of cell i, searching from cell `from`
    // of that column downwards. A column too shallow for the depth gives the density of its
    // deepest cell; a depth above the centre of its first cell that of that cell.
    double densityAtDepth(int d, int from, int i) const {
        const Grid& g = D.g;
        const double depth = g.Czcenter[i] - zs;
        int k = from, last = from;
        while (k > 0 && !(g.Czcenter[k] - zsN[d] < depth)) {
            last = k;
            k = g.Ccellb[k];
        }
        if (k <= 0) return D.rho(last);
        const int a = g.Ccellt[k];
        if (a <= 0) return D.rho(k);
        const double target = g.Czcenter[i] - ds[d];
        const double lam = (g.Czcenter[a] - target) / (g.Czcenter[a] + 1e-30 - g.Czcenter[k]);
        const double T = lam * cellTemperature(D.m, k) + (1.0 - lam) * cellTemperature(D.m, a);
        return waterDensity(T);
    }

    // fn(j, Px, Py) for every cell of the column, top down.
    template <class Fn>
    void walk(Fn fn) const {
        const Grid& g = D.g;
        double Pc = 0.0;                // sum of 2 R over the cells above
        double Pd[NoDirs] = {0, 0, 0, 0};  // the same in each neighbour column
        bool stopped[NoDirs] = {false, false, false, false};
        for (int j = top; j > 0; j = g.Ccellb[j]) {
            double P[NoDirs + 1];
            P[NoDirs] = Pc + D.R(j);
            for (int d = 0; d < NoDirs; ++d) {
                const int mj = D.nb(d)[j];
                double own = 0.0;
                if (mj > 0) {
                    own = std::fabs(g.Czcenter[mj] - g.Czcenter[j]) <= 1e-7
                              ? D.R(mj)
                              : g.Ckdist[j] * densityAtDepth(d, D.nb(d)[top], j);
                }
                P[d] = Pd[d] + own;
            }
            fn(j, D.dx(j, P), D.dy(j, P));
            // j becomes a cell above the next one.
            Pc += 2.0 * D.R(j);
            for (int d = 0; d < NoDirs; ++d) {
                const int mj = D.nb(d)[j];
                if (stopped[d] || mj <= 0) {
                    stopped[d] = true;
                    continue;
                }
                Pd[d] += std::fabs(g.Czcenter[mj] - g.Czcenter[j]) <= 1e-7
                             ? 2.0 * D.R(mj)
                             : 2.0 * g.Ckdist[j] * densityAtDepth(d, mj, j);
            }
        }
    }
};

void depthFollowingColumn(const Density& D, int top) {
    const Grid& g = D.g;
    const DepthFollowing col(D, top);
    double S = 0.0, H = 0.0;
    col.walk([&](int j, double Px, double Py) {
        S += D.force(j, Px, Py);
        H += g.Ckdist[j];
    });
    if (H <= 0.0) return;
    col.walk([&](int j, double Px, double Py) { D.e.Csource[j] -= D.mult * (D.force(j, Px, Py) - S * g.Ckdist[j] / H); });
}

// Column-mean method: the force of the differences of the columns' mean densities, spread over
// the column by cell height, against the local forces of the level increments.
void columnMeanColumn(const Density& D, int top, bool balance) {
    const Grid& g = D.g;
    double sumR[NoDirs + 1] = {0, 0, 0, 0, 0}, sumK[NoDirs + 1] = {0, 0, 0, 0, 0};
    int n[NoDirs];
    for (int d = 0; d < NoDirs; ++d) n[d] = D.nb(d)[top];
    int bottom = top;
    for (int j = top; j > 0; j = g.Ccellb[j]) {
        bottom = j;
        sumR[NoDirs] += D.R(j);
        sumK[NoDirs] += g.Ckdist[j];
        for (int d = 0; d < NoDirs; ++d) {
            if (n[d] <= 0) continue;
            sumR[d] += D.R(n[d]);
            sumK[d] += g.Ckdist[n[d]];
            n[d] = g.Ccellb[n[d]];
        }
    }
    const double Hc = sumK[NoDirs];
    if (Hc <= 0.0) return;
    double mean[NoDirs + 1];
    for (int d = 0; d < NoDirs; ++d) mean[d] = sumR[d] / (sumK[d] + 1e-30);
    mean[NoDirs] = sumR[NoDirs] / Hc;
    const double F = Hc * Hc * D.force(bottom, D.dx(bottom, mean), D.dy(bottom, mean)) / g.Ckdist[bottom];

    // fn(j, local force) over the column.
    auto walk = [&](auto fn) {
        double Px = 0.0, Py = 0.0, dP[NoDirs + 1];
        for (int j = top, above = 0; j > 0; above = j, j = g.Ccellb[j]) {
            D.increments(j, above, dP);
            Px += D.dx(j, dP);
            Py += D.dy(j, dP);
            fn(j, D.force(j, Px, Py));
        }
    };
    double factor = 1.0;
    if (balance) {
        double local = 0.0;
        walk([&](int, double Fj) { local += Fj; });
        const double L = -D.mult * local;
        factor = std::clamp(-F / (L + 1e-30), 0.1, 1.0);
    }
    walk([&](int j, double Fj) { D.e.Csource[j] -= D.mult * (factor * Fj - F * g.Ckdist[j] / Hc); });
}

// The damping of vertical motion in a stratified column, explicit as far as the source covers it.
void verticalTerm(const Density& D, const Model& m, int first, int last) {
    const Grid& g = D.g;
    EquationSystem& e = D.e;
    for (int c = first; c <= last; ++c) {
        const int t = g.Ccellt[c], b = g.Ccellb[c];
        double N = 0.0;
        if (t > 0 && b > 0) N = (D.rho(b) - D.rho(t)) / (g.Czcenter[t] - g.Czcenter[b]);
        else if (b > 0) N = (D.rho(b) - D.rho(c)) / (g.Ckdist[c] + g.Ckdist[b]);
        else if (t > 0) N = (D.rho(c) - D.rho(t)) / (g.Ckdist[c] + g.Ckdist[t]);
        const double G = std::max(0.0, m.par.TimeStep * 9810.0 * g.Cvolume[c] * N);
        const double w = m.flow.Cw[c];
        const double f = std::clamp(e.Csource[c] / (w * G + 1e-10), 0.0, 1.0);
        e.Csource[c] -= w * f * G;
        e.Cap[c] += (1.0 - f) * G;
    }
}

}  // namespace

// The caller passes the number of momentum equations it assembles; the equation itself comes from
// iEquation.
void DensityCurrentSource(Model& m, int) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    const int eq = m.eq.iEquation;
    const bool on = p.DensityFlowOn == 1 && p.DensityMultiplier > 0.0;
    if (!on || eq < 1 || eq > 3) return;
    const Density D{m, g, m.eq, eq == 2 ? g.FareaY : g.FareaX, p.DensityMultiplier};
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    if (eq == 3) {
        if (p.DensityMethod >= 1 && p.VerticalDensityOption > 0) verticalTerm(D, m, first, last);
        return;
    }
    for (int c = first; c <= last; ++c) {
        if (g.Ccellt[c] != 0) continue;
        if (p.DensitySwitch == 3) depthFollowingColumn(D, c);
        else if (p.DensityMethod == 2 || p.DensityMethod == 3) columnMeanColumn(D, c, p.DensityMethod == 3);
        else if (p.DensityMethod <= 1 && p.GridAlgorithm == 0) levelMatchedColumn(D, m.flow, c);
    }
}

}  // namespace vemto
