// The appends to the model-owned lists of the grid editor.
#include "app/editor_state.h"

#include <algorithm>

#include "model/model.h"

namespace vemto {

// Entries past NoConnections are dropped before the append, so the new connection lands at index
// NoConnections. A negative count, or one at kConnectionRoom, is refused with nothing changed.
bool appendConnection(Model& m, int ia, int ib, int ja, int jb) {
    auto& g = m.grid;
    if (g.NoConnections < 0 || g.NoConnections >= kConnectionRoom) return false;
    g.Connections.resize(static_cast<std::size_t>(g.NoConnections));
    g.Connections.push_back({ia, ib, ja, jb});
    ++g.NoConnections;
    return true;
}

std::string listFullWarning(const char* list, int room) {
    return std::string("The list of ") + list + " is full (" + std::to_string(room) + " entries)";
}

// A negative NoGeodataPoints counts as zero. An array without a slot n grows to n + 1 +
// kGeodataSpare, so most appends resize nothing.
void appendGeodataPoint(Model& m, double x, double y, double z) {
    auto& in = m.input;
    const std::size_t n = static_cast<std::size_t>(std::max(in.NoGeodataPoints, 0));
    for (auto* a : {&in.GeodataX, &in.GeodataY, &in.GeodataZ})
        if (a->size() <= n) a->resize(n + 1 + static_cast<std::size_t>(kGeodataSpare));
    if (in.GeodataRemoved.size() <= n) in.GeodataRemoved.resize(n + 1 + static_cast<std::size_t>(kGeodataSpare));
    in.GeodataX[n] = x;
    in.GeodataY[n] = y;
    in.GeodataZ[n] = z;
    in.GeodataRemoved[n] = 0;
    in.NoGeodataPoints = static_cast<int>(n) + 1;
}

// An n outside 0 to NoGeodataPoints - 1 is ignored. Each array shifts only up to the smaller of
// its size and the count, so a shorter array is not read past its end. The vacated last removal
// mark is cleared.
void deleteGeodataPoint(Model& m, int n) {
    auto& in = m.input;
    if (n < 0 || n >= in.NoGeodataPoints) return;
    auto shift = [&](auto& a) {
        const std::size_t end = std::min(a.size(), static_cast<std::size_t>(in.NoGeodataPoints));
        for (std::size_t k = static_cast<std::size_t>(n); k + 1 < end; ++k) a[k] = a[k + 1];
    };
    shift(in.GeodataX);
    shift(in.GeodataY);
    shift(in.GeodataZ);
    shift(in.GeodataRemoved);
    const std::size_t last = static_cast<std::size_t>(in.NoGeodataPoints - 1);
    if (last < in.GeodataRemoved.size()) in.GeodataRemoved[last] = 0;
    --in.NoGeodataPoints;
}

// The count is raised before the store, so entries fill slots 1 upward and slot 0 is never written
// here. A table of 11 entries therefore takes at most 10.
bool appendAttraction(Model& m, const Attraction& a) {
    auto& p = m.par;
    const int room = static_cast<int>(p.AttractionTable.size()) - 1;
    if (p.NoAttractions < 0 || p.NoAttractions >= room) return false;
    ++p.NoAttractions;
    p.AttractionTable[static_cast<std::size_t>(p.NoAttractions)] = a;
    return true;
}

}  // namespace vemto
