/*
 * Computes each cell's horizontal eddy viscosity Cgamma and vertical eddy viscosity CvertGamma.
 * ComputeEddyViscosity splits the range into partitions that hold whole water columns and runs
 * EddyViscosityPart on each, in parallel when there is more than one part. It then runs
 * EddyViscosityOnce over the whole range for the steps that reach across blocks and columns.
 * Within a part, a registered hook pair supplies both values; otherwise a base value by
 * TurbulenceModel is followed, in this order, by the equation-6 scaling, stratification damping,
 * the slide-run value, the vertical value, the added viscosity and two multipliers. Columns are
 * walked through the Ccellb and Ccellt links, and a link of 0 or less ends the walk.
 */
#include "flow/terms/eddy_viscosity.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/cell_areas.h"
#include "flow/terms/coefficients.h"
#include "grid/blocks.h"
#include "runcontrol/thread_count.h"
#include "solvers/partitions.h"
#include "hooks/eddy_hook.h"
#include "model/model.h"

namespace vemto {

namespace {

// Horizontal speed only; Cw is ignored. For example, Cu 3 and Cv 4 give 5.
double speed(const FlowState& f, int c) { return std::sqrt(f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c]); }

// Follows the links down until a cell has no cell below, and returns that bottom cell.
int bottomOf(const Grid& g, int c) {
    while (g.Ccellb[c] > 0) c = g.Ccellb[c];
    return c;
}

// Sum of Ckdist over the column from cell c upward (c itself included).
double kdistUp(const Grid& g, int c) {
    // Elsewhere in this file a cell spans 2*Ckdist, so this sum is half the height of the cells it
    // covers.
    double h = 0.0;
    for (; c > 0; c = g.Ccellt[c]) h += g.Ckdist[c];
    return h;
}

// Sum of Ckdist from cell c down to the bottom cell (c included).
double kdistDown(const Grid& g, int c) {
    double h = 0.0;
    for (; c > 0; c = g.Ccellb[c]) h += g.Ckdist[c];
    return h;
}

// Both function pointers must be set for hook mode; if either is missing, the built-in models run
// even when the option is set.
bool hasHook(const Model& m) {
    const EddyHooks& h = eddyHooks();
    return m.par.EddyHookOption >= 1 && h.computeGamma && h.computeVertGamma;
}

// Hook mode: both values of every cell from the turbulence library.
void hookValues(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const EddyHooks& h = eddyHooks();
    // Concentration of the first fraction when the array exists, else 0.
    const bool conc = m.sed.Cconc.allocated();
    auto concOf = [&](int c) { return conc ? m.sed.Cconc(0, c) : 0.0; };
    for (int P = first; P <= last; ++P) {
        const int bottom = bottomOf(g, P);
        const int col = g.Cbedcell[P];
        // Bed arrays that are not allocated pass 0 to the hook.
        const int bi = g.Bi.allocated() ? g.Bi[col] : 0, bj = g.Bj.allocated() ? g.Bj[col] : 0;
        const double rough = m.bed.Broughness.allocated() ? m.bed.Broughness[col] : 0.0;
        const double bedForm = m.bed.BbedFormHeight.allocated() ? m.bed.BbedFormHeight[col] : 0.0;
        // Vertical differences from the cells above and below; a top cell uses itself in place of
        // the cell above, which belongs to the next column.
        auto vertical = [&](auto value) {
            // P+1 and P-1 are read as the cells above and below, so this relies on a column's
            // cells being numbered consecutively. For example, 1, 3 and 7 at P-1, P and P+1 give
            // 0.5*(7-1)=3.
            const bool below = g.Ccellb[P] > 0, above = g.Ccellt[P] > 0;
            if (below && above) return 0.5 * (value(P + 1) - value(P - 1));
            if (above) return value(P + 1) - value(P);
            if (below) return value(P) - value(P - 1);
            return 0.0;
        };
        const double dConc = vertical(concOf);
        const double dSpeed = vertical([&](int c) { return speed(f, c); });
        // Column sums from the bottom: the mean speed is sumSpeed/n, and each cell adds its full
        // height 2*Ckdist to depth.
        double sumSpeed = 0.0, depth = 0.0;
        int n = 0;
        for (int c = bottom; c > 0; c = g.Ccellt[c]) {
            sumSpeed += speed(f, c);
            depth += 2.0 * g.Ckdist[c];
            ++n;
        }
        // top is the height of P's upper face above the bed, and centre is the height of P's
        // centre. For example, a bottom cell with Ckdist 0.5 under P with Ckdist 1 gives top 3 and
        // centre 2.
        const double top = 2.0 * kdistDown(g, P);
        const double centre = top - g.Ckdist[P];
        auto call = [&](EddyGammaHook fn) {
            return fn(m.par.EddyHookOption, m.eq.iEquation, P, bi, bj, P - bottom + 2, f.Ckinen[P], f.Cepsilon[P],
                      concOf(P), f.Cu[P], f.Cv[P], f.Cw[P], g.Ckdist[P], rough, bedForm, dConc, dSpeed,
                      sumSpeed / n, depth, centre, m.par.DensityMultiplier, 300.0 * f.Ckinen[bottom], top,
                      g.Cxcenter[P], g.Cycenter[P]);
        };
        // Both hooks receive identical arguments; only the target array differs.
        m.flow.Cgamma[P] = call(h.computeGamma);
        m.flow.CvertGamma[P] = call(h.computeVertGamma);
    }
}

// The 1e-20 keeps e=0 finite. The cap MaxGamma applies to the whole sum, floor included. For
// example, coef 90, k 0.01, e 0.001 and a zero floor give 9 before the cap.
double kEpsilon(const Parameters& p, double coef, double k, double e) {
    return std::min(p.MaxGamma, p.MinGamma + p.ArtEddyVisc + coef * k * k / (e + 1e-20));
}

// The base value of Cgamma by the turbulence model.
void baseValue(Model& m, int first, int last, int wholeFirst, int wholeLast) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    // The branches are tested in order and the first match wins. So models 1, 4, 6, 15 and 16
    // ignore OptionF235, while model 17 and models 5/7 without wind take the blend when OptionF235
    // is 24.
    const int model = p.TurbulenceModel;
    const bool wind = p.WindSpeed > 1e-10;
    const double floor = p.MinGamma + p.ArtEddyVisc;
    if (model == 5 && wind) {
        // Takes the Ckdist of the first top cell in the whole range, not in this partition, so
        // every partition sets the same uniform value. kd stays 0 if no top cell exists.
        double kd = 0.0;
        for (int c = wholeFirst; c <= wholeLast; ++c)
            if (g.Ccellt[c] == 0) {
                kd = g.Ckdist[c];
                break;
            }
        const double value = p.ArtEddyVisc + p.MinGamma + windShearVelocity(m) * 219.07999999999998 * kd;
        for (int c = first; c <= last; ++c) f.Cgamma[c] = value;
    } else if (model == 7 && wind) {
        const double ustar = windShearVelocity(m);
        // Each top cell in the partition sets its whole column; column alignment keeps these cells
        // inside the partition.
        for (int c = first; c <= last; ++c) {
            if (g.Ccellt[c] != 0) continue;
            const double value = p.ArtEddyVisc + p.MinGamma + ustar * 220.0 * kdistDown(g, c);
            for (int d = c; d > 0; d = g.Ccellb[d]) f.Cgamma[d] = value;
        }
    } else if (model == 1) {
        for (int c = first; c <= last; ++c) f.Cgamma[c] = kEpsilon(p, 84.5, f.Ckinen[c], f.Cepsilon[c]);
    } else if (model == 4 || model == 6) {
        for (int c = first; c <= last; ++c) f.Cgamma[c] = floor;
    } else if (model == 15 || model == 16) {
        // The raw ratio, with no floor and no cap.
        for (int c = first; c <= last; ++c) f.Cgamma[c] = f.Ckinen[c] / (f.Cepsilon[c] + 1e-20);
    } else if (p.OptionF235 == 24) {
        // Averages with the value left in Cgamma from the previous call, so the result depends on
        // that call.
        for (int c = first; c <= last; ++c)
            f.Cgamma[c] = 0.5 * (f.Cgamma[c] + kEpsilon(p, 90.0, f.Ckinen[c], f.Cepsilon[c]));
    } else if (model == 17) {
        EddyViscosityStrainCmu(m, first, last);
    } else if (model == 5 || model == 7) {
        for (int c = first; c <= last; ++c) f.Cgamma[c] = floor;
    } else {
        for (int c = first; c <= last; ++c) f.Cgamma[c] = kEpsilon(p, 90.0, f.Ckinen[c], f.Cepsilon[c]);
    }
}

