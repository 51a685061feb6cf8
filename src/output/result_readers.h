// Reading the stored bed fractions and concentrations: "fracres", "compres" and
// "con2res".
#pragma once

namespace vemto {

struct Model;

// Reads "compres" (with components), "con2res" (in a transient sediment run) and "fracres" (unless
// F 306 skips it). Returns 0, 2 when "fracres" cannot be opened, 88 when a "fracres" line names a
// column outside the grid (nothing of "fracres" is then stored). A damaged file or fractions that
// do not sum to 1 end the process.
int ReadFracres(Model& m);

}  // namespace vemto
