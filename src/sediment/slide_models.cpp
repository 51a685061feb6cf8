/*
 * Computes a slide ratio R for each cell of one block, then from it a slide state St and a slide
 * level per bed cell. Each model builds a SlideBlock of references into m and fills R in one of
 * three ways: models 0 to 2 add driving stress down each column, model 1 then solves R as an
 * equation system, and model 3 uses side-column pressure integrals. Models 0 and 3 count state
 * changes in countStates, while models 1 and 2 move the level to where R crosses 1. R, St and the
 * level persist in m.bed, and several steps relax them from their previous values.
 */
#include "sediment/slide_models.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "grid/blocks.h"
#include "model/model.h"
#include "sediment/groundwater.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

constexpr double kSlideDensity = 2000.0;

// The cells and their slide fields that one model call works on.
struct SlideBlock {
    // All members refer into the Model, so writes through R, St and L change m.bed directly.
    Model& m;
    const Grid& g;
    int first, last;
    const Array1<double>& P;
    const Array1<double>& Z;
    const Array1<double>& K;
    Array1<double>& R;
    Array1<int>& St;
    Array1<double>& L;

    SlideBlock(Model& model, int k)
        : m(model),
          g(model.grid),
          first(block(model.grid, k).BlockFirstCell),
          last(block(model.grid, k).BlockLastCell),
          P(model.flow.Cpres),
          Z(model.grid.Czcenter),
          K(model.grid.Ckdist),
          R(model.bed.CslideRatio),
          St(model.bed.CslideState),
          L(model.bed.BslideLevel) {}

    // A cell heads a column when nothing lies above it, or when the cell above lies before the
    // block's first cell.
    bool columnTop(int x) const { return g.Ccellt[x] == 0 || g.Ccellt[x] < first; }
    // The 1e-20 keeps ratios finite when cohesion and the friction term are both zero.
    double strength(int x) const { return m.par.SlideCohesion + 1e-20 + P[x] * m.par.SlideFriction; }
    double areaZ(int x) const { return g.FareaZ[g.Csurfb[x]]; }
    double& level(int x) const { return L[g.Cbedcell[x]]; }
    // This term uses the previous step's u, so it can be negative and lower the ratio.
    double inertia(int x) const { return kSlideDensity * m.flow.CuOld[x] * K[x] / m.par.TimeStep; }

    // Calls f(x) for every cell of every column of the block, each column from its top down.
    template <class F>
    void eachColumnDown(F&& f) const {
        for (int top = first; top <= last; ++top) {
            if (!columnTop(top)) continue;
            for (int x = top; x > 0; x = g.Ccellb[x]) {
                f(top, x);
                if (g.Ccellb[x] == 0) break;
            }
        }
    }
    // The bed cells of the first and the last cell of the block.
    int firstBed() const { return g.Cbedcell[first]; }
    int lastBed() const { return g.Cbedcell[last]; }
};

