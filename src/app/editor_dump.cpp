// The grid editor's model dump.
#include "app/editor_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

// Appends one record: the name, then integers and doubles (%.17g) separated by blanks.
class Records {
public:
    // Each record is one text line: the name, then each value after a blank, in argument order
    // (the comma fold keeps that order). Only int, long and double have overloads, so any other
    // argument must convert to one of them.
    template <class... V>
    void add(const char* name, V... values) {
        s_ += name;
        (item(values), ...);
        s_ += '\n';
    }
    // The text is moved out, so take is meant to be called once, at the end.
    std::string take() { return std::move(s_); }

private:
    void item(int v) { s_ += ' ' + std::to_string(v); }
    void item(long v) { s_ += ' ' + std::to_string(v); }
    void item(double v) {
        char b[40];
        // %.17g writes enough significant digits for the double to read back as the same value,
        // and 40 bytes hold the longest such text.
        std::snprintf(b, sizeof b, " %.17g", v);
        s_ += b;
    }
    std::string s_;
};

}  // namespace

std::string editorModelDump(const Model& m) {
    Records r;
    const auto& g = m.grid;
    const auto& p = m.par;
    // Blocks are written from 1 to lastBlock; entry 0 is skipped.
    const int nb = lastBlock(g);
    for (int b = 1; b <= nb; ++b) {
        const BlockRecord& k = g.Blocks[static_cast<std::size_t>(b)];
        r.add("block", b, k.BlockIFirst, k.BlockILast, k.BlockJFirst, k.BlockJLast, k.BlockNestLevel, k.BlockShow);
    }
    if (g.GridX.allocated() && g.GridY.allocated()) {
        // The loops are clipped to the array bounds. Each point writes x, y, the z at levels 1 and
        // K, and the level-0 value truncated to a long. Any missing z is written as 0.
        const int ni = std::min<int>(p.NoGridLinesI, static_cast<int>(g.GridX.hi1()));
        const int nj = std::min<int>(p.NoGridLinesJ, static_cast<int>(g.GridX.hi2()));
        const int nk = p.NoGridLinesK;
        auto z = [&](int i, int j, int k) { return g.GridZ.contains(i, j, k) ? g.GridZ(i, j, k) : 0.0; };
        for (int i = 0; i <= ni; ++i)
            for (int j = 0; j <= nj; ++j)
                if (g.GridY.contains(i, j))
                    r.add("point", i, j, g.GridX(i, j), g.GridY(i, j), z(i, j, 1), z(i, j, nk),
                          static_cast<long>(std::trunc(z(i, j, 0))));
    }
    // The NoMove lists are 1-based. The count is clipped to the shorter list minus its entry 0,
    // and a negative count writes nothing.
    const int nm = std::min<int>(p.NoNoMovePoints, static_cast<int>(std::min(p.NoMoveI.size(), p.NoMoveJ.size())) - 1);
    for (int k = 1; k <= nm; ++k)
        r.add("nomove", k, p.NoMoveI[static_cast<std::size_t>(k)], p.NoMoveJ[static_cast<std::size_t>(k)]);
    const int nc = std::min<int>(g.NoConnections, static_cast<int>(g.Connections.size()));
    for (int k = 0; k < nc; ++k) {
        const auto& c = g.Connections[static_cast<std::size_t>(k)];
        // Connections are 0-based and are written with their 0-based index.
        r.add("connection", k, c[0], c[1], c[2], c[3]);
    }
    const int na = std::min<int>(p.NoAttractions, static_cast<int>(p.AttractionTable.size()) - 1);
    for (int k = 1; k <= na; ++k) {
        const Attraction& a = p.AttractionTable[static_cast<std::size_t>(k)];
        r.add("attraction", k, a.I, a.J, a.type, a.coefficient1, a.coefficient2);
    }
    // Discharge groups 0..9: record 0 is not used by a computation, but "Values" can make it the
    // group the discharge editor adds to.
    for (int gr = 0; gr < static_cast<int>(m.bc.DischargeGroups.size()); ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        r.add("group", gr, d.DgInflow, d.DgZeroGradient, d.DgLevelFrom, d.DgLevelTo, d.GroupQ, d.DgNoFaces, d.DgNoPoints);
        const int nf = std::min<int>(d.DgNoFaces, static_cast<int>(d.DgFaces.size()));
        // Faces and area points are numbered from 1 in the output, while source cells below are
        // numbered from 0.
        for (int k = 0; k < nf; ++k) r.add("face", gr, k + 1, d.DgFaces[static_cast<std::size_t>(k)]);
        const int np = std::min<int>(d.DgNoPoints, static_cast<int>(std::min(d.DgPointX.size(), d.DgPointY.size())));
        for (int k = 0; k < np; ++k)
            r.add("area", gr, k + 1, d.DgPointX[static_cast<std::size_t>(k)], d.DgPointY[static_cast<std::size_t>(k)]);
    }
    for (int gr = 0; gr < static_cast<int>(m.bc.SurfaceSourceGroups.size()); ++gr) {
        const SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[static_cast<std::size_t>(gr)];
        r.add("source", gr, s.SsComponent, s.SsInflow, s.SsNoCells);
        const int n = std::min<int>(s.SsNoCells, static_cast<int>(s.SsCells.size()));
        for (int k = 0; k < n; ++k) r.add("sourcecell", gr, k, s.SsCells[static_cast<std::size_t>(k)]);
    }
    const auto& in = m.input;
    // The geodata count is clipped to the shortest of the three coordinate arrays, and a negative
    // count counts as 0. A point beyond the removed-flag list is written with the flag 0.
    const std::size_t ng = std::min({static_cast<std::size_t>(std::max(in.NoGeodataPoints, 0)), in.GeodataX.size(),
                                     in.GeodataY.size(), in.GeodataZ.size()});
    for (std::size_t n = 0; n < ng; ++n)
        r.add("geodata", static_cast<long>(n), in.GeodataX[n], in.GeodataY[n], in.GeodataZ[n],
              n < in.GeodataRemoved.size() ? in.GeodataRemoved[n] : 0);
    // Roughness of each column: the value of its lowest cell, which the roughness brush paints.
    if (g.GridZ.allocated() && g.Croughness.allocated()) {
        const int ni = std::min<int>(p.NoGridLinesI, static_cast<int>(g.GridZ.hi1()));
        const int nj = std::min<int>(p.NoGridLinesJ, static_cast<int>(g.GridZ.hi2()));
        for (int i = 2; i <= ni; ++i)
            for (int j = 2; j <= nj; ++j) {
                if (!g.GridZ.contains(i, j, 0)) continue;
                const long c = static_cast<long>(std::trunc(g.GridZ(i, j, 0)));
                if (c >= 1 && c <= g.NoCells && g.Croughness.contains(c)) r.add("roughness", i, j, g.Croughness(c));
            }
    }
    return r.take();
}

}  // namespace vemto
