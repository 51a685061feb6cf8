// The concentration and fraction result files: "con2res" (sediment sizes), "compres"
// (water-quality components) and "fracres" (bed fractions).
#pragma once

namespace vemto {

struct Model;

// "con2res.new" (numbered "con2res.NNN" with P 9): 0 written, 1 when it cannot be written.
int WriteCon2res(Model& m);
// "compres" (numbered with P 9): 0 written, 1 when it cannot be written, -1 without components.
int WriteCompres(Model& m);
// "fracres.new" (numbered "fracres_NNNNN.new" with interim results); ends the process with -3
// when it cannot be written, "boogie" naming the file and the system's reason. The argument is
// not used.
void WriteFracres(Model& m, int variant);
// The menu command "Write compres/con2res.new": "compres" when there are water-quality
// components, else "con2res.new"; returns that writer's result.
int WriteCompresCmd(Model& m);
// The menu command "Write fracres.new file": writes it and returns 0.
int WriteFracresCmd(Model& m);

}  // namespace vemto
