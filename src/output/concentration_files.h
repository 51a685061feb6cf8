// The concentration and fraction result files: "con2res" (sediment sizes), "compres"
// (water-quality components) and "fracres" (bed fractions).
#pragma once

namespace vemto {

struct Model;

int WriteCon2res(Model& m);
int WriteCompres(Model& m);
void WriteFracres(Model& m, int variant);
void WriteFracresCmd(Model& m);

}  // namespace vemto