// The driving shear of cell x added to the column sum S (models 0, 1 and 2). A side neighbour
// with a negative number counts as missing.
void addDrivingStress(const SlideBlock& s, int x, bool wideVertical, double& S) {
    const Grid& g = s.g;
    const auto& P = s.P;
    const auto& Z = s.Z;
    // The weight is halved at a cell with nothing above it.
    double W = 4.0 * s.K[x] * g.Cjdist[x];
    if (g.Ccellt[x] == 0) W *= 0.5;
    const int b = g.Ccellb[x], t = g.Ccellt[x];
    double dP = 0.0, dZ = 1e-20;
    // dP/dZ is the vertical pressure gradient, centred when cells exist both above and below, and
    // one-sided otherwise. With neither, dP = 0 and dZ = 1e-20.
    if (b > 0 && t >= s.first && t > 0) {
        dP = P[t] - P[b];
        dZ = Z[t] - Z[b];
        // Model 2 blends two thirds of the near difference with one third of a wider one, once
        // downward and again upward when the further cells exist.
        if (wideVertical) {
            const int bb = g.Ccellb[b];
            if (bb > 0) {
                dP = 0.67 * dP + 0.33 * (P[t] - P[bb]);
                dZ = 0.67 * dZ + 0.33 * (Z[t] - Z[bb]);
            }
            const int tt = g.Ccellt[t];
            if (tt > 0) {
                dP = 0.67 * dP + 0.33 * (P[tt] - P[b]);
                dZ = 0.67 * dZ + 0.33 * (Z[tt] - Z[b]);
            }
        }
    } else if (b > 0) {
        dP = P[x] - P[b];
        dZ = Z[x] - Z[b];
    } else if (t >= s.first && t > 0) {
        dP = P[t] - P[x];
        dZ = Z[t] - Z[x];
    }
    const int w = g.Ccellw[x], e = g.Ccelle[x];
    int a = 0, c = 0;
    double D = 0.0;
    const auto plan = [&](int p, int q) { return std::hypot(g.Cxcenter[q] - g.Cxcenter[p], g.Cycenter[q] - g.Cycenter[p]); };
    // Both sides present gives west to east with half their plan distance, and one side present
    // gives the cell to that side with the full distance. Only 0 counts as absent here: a negative
    // index on either side, or no positive side at all, returns without adding.
    if (w > 0 && e > 0) {
        a = w;
        c = e;
        D = 0.5 * plan(w, e);
    } else if (w > 0 && e == 0) {
        a = w;
        c = x;
        D = plan(w, x);
    } else if (e > 0 && w == 0) {
        a = x;
        c = e;
        D = plan(x, e);
    } else {
        return;
    }
    const double dPh = P[c] - P[a];
    const double L3 = std::sqrt(std::pow(g.Cxcenter[c] - g.Cxcenter[a], 2) + std::pow(g.Cycenter[c] - g.Cycenter[a], 2) +
                                std::pow(Z[c] - Z[a], 2));
    // alpha is the inclination of the line from a to c, and beta its complement.
    const double alpha = std::asin((Z[c] - Z[a]) / L3);
    const double beta = 1.570796326 - alpha;
    // u combines the horizontal pressure difference along a–c with the vertical gradient into tan
    // θ. The added shear is then W·D·tan θ·dP/dZ.
    const double u = (dPh * dZ / (L3 * (dP + 1e-20)) - std::cos(beta)) / std::sin(beta);
    const double theta = std::atan(u);
    S += W * std::sin(theta) * D * (dP + 1e-20) / (dZ * std::cos(theta));
}

// Relaxation toward the side neighbours' ratios (models 0 and 2).
void smoothWithSides(const SlideBlock& s, int x) {
    const int w = s.g.Ccellw[x], e = s.g.Ccelle[x];
    auto& R = s.R;
    // The weights sum to 1, with each present side neighbour taking 1/8. The neighbours' R may
    // already have been updated in this sweep.
    if (w > 0 && e > 0) R[x] = 0.75 * R[x] + 0.125 * (R[w] + R[e]);
    else if (w > 0) R[x] = 0.875 * R[x] + 0.125 * R[w];
    else if (e > 0) R[x] = 0.875 * R[x] + 0.125 * R[e];
}

// The ratio of models 0, 1 and 2 from the driving-force walk.
void drivingRatio(const SlideBlock& s, int model) {
    auto& R = s.R;
    EquationSystem& eq = s.m.eq;
    double S = 0.0;
    s.eachColumnDown([&](int top, int x) {
        // S is reset at each column's top, so a deeper cell carries the stress of every cell above
        // it.
        if (x == top) S = 0.0;
        addDrivingStress(s, x, model == 2, S);
        const double drive = std::fabs(S) / s.areaZ(x) / s.strength(x);
        if (model == 0) {
            // Model 0 moves R 10 percent per call toward (inertia + |S|/area)/strength.
            R[x] = 0.9 * R[x] + 0.1 * (s.inertia(x) + std::fabs(S) / s.areaZ(x)) / s.strength(x);
            smoothWithSides(s, x);
        } else if (model == 2) {
            // Model 2 moves R 5 percent per call toward the driving ratio.
            R[x] = 0.95 * R[x] + 0.05 * drive;
            smoothWithSides(s, x);
        } else {
            // Model 1 writes no R here: it sets up an equation whose source is positive where the
            // driving ratio exceeds 1, for the solver call in SlideModel1.
            eq.Cap[x] = eq.Cae[x] + eq.Caw[x] + eq.Can[x] + eq.Cas[x] + eq.Cat[x] + eq.Cab[x];
            eq.Csource[x] = (eq.Cap[x] + 1e-20) * (drive - 1.0);
        }
    });
}

