#include "flow/terms/wall_laws.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/wall_functions.h"
#include "model/model.h"

namespace vemto {

namespace {

// The three wall pairs of a cell: the east-or-west, the north-or-south and the top-or-bottom
// pair. k and epsilon get one term per pair, the momentum equations one per wall surface.
enum Pair { EastWest = 0, NorthSouth = 1, TopBottom = 2 };

// The wall law of F 15. F 120 sets 1000 for the law of the wall-law library, which only the
// wall-function treatment of F 305 uses; here such a run keeps the rough law instead of losing
// every wall term.
int lawType(const Parameters& p) { return p.WallLawType == 1000 ? 0 : p.WallLawType; }

// Roughness of the side walls and the top; read as at least 1e-6 (PrepareWallLaws stores that).
double sideRoughness(const Parameters& p) { return std::max(p.Roughness, 1e-6); }

// Suspended-sediment concentration of the cell (row 0, the sum over the sizes); 0 without one.
double concentration(const Model& m, int c) { return m.sed.Cconc.contains(0, c) ? m.sed.Cconc(0, c) : 0.0; }

// The wall quantities of one cell.
struct WallCell {
    int c;
    double k;       // k as stored
    double kc;      // k bounded below by F 138
    double F;       // density times friction velocity, times 31.62: shear = F * velocity / u+
    double ustar;   // friction velocity from kc
    double speed2;  // |U|^2 of the cell
    double cs;      // suspended-sediment concentration
    double vol;     // cell volume
};

// One call's constants and the terms of each law for one equation.
class WallLawPass {
public:
    explicit WallLawPass(Model& m)
        : m_(m), g_(m.grid), f_(m.flow), p_(m.par), e_(m.eq), type_(lawType(m.par)), ks_(sideRoughness(m.par)) {
        const double Cmu = p_.TurbulenceModel == 1 ? 0.0845 : 0.09;
        Cmu75_ = std::pow(Cmu, 0.75);
        A_ = 1000.0 * std::sqrt(Cmu);
        B_ = 1000.0 * Cmu75_;
    }

    WallCell cell(int c) const {
        WallCell w;
        w.c = c;
        w.k = f_.Ckinen[c];
        w.kc = std::max(w.k, p_.MinKinen);
        w.F = 31.62 * std::sqrt(A_ * w.kc);
        w.ustar = std::sqrt(0.001 * A_ * w.kc);
        w.speed2 = f_.Cu[c] * f_.Cu[c] + f_.Cv[c] * f_.Cv[c] + f_.Cw[c] * f_.Cw[c];
        w.cs = concentration(m_, c);
        w.vol = g_.Cvolume[c];
        return w;
    }

    double yplus(double y, double k) const { return 1e6 * y * std::sqrt(0.001 * A_ * k); }

    // k and epsilon of every cell set from the wall formula of turbulence model 3; y is half the
    // horizontal size of the cell.
    void allCellFormulas(int first, int last) {
        for (int c = first; c <= last; ++c) {
            const WallCell w = cell(c);
            const double y = std::min(0.5 * std::sqrt(w.vol / (2.0 * g_.Ckdist[c] + 1e-20)), 1000.0);
            if (e_.iEquation == 5) {
                const double yp = yplus(y, w.k);
                const double u = p_.WallLawSides == 3 && yp < 11.63
                                     ? yp
                                     : std::max(p_.MinUplus2, 2.5 * std::log(30.0 * y / ks_));
                e_.Cap[c] = B_ * std::sqrt(w.kc) * u / y * w.vol;
                e_.Csource[c] = w.speed2 * wallShearFactor(w.F, u, y) / y * w.vol;
            } else {
                e_.Cap[c] = 1e30;
                e_.Csource[c] = 1e30 * Cmu75_ * w.kc * std::sqrt(w.kc) / (0.4 * y);
            }
        }
    }

