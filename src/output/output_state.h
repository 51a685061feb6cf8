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

    // --- Partition files, STL and OpenFOAM exports ---
};

}  // namespace vemto