// The ratio of model 3 from the pressure integrals of the side columns.
void integralRatio(const SlideBlock& s) {
    const Grid& g = s.g;
    s.eachColumnDown([&](int top, int x) {
        const int w = g.Ccellw[top], e = g.Ccelle[top];
        const double z = s.Z[x];
        double F = 0.0;
        // With one side only, the difference to the cell's own column is doubled to match the
        // two-sided span. With no side, F stays 0 and only inertia counts.
        if (w > 0 && e > 0) F = ColumnIntegralAbove(s.m, w, z) - ColumnIntegralAbove(s.m, e, z);
        else if (w > 0 && e == 0) F = 2.0 * (ColumnIntegralAbove(s.m, w, z) - ColumnIntegralAbove(s.m, top, z));
        else if (e > 0 && w == 0) F = 2.0 * (ColumnIntegralAbove(s.m, top, z) - ColumnIntegralAbove(s.m, e, z));
        // Unlike models 0 and 2, R is replaced outright here, with no relaxation.
        s.R[x] = (s.inertia(x) + std::fabs(F) * g.Cjdist[x] / s.areaZ(x)) / s.strength(x);
    });
}

// Models 1 and 2: the ratio never decreases upward in a column.
void ratioNonDecreasingUp(const SlideBlock& s) {
    const Grid& g = s.g;
    for (int c = s.first; c <= s.last; ++c) {
        // The walk starts only at bottom cells that have a cell above, then carries the maximum
        // upward, so R never falls from bed to surface.
        if (g.Ccellb[c] != 0 || g.Ccellt[c] <= 0) continue;
        for (int t = g.Ccellt[c]; t > 0; t = g.Ccellt[t]) s.R[t] = std::max(s.R[t], s.R[g.Ccellb[t]]);
    }
    // The entry at index 0, the absent-cell index, is kept at zero.
    s.R[0] = 0.0;
}

// No level stands above both neighbours, and none lies more than a bed-cell height below both.
void smoothLevels(const SlideBlock& s) {
    auto& L = s.L;
    const int a = s.firstBed(), b = s.lastBed();
    // The first pass cuts each peak down to its higher neighbour, and the second raises each pit
    // to within 2·K below its lower neighbour. Both passes work in place, so for example 1, 5, 2
    // becomes 1, 2, 2.
    for (int j = a + 1; j < b; ++j) L[j] = std::min(L[j], std::max(L[j - 1], L[j + 1]));
    for (int j = a + 1; j < b; ++j) L[j] = std::max(L[j], std::min(L[j - 1], L[j + 1]) - 2.0 * s.K[s.g.Bcellb[j]]);
}

// The states of models 0 and 3 from the ratio.
void countStates(const SlideBlock& s, int model) {
    const Grid& g = s.g;
    auto& St = s.St;
    St[0] = 0;
    s.eachColumnDown([&](int, int x) {
        // Cells with nothing below always get state 0.
        if (g.Ccellb[x] == 0) {
            St[x] = 0;
            return;
        }
        // R above 1.1 raises the state by 1, or in model 3 by R's integer part, but only at a
        // column top or where cell x+1 lies above the level. R below 0.9 lowers the state by 1,
        // and the band between leaves it unchanged.
        if (s.R[x] > 1.1 && (g.Ccellt[x] == 0 || s.Z[x + 1] > s.level(x)))
            St[x] += model == 3 ? static_cast<int>(s.R[x]) : 1;
        else if (s.R[x] < 0.9)
            St[x] -= 1;
    });
    for (int b = s.firstBed(); b <= s.lastBed(); ++b)
        for (int x = g.Bcellb[b]; x >= s.first && x > 0; x = g.Ccellt[x]) {
            const int below = g.Ccellb[x];
            if (below > 0 && St[x] <= 1 && St[below] > 1) St[x] = 2;
        }
    St[0] = 0;
    // For a cell not moving, the level relaxes toward its upper face when it heads a column, or
    // toward the midpoint with the cell above when that cell's state exceeds this threshold.
    const int moving = model == 3 ? 0 : 1;
    for (int c = s.first; c <= s.last; ++c) {
        if (St[c] > 1) continue;
        const int t = g.Ccellt[c];
        if (t == 0) s.level(c) = 0.9 * s.level(c) + 0.1 * (s.Z[c] + s.K[c]);
        else if (St[t] > moving) s.level(c) = 0.9 * s.level(c) + 0.05 * (s.Z[c] + s.Z[t]);
    }
    smoothLevels(s);
    // States move one step toward the level: cells above it rise to 2 at most, and cells below it
    // fall toward 0.
    for (int c = s.first; c <= s.last; ++c) {
        if (s.Z[c] > s.level(c) && St[c] <= 1) St[c] += 1;
        else if (s.Z[c] < s.level(c) && St[c] > 0) St[c] -= 1;
    }
}