    // The rows of the cells first..last that have a wall surface cleared, then the law's terms of
    // the current equation added, cell by cell (each cell's terms touch only its own row). The
    // momentum equations record or reuse their friction coefficients as m.flow.WallFriction says;
    // the transpiration law (type 9) reads the velocities and always computes them.
    void addLaw(int first, int last) {
        const int eq = e_.iEquation;
        using Use = FlowState::WallFrictionUse;
        FlowState::MomentumWallFriction& kept = m_.flow.WallFriction;
        const bool momentumEq = eq >= 1 && eq <= 3;
        const bool fits = last < 0 || kept.values.size() >= 6 * (static_cast<std::size_t>(last) + 1);
        const Use use = momentumEq && type_ != 9 && fits ? kept.use : Use::None;
        double* slots = kept.values.data();
        for (int c = first; c <= last; ++c) {
            if (!hasWallSurface(g_, c)) continue;
            e_.Cap[c] = 0.0;
            e_.Csource[c] = 0.0;
            if (momentumEq) {
                if (use == Use::Reuse)
                    keptMomentum(c, slots + 6 * static_cast<std::size_t>(c));
                else
                    momentum(cell(c), use == Use::Record ? slots + 6 * static_cast<std::size_t>(c) : nullptr);
            } else if (eq == 5) {
                kinen(cell(c));
            } else if (eq == 6) {
                epsilon(cell(c));
            }
        }
        if (eq == 6 && p_.TurbulenceModel == 16 && p_.OptionF185 == 1 &&
            (type_ == 0 || type_ == 5 || type_ == 11 || type_ == 19))
            surfaceEpsilon(first, last);
    }

    // The bed law once more in every cell of the thin columns whose bottom cell lies in
    // first..last, at the distance from the bed.
    void shallowColumns(int first, int last) {
        const int eq = e_.iEquation;
        const bool momentumEq = eq >= 1 && eq <= 3;
        if (!momentumEq && eq != 5 && !(eq == 6 && epsilonHasWallValue())) return;
        for (int b = first; b <= last; ++b) {
            if (g_.Ccellb[b] != 0) continue;
            double depth = 0.0;
            for (int c = b; c != 0; c = g_.Ccellt[c]) depth += g_.Ckdist[c];
            if (!(depth < p_.MinDepth)) continue;
            const double ks = g_.Croughness[b];
            const double cs = concentration(m_, b);
            double y = 0.0;
            for (int c = b; c != 0; c = g_.Ccellt[c]) {
                y += g_.Ckdist[c];
                WallCell w = cell(c);
                w.cs = cs;
                if (momentumEq) {
                    const int s = g_.Csurfb[c];
                    addWallFriction(m_, c, s, g_.Farea[s] * bedShear(w, y, ks), false);
                } else if (eq == 5) {
                    const double u = bedKinenUplus(w, y, ks, p_.WallLawSides == 3);
                    kShape(w, u, wallShearFactor(w.F, u, y), y);
                } else {
                    epsilonValue(w, y, 0.4, 1.0 + 2.5 * cs);
                }
                y += g_.Ckdist[c];
            }
        }
    }

private:
    bool epsilonHasWallValue() const { return p_.TurbulenceModel != 14 && p_.TurbulenceModel != 15; }

    // Pressure difference along a side wall pair: for the east-or-west pair between the north and
    // south neighbours (over Cjdist), for the north-or-south pair between the east and west
    // neighbours (over Cidist). Absent when either neighbour is missing.
    struct AlongWall {
        bool on = false;
        double dp = 0.0, dist = 1.0;
        double gradient() const { return std::fabs(dp) / (4.0 * dist); }
    };
    AlongWall alongWall(int c, Pair d) const {
        const int a = d == EastWest ? g_.Ccelln[c] : g_.Ccelle[c];
        const int b = d == EastWest ? g_.Ccells[c] : g_.Ccellw[c];
        if (a == 0 || b == 0) return {};
        return {true, f_.Cpres[a] - f_.Cpres[b], d == EastWest ? g_.Cjdist[c] : g_.Cidist[c]};
    }
    // The dimensionless pressure gradient along the wall: nu times the gradient over density
    // times u*^3.
    double gradientParameter(const WallCell& w, const AlongWall& pg) const {
        return pg.gradient() * 3.16228e-5 / std::pow(std::sqrt(A_ * w.kc), 3);
    }

    double wallDistance(const WallCell& w, Pair d) const {
        const Array1<double>& D = d == EastWest ? g_.Cidist : d == NorthSouth ? g_.Cjdist : g_.Ckdist;
        // The transitional laws use the distance unlimited.
        return type_ == 8 || type_ == 9 ? D[w.c] : std::min(D[w.c], 1000.0);
    }

