/*
 * Places the grid points strictly between the last two NoMove points on a circular arc through
 * those two points. bendGridLineOnArc first checks that the two points share one grid line and lie
 * inside GridX and GridY. It then finds the centre from the chord and the radius and steps the
 * angle evenly from the start point, writing the new coordinates back into GridX and GridY. With
 * fixedPoints, each moved point is afterwards appended to the NoMove list through
 * appendNoMovePoint.
 */
#include "grid/circle_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "grid/nomove_list.h"
#include "model/model.h"

namespace vemto {

CircleArc bendGridLineOnArc(Model& m, double radius, bool fixedPoints) {
    auto& p = m.par;
    auto& g = m.grid;
    CircleArc out;
    const double sigma = radius >= 0.0 ? 1.0 : -1.0;
    const int n = p.NoNoMovePoints;
    // The last two points are read at indices n - 1 and n, so n must be a valid index in both
    // lists; listed is the largest such index.
    const int listed = static_cast<int>(std::min(p.NoMoveI.size(), p.NoMoveJ.size())) - 1;
    if (n < 2 || n > listed) return {CircleArc::TooFewPoints};
    const int ai = p.NoMoveI[static_cast<std::size_t>(n - 1)], aj = p.NoMoveJ[static_cast<std::size_t>(n - 1)];
    const int bi = p.NoMoveI[static_cast<std::size_t>(n)], bj = p.NoMoveJ[static_cast<std::size_t>(n)];
    // Start S (the smaller index along the common line), intervals mm, and the step between points.
    int si = 0, sj = 0, ei = 0, ej = 0, stepI = 0, stepJ = 0;
    if (aj == bj && ai != bi) {
        si = std::min(ai, bi), ei = std::max(ai, bi), sj = ej = aj, stepI = 1;
    } else if (ai == bi && aj != bj) {
        sj = std::min(aj, bj), ej = std::max(aj, bj), si = ei = ai, stepJ = 1;
    } else {
        return {CircleArc::NotOnOneLine};
    }
    // mm counts the intervals along the line; for example, S at i = 3 and E at i = 7 give mm = 4
    // and three interior points, k = 1 to 3.
    const int mm = std::abs(ei - si) + std::abs(ej - sj);
    if (!g.GridX.contains(si, sj) || !g.GridX.contains(ei, ej) || !g.GridY.contains(si, sj) ||
        !g.GridY.contains(ei, ej))
        return {CircleArc::OutsideGrid};
    const double xS = g.GridX(si, sj), yS = g.GridY(si, sj), xE = g.GridX(ei, ej), yE = g.GridY(ei, ej);
    const double dx = xE - xS, dy = yE - yS;
    // The 1e-30 keeps d above zero when S and E coincide, so the later divisions by d stay finite.
    const double d = std::sqrt(dx * dx + 1e-30 + dy * dy);
    const double mx = 0.5 * (xS + xE), my = 0.5 * (yS + yE);
    // A radius below half the chord is raised to half the chord, which makes h zero and puts the
    // centre at the midpoint; a chord of 10 with radius 3 gives R = 5.
    const double R = std::max(std::fabs(radius), 0.5 * d);
    out.radius = R;
    const double h = std::sqrt(std::max(R * R - 0.25 * d * d, 0.0));
    // The centre: left of S->E for a positive radius, right of it for a negative one.
    const double xQ = mx - sigma * dy * h / d, yQ = my + sigma * dx * h / d;
    // atan only returns angles between -pi/2 and pi/2, so the two corrections below move theta0
    // into the quadrant of S as seen from Q; the 1e-20 avoids dividing by zero when S lies
    // straight above or below Q.
    double theta0 = std::atan((yS - yQ) / (xS + 1e-20 - xQ));
    if (yS - yQ < 0.0 && xS - xQ > 0.0) theta0 += 6.283185308;
    if (xS - xQ < 0.0) theta0 += 3.141592654;
    // Each step is the whole arc angle 2 asin(d / 2R) split into mm parts, positive
    // (counter-clockwise) for a non-negative radius; R = 5, d = 5 and mm = 4 give pi/3 / 4 =
    // pi/12.
    const double delta = sigma * 2.0 * std::asin(d / (R + 1e-30 + R)) / (mm + 1e-30);
    for (int k = 1; k <= mm - 1; ++k) {
        const int i = si + k * stepI, j = sj + k * stepJ;
        // A point outside the arrays is skipped, but k still advances, so the remaining points
        // keep their angular spacing.
        if (!g.GridX.contains(i, j) || !g.GridY.contains(i, j)) continue;
        const double theta = theta0 + k * delta;
        g.GridX(i, j) = xQ + R * std::cos(theta);
        g.GridY(i, j) = yQ + R * std::sin(theta);
    }
    // Appending stops at the first point the list refuses; points already moved keep their new
    // coordinates.
    if (fixedPoints)
        for (int k = 1; k <= mm - 1; ++k)
            if (!appendNoMovePoint(m, si + k * stepI, sj + k * stepJ)) {
                out.listFull = true;
                break;
            }
    return out;
}

}  // namespace vemto
