// Reading the stored bed fractions and concentrations: "fracres", "compres" and
// "con2res".
#pragma once

namespace vemto {

struct Model;

int ReadFracres(Model& m);

}  // namespace vemto