    // Shear per unit area and velocity at the bed (rough law with Croughness and the
    // concentration damping, or the viscous sublayer with F 70 = 3).
    double bedShear(const WallCell& w, double y, double ks) const {
        const double yp = yplus(y, w.k);
        if (p_.WallLawSides == 3 && yp < 11.63) return wallShearFactor(w.F, yp, y);
        return 0.4 * w.F / ((1.0 + 2.5 * w.cs) * std::max(0.4 * p_.MinUplus, std::log(30.0 * y / ks)));
    }
    // u+ of the k terms at the bed; viscous marks the sublayer switch.
    double bedKinenUplus(const WallCell& w, double y, double ks, bool viscous) const {
        const double yp = yplus(y, w.k);
        const double L = viscous && yp < 11.63 ? yp : std::log(30.0 * y / ks);
        return std::max(p_.MinUplus2, 2.5 * (1.0 + 2.5 * w.cs) * L);
    }

    // u+ of the transitional laws for ks+ and y+, von Karman constant kappa: the smooth law below
    // ks+ = 2.25, the rough law above 90 and the transitional law between, each at a y+ of at least
    // 11.7 and scaled by y+ / 11.7 below it (the caller applies the lower bound 0.025).
    static double transitional(double yp, double ksplus, double kappa) {
        const double ys = std::max(yp, 11.7);
        double u;
        if (ksplus < 2.25) {
            u = std::log(9.0 * ys) / kappa;
        } else if (ksplus <= 90.0) {
            const double lk = std::log(ksplus);
            u = std::log(ys) / kappa + 5.5 + std::sin(0.4258 * (lk - 0.811)) * (3.0 - lk / kappa);
        } else {
            u = std::log(30.0 * ys / ksplus) / kappa;
        }
        if (yp < 11.7) u = u * yp / 11.7;
        return u;
    }
    // The transitional u+ of cell w at distance y with the k of y+ given; kappa damped at a bed
    // wall; transpiration adds the bed-normal velocity (type 9).
    double transitionalUplus(const WallCell& w, double y, double k, bool damped, int transpirationSurface) const {
        const double ks = g_.Croughness[w.c];
        const double kappa = damped && p_.OptionF150b == 0 ? 0.4 / (1.0 + 2.5 * w.cs) : 0.4;
        double u = transitional(yplus(y, k), 1e6 * ks * w.ustar, kappa);
        if (transpirationSurface > 0) {
            const int s = transpirationSurface;
            const double un = f_.Cu[w.c] * g_.FbedVecX[s] + f_.Cv[w.c] * g_.FbedVecY[s] + f_.Cw[w.c] * g_.FdistZ[s];
            const double vplus = std::clamp(un / w.ustar, -0.1, 0.4);
            u += 0.25 * vplus * u * u;
        }
        return std::max(u, 0.025);
    }

    // ---- momentum: one friction term per wall surface ----
    // The coefficients are also written to kept (slots east, west, south, north, top, bottom)
    // when it is given.
    void momentum(const WallCell& w, double* kept) {
        const int c = w.c;
        WallFrictionRow row = WallFrictionRow::of(m_, c);
        const std::pair<const Array1<int>*, Pair> sides[] = {
            {&g_.Csurfe, EastWest}, {&g_.Csurfw, EastWest}, {&g_.Csurfs, NorthSouth}, {&g_.Csurfn, NorthSouth}};
        for (int i = 0; i < 4; ++i) {
            const int s = (*sides[i].first)[c];
            if (!isWall(g_, s)) continue;
            const double a = g_.Farea[s] * sideShear(w, sides[i].second);
            if (kept) kept[i] = a;
            row.add(g_, s, a, true);
        }
        const int top = g_.Csurft[c], bottom = g_.Csurfb[c];
        if (isWall(g_, top)) {
            const double a = g_.Farea[top] * topShear(w);
            if (kept) kept[4] = a;
            row.add(g_, top, a, false);
        }
        if (isWall(g_, bottom)) {
            const double a = g_.Farea[bottom] * bottomShear(w);
            if (kept) kept[5] = a;
            row.add(g_, bottom, a, false);
        }
        row.store(m_, c);
    }
    // The same terms from the coefficients kept by momentum.
    void keptMomentum(int c, const double* kept) {
        WallFrictionRow row = WallFrictionRow::of(m_, c);
        const int surfaces[] = {g_.Csurfe[c], g_.Csurfw[c], g_.Csurfs[c], g_.Csurfn[c], g_.Csurft[c], g_.Csurfb[c]};
        for (int i = 0; i < 6; ++i)
            if (isWall(g_, surfaces[i])) row.add(g_, surfaces[i], kept[i], i < 4);
        row.store(m_, c);
    }

