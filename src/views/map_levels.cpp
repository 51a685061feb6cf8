/*
 * Builds the contour scale. setContourLevels uses user or logarithmic levels when set, and
 * otherwise spans the field's range over the shown blocks through setLinearLevels. levelPen and
 * classPen turn a level index into a pen, squareClass maps a value to a class, and drawLegend
 * prints the seven levels.
 */
#include "views/map_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "grid/blocks.h"
#include "model/model.h"
#include "views/palette.h"
#include "views/view_state.h"

namespace vemto {

// A k outside 0..6 takes the nearest end class.
Pen classPen(int k, int w) { return {PenStyle::Solid, w, kLevelColours[static_cast<std::size_t>(std::clamp(k, 0, 6))]}; }

void setLinearLevels(ContourSettings& cs, double lo, double hi) {
    const double r = hi - lo;
    // For lo 0 and hi 100 this gives 5, 20, 35, 50, 65, 80, 95.
    for (std::size_t k = 0; k < kLevelFractions.size(); ++k) cs.ContourValues[k] = lo + kLevelFractions[k] * r;
    cs.NoContourLevels = 7;
}

bool setUserOrLogLevels(ContourSettings& cs) {
    if (cs.NoContourValues > 0) {
        cs.NoContourLevels = std::min<int>(cs.NoContourValues, static_cast<int>(cs.ContourValues.size()));
        return true;
    }
    if (cs.LogContours > 0) {
        // All ten values are copied, but only seven are counted.
        std::copy(kLogLevels.begin(), kLogLevels.end(), cs.ContourValues.begin());
        cs.NoContourLevels = 7;
        return true;
    }
    return false;
}

bool setContourLevels(const Model& m, ContourSettings& cs, const Array2<double>& field) {
    if (setUserOrLogLevels(cs)) return true;
    // When no point gives a value, the levels run from 1e8 - 0.05 (2e8) downward.
    double lo = 1e8, hi = -1e8;
    bool found = false;
    const Grid& g = m.grid;
    const auto& range = m.par.PlotRange;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra != 0 || r.BlockShow != 1) continue;
        long i0 = r.BlockIFirst, i1 = r.BlockILast, j0 = r.BlockJFirst, j1 = r.BlockJLast;
        if (range[0] > 0) i0 = range[0], i1 = range[1], j0 = range[2], j1 = range[3];
        for (long i = i0; i <= i1; ++i)
            for (long j = j0; j <= j1; ++j) {
                if (!g.GridZ.contains(i, j, 0) || !(g.GridZ(i, j, 0) > 0) || !field.contains(i, j)) continue;
                const double v = field(i, j);
                if (std::isnan(v)) continue;
                found = true;
                if (v < lo) lo = v;
                if (v > hi) hi = v;
            }
    }
    setLinearLevels(cs, lo, hi);
    return found;
}

Pen levelPen(const ContourSettings& cs, int lineColourMode, int k, int w) {
    if (cs.NoContourLevels < 8 && lineColourMode == 0 && k >= 0 && k <= 6) return classPen(k, w);
    return {PenStyle::Solid, w, kBlack};
}

std::optional<int> squareClass(double v, double lo, double hi) {
    // For lo 0 and hi 10, v 5 gives 3.25, which is class 3, and v 10 gives 6.5, which is class 6.
    // A constant block divides by zero, and the test below rejects the result.
    const double t = 6.5 * (v - lo) / (hi - lo);
    if (!(t > -1.0 && t < 7.0)) return std::nullopt;  // NaN, infinite, or far outside
    const int k = static_cast<int>(t);
    if (k < 0 || k > 6) return std::nullopt;
    return k;
}

void drawLegend(Canvas& c, const ContourSettings& cs, int w) {
    c.setTextColor(kBlack);
    c.textOut(10, -240, "Legend");
    for (int k = 6; k >= 0; --k) {
        // Class 6 sits at y -210 and class 0 at -120, 15 apart.
        const int y = -120 - 15 * k;
        c.setTextColor(kLevelColours[static_cast<std::size_t>(k)]);
        c.selectPen(classPen(k, w));
        c.moveTo(10, y);
        c.lineTo(50, y);
        char t[400];
        std::snprintf(t, sizeof t, "%lf", cs.ContourValues[static_cast<std::size_t>(k)]);
        c.textOut(55, y - 7, t);
    }
    c.setTextColor(kNavy);
}

}  // namespace vemto