// Damping by the Richardson number of a temperature-stratified column.
void stratification(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    // Equations up to 3 take the coefficients at indices 1 and 2; the others take those at 3 and
    // 4.
    const bool momentum = m.eq.iEquation <= 3;
    const double e = momentum ? p.DampingCoeffs[1] : p.DampingCoeffs[3];
    const double cM = (momentum ? p.DampingCoeffs[2] : p.DampingCoeffs[4]) * p.DensityMultiplier;
    auto rho = [&](int c) { return waterDensity(cellTemperature(m, c)); };
    // 9.81 * drho / ds^2, 0 without a stable density difference; unbounded without shear.
    auto stability = [](double drho, double ds) {
        // The negated test also returns 0 for a NaN difference, so only denser water below damps.
        if (!(drho > 0.0)) return 0.0;
        if (ds == 0.0) return HUGE_VAL;
        return 9.81 * drho / (ds * ds);
    };
    for (int P = first; P <= last; ++P) {
        const int B = g.Ccellb[P], T = g.Ccellt[P];
        // Ri is a thickness times the stability. Interior cells use the neighbours above and
        // below; a cell with only one neighbour compares itself with it. The 1e-8 keeps the shear
        // from being exactly zero in most cases.
        double Ri = 0.0;
        if (B > 0 && T > 0)
            Ri = (2.0 * g.Ckdist[P] + g.Ckdist[T] + g.Ckdist[B]) *
                 stability(rho(B) - rho(T), (speed(f, T) - speed(f, B)) / 2.0 + 1e-8);
        else if (T > 0)
            Ri = (g.Ckdist[P] + g.Ckdist[T]) * stability(rho(P) - rho(T), speed(f, T) + 1e-8 - speed(f, P));
        else if (B > 0)
            Ri = (g.Ckdist[P] + g.Ckdist[B]) * stability(rho(B) - rho(P), speed(f, P) + 1e-8 - speed(f, B));
        const double term = cM > 0.0 && Ri > 0.0 ? cM * Ri : 0.0;
        // The factor is (1+cM*Ri)^(e*(1-DampingExponent)). For example, cM*Ri 3, e -0.5 and
        // exponent 0 give 0.5. With a negative power and an infinite Ri the factor is 0, and the
        // floor below applies.
        const double factor = std::pow(std::pow(1.0 + term, e), 1.0 - p.DampingExponent);
        f.Cgamma[P] = std::max(factor * f.Cgamma[P], p.MinGamma + p.ArtEddyVisc);
    }
}

