#include "output/cell_tables.h"

#include "runcontrol/not_available.h"

namespace vemto {

int WriteFemboPoints(Model& m) { notAvailable(m, "WriteFemboPoints"); }

int WriteBeddataSim(Model& m) { notAvailable(m, "WriteBeddataSim"); }

int WriteDosket(Model& m) { notAvailable(m, "WriteDosket"); }

int WriteHabitat(Model& m) { notAvailable(m, "WriteHabitat"); }

int WriteSlopingAreaFraction(Model& m) { notAvailable(m, "WriteSlopingAreaFraction"); }

int WriteSectionDischarge(Model& m) { notAvailable(m, "WriteSectionDischarge"); }

int WriteMiddleLineProfile(Model& m, bool) { notAvailable(m, "WriteMiddleLineProfile"); }

}  // namespace vemto
