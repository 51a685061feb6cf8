// The values the map shows: per letter of PlotVariable the value of a water column from its shown
// cell, or of a structured grid point, and the two ways the drawing paths choose the shown cell.
// Pure reads of the model; an array that does not exist or an index outside it reads as 0.
#pragma once

namespace vemto {

struct Model;
struct DisplayState;

// Degrees per radian as the map converts angles (180 / 3.1415, not 180 / pi).
inline constexpr double kMapDegrees = 57.29746936176985;

// The value of letter `letter` for the water column of cell c (c > 0, the shown cell). Letters
// without a formula give 0. PlotSize and PlotWQComponent are clamped to the sizes and components
// that exist.
double MapCellValue(const Model& m, const DisplayState& d, char letter, int c);

// The value of a grid-point letter (M, s, t, v, y, z) at structured grid point (i, j); 0 for any
// other letter.
double MapGridPointValue(const Model& m, char letter, long i, long j);

// False when the letter's value reads an optional array that does not exist (the bed arrays
// without Cbedcell, the bed-layer, residual, stress, component, vegetation or slide arrays): the
// map then ends after its frame, as for the bed letters without sediment data.
bool mapLetterArraysPresent(const Model& m, char letter);

// True for the letters the contour lines take from the grid points (M, s, t, v, y, z).
bool isGridPointLetter(char letter);

// The column index range of block b for the squares and the contour field: none (false) unless
// the record is a shown block (BlockExtra 0, BlockShow 1) and CurrentBlock is 0 or b; with the
// P 16 range (first value above 0) narrowed to it with one line of margin.
struct MapBlockRange {
    long i0 = 0, i1 = -1, j0 = 0, j1 = -1;
};
bool mapBlockRange(const Model& m, const DisplayState& d, int b, MapBlockRange& r);

// The shown cell of the colour squares: from the bottom cell up to PlotLevel - 1 steps through
// Ccellt, stopping at the top cell.
int squareShownCell(const Model& m, int bottomCell, int plotLevel);

// The shown cell of the contour lines: from the top cell up to NoGridLinesK - PlotLevel steps down
// through Ccellb, stopping at the bottom cell.
int contourShownCell(const Model& m, int topCell, int plotLevel);

}  // namespace vemto