// The block whose cells get the slide viscosity during a slide run, 0 for none.
int slideBlock(const Model& m) {
    const Grid& g = m.grid;
    // Blocks is indexed directly by the block number, so this reads the last block. A slide run
    // with that block special takes precedence over SlideSwitch.
    if (m.run.SlideRunFlag.load() == 1 && g.NoBlocks > 0 &&
        g.Blocks[static_cast<std::size_t>(g.NoBlocks)].BlockSpecial > 0)
        return g.NoBlocks;
    if (m.par.SlideSwitch == 1) return 1;
    return 0;
}

// The slide viscosity |SlideParam| for the cells of the slide block within first..last.
void slideRunViscosity(Model& m, int first, int last) {
    const int b = slideBlock(m);
    if (b == 0) return;
    const BlockRecord& r = block(m.grid, b);
    const double value = std::fabs(m.par.SlideParam);
    // Clipping to both the partition and the block means the partitions and EddyViscosityOnce's
    // two outer ranges write disjoint cells.
    for (int c = std::max(first, r.BlockFirstCell); c <= std::min(last, r.BlockLastCell); ++c) m.flow.Cgamma[c] = value;
}

// Models 8 to 13: the vertical value of each water column whose bottom cell lies in
// first..last.
void nearBedVertical(Model& m, int first, int last) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const int model = m.par.TurbulenceModel;
    for (int b = first; b <= last; ++b) {
        // Only bottom cells start a column; the whole column above is handled from there, with ub
        // taken from the bottom cell's Ckinen.
        if (g.Ccellb[b] != 0) continue;
        const double ub = std::sqrt(0.3 * f.Ckinen[b]);
        double h = 0.0, speeds = 0.0;
        int n = 0, top = b;
        for (int c = b; c > 0; c = g.Ccellt[c]) {
            h += g.Ckdist[c];
            speeds += speed(f, c);
            ++n;
            top = c;
        }
        const double G220 = 220.0 * ub * h;
        // y is the height of the cell's centre above the bed. For example, cells with Ckdist 0.5
        // and 1 give y 0.5 and 2.
        double below = 0.0;  // height of the cell's lower face above the bed
        auto eachCell = [&](auto rule) {
            below = 0.0;
            for (int c = b; c > 0; c = g.Ccellt[c]) {
                const double y = below + g.Ckdist[c];
                f.CvertGamma[c] = rule(c, f.Cgamma[c], y);
                below += 2.0 * g.Ckdist[c];
            }
        };
        auto copyG = [](int, double G, double) { return G; };
        // A ratio below lo sets every cell to G220+0.001; a ratio below hi takes the geometric
        // mean of the cell's Cgamma and G220. Otherwise the value is copied. Both changes need a
        // nonzero ub.
        auto ratioRule = [&](double r, double lo, double hi) {
            if (ub > 1e-10 && r < lo)
                eachCell([&](int, double, double) { return G220 + 0.001; });
            else if (ub > 1e-10 && r < hi)
                eachCell([&](int, double G, double) { return std::sqrt(G * G220) + 0.001; });
            else
                eachCell(copyG);
        };
        // The 1e-15 keeps a zero bottom area from dividing by zero.
        const double bottomSide = std::sqrt(g.Farea[g.Csurfb[b]]) + 1e-15;
        switch (model) {
            case 8:
            case 9: {
                const double Re = 2e6 * h * (speeds / n);
                // The negated test also sends a NaN Re to the copy.
                if (!(Re < 3000.0)) {
                    eachCell(copyG);
                } else if (model == 8) {
                    eachCell([&](int, double G, double y) {
                        const double yp = 1e6 * ub * y;
                        return std::max(0.0, 1.0 - std::exp(-2e-4 * yp - 6.5e-4 * yp * yp)) * G + 0.001;
                    });
                } else {
                    eachCell([&](int c, double G, double y) {
                        const double fw = 1.0 - std::exp(-0.03846 * 1e6 * ub * y);
                        // A zero Cepsilon makes Rt infinite or NaN, which the test on the next
                        // line catches.
                        const double Rt = 1e6 * f.Ckinen[c] * f.Ckinen[c] / f.Cepsilon[c];
                        // Without a positive turbulence Reynolds number the low-Reynolds term has no
                        // meaning and is left out.
                        const double low = Rt > 0.0 && std::isfinite(Rt) ? 4.1 * std::pow(Rt, -0.75) : 0.0;
                        return std::max(0.0, fw * fw * (1.0 + low)) * G + 0.001;
                    });
                }
                break;
            }
            case 10:
                if (h / bottomSide < 0.1 && ub > 1e-10)
                    eachCell([&](int, double G, double) { return std::sqrt(G * G220) + 0.001; });
                else
                    eachCell(copyG);
                break;
            case 11: ratioRule(h / bottomSide, 0.05, 0.1); break;
            case 12:
            case 13: {
                // A column is open when its top cell lacks any horizontal neighbour. Model 13
                // changes only open columns, and model 12 changes all columns.
                const bool open = g.Ccelle[top] == 0 || g.Ccellw[top] == 0 || g.Ccelln[top] == 0 || g.Ccells[top] == 0;
                if (model == 13 && !open)
                    eachCell(copyG);
                else
                    ratioRule(h / std::sqrt(g.Barea[g.Cbedcell[b]] + 1e-15), 0.1, 0.2);
                break;
            }
            default: break;
        }
    }
}

