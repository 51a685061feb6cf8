// The steps of the control reader after its first pass: the vertical range from the bed points,
// the echo lines, the checks of combinations of data sets, the structured arrays, the B data sets
// of the second pass and the default grid.
#pragma once

namespace vemto {

struct Model;

// Runs every step in order with the run log open; it is open again when the steps return. Ends
// the process with the step's message and exit code when a check fails.
void completeAfterReading(Model& m);

// When no W 1 data set was read: the water level and the vertical distribution from the range of
// the levels of the leading E records of "geodata". A file without such a record changes nothing.
void verticalRangeFromGeodata(Model& m);

// The second pass over "control": checks the B data sets and keeps them in reading order.
void readBDataSets(Model& m);

// A unit-spaced plan grid with levels evenly from 0 up to the water level of W 1.
void makeDefaultGrid(Model& m);

}  // namespace vemto
