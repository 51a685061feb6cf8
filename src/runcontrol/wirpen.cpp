/*
 * Keeps the residual history file: createResidualFile truncates it to a header line, and each
 * appendResidualRow call reopens it to add one row when ResidualFileOption is 1.
 */
#include "runcontrol/text_file.h"
#include "runcontrol/wirpen.h"

#include <cerrno>
#include <cstdio>

#include "model/model.h"

namespace vemto {

std::optional<int> createResidualFile(Model& m) {
    std::FILE* f = openCaseFile(m.run.file("wirpen").c_str(), "w");
    if (!f) return errno;
    int error = std::fputs("Iteration, Residuals: Ux, Uy, Uz, Continuity, k, epsilon\n", f) < 0 ? errno : 0;
    // Only the first failing step's errno is kept, but flush and close still run so the handle is
    // released.
    if (std::fflush(f) != 0 && error == 0) error = errno;
    if (std::fclose(f) != 0 && error == 0) error = errno;
    if (error != 0) {
        m.run.LastWriteFailure = WriteFailure{"wirpen", true, error};
        setStatus(m, "cannot write file 'wirpen' ");
        endOnWriteFailure(m, -3);
    }
    return std::nullopt;
}

void appendResidualRow(Model& m, const std::array<double, 6>& residuals) {
    if (m.par.ResidualFileOption != 1) return;
    std::array<double, 6> r = residuals;
    for (double& v : r)
        if (v < 1e-90) v = 0.0;
    TextFile f(m.run.file("wirpen"), "a");
    if (!f) return;
    f.printf("%d %lf %lf %lf %lf %lf %lf\n", m.run.Iter, r[0], r[1], r[2], r[3], r[4], r[5]);
    closeOrEnd(m, f, "wirpen", -3);
}

}  // namespace vemto
