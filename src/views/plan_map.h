// The map (display mode 1): the frame of every map picture (pens, transform with the map's
// additions, scale bar, level text, dry block edges, title line, legend, residual and time lines)
// in the order of the picture, and the map's parts that are drawn so far.
#pragma once

#include <array>
#include <string>

#include "views/canvas.h"

namespace vemto {

class Canvas;
struct Model;
struct ViewState;
struct PictureResult;

// The twelve pens of a map picture; w is the normal width (1 on the screen; while printing
// max(1, trunc(0.5 PrintScale / client height))).
struct MapPens {
    int w = 1;
    Pen black, grey, wideBlack, wideGrey, dotted;
    std::array<Pen, 7> classes;  // colour classes 0 (navy) .. 6 (maroon)
};
MapPens mapPens(double printScale, int clientHeight);

// The map's transform: the plan transform of the map's frame, then, in a transient sediment run,
// grid point (1, 1) in the minima and the last grid point of block 1 in the extent, and
// MapVelocityScale = 0.2 DrawHeight / (largest top-cell speed + 1e-5).
void beginMapDrawing(Canvas& c, const Model& m, ViewState& v);

// The length of the scale bar in metres for 40 % of the drawing height: the first digit of the
// length, rounded down (37.4 m gives 30 m, 0.42 m gives 0.4 m), after at most ten shifts by ten.
double scaleBarLength(double drawHeight, double drawScale);

// The title line of the map for PlotVariable, from the first and the last contour level in use;
// empty for the codes without a title. At most 199 characters.
std::string mapTitle(const Model& m, const ViewState& v);

// The map picture.
void DrawMap(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