// Bed-form, Froude and rheology terms of each water column of the current cell range.
void columnTerms(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    const int eq = m.eq.iEquation;
    // Runs over CellRangeFirst..CellRangeLast, not the range passed to ComputeEddyViscosity. It
    // returns early when none of the three terms applies.
    const bool columns = m.bed.BbedFormHeight.allocated() && g.Bdepth.allocated();
    const bool froude = f.Bfroude.allocated();
    const bool bedForm = p.ParamF290a > 1e-10 && eq < 4 && columns;
    const int slideOpt = p.SlideViscosityOption;
    const bool slide = ((slideOpt == 1 && eq < 4) || slideOpt == 2) && froude && columns;
    const int mode = p.BedSmoothMode;
    const bool rheology = mode == 2 || mode == 4 || mode == 7 || (mode == 8 && froude);
    if (!bedForm && !slide && !rheology) return;
    for (int b = g.CellRangeFirst; b <= g.CellRangeLast; ++b) {
        if (g.Ccellb[b] != 0) continue;
        const int col = g.Cbedcell[b];
        const double hbf = columns ? m.bed.BbedFormHeight[col] : 0.0;
        const double d = columns ? g.Bdepth[col] : 0.0;
        const double Fr = froude ? f.Bfroude[col] : 0.0;
        if (bedForm) {
            // The factor is at least 1, so bed forms only raise CvertGamma. For example,
            // ParamF290a 2, hbf 0.5 and d 0.5 give 2.
            const double factor = std::max(1.0, p.ParamF290a * hbf / (1e-20 + d));
            for (int c = b; c > 0; c = g.Ccellt[c]) f.CvertGamma[c] *= factor;
        }
        // Needs a positive depth, which also guards the division. Option 2 adds the term to Cgamma
        // as well.
        if (slide && d > 0.0) {
            const double a =
                1000.0 * hbf * Fr * std::sqrt(9.81 * d) / (28.8 * g.Ckdist[b] * d) * p.SlideViscosityParam;
            for (int c = b; c > 0; c = g.Ccellt[c]) {
                f.CvertGamma[c] += a;
                if (slideOpt == 2) f.Cgamma[c] += a;
            }
        }
        const double coef = p.SlideRheologyCoef;
        if (mode == 2 || mode == 4) {
            // Modes 2 and 4 change only the bottom cell, and mode 4 changes its vertical value
            // too.
            const double add = speed(f, b) * coef / std::sqrt(g.Farea[g.Csurfb[b]]);
            f.Cgamma[b] += add;
            if (mode == 4) f.CvertGamma[b] += add;
        } else if (mode == 7 || (mode == 8 && froude)) {
            // Fr is clamped to 0.2..1 and mapped to 0..1. For example, Fr 0.6 gives
            // sqrt(0.5)=0.707, and Fr at or below 0.2 turns the term off.
            const double fr = mode == 8 ? std::sqrt((std::min(1.0, std::max(0.2, Fr)) - 0.2) / 0.8) : 1.0;
            for (int c = b; c > 0; c = g.Ccellt[c]) {
                const double add = speed(f, c) * coef * 2000.0 * g.Ckdist[c] * fr;
                f.Cgamma[c] += add;
                f.CvertGamma[c] += add;
            }
        }
    }
}

