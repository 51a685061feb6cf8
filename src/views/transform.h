// The world-to-device transform of the plan pictures (map and the three editors): every plan
// drawing computes it from the window size, its own zoom and shifts and the top cells' corners,
// and leaves it in PictureResult, where the mouse handlers read it.
#pragma once

#include "views/canvas.h"
#include "views/view_state.h"

namespace vemto {

struct Model;

// One picture's zoom and shifts (fractions of the drawing width and height).
struct PlanFrame {
    double zoom = 1, offsetX = 0, offsetY = 0;
};

// The frame of a display mode's plan picture (map, grid, discharge or roughness editor); the
// map's for any other mode.
PlanFrame planFrameOf(const ViewFrames& f, int displayMode);

// DrawWidth and DrawHeight of a w x h area: w and h, or the printer's size when PrintScale > 1.
void setDrawArea(PictureResult& p, double w, double h);

// The start of every plan drawing: DrawWidth and DrawHeight from the canvas (at the printer's
// size when PrintScale > 1), window origin (0, -trunc(DrawHeight)), DrawMinX and DrawMinY from
// corner point 1 of the top cells, DrawScale = zoom x DrawHeight / (extent + 1e-5).
void beginPlanDrawing(Canvas& c, const Model& m, PictureResult& p, const PlanFrame& frame);

// The logical point of world point (x, y): x = trunc((x - DrawMinX) DrawScale + offsetX DrawWidth),
// y = -trunc((y - DrawMinY) DrawScale + offsetY DrawHeight). Values beyond +-1e9 device units are
// clamped before the truncation (a grid without cells puts DrawMinX at 1e20).
Point worldToLogical(const PictureResult& p, const PlanFrame& frame, double x, double y);

// The world point of a client pixel (px, py) from the top-left corner: the inverse of
// worldToLogical for the mouse handlers.
void clientToWorld(const PictureResult& p, const PlanFrame& frame, int px, int py, double& x, double& y);

}  // namespace vemto
