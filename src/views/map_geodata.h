// The geodata marks of the map: every GeodataInterval-th measured bed point that is not removed,
// as a small diamond coloured by its level in five bands from red (low) to blue (high).
#pragma once

#include "views/canvas.h"

namespace vemto {

struct Model;
struct ViewState;
struct MapPens;
struct PlanFrame;

// The pen colour of level z in the five bands of zMin..zMax (limits at fifths of the range, a
// level on a limit in the upper band): red, light red, green, cyan, blue.
Rgb geodataBandColour(double z, double zMin, double zMax);

// Points 0, GeodataInterval, 2 GeodataInterval, ... below NoGeodataPoints (an interval below 1
// steps by 1), removed ones left out: a closed polygon (x, y - 2), (x + 2, y), (x, y + 2),
// (x - 2, y) in the pen of the point's band.
void drawGeodataMarks(Canvas& c, const Model& m, const ViewState& v, const MapPens& pens, const PlanFrame& frame);

}  // namespace vemto