// The viscosity of the slide blocks.
void slideBlockViscosity(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    const BedState& bed = m.bed;
    for (int k = 1; k <= g.NoBlocks; ++k) {
        const BlockRecord& r = block(g, k);
        if (r.BlockSpecial != 1) continue;
        // This large default stays when SlideParam is not positive and SlideIndexList[0] is not
        // positive.
        double S = 10000000.0;
        if (p.SlideParam > 0.0) {
            S = p.SlideParam;
        } else if (bed.SlideIndexList[0] > 0) {
            const bool groundwater = bed.Bgroundwater.allocated() && bed.BslideLevel.allocated();
            double sumC1 = 0.0, sumU = 0.0, L = 0.0, R = 0.0;
            int n = 0;
            // Only columns with at least two cells count. Sums are taken of the second cell's
            // half-height and |Cu|, and of the area-weighted terms L and R from the heights above
            // the second cell.
            for (int col = r.BlockFirstBedCell; col <= r.BlockLastBedCell; ++col) {
                const int bottom = g.Bcellb[col];
                const int second = bottom > 0 ? g.Ccellt[bottom] : 0;
                if (second <= 0) continue;
                sumC1 += g.Ckdist[second];
                sumU += std::fabs(f.Cu[second]);
                const double c3 = kdistUp(g, second);
                // Without the groundwater computation there is no groundwater level: V = 0.
                const double V = groundwater ? std::max(0.0, bed.BslideLevel[col] - bed.Bgroundwater[col]) : 0.0;
                const double V2 = std::max(0.0, 2.0 * c3 - V);
                L += g.Barea[col] * 9810.0 * (1.36 * V + 1.825 * V2);
                R += (p.SlideFriction * 9810.0 * (0.825 * V2 + 1.36 * V) + p.SlideCohesion) * g.Barea[col];
                ++n;
            }
            // Without a column of two cells the friction term has nothing to act on.
            S = p.ParamF338;
            if (n > 0) {
                // lag is 0 when L is not positive, so S then comes from the friction ratio alone.
                const double lag = L > 0.0 ? std::max(0.0, p.SlideLimit - bed.GroundwaterMean[0]) * p.TimeStep * R / L : 0.0;
                S += (sumC1 / n) * R / (sumU / n + 1e-8 + lag);
            }
        }
        for (int col = r.BlockFirstBedCell; col <= r.BlockLastBedCell; ++col) {
            const int bottom = g.Bcellb[col];
            if (bottom <= 0) continue;
            // The bottom cell is set very stiff, the second cell takes S, and the cells above take
            // 10*S. This runs last and overwrites the earlier steps in these columns.
            f.Cgamma[bottom] = f.CvertGamma[bottom] = 10000000.0;
            const int second = g.Ccellt[bottom];
            if (second <= 0) continue;
            f.Cgamma[second] = f.CvertGamma[second] = S;
            for (int c = g.Ccellt[second]; c > 0; c = g.Ccellt[c]) f.Cgamma[c] = f.CvertGamma[c] = 10.0 * S;
        }
    }
}

}  // namespace

