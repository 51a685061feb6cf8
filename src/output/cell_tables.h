// The per-cell tables and diagnostic files of the result dispatcher: fembo points, "beddata.sim",
// "dosket", "habitat" and the "boogie.spe" outputs, with the small menu commands that sit with
// the point file. Each table writer returns 0 when written and 1 when its file cannot be opened
// (the caller skips it, and a warning in "boogie" and on stderr names the file and the system's
// reason); a table that opened but could not be written in full ends the process
// with -3, "boogie" naming the file and the system's reason; a new file that is cut short never
// takes the earlier file's place.
#pragma once

namespace vemto {

struct Model;

// "FemboPkt.dat" (numbered "fembo_NNNNN.dat" with interim results); ends the process with -3
// when it cannot be written, "boogie" naming the file and the system's reason.
int WriteFemboPoints(Model& m);
int WriteBeddataSim(Model& m);
int WriteDosket(Model& m);
int WriteHabitat(Model& m);
// "boogie.spe": the fraction of sloping bed area, the discharge through the cross-section in the
// middle of block 1, and the profile along the middle line of the special blocks (numbered with
// interim results, or appended with the time on every call).
int WriteSlopingAreaFraction(Model& m);
int WriteSectionDischarge(Model& m);
int WriteMiddleLineProfile(Model& m, bool appendWithTime);

// Menu commands; the caller redraws the views after the last two.
// "Write FemboPtk file": "FemboPkt.dat"; ends the process with -4 when it cannot be written.
void OnWriteFemboPtk(Model& m);
// "Geodata Point Interval" > "1000000": draw every 1000000th geodata point.
void OnGeodataInterval1000000(Model& m);
// "Add 5 geodatapoints": the grid editor's first geodata-selection mode.
void OnAdd5Geodatapoints(Model& m);

}  // namespace vemto
