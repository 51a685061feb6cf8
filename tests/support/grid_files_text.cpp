/*
 * Builds grid-file text for the tests. ChannelFile::text assembles a channel file from its
 * replaceable header, block line and group entries, and fills in the channel's own parts where
 * they are empty. channelKoordina writes the channel's grid-point rows, and unstrucOf writes a
 * Model's grid back out in the layout of the given version. Each one appends formatted lines to a
 * string, so the order of the appends is the file layout, and moving one shifts every field after
 * it.
 */
#include "support/grid_files_text.h"

#include "runcontrol/run_log.h"

namespace vemto::test {

namespace {

// One discharge-group entry: a line with the inflow flag and the flow, a line of 15 face numbers
// starting at firstFace, then three points at x with y = j + 0.5. For example, group(0, 50, 16,
// 10.0) lists faces 16 to 30 and the points (10, 0.5), (10, 1.5) and (10, 2.5).
std::string group(int inflow, double q, int firstFace, double x) {
    std::string s = format("%d 0 0 1 9 15 3 %lf 0.000000\n", inflow, q);
    for (int f = firstFace; f < firstFace + 15; ++f) s += format("%d ", f);
    s += "\n";
    for (int j = 0; j < 3; ++j) s += format("%lf %lf\n", x, j + 0.5);
    return s;
}

}  // namespace

std::string ChannelFile::text() const {
    // An empty header gets the default line built from version. A given header is used as it
    // stands, with no check, so a damaged header reaches the file unchanged.
    std::string s = header.empty() ? format("%d 150 545 1 0 0 0 264", version) : header;
    // Only the default version 2 header gets the G 1 integers appended; a replaced header must
    // carry its own.
    if (header.empty() && version == 2) s += " " + fileG1;
    s += "\n" + block + "\n";
    // With no groups given, group 1 flows in over faces 1 to 15 at x = 0 and group 2 flows out
    // over faces 16 to 30 at x = 10. Groups 3 to 9 each get the same fixed line followed by an
    // empty line.
    if (groups.empty()) {
        s += group(1, inflow, 1, 0.0);
        s += group(0, outflow, 16, 10.0);
        for (int g = 3; g <= 9; ++g) s += "1 0 0 1 151 0 0 0.000000 0.000000\n\n";
    } else {
        // Given groups replace all nine entries, so the caller's text must carry its own line
        // breaks.
        s += groups;
    }
    // These ten lines and the 44 rows below are written whatever the groups hold. The rows run i =
    // 1..11 outer and j = 1..4 inner, and each ends with the point coordinates i - 1 and j - 1.
    for (int g = 0; g <= 9; ++g) s += "0 0 0.000000 \n";
    for (int i = 1; i <= 11; ++i)
        for (int j = 1; j <= 4; ++j) s += format("0 %lf %lf %lf %lf \n", -1.0, 0.0, i - 1.0, j - 1.0);
    return s;
}

// The rows are ordered (1,1), (1,2) ... (11,4), 44 in all. Each row holds i, j, x = i - 1, y = j -
// 1, a bed of -1 and the given water level.
std::string channelKoordina(double water) {
    std::string s;
    for (int i = 1; i <= 11; ++i)
        for (int j = 1; j <= 4; ++j) s += format("%d %d %lf %lf %lf %lf\n", i, j, i - 1.0, j - 1.0, -1.0, water);
    return s;
}

}  // namespace vemto::test

#include "model/model.h"

