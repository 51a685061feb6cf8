#include "output/concentration_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

int WriteCon2res(Model& m) { notAvailable(m, "WriteCon2res"); }

int WriteCompres(Model& m) { notAvailable(m, "WriteCompres"); }

void WriteFracres(Model& m, int) { notAvailable(m, "WriteFracres"); }

void WriteFracresCmd(Model& m) { notAvailable(m, "WriteFracresCmd"); }

}  // namespace vemto
