// Diagnostics of the geometry chosen by F 212: the bed-level histograms of "cellvol" and the
// vertical cell size line of the run log.
#pragma once

namespace vemto {

struct Model;

// F 212 = 12: writes "cellvol" anew with a 101-bin histogram of the bed levels of the water
// columns and, when "geodata" can be read, one of the measured bed points over the same bins.
// Ends the process with exit code -3 when "cellvol" cannot be opened or written in full, naming it
// and the reason in "boogie".
void BedLevelHistograms(Model& m);

// F 212 = 15: appends the largest, smallest and average vertical cell size to "boogie".
void LogVerticalCellSize(Model& m);

}  // namespace vemto
