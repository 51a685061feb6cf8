// The export variables of "G 24": the value of each letter at a cell, a water column or a
// structured grid point, and the column name that each export writer prints for it.
#pragma once

#include <string>

namespace vemto {

struct Model;
struct PlanVariable;

// The four writers that print the export list; names and a few rules differ between them.
enum class ExportWriter { Tecplot3D, ParaView3D, Tecplot2D, ParaView2D };

// Degrees per radian as the exports convert angles (180 / 3.1415).
inline constexpr double kExportDegrees = 57.29746936176985;

// Value of `letter` at cell c with bed layer `layer` and size fraction `size`. The Tecplot
// writers take the water-quality letter q from component 0, the ParaView writers from component
// `size`. Letters without a rule, and the grid-point letters, give 0.
double ExportCellValue(const Model& m, ExportWriter w, char letter, int c, int layer, int size);

// Value of a letter that needs only the water column: the bed-mode rules of the plan ParaView
// file at bed cell b (0 for a letter without a bed rule or b = 0).
double ExportBedValue(const Model& m, char letter, int b, int layer, int size);

// True for the letters z, y, v, t and s, which the writers take from the structured grid.
bool IsGridPointLetter(char letter);

// Value of a grid-point letter (z, y, v, t, s, and M) at structured grid point (i, j); 0 for any
// other letter or a point outside the grid.
double ExportGridPointValue(const Model& m, char letter, int i, int j);

// The column name of entry e for writer w: for the Tecplot writers the text appended to the
// "VARIABLES=" line (",\"name\""), for the ParaView writers the name after "SCALARS ", with "_" in
// place of each blank so that VTK's reader takes it as one word; the ParaView name of a letter
// taken from a cell carries the entry's level. `layer` is the bed layer the writer uses for the
// entry.
std::string ExportColumnName(const Model& m, ExportWriter w, const PlanVariable& e, int layer);

}  // namespace vemto
