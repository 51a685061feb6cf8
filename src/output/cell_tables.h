// The per-cell tables and diagnostic files of the result dispatcher: fembo points, "beddata.sim",
// "dosket", "habitat" and the "boogie.spe" outputs. Each returns 0 when written, 1 when its file
// cannot be opened.
#pragma once

namespace vemto {

struct Model;

int WriteFemboPoints(Model& m);
int WriteBeddataSim(Model& m);
int WriteDosket(Model& m);
int WriteHabitat(Model& m);
int WriteSlopingAreaFraction(Model& m);
int WriteSectionDischarge(Model& m);
int WriteMiddleLineProfile(Model& m, bool appendWithTime);

}  // namespace vemto
