// The map's colour scale: the seven colour classes, the contour levels (user, logarithmic or
// automatic over the grid-point field), the pen of a level, the class of a colour square and the
// seven-row legend.
#pragma once

#include <array>
#include <optional>

#include "runcontrol/arrays.h"
#include "views/canvas.h"

namespace vemto {

struct Model;
struct ContourSettings;

// The fractions of the range at which the seven automatic levels lie, from class 0 to class 6.
inline constexpr std::array<double, 7> kLevelFractions{0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95};

// The fixed logarithmic levels (the first seven are used).
inline constexpr std::array<double, 10> kLogLevels{0.00101, 0.003, 0.01, 0.03, 0.1, 0.3, 1, 3, 10, 30};

// The pen of colour class k (0 navy .. 6 maroon), solid, of width w.
Pen classPen(int k, int w);

// The levels that do not depend on the field: the user values when NoContourValues is above 0 (at
// most as many as ContourValues holds), else the logarithmic levels (seven in use) with
// LogContours above 0; false, with nothing set, when the levels are automatic.
bool setUserOrLogLevels(ContourSettings& cs);

// Sets NoContourLevels and ContourValues for the contour lines: the user values when
// NoContourValues is above 0 (at most as many as ContourValues holds), else the logarithmic levels
// with LogContours above 0, else seven levels at kLevelFractions of the range of `field` over the
// grid points of every shown block (BlockExtra 0, BlockShow 1) whose column holds cells, or over
// the P 16 range of each such block when its first value is above 0. The range starts at min 1e8,
// max -1e8; a grid point without a value (NaN: no column reaches it) stays out of it. Returns
// false when the levels are automatic and no grid point gave a value (the levels then come from
// the start values alone and describe nothing).
bool setContourLevels(const Model& m, ContourSettings& cs, const Array2<double>& field);

// The automatic levels of a range: ContourValues 0..6 = lo + f_k (hi - lo), NoContourLevels 7.
void setLinearLevels(ContourSettings& cs, double lo, double hi);

// The pen of contour level k: the class pen while fewer than eight levels are in use and
// LineColourMode is 0, else black; both of width w.
Pen levelPen(const ContourSettings& cs, int lineColourMode, int k, int w);

// The colour class of a square with value v in a block whose values run from lo to hi:
// trunc(6.5 (v - lo) / (hi - lo)) when it is 0..6; none for a constant block, a value that is not
// a number or a class outside 0..6 (the pen in use then stays selected).
std::optional<int> squareClass(double v, double lo, double hi);

// The legend: "Legend" in black at (10, -240); for class 6 down to 0 at y = -120 - 15 k a line
// (10, y) to (50, y) in the class pen and the value "%lf" of ContourValues[k] at (55, y - 7) in
// the class colour; always seven rows. The text colour is navy afterwards.
void drawLegend(Canvas& c, const ContourSettings& cs, int w);

}  // namespace vemto
