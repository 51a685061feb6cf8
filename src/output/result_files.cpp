#include "output/result_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteResultFiles(Model& m) { notAvailable(m, "WriteResultFiles"); }

void WriteUnstruc(Model& m) { notAvailable(m, "WriteUnstruc"); }

void WriteAlldata(Model& m) { notAvailable(m, "WriteAlldata"); }

void WriteCompres(Model& m) { notAvailable(m, "WriteCompres"); }

void WriteCon2res(Model& m) { notAvailable(m, "WriteCon2res"); }

void WriteKoosurfMpi(Model& m) { notAvailable(m, "WriteKoosurfMpi"); }

void readres(Model& m) { notAvailable(m, "readres"); }

}  // namespace vemto
