// The process terms of the records with light-limited growth, uptake, reactions, relaxations,
// fixed values, the light field and the vertical movement of particles.
#include <array>
#include <cmath>

#include "waterquality/components.h"
#include "waterquality/wq_rules.h"

namespace vemto {
namespace {

using wq::clampValue;
using wq::TermContext;

// The codes of the process terms in the order in which they are added.
constexpr std::array<int, 22> kProcessOrder = {152, 162, 81, 42, 6100, 281, 361, 252, 291, 371, 261,
                                               121, 272, 151, 161, 282, 132, 133, 113, 221, 131, 51};

// The codes whose light comes from the light series attenuated down the water column.
bool usesColumnLight(int code) {
    switch (code) {
    case 42: case 51: case 81: case 132: case 133: case 151: case 152: case 161: case 162:
    case 272: case 281: case 282: case 291: case 6100:
        return true;
    default:
        return false;
    }
}

// Kinematic viscosity of water (m2/s) at temperature t.
double viscosity(double t) { return 1e-6 * std::exp(0.55234 - 0.026668 * t); }

// 1 - exp(-I / (s + 1e-30)): the light limitation of a growth rate.
double lightLimit(double I, double s) { return 1.0 - std::exp(-I / (s + 1e-30)); }

// Stokes' velocity of a particle of diameter d, form factor f and relative density rho in water of
// viscosity nu (0.545 = 9.81 / 18); positive (upwards) for particles lighter than water.
double stokes(double d, double f, double rho, double nu) { return d * (d / f) * (1.0 - rho) * 0.545 / nu; }

// One record applied over all cells.
class RecordTerms {
public:
    RecordTerms(const TermContext& t, const QRecord& r, double I0)
        : t_(t), p_(r.reals), ints_(r.ints), I0_(I0), Xa_(t.values(r.ints[0])), Xb_(t.values(r.ints[1])),
          Xc_(t.values(r.ints[2])) {}

    // The vertical movements pass fluxes to the neighbour cells and run in cell order; every
    // other term writes its own cell only.
    void apply(int code) const {
        if (code == 81 || code == 221 || code == 131 || code == 51) {
            for (int c = 1; c <= t_.noCells(); ++c) cell(code, c);
        } else {
            wq::forEachCell(t_, [&](int c) { cell(code, c); });
        }
    }

private:
    double p(int i) const { return p_[static_cast<std::size_t>(i)]; }
    // The light at cell c with attenuation coefficient kd over the cell's depth.
    double light(int c, double kd) const {
        const double f = std::min(std::exp(-kd * t_.m.wq.CellDepth[static_cast<std::size_t>(c)]), 1.0);
        return std::max(0.0, f * I0_);
    }
    double growth(int c, double g) const { return t_.exponentialStep(g, c); }
    double uptake(int c, double g, double y) const { return -t_.exponentialStep(g * y, c); }

