/*
 * Marks geodata points that lie inside or on a counter-clockwise triangle as removed.
 * removeGeodataInTriangle rejects a clockwise triangle, closes it and runs one parallel loop that
 * calls geodataPointInTriangle for each point.
 */
#include "grid/triangle_removal.h"

#include <algorithm>

#include "model/model.h"
#include "runcontrol/thread_count.h"

namespace vemto {

int geodataPointInTriangle(const Model& m, const TriangleCorners& X, const TriangleCorners& Y, int n) {
    const double x = m.input.GeodataX[static_cast<std::size_t>(n)], y = m.input.GeodataY[static_cast<std::size_t>(n)];
    // Each edge test is the cross product of the edge with the point's offset from the edge's
    // start. A negative value puts the point right of that edge, outside a counter-clockwise
    // triangle; zero (on the edge) still counts as inside.
    if ((X[1] - X[0]) * (y - Y[0]) - (Y[1] - Y[0]) * (x - X[0]) < 0.0) return 0;
    if ((X[2] - X[1]) * (y - Y[1]) - (Y[2] - Y[1]) * (x - X[1]) < 0.0) return 0;
    return (X[3] - X[2]) * (y - Y[2]) - (Y[3] - Y[2]) * (x - X[2]) < 0.0 ? 0 : 1;
}

int removeGeodataInTriangle(Model& m, TriangleCorners& X, TriangleCorners& Y, int threads) {
    if ((X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]) < 0.0) return -1;
    X[3] = X[0];
    Y[3] = Y[0];
    auto& in = m.input;
    // Takes the smallest of the stated count and both coordinate lengths, so the loop never reads
    // past either coordinate array.
    const long n = std::min<long>({in.NoGeodataPoints, static_cast<long>(in.GeodataX.size()),
                                   static_cast<long>(in.GeodataY.size())});
    if (n <= 0) return 0;
    if (in.GeodataRemoved.size() < static_cast<std::size_t>(n)) in.GeodataRemoved.resize(static_cast<std::size_t>(n), 0);
    int* removed = in.GeodataRemoved.data();
    const int team = threads > 0 ? threads : runtimeMaxThreads();
#pragma omp parallel for schedule(static) num_threads(team)
    for (long k = 0; k < n; ++k)
        if (geodataPointInTriangle(m, X, Y, static_cast<int>(k)) == 1) removed[k] = 1;
    return 0;
}

}  // namespace vemto