CellSpan columnPartition(const Grid& g, int first, int last, int parts, int p) {
    // Moves a bound up to the next bottom cell. It stops at last+1 and never moves first.
    auto align = [&](int c) {
        while (c <= last && c > first && g.Ccellb[c] != 0) ++c;
        return c;
    };
    const CellSpan r = partitionOf(first, last, parts, p);
    // Each partition ends just before the next one's aligned start, and the last ends at last, so
    // the partitions tile first..last. A partition whose raw span lies inside one column comes out
    // empty, and EddyViscosityPart then returns at once.
    return {align(r.first), p == parts ? last : align(r.last + 1) - 1};
}

double windShearVelocity(const Model& m) {
    const Parameters& p = m.par;
    const BoundaryState& bc = m.bc;
    double W = p.WindSpeed;
    if (bc.NoTimei > 0 && bc.TimeiWind.allocated()) {
        const double t = m.run.SimTime;
        // r ends as the last row at or before t. Before the first time it stays 0; after the last
        // time it is the last row, and that value is held.
        int r = 0;  // last row at or before t
        while (r + 1 < bc.NoTimei && bc.TimeiTime[r + 1] <= t) ++r;
        if (r + 1 < bc.NoTimei && bc.TimeiTime[r] <= t) {
            const double t0 = bc.TimeiTime[r], t1 = bc.TimeiTime[r + 1];
            // Linear interpolation: times 0 and 10 with winds 2 and 6 give W 4 at t 5. Equal times
            // give a 0.
            const double a = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0;
            W = bc.TimeiWind(r, 0) + a * (bc.TimeiWind(r + 1, 0) - bc.TimeiWind(r, 0));
        } else {
            W = bc.TimeiWind(r, 0);
        }
    }
    double c;
    switch (p.WindDragFormula) {
        case 0:
            c = W * W;
            if (W > 5.6) c *= 1.0 + 1.9 * (1.0 - 5.6 / W) * (1.0 - 5.6 / W);
            break;
        case 1: c = 1.1 * W * W; break;
        case 2:
            c = W < 1.0 ? 1.25 * std::pow(W, 1.5) : W < 15.0 ? 0.5 * std::pow(W, 2.5) : 2.6 * W * W;
            break;
        default: c = W * W; break;
    }
    // For example, formula 0 with W 10: c = 100*(1+1.9*0.44^2) = 136.78, which gives a shear
    // velocity of 0.0128.
    return std::sqrt(1.2e-6 * c);
}

