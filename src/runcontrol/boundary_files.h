// The optional boundary-data files that the control reader reads last: "cyclic" (a vertical
// profile for a cyclic inflow), "inflow" (values at the inflow point by point) and "inspace"
// (sediment sources in space, constant or per time step).
#pragma once

namespace vemto {

struct Model;

// Reads "cyclic", "inflow", empties the output records of the time-series file and reads
// "inspace", with the run log open. A file that is absent is no error; a bad one ends the process
// with its message and exit code.
void readBoundaryFiles(Model& m);

void readCyclicFile(Model& m);
void readInflowFile(Model& m);
void resetTimeoRecords(Model& m);
void readInspaceFile(Model& m);

}  // namespace vemto
