#include "runcontrol/text_file.h"
#include "runcontrol/wirpen.h"

#include <cstdio>

#include "model/model.h"

namespace vemto {

bool createResidualFile(const Model& m) {
    std::FILE* f = openCaseFile(m.run.file("wirpen").c_str(), "w");
    if (!f) return false;
    const bool written = std::fputs("Iteration, Residuals: Ux, Uy, Uz, Continuity, k, epsilon\n", f) >= 0;
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

void appendResidualRow(const Model& m, const std::array<double, 6>& residuals) {
    if (m.par.ResidualFileOption != 1) return;
    std::array<double, 6> r = residuals;
    for (double& v : r)
        if (v < 1e-90) v = 0.0;
    std::FILE* f = openCaseFile(m.run.file("wirpen").c_str(), "a");
    if (!f) return;
    std::fprintf(f, "%d %lf %lf %lf %lf %lf %lf\n", m.run.Iter, r[0], r[1], r[2], r[3], r[4], r[5]);
    std::fclose(f);
}

}  // namespace vemto