void EddyViscosityPart(Model& m, int first, int last, int wholeFirst, int wholeLast) {
    if (first > last) return;
    if (hasHook(m)) {
        hookValues(m, first, last);
        return;
    }
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    const int model = p.TurbulenceModel;
    baseValue(m, first, last, wholeFirst, wholeLast);
    // Equation 6 scales the base value before damping, so the floors and additions that follow are
    // not scaled.
    if (m.eq.iEquation == 6 && (model == 0 || model == 2 || (model >= 8 && model <= 13)))
        for (int c = first; c <= last; ++c) f.Cgamma[c] *= 0.7692;
    if (p.TurbDensFlag > 0) stratification(m, first, last);
    slideRunViscosity(m, first, last);
    // Models 8 to 13 set CvertGamma through the near-bed rules; all other models copy Cgamma.
    if (model >= 8 && model <= 13)
        nearBedVertical(m, first, last);
    else
        for (int c = first; c <= last; ++c) f.CvertGamma[c] = f.Cgamma[c];
    if (p.AddedEddyViscosity > 0.001)
        for (int c = first; c <= last; ++c) {
            f.Cgamma[c] += p.AddedEddyViscosity;
            f.CvertGamma[c] += p.AddedEddyViscosity;
        }
    // Multipliers inside 0.99..1.01 are skipped.
    if (p.ParamF149a < 0.99 || p.ParamF149a > 1.01)
        for (int c = first; c <= last; ++c) f.CvertGamma[c] *= p.ParamF149a;
    if (p.ParamF149b < 0.99 || p.ParamF149b > 1.01)
        for (int c = first; c <= last; ++c) f.Cgamma[c] *= p.ParamF149b;
}

void EddyViscosityOnce(Model& m, int wholeFirst, int wholeLast) {
    if (hasHook(m)) return;
    Grid& g = m.grid;
    // The slide viscosity of the block's cells that the partitions did not reach.
    slideRunViscosity(m, 1, wholeFirst - 1);
    slideRunViscosity(m, wholeLast + 1, g.NoCells);
    columnTerms(m);
    // Runs only for a range that ends at the last cell, and after the column terms.
    if (m.par.SlideSwitch > 0 && wholeLast == g.NoCells && g.NoBlocks > 0) slideBlockViscosity(m);
}

bool EddyViscosityOnceWorks(const Model& m) {
    if (hasHook(m)) return false;
    const Parameters& p = m.par;
    const int mode = p.BedSmoothMode;
    // Mirrors the outer conditions of EddyViscosityOnce; some of its inner tests, such as eq < 4,
    // can still leave values unchanged.
    return slideBlock(m) != 0 || p.SlideSwitch > 0 || p.ParamF290a > 1e-10 || p.SlideViscosityOption == 1 ||
           p.SlideViscosityOption == 2 || mode == 2 || mode == 4 || mode == 7 || mode == 8;
}

