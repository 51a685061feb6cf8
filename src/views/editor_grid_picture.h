// The grid editor's picture (display mode 4): block cells by nesting level, side marks of the
// grid algorithm, block corners, scale bar, connections, NoMove and attraction points, geodata,
// grid indexes, surface points, the geodata-removal triangle and the status lines of the editor.
#pragma once

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

// Every n-th cell in I and J is drawn: n = trunc(sqrt(2 NoCells / (NoGridLinesK zoom)) / 50), at
// least 1.
int gridEditorStride(int noCells, int noGridLinesK, double zoom);

// Draws the grid editor. Leaves the transform in v.picture (for the mouse handlers) and the four
// geodata level limits in v.picture.GeodataClassLimit; a geodata window fixes the picture (zoom 1,
// no shift, written into the grid editor's frame).
void DrawGridEditor(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
