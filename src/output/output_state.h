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
    // Columns without cells that the last "unstruc" file written holds (version 2 only).
    int UnstrucDryColumns = 0;

    // --- Tecplot and ParaView exports and the export variables ---

    // --- Partition files, STL and OpenFOAM exports ---
};

}  // namespace vemto