namespace vemto::test {

std::string unstrucOf(const Model& m, int version) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    std::string s;
    if (version == 0)
        s += format("%d %d %d %d %d %d %d\n", g.NoPoints, g.NoCells, g.NoSurfaces, g.NoBlocks, g.NoConnections,
                    g.NoConnectSurfaces, g.NoNestItems);
    else
        s += format("%d %d %d %d %d %d %d %d", version, g.NoCells, g.NoSurfaces, g.NoBlocks, g.NoConnections,
                    g.NoConnectSurfaces, g.NoNestItems, g.NoPoints) +
             (version == 2 ? format(" %d %d\n", p.NoGridLinesI, p.NoGridLinesJ) : std::string("\n"));
    // Version 4 leaves out points, cells and surfaces, so the blocks come straight after the
    // header.
    if (version != 4) {
        // Point, cell and surface arrays are read from index 1, so entry 0 is never written.
        for (int n = 1; n <= g.NoPoints; ++n) s += format("%lf %lf %lf\n", g.Px[n], g.Py[n], g.Pz[n]);
        for (int c = 1; c <= g.NoCells; ++c) {
            // Each cell line holds 20 values: eight corner points, then the surfaces and then the
            // neighbours, each in the order s, e, n, w, b, t.
            for (int v : {g.Cpoint1[c], g.Cpoint2[c], g.Cpoint3[c], g.Cpoint4[c], g.Cpoint5[c], g.Cpoint6[c],
                          g.Cpoint7[c], g.Cpoint8[c], g.Csurfs[c], g.Csurfe[c], g.Csurfn[c], g.Csurfw[c], g.Csurfb[c],
                          g.Csurft[c], g.Ccells[c], g.Ccelle[c], g.Ccelln[c], g.Ccellw[c], g.Ccellb[c], g.Ccellt[c]})
                s += format("%d ", v);
            s += "\n";
        }
        for (int f = 1; f <= g.NoSurfaces; ++f) {
            // Surface corners are written from Fpoint2 round to Fpoint1, followed by the two cells
            // of the surface.
            for (int v : {g.Fpoint2[f], g.Fpoint3[f], g.Fpoint4[f], g.Fpoint1[f], g.Fcell1[f], g.Fcell2[f]})
                s += format("%d ", v);
            s += "\n";
        }
    }
    for (int b = 1; b <= g.NoBlocks; ++b) {
        // Blocks are indexed from 1, while the connections below are indexed from 0.
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        s += format("%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %lf %lf\n", r.BlockIFirst, r.BlockILast,
                    r.BlockJFirst, r.BlockJLast, r.BlockNestLevel, r.BlockKFirst, r.BlockKLast, r.BlockAux1,
                    r.BlockAux2, r.BlockAux3, r.BlockFirstCell, r.BlockLastCell, r.BlockFirstSurface,
                    r.BlockLastSurface, r.BlockFirstPoint, r.BlockLastPoint, r.BlockExtra, r.BlockBoxDepth,
                    r.BlockBoxTop);
    }
    for (int n = 0; n < g.NoConnections; ++n) {
        const auto& c = g.Connections[static_cast<std::size_t>(n)];
        s += format("%d %d %d %d\n", c[0], c[1], c[2], c[3]);
    }
    for (int n = 1; n <= g.NoConnectSurfaces; ++n)
        s += format("%d %d\n", g.ConnectSurfaces(n, 0), g.ConnectSurfaces(n, 1));
    // All nine discharge groups are written whatever their count. Version 0 leaves out the point
    // count and the point lines.
    for (int n = 1; n <= 9; ++n) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        if (version == 0)
            s += format("%d %d %d %d %d %d %lf %lf\n", d.DgInflow, d.DgZeroGradient, d.DgComponent, d.DgLevelFrom,
                        d.DgLevelTo, d.DgNoFaces, d.GroupQ, d.DgComponentConc);
        else
            s += format("%d %d %d %d %d %d %d %lf %lf\n", d.DgInflow, d.DgZeroGradient, d.DgComponent,
                        d.DgLevelFrom, d.DgLevelTo, d.DgNoFaces, d.DgNoPoints, d.GroupQ, d.DgComponentConc);
        // The face line is written even when DgNoFaces is 0, which leaves an empty line.
        for (int f = 0; f < d.DgNoFaces; ++f) s += format("%d ", d.DgFaces[static_cast<std::size_t>(f)]);
        s += "\n";
        if (version != 0)
            for (int q = 0; q < d.DgNoPoints; ++q)
                s += format("%lf %lf\n", d.DgPointX[static_cast<std::size_t>(q)], d.DgPointY[static_cast<std::size_t>(q)]);
    }
    // Surface-source groups run 0..9, ten entries, while the discharge groups start at 1.
    for (int n = 0; n <= 9; ++n) {
        const SurfaceSourceGroup& q = m.bc.SurfaceSourceGroups[static_cast<std::size_t>(n)];
        s += format("%d %d %lf ", q.SsComponent, q.SsNoCells, q.SsInflow);
        for (int k = 0; k < q.SsNoCells; ++k) s += format("%d ", q.SsCells[static_cast<std::size_t>(k)]);
        s += "\n";
    }
    const int nk = p.NoGridLinesK;
    // Versions 0 to 2 write a table of NoGridLinesI + 1 rows, each with NoGridLinesJ + 1 values of
    // GridZ level 0 cut to int. Version 2 puts the space before each value; the others put it
    // after.
    if (version <= 2) {
        for (int i = 1; i <= p.NoGridLinesI + 1; ++i) {
            for (int j = 1; j <= p.NoGridLinesJ + 1; ++j)
                s += format(version == 2 ? " %d" : "%d ", static_cast<int>(g.GridZ(i, j, 0)));
            s += "\n";
        }
    } else {
        // Versions 3 and 4 write one row for every grid point from one line before each block's
        // first i and j to its last. A block over i = 2..11 and j = 2..4 gives 11 x 4 = 44 rows,
        // each with level 0 as int, level 1, level nk, x and y.
        for (int b = 1; b <= g.NoBlocks; ++b) {
            const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
            for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
                for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j)
                    s += format("%d %lf %lf %lf %lf \n", static_cast<int>(g.GridZ(i, j, 0)), g.GridZ(i, j, 1),
                                g.GridZ(i, j, nk), g.GridX(i, j), g.GridY(i, j));
        }
    }
    // Each nested item is one line, followed by its four entries.
    if (version != 4)
        for (int n = 1; n <= g.NoNestItems; ++n) {
            s += format("%d %d %d %d %lf\n", g.NestItemCell[n], g.NestItemSurface[n], g.NestItemSideCell[n],
                        g.NestItemBlock[n], g.NestItemValue[n]);
            for (int e = 0; e < 4; ++e)
                s += format("%d %lf %lf %lf %lf\n", g.NestEntryCell(n, e), g.NestEntryWeight(n, e),
                            g.NestEntryXyz(n, e, 0), g.NestEntryXyz(n, e, 1), g.NestEntryXyz(n, e, 2));
        }
    return s;
}

}  // namespace vemto::test
