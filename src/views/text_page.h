// The text page (display mode 3): the run monitor with the case title, the six latest residuals,
// the routine and status lines, the value range of the map's variable, the key of the seven level
// colours and the velocity key. Fixed device positions from the top-left corner, no transform.
#pragma once

#include <string>

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

void DrawTextPage(Canvas& c, const Model& m, const ViewState& v);

// The range line of the map's variable (empty for letters without one and for a model without
// cells), as the text page shows it.
std::string rangeLine(const Model& m, const ViewState& v);

}  // namespace vemto