void ComputeEddyViscosity(Model& m, int first, int last) {
    const int parts = threadParts(m.par.NoThreads);
    if (parts == 1) {
        EddyViscosityPart(m, first, last, first, last);
    } else {
        const Grid& g = m.grid;
#pragma omp parallel for num_threads(parts) schedule(static)
        // Each thread writes only the cells of its own whole columns.
        for (int p = 1; p <= parts; ++p) {
            const CellSpan r = columnPartition(g, first, last, parts, p);
            EddyViscosityPart(m, r.first, r.last, first, last);
        }
    }
    // Runs after the parallel loop because its steps cross partition bounds.
    EddyViscosityOnce(m, first, last);
}

void EddyViscosityStrainCmu(Model& m, int first, int last) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const Array1<double>* comps[3] = {&f.Cu, &f.Cv, &f.Cw};
    for (int P = first; P <= last; ++P) {
        // Face value on one side: toward the neighbour by the distance weights, the cell's own
        // value where the neighbour is missing.
        auto face = [&](const Array1<double>& phi, const Array1<int>& nbMap, const Array1<double>& d) {
            const int nb = nbMap[P] > 0 ? nbMap[P] : P;
            // Interpolates toward the neighbour by d[P]/(d[nb]+d[P]). For example, d[P] 1 and
            // d[nb] 3 move a quarter of the way. A missing neighbour gives phi[P].
            return phi[P] + (phi[nb] - phi[P]) * d[P] / (d[nb] + d[P]);
        };
        const CellAreaVectors A = cellAreaVectors(g, P);
        const double vol = g.Cvolume[P];
        double grad[3][3];  // grad[i][j] = d u_i / d x_j
        for (int i = 0; i < 3; ++i) {
            const Array1<double>& phi = *comps[i];
            const double di = face(phi, g.Ccelle, g.Cidist) - face(phi, g.Ccellw, g.Cidist);
            const double dj = face(phi, g.Ccelln, g.Cjdist) - face(phi, g.Ccells, g.Cjdist);
            const double dk = face(phi, g.Ccellt, g.Ckdist) - face(phi, g.Ccellb, g.Ckdist);
            grad[i][0] = (di * A.ix + dj * A.jx + dk * A.kx) / vol;
            grad[i][1] = (di * A.iy + dj * A.jy + dk * A.ky) / vol;
            // The z gradient uses only the difference across the top and bottom faces.
            grad[i][2] = dk * A.kz / vol;
        }
        double S[3][3], S2 = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // S is the symmetric strain and S2 its squared norm; O2 measures the rotation from
                // the antisymmetric differences.
                S[i][j] = 0.5 * (grad[i][j] + grad[j][i]);
                S2 += S[i][j] * S[i][j];
            }
        const double r1 = grad[1][0] - grad[0][1], r2 = grad[2][0] - grad[0][2], r3 = grad[2][1] - grad[1][2];
        const double O2 = 0.25 * (r1 * r1 + r2 * r2 + r3 * r3);
        const double Ustar = std::sqrt(S2 + O2);
        double S3 = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) S3 += S[i][j] * S[j][k] * S[k][i];
        // Without strain the invariant W is 0/0; it then takes its neutral value 0.
        const double W = S2 > 0.0 ? S3 / std::pow(S2, 1.5) : 0.0;
        // Clamping 2.54*W to -1..1 keeps acos defined.
        const double phi = std::acos(std::min(1.0, std::max(-1.0, 2.54 * W))) / 3.0;
        const double k = f.Ckinen[P], e = f.Cepsilon[P];
        // Without dissipation the form has no time scale; no eddy viscosity is formed.
        if (!(e > 0.0)) {
            f.Cgamma[P] = 0.0;
            continue;
        }
        // With Cmu at its cap of 0.09, the result equals kEpsilon's term with coefficient 90. For
        // example, k 0.01 and e 0.001 give 9.
        const double Cmu = std::min(0.09, 1.0 / (4.04 + 2.54 * std::cos(phi) * k * Ustar / e));
        f.Cgamma[P] = 1000.0 * k * k * Cmu / e;
    }
}

}  // namespace vemto