// The states of models 1 and 2: the level moves to where the ratio crosses 1.
void levelStates(const SlideBlock& s) {
    const Grid& g = s.g;
    auto& R = s.R;
    for (int c = s.first; c <= s.last; ++c) {
        // Only cells with R below 1 move the level. For example, R of 0.5 and 1.5 at Z of 0 and 2
        // give q = 0.5, and the level relaxes toward 1.
        if (R[c] >= 1.0) continue;
        const int t = g.Ccellt[c];
        if (t == 0) {
            s.level(c) = 0.9 * s.level(c) + 0.1 * (s.Z[c] + s.K[c]);
        } else if (R[t] > 1.0) {
            const double q = (1.0 - R[c]) / (R[t] - R[c]);
            s.level(c) = 0.9 * s.level(c) + 0.1 * ((1.0 - q) * s.Z[c] + q * s.Z[t]);
        }
    }
    smoothLevels(s);
    // Each state is rebuilt from scratch: 2 at or below the level's height and 0 above it.
    for (int c = s.first; c <= s.last; ++c) s.St[c] = s.level(c) <= s.Z[c] ? 2 : 0;
}

// Models 1 and 2 after their ratio: non-decreasing upward, then the states from the level.
void ratioStates(const SlideBlock& s) {
    ratioNonDecreasingUp(s);
    s.St[0] = 0;
    levelStates(s);
    s.St[0] = 0;
}

}  // namespace

void SlideModel0(Model& m, int k) {
    SlideBlock s(m, k);
    drivingRatio(s, 0);
    countStates(s, 0);
}

void SlideModel1(Model& m, int k) {
    SlideBlock s(m, k);
    const BlockRecord& r = block(m.grid, k);
    // The coefficients are computed first, because drivingRatio with model 1 sums them into Cap.
    ComputeCoefficients(m, r.BlockFirstSurface, r.BlockLastSurface);
    drivingRatio(s, 1);
    // The solver runs with eq.Cf set to the slide ratio, and Cf is set back to its earlier value
    // afterwards.
    const CellField kept = m.eq.Cf;
    m.eq.Cf = m.bed.CslideRatio;
    solver(m);
    m.eq.Cf = kept;
    ratioStates(s);
}

void SlideModel2(Model& m, int k) {
    SlideBlock s(m, k);
    const Grid& g = m.grid;
    drivingRatio(s, 2);
    s.R[0] = 0.0;
    // A cell whose R exceeds both side neighbours' is capped at 0.525 times their sum, which is
    // 1.05 times their mean.
    for (int b = s.firstBed(); b <= s.lastBed(); ++b)
        for (int x = g.Bcellb[b]; x > 0; x = g.Ccellt[x]) {
            const int w = g.Ccellw[x], e = g.Ccelle[x];
            if (w > 0 && e > 0 && s.R[x] > s.R[w] && s.R[x] > s.R[e]) s.R[x] = std::min(s.R[x], 0.525 * (s.R[w] + s.R[e]));
        }
    ratioStates(s);
}

void SlideModel3(Model& m, int k) {
    SlideBlock s(m, k);
    integralRatio(s);
    countStates(s, 3);
}

}  // namespace vemto
