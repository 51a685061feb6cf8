// Reading the stored bed fractions and concentrations: "fracres", "compres" and
// "con2res".
#pragma once

#include <string>
#include <vector>

namespace vemto {

struct Model;

// Reads "compres" (with components), "con2res" (in a transient sediment run) and "fracres" (unless
// F 306 skips it). Returns 0, 2 when "fracres" cannot be opened, 88 when a "fracres" line names a
// column outside the grid (nothing of "fracres" is then stored). A damaged file or fractions that
// do not sum to 1 end the process.
int ReadFracres(Model& m);

// What ReadFracres reads, and which of its files it read and which it did not find (by their
// names, "con2res.mpi3" in a partition), in the order read; `code` is ReadFracres's result.
struct ResultTablesRead {
    std::vector<std::string> read;
    std::vector<std::string> missing;
    int code = 0;
};
ResultTablesRead ReadResultTables(Model& m);

}  // namespace vemto