    double sideShear(const WallCell& w, Pair d) const {
        const double y = wallDistance(w, d);
        switch (type_) {
            case 0:
            case 11:
            case 19: {
                // Pressure options 1 (the pressure force in the shear) and 4 (kappa from the
                // dimensionless gradient).
                double F = w.F, kappa = 0.4;
                const int opt = p_.WallOptionF273;
                if (opt == 1 || opt == 4) {
                    const AlongWall pg = alongWall(w.c, d);
                    if (pg.on && opt == 1) F = 31.62 * std::sqrt(pg.gradient() * y + A_ * w.kc);
                    if (pg.on && opt == 4) {
                        const double pp = gradientParameter(w, pg);
                        kappa = (0.6 * pp + 0.4) / (pp + 1.0);
                    }
                }
                const double yp = yplus(y, w.k);
                if (type_ == 19) return yp < 11.63 ? wallShearFactor(F, yp, y) : kappa * F / std::log(9.0 * yp);
                if (p_.WallLawSides == 3 && yp < 11.63) return wallShearFactor(F, yp, y);
                return kappa * F / std::max(p_.MinUplus * kappa, std::log(30.0 * y / ks_));
            }
            default: return commonShear(w, y, false);
        }
    }
    double topShear(const WallCell& w) const {
        const double y = wallDistance(w, TopBottom);
        if (type_ != 0 && type_ != 11 && type_ != 19) return commonShear(w, y, false);
        const double yp = yplus(y, w.k);
        if (p_.WallLawSides == 3 && yp < 11.63) return wallShearFactor(w.F, yp, y);
        // A laminar lid.
        if (p_.WallLawSides == 5 && f_.Cgamma[w.c] < 0.0011) return 0.001 / y;
        return 0.4 * w.F / std::max(0.4 * p_.MinUplus, std::log(30.0 * y / ks_));
    }
    double bottomShear(const WallCell& w) const {
        const double y = wallDistance(w, TopBottom);
        if (type_ != 0 && type_ != 11 && type_ != 19) return commonShear(w, y, true);
        return bedShear(w, y, g_.Croughness[w.c]);
    }
    // The laws with one form at every wall: smooth (5) and transitional (8, 9).
    double commonShear(const WallCell& w, double y, bool bottom) const {
        if (type_ == 5) {
            const double yp = yplus(y, w.k);
            return yp < 11.626 ? wallShearFactor(w.F, yp, y) : 0.4 * w.F / std::log(9.0 * yp);
        }
        if (type_ == 8 || type_ == 9) {
            const int transpiration = type_ == 9 && bottom ? g_.Csurfb[w.c] : 0;
            return w.F / transitionalUplus(w, y, w.k, bottom, transpiration);
        }
        return 0.0;
    }

    // ---- k: one production and dissipation term per wall pair ----
    void kShape(const WallCell& w, double uplus, double G, double y) {
        e_.Cap[w.c] += B_ * std::sqrt(w.kc) * uplus / y * w.vol;
        e_.Csource[w.c] += w.speed2 * G / y * w.vol;
    }
    // Type 11 fixes k at (|U| / u+)^2 / 0.3 instead; with u+ = 0 (k = 0 in the viscous sublayer)
    // at the lower bound of k.
    void fixedK(const WallCell& w, double uplus) {
        e_.Cap[w.c] += 1e20;
        e_.Csource[w.c] += uplus > 0.0 ? 3.33333e20 * w.speed2 / (uplus * uplus) : 1e20 * p_.MinKinen;
    }

    void kinen(const WallCell& w) {
        const int c = w.c;
        const bool pair[2] = {isWall(g_, g_.Csurfe[c]) || isWall(g_, g_.Csurfw[c]),
                              isWall(g_, g_.Csurfn[c]) || isWall(g_, g_.Csurfs[c])};
        const bool top = isWall(g_, g_.Csurft[c]), bottom = isWall(g_, g_.Csurfb[c]);
        for (Pair d : {EastWest, NorthSouth})
            if (pair[d]) sideKinen(w, d);
        if (!top && !bottom) return;
        const double y = wallDistance(w, TopBottom);
        switch (type_) {
            case 0:
            case 11:
            case 19: {
                const bool viscous = p_.WallLawSides == 3 || p_.WallLawSides == 5;
                const double u = bedKinenUplus(w, y, g_.Croughness[c], viscous);
                if (type_ == 11) {
                    fixedK(w, u);
                } else {
                    kShape(w, u, wallShearFactor(w.F, u, y), y);
                }
                break;
            }
            case 5: smoothKinen(w, y, 0.0); break;
            case 8: transitionalKinen(w, y, bottom, 0); break;
            case 9:
                if (top) transitionalKinen(w, y, false, 0);
                if (bottom) transitionalKinen(w, y, true, g_.Csurfb[c]);
                break;
            default: break;
        }
    }

