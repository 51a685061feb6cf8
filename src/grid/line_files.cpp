#include "grid/line_files.h"

#include <algorithm>
#include <limits>

#include "runcontrol/formatted_reader.h"
#include "model/model.h"

namespace vemto {

long gridLineLimit(const Parameters& p) {
    // The product of two G 1 values can exceed 64 bits: it is held at the largest long then, and
    // a negative value (a G 1 data set that broke off) counts as no lines.
    const long ni = std::max(p.NoGridLinesI, 0), nj = std::max(p.NoGridLinesJ, 0);
    if (ni == 0 || nj == 0) return 0;
    if (ni > std::numeric_limits<long>::max() / 5 / nj) return std::numeric_limits<long>::max();
    return 5 * ni * nj;
}

std::string partitionFileName(const Model& m, std::string_view name) {
    if (m.par.MpiNumber == 0 || m.run.MpiSplitRun == 1) return std::string(name);
    return format("%.*s.mpi%d", static_cast<int>(name.size()), name.data(), m.par.MpiNumber);
}

void warnUnreadRest(Model& m, std::string_view name, FormattedReader& r, long linesRead, long limit) {
    r.skipWhite();
    if (r.atEnd()) return;
    const int n = static_cast<int>(name.size());
    if (linesRead >= limit)
        logf(m, "Warning: the %.*s file has more than %ld lines; the rest of it is not read\n", n, name.data(), limit);
    else
        logf(m, "Warning: the %.*s file is read up to line %ld only: line %ld does not hold all its values\n", n,
             name.data(), linesRead, linesRead + 1);
}

}  // namespace vemto
