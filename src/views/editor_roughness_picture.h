// The roughness editor's picture (display mode 9): the cells of the blocks, a cross per water
// column coloured by its roughness against the brush value, the geodata as lines and two status
// lines.
#pragma once

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

inline constexpr const char* kRoughnessDataMessage =
    "For the Roughness Editor to work, at least one of the following data sets has to be specified in "
    "the 'control' file: F 36, F 37, F 90, F 112, F 115";

// True when the roughness editor has nothing to draw on: none of the data sets that give the
// roughness per water column (F 36, F 37, F 90, F 112, F 115) is given, whatever arrays exist, or
// there is no roughness per water column (Broughness). Without a water column per cell (Cbedcell)
// the picture draws no crosses.
bool roughnessDataMissing(const Model& m);

// The colour class of a column's roughness r against the brush b, q = r / (b + 1e-20): 0 no cross
// (r < 1e-8), 1 red (0.99 < q < 1.01), 2 blue (q <= 0.99), 3 green (q >= 1.01). A ratio exactly on
// a limit takes the outer class.
int roughnessCrossClass(double r, double brush);

// Draws the roughness editor. Without roughness data (roughnessDataMissing) StatusText takes
// kRoughnessDataMessage and nothing is drawn; the window shows the warning after the paint. The
// water columns are numbered when the editor is entered, never here.
void DrawRoughnessEditor(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