    void sideKinen(const WallCell& w, Pair d) {
        const double y = wallDistance(w, d);
        const int opt = p_.WallOptionF273;
        const AlongWall pg = opt == 1 || opt == 4 ? alongWall(w.c, d) : AlongWall{};
        // Option 1 adds the pressure force to the production.
        const double extra = pg.on && opt == 1 ? pg.gradient() * y : 0.0;
        const double yp = yplus(y, w.k);
        switch (type_) {
            case 0:
            case 11:
            case 19: {
                double invKappa = 2.5;
                if (pg.on && opt == 4 && type_ != 11) {
                    const double pp = gradientParameter(w, pg);
                    invKappa = (pp + 1.0) / (0.6 * pp + 0.4);
                }
                double u;
                if (type_ == 19) {
                    u = yp < 11.63 ? yp : std::max(p_.MinUplus2, invKappa * std::log(9.0 * yp));
                } else {
                    u = p_.WallLawSides == 3 && yp < 11.63 ? yp
                                                            : std::max(p_.MinUplus2, invKappa * std::log(30.0 * y / ks_));
                }
                if (type_ == 11) {
                    fixedK(w, u);
                } else {
                    kShape(w, u, wallShearFactor(w.F, u, y) + extra, y);
                }
                break;
            }
            case 5: smoothKinen(w, y, extra); break;
            case 8:
            case 9: transitionalKinen(w, y, false, 0); break;
            default: break;
        }
    }
    void smoothKinen(const WallCell& w, double y, double extra) {
        const double yp = yplus(y, w.k);
        const double u = yp < 11.63 ? yp : 2.5 * std::log(9.0 * yp);
        kShape(w, u, wallShearFactor(w.F, u, y) + extra, y);
    }
    void transitionalKinen(const WallCell& w, double y, bool damped, int transpiration) {
        const double u = transitionalUplus(w, y, w.kc, damped, transpiration);
        kShape(w, u, w.F / u, y);
    }

    // ---- epsilon: one fixed wall value per wall pair (several pairs average) ----
    void epsilonValue(const WallCell& w, double y, double kappa, double factor) {
        e_.Cap[w.c] += 1e30;
        const double k15 = w.kc * std::sqrt(w.kc);
        if (p_.TurbulenceModel == 16) {
            e_.Csource[w.c] += 1e30 * factor * k15 / (0.21908 * y + 1e-20);
        } else {
            e_.Csource[w.c] += 1e30 * factor * Cmu75_ * k15 / (kappa * y);
        }
    }

    void epsilon(const WallCell& w) {
        if (!epsilonHasWallValue()) return;
        if (type_ != 0 && type_ != 5 && type_ != 8 && type_ != 9 && type_ != 11 && type_ != 19) return;
        const int c = w.c;
        const bool pair[3] = {isWall(g_, g_.Csurfe[c]) || isWall(g_, g_.Csurfw[c]),
                              isWall(g_, g_.Csurfn[c]) || isWall(g_, g_.Csurfs[c]),
                              isWall(g_, g_.Csurft[c]) || isWall(g_, g_.Csurfb[c])};
        for (Pair d : {EastWest, NorthSouth}) {
            if (!pair[d]) continue;
            double y = wallDistance(w, d);
            // Turbulence model 16 has a wall value of its own, without these modifications.
            double kappa = 0.4;
            if (p_.TurbulenceModel != 16) {
                kappa = sideEpsilonKappa(w, d, y);
                if (type_ == 19 && p_.OptionF312 > 0) y *= recirculationFactor(c, d);
            }
            epsilonValue(w, y, kappa, 1.0);
        }
        if (pair[TopBottom]) epsilonValue(w, wallDistance(w, TopBottom), 0.4, 1.0 + 2.5 * w.cs);
    }

