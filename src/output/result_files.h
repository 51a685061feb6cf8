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

}  // namespace vemto
