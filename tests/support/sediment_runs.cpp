/*
 * Holds the sediment data sets of the tests and collects, from a run log, the row for one size
 * from each continuity table, where each table starts at its header line.
 */
#include "support/sediment_runs.h"

#include <sstream>

namespace vemto::test {

const std::string kSediment =
    "F 2 US\nF 33 10 5\nF 37 2\nF 4 0.5 20 0.01\nS 1 0.0002 0.02\nN 0 1 1.0\nK 1 0 50000\n";

std::vector<std::vector<double>> continuityRows(const std::string& log, int size) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(log);
    std::string line;
    int after = -1;  // rows read since the last header
    while (std::getline(in, line)) {
        if (line.rfind("Size  Inflow (kg) Outflow  Suspension BedLayerCh", 0) == 0) {
            after = 0;
            continue;
        }
        // Rows are counted after each header, so size 2 takes only the second row below it. Lines
        // before any header and later rows are skipped, and numbers missing from a row read as 0.
        if (after < 0 || ++after != size) continue;
        std::istringstream l(line);
        std::vector<double> v(10);
        for (double& x : v) l >> x;
        rows.push_back(v);
    }
    return rows;
}

}  // namespace vemto::test
