// State of the result files and exports kept between writes: the once-per-process state of
// some writers and the tables the export and profile writers build.
#pragma once

#include <string>
#include <vector>

namespace vemto {

struct OutputState {
    // --- Dispatcher, flow and bed results ---

    // --- Concentration files, time series, profiles and per-cell tables ---

    // --- control.new, unstruc and alldata ---

    // --- Tecplot and ParaView exports and the export variables ---
    // Bed layer of the layer letters (f, j, L, N, a) of the exports and the map view: the
    // three-dimensional Tecplot file reads it, the other exports set it from each list entry.
    int ExportBedLayer = 1;
    // Display state of the map view that the export letters read: what S shows (1..4, 0 none)
    // and which stress component T shows (0..5).
    int ShieldsDisplayMode = 0;
    int PlotStressComponent = 0;

    // --- Partition files, STL and OpenFOAM exports ---
};

}  // namespace vemto
