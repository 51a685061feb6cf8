// The result files and grid files that the task letters write, and the reader of the flow
// results.
#pragma once

namespace vemto {

struct Model;

void WriteResultFiles(Model& m);
void WriteUnstruc(Model& m);
void WriteAlldata(Model& m);
void WriteCompres(Model& m);
void WriteCon2res(Model& m);
void WriteKoosurfMpi(Model& m);
void readres(Model& m);

// Writes "control.new": the current parameter set as data-set lines, with one W 6 line per fixed
// grid point. Called from the capacity reports of the grid builders.
void WriteControlNew(Model& m);

}  // namespace vemto
