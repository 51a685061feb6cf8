// The profile view (display mode 2): a vertical section through the grid along one grid line, the
// columns laid side by side at their true widths, with cell outlines, edges, arrows or one curve
// of a variable per column, bed layers, groundwater and slide lines, scale bars and a legend.
#pragma once

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

// Columns are numbered from 2; the last column a line may place, and the cells drawn per column.
inline constexpr int kProfileLastColumn = 8999;
inline constexpr int kProfileCellsPerColumn = 499;

// The rounded length of a scale bar: v brought into 1..10 by at most ten steps of a factor 10,
// then floor(v) times the factor.
double profileBarLength(double v);

// Draws the profile along the line that ProfileCell, ProfileDirection and PlotRange select (one
// line per block with a first I of -1). Normalises ProfileDirection to 0 or 1, moves ProfileCell
// to the bottom (wet/dry grid: top) cell of its column or of the range's first column, raises
// ProfileMaxDepth and ProfileMaxExtent (they never shrink) and sets MapVelocityScale. A ProfileCell
// outside the grid draws the scale bars alone; letters whose arrays are absent draw the outline
// without curves.
void DrawProfile(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
