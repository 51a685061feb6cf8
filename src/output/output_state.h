// State of the result files and exports kept between writes: the once-per-process state of
// some writers and the tables the export and profile writers build.
#pragma once

#include <string>
#include <vector>

namespace vemto {

struct OutputState {
    // --- Dispatcher, flow and bed results ---

    // --- Concentration files, time series, profiles and per-cell tables ---
    // Points of "interpol" for the profiles: -1 not read since "control" was read, -2 no
    // "interpol" file (no profiles until "control" is read again), else the index of the last
    // point. The tables hold kInterpolPoints points; the top cell found for each point is kept
    // for the vertical sections along the points.
    static constexpr int kInterpolPoints = 10000;
    int NoInterpolPoints = -1;
    std::vector<double> InterpolX, InterpolY;
    std::vector<int> InterpolColumn;
    // 1 once the appended "boogie.spe" profile has started its file in this process.
    int SpeProfileStarted = 0;
    // What a left click does in the grid editor; the geodata-selection command sets it.
    int EditorMode = 0;

    // --- control.new, unstruc and alldata ---
    // Columns without cells that the last "unstruc" file written holds (version 2 only).
    int UnstrucDryColumns = 0;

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