    void cell(int code, int c) const {
        const double X = t_.X(c), Xa = Xa_[c], Xb = Xb_[c], Xc = Xc_[c];
        const double dt = t_.dt;
        double* S = t_.Csource;
        switch (code) {
        case 152: {
            const double I = light(c, p(0));
            S[c] += growth(c, clampValue(p(1) * lightLimit(I, p(2)), p(3), p(4)));
            break;
        }
        case 162: {
            const double I = light(c, p(0) * Xa + p(1));
            S[c] += growth(c, clampValue(p(2) * lightLimit(I, p(3)), p(4), p(5)));
            break;
        }
        case 42: {
            const double I = light(c, p(0) * X + p(1));
            S[c] += growth(c, p(2) * lightLimit(I, p(3)));
            break;
        }
        case 272: {
            const double I = light(c, p(0) * Xa + p(1));
            const double g = std::min(p(2) * lightLimit(I, p(3)), Xb / (p(4) + 1e-30 + Xb));
            S[c] += growth(c, clampValue(g, p(5), p(6)));
            break;
        }
        case 281: {
            const double I = light(c, p(0) * X + p(1));
            const double g = std::min({p(2) * lightLimit(I, p(3)), p(4) * Xa / (p(5) + Xa), p(4) * Xb / (p(6) + Xb)});
            S[c] += growth(c, g * t_.temperatureFactor(p(7), c));
            break;
        }
        case 252: {
            const double g = std::min(p(0) * lightLimit(Xa, p(1)), p(2) * Xb / (p(3) + Xb));
            S[c] += growth(c, g * t_.temperatureFactor(p(4), c));
            break;
        }
        case 361: {
            const double g = std::min({p(0) * lightLimit(Xa, p(1)), p(2) * Xb / (p(3) + Xb), p(2) * Xc / (p(4) + Xc)});
            S[c] += growth(c, g * t_.temperatureFactor(p(5), c));
            break;
        }
        case 291: {
            const double I = light(c, p(0) * Xa + p(1));
            const double g = std::min({p(2) * lightLimit(I, p(3)), p(4) * X / (p(5) + X), p(4) * Xb / (p(6) + Xb)});
            S[c] += uptake(c, g * t_.temperatureFactor(p(7), c), p(8));
            break;
        }
        case 371: {
            const double g = std::min({p(0) * lightLimit(Xa, p(1)), p(2) * X / (p(3) + X), p(2) * Xb / (p(4) + Xb)});
            S[c] += uptake(c, g * t_.temperatureFactor(p(5), c), p(6));
            break;
        }
        case 261: {
            const double g = std::min(p(0) * lightLimit(Xa, p(1)), p(2) * X / (p(3) + X));
            S[c] += uptake(c, g * t_.temperatureFactor(p(4), c), p(5));
            break;
        }
        case 121: {
            // The record carries no theta (one component, two reals): its factor is 1.
            const double r = p(0) * Xa * X;
            S[c] += std::expm1(r * wq::kPerDay * dt / t_.n) * t_.Vp(c) / dt;
            break;
        }
        case 151: {
            const double I = light(c, p(0));
            t_.fix(c, clampValue(X + dt * (p(1) * I / (p(4) + 1e-30 + I) - p(3) - p(2) * I), 0.7, 1.5));
            break;
        }
        case 161: {
            const double I = light(c, p(0) * Xa + p(1));
            t_.fix(c, clampValue(X + dt * (p(2) * I / (p(5) + 1e-30 + I) - p(4) - p(3) * I), 0.7, 1.5));
            break;
        }
        case 282: {
            const double I = light(c, p(0) * Xa + p(1));
            t_.fix(c, clampValue(X + dt * (p(2) * I / (p(5) + 1e-30 + I) - p(4) - p(3) * Xb), p(6), p(7)));
            break;
        }
        case 132: {
            const double I = light(c, p(0) * Xa + p(1));
            const double r = std::min(dt / p(2), 1.0);
            t_.fix(c, r * I + (1.0 - r) * X);
            break;
        }
        case 6100: {
            // A count m and the components c1 .. cm (at most five, refused above by the reader),
            // each with its pair of reals.
            const int count = std::clamp(ints_[0], 0, 5);
            double kd = 0.0;
            for (int j = 1; j <= count; ++j)
                kd += p(2 * j - 2) * t_.values(ints_[static_cast<std::size_t>(j)])[c] + p(2 * j - 1);
            S[c] += light(c, kd) * wq::kFix;
            t_.Cap[c] += wq::kFix;
            break;
        }
        case 133: {
            const double I = light(c, p(0) * Xa + p(1));
            S[c] += t_.Vp(c) * (I - X) * std::min(dt / p(2), 1.0) / dt;
            break;
        }
        case 113: {
            // The relaxation time is the record's one real value.
            S[c] += t_.Vp(c) * (Xa - X) * std::min(dt / p(0), 1.0) / dt;
            break;
        }
        case 81: {
            const double I = light(c, p(0) * X + p(1));
            const double rho = clampValue(X + dt * (p(2) * I / (p(5) + 1e-30 + I) - p(4) - p(3) * I), 0.7, 1.5);
            const double nu = t_.m.par.DensityFlowOn == 1 ? viscosity(t_.T(c)) : 1e-6;
            t_.verticalTransfer(c, t_.Atop(c) * std::max(X, 0.0) * stokes(p(6), p(7), rho, nu));
            break;
        }
        case 221:
            t_.verticalTransfer(c, t_.Atop(c) * std::max(X, 0.0) * stokes(p(0), p(1), Xa, viscosity(Xb)));
            break;
        case 131: {
            // At most one cell height per time step.
            const double wmax = 2.0 * t_.m.grid.Ckdist[c] / (dt + 1e-30);
            const double w = clampValue(stokes(p(0), p(1), Xa, viscosity(p(2))), -wmax, wmax);
            t_.verticalTransfer(c, t_.Atop(c) * std::max(X, 0.0) * w);
            break;
        }
        case 51: {
            const double I = light(c, p(0) * X + p(1));
            const double x = clampValue((p(2) - I) / p(4), -1.0, 1.0);
            t_.verticalTransfer(c, p(3) * t_.Atop(c) * std::max(X, 0.0) * x);
            break;
        }
        default:
            break;
        }
    }

    const TermContext& t_;
    const std::array<double, 10>& p_;
    const std::array<int, 6>& ints_;
    double I0_;
    const double *Xa_, *Xb_, *Xc_;
};

}  // namespace

void ComputeProcessTerms(Model& m) {
    if (m.par.NoQRecords <= 0) return;
    const TermContext t(m);
    bool depths = false;
    double I0 = 0.0;
    for (const int code : kProcessOrder)
        for (const int k : t.records()) {
            if (t.record(k).code != code) continue;
            if (usesColumnLight(code) && !depths) {
                wq::computeCellDepths(m);
                I0 = wq::lightAt(m);
                depths = true;
            }
            RecordTerms(t, t.record(k), I0).apply(code);
        }
}

}  // namespace vemto