    // kappa of a side wall's epsilon value under the pressure options: 4 and 5 (types 0, 11, 19)
    // from the dimensionless gradient, 2 (types 0, 11) from the gradient along the flow.
    double sideEpsilonKappa(const WallCell& w, Pair d, double y) const {
        const int opt = p_.WallOptionF273;
        const bool rough = type_ == 0 || type_ == 11;
        if (!((opt == 4 || opt == 5) && (rough || type_ == 19)) && !(opt == 2 && rough)) return 0.4;
        const AlongWall pg = alongWall(w.c, d);
        if (!pg.on) return 0.4;
        if (opt != 2) {
            const double pp = pg.gradient() * 3.16228e-5 / (5196.1 * w.kc * std::sqrt(w.kc));
            return (0.6 * pp + 0.4) / (pp + 1.0);
        }
        const double q = 300.0 * w.k * pg.dp * y / (2.0 * pg.dist);
        // The flow direction along the wall from the normals of the two surfaces across it.
        const int a = d == EastWest ? g_.Csurfn[w.c] : g_.Csurfe[w.c];
        const int b = d == EastWest ? g_.Csurfs[w.c] : g_.Csurfw[w.c];
        const double s =
            (g_.FbedVecX[a] + g_.FbedVecX[b]) * f_.Cu[w.c] + (g_.FbedVecY[a] + g_.FbedVecY[b]) * f_.Cv[w.c];
        return 0.4 / (1.0 + p_.WallParamF273 * std::max(0.0, s > 0.0 ? q : -q));
    }

    // Longer side-wall distance where the flow of the neighbour across the wall pair runs
    // against the cell's own (a recirculation).
    double recirculationFactor(int c, Pair d) const {
        int q = d == EastWest ? g_.Ccelle[c] : g_.Ccells[c];
        if (q == 0) q = d == EastWest ? g_.Ccellw[c] : g_.Ccelln[c];
        const double dot = f_.Cu[c] * f_.Cu[q] + f_.Cv[c] * f_.Cv[q];
        if (!(dot < 0.0)) return 1.0;
        const double cosine = dot / std::sqrt((f_.Cu[c] * f_.Cu[c] + f_.Cv[c] * f_.Cv[c]) *
                                              (f_.Cu[q] * f_.Cu[q] + f_.Cv[q] * f_.Cv[q]));
        return cosine < -0.7 ? 1.1 - cosine : 1.0;
    }

    // Turbulence model 16 with F 185: the value at the water surface from the column depth.
    void surfaceEpsilon(int first, int last) {
        for (int c = first; c <= last; ++c) {
            if (g_.Ccellt[c] != 0) continue;
            double h = 0.0;
            for (int b = c; b != 0; b = g_.Ccellb[b]) h += 2.0 * g_.Ckdist[b];
            const double kc = std::max(f_.Ckinen[c], p_.MinKinen);
            e_.Cap[c] += 1e30;
            e_.Csource[c] += 1e30 * kc * std::sqrt(kc) / (p_.ParamF185 * h + 1e-20);
        }
    }

    Model& m_;
    const Grid& g_;
    const FlowState& f_;
    const Parameters& p_;
    EquationSystem& e_;
    const int type_;
    const double ks_;
    double Cmu75_, A_, B_;
};

}  // namespace

void PrepareWallLaws(Model& m) {
    if (m.par.WallFunctionsOption == 1) return;
    m.par.Roughness = sideRoughness(m.par);
}

void WallLaws(Model& m, int first, int last) {
    if (m.par.WallFunctionsOption == 1) {
        WallFunctions(m, first, last);
        return;
    }
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    WallLawPass pass(m);
    if (p.TurbulenceModel == 3 && (e.iEquation == 5 || e.iEquation == 6)) {
        pass.allCellFormulas(first, last);
        return;
    }
    if (p.ShallowWallOption == 1) {
        for (int c = first; c <= last; ++c) {
            if (!(g.Ckdist[c] < p.MinDepth)) continue;
            e.Cap[c] = 0.0;
            e.Csource[c] = 0.0;
        }
    }
    pass.addLaw(first, last);
}

bool WallLawsFinishWork(const Model& m) {
    const Parameters& p = m.par;
    if (p.WallFunctionsOption == 1 || p.ShallowWallOption != 1) return false;
    const int type = lawType(p);
    if (type != 0 && type != 11) return false;
    return !(p.TurbulenceModel == 3 && (m.eq.iEquation == 5 || m.eq.iEquation == 6));
}

void FinishWallLaws(Model& m) {
    if (!WallLawsFinishWork(m)) return;
    WallLawPass(m).shallowColumns(m.grid.CellRangeFirst, m.grid.CellRangeLast);
}

}  // namespace vemto
