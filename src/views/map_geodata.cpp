/*
 * Draws the measured bed points as small diamonds and gives the colour of a level. Both index
 * their colour tables by bandClass, which splits zMin..zMax into fifths.
 */
#include "views/map_geodata.h"

#include <algorithm>
#include <array>

#include "model/model.h"
#include "views/palette.h"
#include "views/plan_map.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// The class of the band: 5 red .. 1 blue.
int bandClass(double z, double zMin, double zMax) {
    // A limit belongs to the upper band: with zMin 0 and zMax 10, 1.9 is class 5, 2 is class 4 and
    // 10 is class 1. With zMax equal to zMin, a level at zMin gets class 1 and lower ones get
    // class 5.
    const double r = zMax - zMin;
    if (z < zMin + r / 5) return 5;
    if (z < zMin + 2 * r / 5) return 4;
    if (z < zMin + 3 * r / 5) return 3;
    if (z < zMin + 4 * r / 5) return 2;
    return 1;
}

}  // namespace

Rgb geodataBandColour(double z, double zMin, double zMax) {
    return kLevelColours[static_cast<std::size_t>(bandClass(z, zMin, zMax))];
}

void drawGeodataMarks(Canvas& c, const Model& m, const ViewState& v, const MapPens& pens, const PlanFrame& frame) {
    const InputState& in = m.input;
    // The count is cut to the shortest coordinate array so that indexing stays in bounds.
    const long n = std::min<long>({static_cast<long>(in.NoGeodataPoints), static_cast<long>(in.GeodataX.size()),
                                   static_cast<long>(in.GeodataY.size()), static_cast<long>(in.GeodataZ.size())});
    const long step = std::max(1, v.display.GeodataInterval);  // 0 would not advance
    for (long k = 0; k < n; k += step) {
        const auto u = static_cast<std::size_t>(k);
        // Points past the end of GeodataRemoved count as kept.
        if (u < in.GeodataRemoved.size() && in.GeodataRemoved[u] != 0) continue;
        const Point p = worldToLogical(v.picture, frame, in.GeodataX[u], in.GeodataY[u]);
        c.selectPen(pens.classes[static_cast<std::size_t>(bandClass(in.GeodataZ[u], v.display.GeodataZMin, v.display.GeodataZMax))]);
        const std::array<Point, 4> diamond{Point{p.x, p.y - 2}, Point{p.x + 2, p.y}, Point{p.x, p.y + 2}, Point{p.x - 2, p.y}};
        c.polygon(diamond);
    }
}

}  // namespace vemto
