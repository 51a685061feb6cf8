#include "flow/surface/surface_coefficients.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "hooks/freesurf_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The rising branch shared by the formulas: -c (c <= -0.2) or 5 c^2 upstream, 10 c^2 (c < 0.1)
// or c downstream; both pieces meet where they change.
double upstreamShape(double c) { return c <= -0.2 ? -c : 5.0 * c * c; }
double downstreamShape(double c) { return c < 0.1 ? 10.0 * c * c : c; }

// The default formula. A column at rest has d = 0, and the guard keeps the weight finite there.
double defaultFormula(double c, double d) {
    if (d > 1.0 && c < 0.0) return d * upstreamShape(c);
    if (d < 1.0 && c > 0.0) return downstreamShape(c) / (d + 1e-20) + 0.03;
    return 0.0;
}

// F 36 = 7 with F 278 = 0: the default shapes faded in between Froude numbers 0.75 and 2.
double sevenFormula(double c, double d) {
    if (d > 1.0 && c < 0.0) {
        const double g = upstreamShape(c);
        return d < 2.0 ? g * (d - 1.0) : g;
    }
    if (d < 1.0 && c > 0.0) {
        const double g = downstreamShape(c);
        return (d < 0.75 ? g * (4.0 - 4.0 * d) : g) + 0.03;
    }
    return 0.0;
}

// F 36 = 7 with F 278 = 1 .. 17; other values give 0.
double tableFormula(int formula, double c, double d, double criticalFroude) {
    const double s = 0.5 * (1.0 + std::tanh(-20.0 * c));  // 1 upstream, 0 downstream
    const double cross = std::max(0.0, c) + 10.0 * std::min(1.0, std::max(0.0, d - 0.2));
    switch (formula) {
    case 1: return std::max(0.0, (1.0 - d) * c);
    case 2: return std::max(0.0, (1.0 - d) * c) + 0.1;
    case 3: return std::max(0.0, (1.3 - d) * c);
    case 4: return std::max(0.0, (2.0 - d) * c);
    case 5: return 1.0;
    case 6: return c < -0.1 ? 0.0 : 1.0;
    case 7:
        if (c > -0.1 && d < 2.0) return std::min(2.0 - d, 1.0);
        if (c < -0.5 && d > 2.0) return (d - 1.0) * c * c;
        return 0.0;
    case 8: return ((d > 1.0 && c < 0.0) || (d < 1.0 && c > 0.0)) ? 1.0 : 0.0;
    case 9: return 1.0;
    case 10: return cross;
    case 11: return cross + 100.0 * std::min(1.0, std::max(0.0, d - 1.0)) * std::max(0.0, -c);
    case 12: return (d > 1.0 && c < 0.0) ? 0.0 : cross;
    case 13: {
        double f = s;
        if (d > 0.9 && d < 1.1 && c > 0.0) f = std::max(f, 5.0 * (1.1 - d));
        if (d < 0.9 && c > 0.0) f = std::max(f, 1.0 / (0.1 + d));
        return f;
    }
    case 14: return std::max(s, 1.0 / (0.1 + d));
    case 15: {
        double f = s;
        if (d > 1.0 && d < criticalFroude && c > 0.0)
            f = std::max(f, (criticalFroude - d) / (criticalFroude - 1.0 + 1e-8));
        if (d < 1.0 && c > 0.0) f = std::max(f, 1.1 / (0.1 + d));
        return f;
    }
    case 16: {
        double f = s;
        if (d > 1.0 && d < 1.1 && c > 0.0) f = std::max(f, 10.0 * (1.1 - d));
        if (d < 1.0 && c > 0.0) f = std::max(f, 1.1 / (0.1 + d));
        return f;
    }
    case 17: return (d < 1.0 && c > 0.0) ? std::max(s, 1.1 / (0.1 + d)) : s;
    default: return 0.0;
    }
}

}  // namespace

// With F 116 above 10 the library's weight is returned unchanged; without a library the built-in
// formulas serve as if F 116 were not set.
double ComputeCoeffSurf(const Model& m, double c, double d) {
    const Parameters& p = m.par;
    if (p.SurfDllOption > 10) {
        if (const CoeffSurfHook hook = freeSurfaceHooks().computeCoeffSurfDLL) return hook(c, d);
    }
    double f;
    if (p.FreeSurfaceOption == 7)
        f = p.OptionF278 == 0 ? sevenFormula(c, d) : tableFormula(p.OptionF278, c, d, p.CriticalFroude);
    else
        f = defaultFormula(c, d);
    if (p.SmoothOption == 5) f += p.SmoothFactor;
    return f;
}

}  // namespace vemto
