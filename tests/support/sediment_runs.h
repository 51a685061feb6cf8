// Sediment runs of the example channel for the case and physics tests: the data sets of a short
// run, and the account rows it writes to "boogie".
#pragma once

#include <string>
#include <vector>

namespace vemto::test {

// A sediment run of the channel without steps (K 1 0): one size of fine sand on a bed of that
// size. Data sets appended after it replace these.
extern const std::string kSediment;

// The rows of the continuity table of "boogie" (F 1 E) for one size: the ten numbers of each step
// (size, in, out, suspended, bed-layer change, bed change, defect, defect2, Def,PST, Def2,PST).
std::vector<std::vector<double>> continuityRows(const std::string& log, int size = 1);

}  // namespace vemto::test
