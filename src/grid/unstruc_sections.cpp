/*
 * Reads the sections shared by the grid files through UnstrucReader, which checks each value as it
 * is read and ends the process on the first bad one. checkHeaderCounts tests the header counts,
 * and the other readers then fill the Grid and boundary tables from those counts. readCellMaps
 * reads one cell c per call. readBlocks reports a G 1 mismatch through its return code rather than
 * ending the process. applyControlOverrides replaces group values read by readDischargeGroups with
 * control-file values, so it has effect only after them.
 */
#include "grid/unstruc_sections.h"

#include <algorithm>

#include "model/model.h"

namespace vemto {

void checkHeaderCounts(UnstrucReader& u, Model& m, const char* status, const std::string& firstLine) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    if (g.NoPoints < 0 || g.NoCells < 0 || g.NoSurfaces < 0 || g.NoBlocks < 0 || g.NoConnections < 0 ||
        g.NoConnectSurfaces < 0 || g.NoNestItems < 0)
        u.fail("a count of the header is negative");
    if (g.NoBlocks > kFileBlocks)
        u.fail(format("the header gives %d blocks; the block table holds %d", g.NoBlocks, kFileBlocks));
    // The >= tests keep one element of each list spare. With MaxCeller 1000, a file of 1000 cells
    // is refused even though 1000 > 1000 is false. A zero count always passes.
    if (g.NoPoints > p.MaxPoints || g.NoCells > p.MaxCeller || g.NoSurfaces > p.MaxFlater ||
        g.NoConnectSurfaces > p.MaxConnectSurfaces || g.NoNestItems > p.MaxNestItems ||
        (g.NoCells > 0 && g.NoCells >= p.MaxCeller) ||
        (g.NoConnectSurfaces > 0 && g.NoConnectSurfaces >= p.MaxConnectSurfaces) ||
        (g.NoNestItems > 0 && g.NoNestItems >= p.MaxNestItems)) {
        // The capacity failure does not go through u.fail. It sets the status and log text and
        // ends with -5, so its message asks for larger F 65 values rather than naming a value.
        setStatus(m, status);
        logText(m, firstLine);
        logText(m, "data in the file. Increase the values on the F 65 data set in the control\n");
        logText(m, "file and try again\n\n");
        endProcess(m, -5);
    }
}

void readPoints(UnstrucReader& u, Grid& g) {
    // Points fill indices 1..NoPoints; index 0 is not written.
    for (int n = 1; n <= g.NoPoints; ++n) {
        g.Px[n] = u.real(described("the x of point %d", n));
        g.Py[n] = u.real(described("the y of point %d", n));
        g.Pz[n] = u.real(described("the z of point %d", n));
    }
}

void readCellMaps(UnstrucReader& u, Grid& g, int c) {
    neighbourMapsChanged(g);
    // The table order is the order of the twenty values in the file: k 0..7 are corners, 8..13 are
    // surfaces and 14..19 are neighbour cells. The bound below picks its count by the same ranges.
    Array1<int>* maps[20] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Cpoint5, &g.Cpoint6, &g.Cpoint7,
                             &g.Cpoint8, &g.Csurfs,  &g.Csurfe,  &g.Csurfn,  &g.Csurfw,  &g.Csurfb,  &g.Csurft,
                             &g.Ccells,  &g.Ccelle,  &g.Ccelln,  &g.Ccellw,  &g.Ccellb,  &g.Ccellt};
    FormattedReader& r = u.in();
    for (int k = 0; k < 20; ++k) {
        int v = 0;
        // Read directly rather than through u.integer, so the message can also say how many cells
        // were complete (c - 1 of NoCells).
        if (r.scan("%d", &v) != 1)
            u.fail(format("%d of the %d cells were read: %s", c - 1, g.NoCells,
                          u.whyNot(format("value %d of cell %d", k + 1, c)).c_str()));
        // Zero is always accepted, as in the other index reads. For example, k 10 (a surface) is
        // checked against 0..NoSurfaces.
        const int hi = k < 8 ? g.NoPoints : k < 14 ? g.NoSurfaces : g.NoCells;
        if (v < 0 || v > hi)
            u.fail(format("value %d of cell %d is %d, outside 0 to %d (the %s of the file)", k + 1, c, v, hi,
                          k < 8 ? "points" : k < 14 ? "surfaces" : "cells"));
        (*maps[k])[c] = v;
    }
}

void readSurfaces(UnstrucReader& u, Grid& g) {
    // Surfaces: corner points 2, 3, 4, 1, then the cells on the two sides.
    Array1<int>* fmaps[6] = {&g.Fpoint2, &g.Fpoint3, &g.Fpoint4, &g.Fpoint1, &g.Fcell1, &g.Fcell2};
    // Each surface has six values. The corners are stored in the file order 2, 3, 4, 1 by the
    // table above, and a cell entry may be 0.
    for (int s = 1; s <= g.NoSurfaces; ++s)
        for (int k = 0; k < 6; ++k)
            (*fmaps[k])[s] = u.index(0, k < 4 ? g.NoPoints : g.NoCells, described("value %d of surface %d", k + 1, s));
}

int readBlocks(UnstrucReader& u, Model& m) {
    Grid& g = m.grid;
    const int ni = m.par.NoGridLinesI, nj = m.par.NoGridLinesJ;
    int code = 0;
    int reachI = 0, reachJ = 0;  // the last i and j lines of the blocks
    for (int b = 1; b <= g.NoBlocks; ++b) {
        BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        // Each record is reset and marked shown before its values are read, so nothing from an
        // earlier grid stays in it.
        r = BlockRecord{};
        r.BlockShow = 1;
        int* ints[17] = {&r.BlockIFirst, &r.BlockILast, &r.BlockJFirst, &r.BlockJLast, &r.BlockNestLevel,
                         &r.BlockKFirst, &r.BlockKLast, &r.BlockAux1, &r.BlockAux2, &r.BlockAux3,
                         &r.BlockFirstCell, &r.BlockLastCell, &r.BlockFirstSurface, &r.BlockLastSurface,
                         &r.BlockFirstPoint, &r.BlockLastPoint, &r.BlockExtra};
        for (int k = 0; k < 17; ++k) *ints[k] = u.integer(described("value %d of block %d", k + 1, b));
        r.BlockBoxDepth = u.real(described("value 18 of block %d", b));
        r.BlockBoxTop = u.real(described("value 19 of block %d", b));
        if (r.BlockILast > 2) r.BlockBedActive = 1;
        reachI = std::max(reachI, r.BlockILast);
        reachJ = std::max(reachJ, r.BlockJLast);
        // A grid made for larger G 1 values: the first block beyond them gives the code (j is
        // tested first); the blocks after it are read only for the lines the message names.
        if (code == 0 && r.BlockJLast >= nj) code = -54;
        if (code == 0 && r.BlockILast >= ni) code = -55;
        // After a code is set, the remaining blocks are still read in full, and reachI and reachJ
        // still grow, but their range checks are skipped.
        if (code < 0) continue;
        // The block's grid points run from the first line minus 1 to the last line.
        if (r.BlockIFirst < 1 || r.BlockJFirst < 1 || r.BlockIFirst > r.BlockILast + 1L ||
            r.BlockJFirst > r.BlockJLast + 1L)
            u.fail(format("block %d has the i lines %d to %d and the j lines %d to %d, which are no block of the grid",
                          b, r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast));
        // Its cell, surface and point ranges (empty as first = last + 1) lie within the file's counts.
        const int ranges[3][3] = {{r.BlockFirstCell, r.BlockLastCell, g.NoCells},
                                  {r.BlockFirstSurface, r.BlockLastSurface, g.NoSurfaces},
                                  {r.BlockFirstPoint, r.BlockLastPoint, g.NoPoints}};
        const char* what[3] = {"cells", "surfaces", "points"};
        for (int k = 0; k < 3; ++k) {
            const int first = ranges[k][0], last = ranges[k][1], count = ranges[k][2];
            // first may be count + 1 for an empty range at the end. With 10 cells, 11 to 10
            // passes, but 11 to 11 fails on last > count.
            if (first < 0 || last < 0 || first > count + 1L || last > count)
                u.fail(format("block %d has the %s %d to %d, but the file has %d", b, what[k], first, last, count));
        }
    }
    if (code < 0) {
        logf(m, "Error: the grid of the '%s' file reaches grid line %d in i and %d in j, but G 1 gives %d %d\n",
             u.name().c_str(), reachI, reachJ, ni, nj);
        // A line equal to the G 1 value already fails, so the smallest fitting values are one more
        // than the lines reached. For example, a reach of 49 and 60 asks for 50 and 61.
        logf(m, "The two first integers on G 1 data set should be at least %ld %ld\n", reachI + 1L, reachJ + 1L);
    }
    return code;
}

void readConnections(UnstrucReader& u, Grid& g) {
    // The connection list is rebuilt on each read. Its four values per connection are not
    // range-checked, unlike the connecting surface pairs below.
    g.Connections.clear();
    for (int n = 0; n < g.NoConnections; ++n) {
        std::array<int, 4> c{};
        for (int k = 0; k < 4; ++k) c[static_cast<std::size_t>(k)] = u.integer(described("value %d of block connection %d", k + 1, n + 1));
        g.Connections.push_back(c);
    }
    for (int n = 1; n <= g.NoConnectSurfaces; ++n)
        for (int k = 0; k < 2; ++k)
            g.ConnectSurfaces(n, k) = u.index(0, g.NoSurfaces, described("surface %d of connecting pair %d", k + 1, n));
}

void readDischargeGroups(UnstrucReader& u, Model& m, int version, bool lastLevelCheck) {
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    // Always nine groups, 1..9, whatever the header says; entry 0 of the table is not touched.
    for (int n = 1; n <= 9; ++n) {
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        d.DgInflow = u.integer(described("the inflow flag of discharge group %d", n));
        d.DgZeroGradient = u.integer(described("the boundary condition of discharge group %d", n));
        d.DgComponent = u.integer(described("the component of discharge group %d", n));
        d.DgLevelFrom = u.integer(described("the lowest level of discharge group %d", n));
        d.DgLevelTo = u.integer(described("the highest level of discharge group %d", n));
        d.DgNoFaces = u.index(0, kMaxGroupFaces, described("the number of faces of discharge group %d", n));
        // Version 0 files carry no area-point count, so their groups get no area points.
        d.DgNoPoints = version >= 1 ? u.index(0, kMaxGroupPoints, described("the number of area points of discharge group %d", n)) : 0;
        d.GroupQ = u.real(described("the discharge of discharge group %d", n));
        d.DgComponentConc = u.real(described("the concentration of discharge group %d", n));

        // Last-level check.
        if (lastLevelCheck && d.DgLevelTo < nk && m.par.OptionF276 == 1) {
            d.DgLevelTo = nk;
        } else if (lastLevelCheck && d.DgLevelTo <= nk && d.GroupQ > 1e-20) {
            logf(m, "Warning, low value on TO integer in dialog box for discharge group %d\n", n);
            if (version == 0) {
                logf(m, "Advice: if you are not sure what you are doing: increase number to at least %ld,\n", nk + 2L);
                logText(m, "Regenerate the discharge groups and make a new unstruc file\n\n");
            } else {
                logf(m, "Advice: if you are not sure what you are doing: increase number to at least %ld \n", nk + 2L);
            }
        }

        // The lists are sized by the counts read above, which index() already bounded by
        // kMaxGroupFaces and kMaxGroupPoints.
        d.DgFaces.assign(static_cast<std::size_t>(d.DgNoFaces), 0);
        for (int f = 0; f < d.DgNoFaces; ++f)
            d.DgFaces[static_cast<std::size_t>(f)] =
                u.index(0, g.NoSurfaces, described("face %d of discharge group %d", f + 1, n));
        d.DgPointX.assign(static_cast<std::size_t>(d.DgNoPoints), 0.0);
        d.DgPointY.assign(static_cast<std::size_t>(d.DgNoPoints), 0.0);
        for (int q = 0; q < d.DgNoPoints; ++q) {
            d.DgPointX[static_cast<std::size_t>(q)] = u.real(described("the x of area point %d of discharge group %d", q + 1, n));
            d.DgPointY[static_cast<std::size_t>(q)] = u.real(described("the y of area point %d of discharge group %d", q + 1, n));
        }
    }
}

void readSurfaceSources(UnstrucReader& u, Model& m) {
    const int cells = m.grid.NoCells;
    // Surface-source groups run 0..9 (ten groups), unlike the discharge groups 1..9. Their cell
    // indices may be 0.
    for (int n = 0; n <= 9; ++n) {
        SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[static_cast<std::size_t>(n)];
        s.SsComponent = u.integer(described("the component of surface-source group %d", n));
        s.SsNoCells = u.index(0, kMaxSourceCells, described("the number of cells of surface-source group %d", n));
        s.SsInflow = u.real(described("the discharge of surface-source group %d", n));
        s.SsCells.assign(static_cast<std::size_t>(s.SsNoCells), 0);
        for (int k = 0; k < s.SsNoCells; ++k)
            s.SsCells[static_cast<std::size_t>(k)] =
                u.index(0, cells, described("cell %d of surface-source group %d", k + 1, n));
    }
}

void readNestItems(UnstrucReader& u, Model& m, int version) {
    Grid& g = m.grid;
    // The short form of version 4 leaves the items out: the grid build makes them anew.
    if (version == 4 && u.atEnd()) return;
    for (int n = 1; n <= g.NoNestItems; ++n) {
        g.NestItemCell[n] = u.index(0, g.NoCells, described("the cell of nested-grid item %d", n));
        g.NestItemSurface[n] = u.index(0, g.NoSurfaces, described("the surface of nested-grid item %d", n));
        g.NestItemSideCell[n] = u.index(0, g.NoCells, described("the side cell of nested-grid item %d", n));
        g.NestItemBlock[n] = u.index(0, g.NoBlocks, described("the block of nested-grid item %d", n));
        g.NestItemValue[n] = u.real(described("the value of nested-grid item %d", n));
        // Each item has four entries, each read as a cell, a weight and three coordinates.
        for (int e = 0; e < 4; ++e) {
            g.NestEntryCell(n, e) = u.index(0, g.NoCells, described("the cell of entry %d of nested-grid item %d", e + 1, n));
            g.NestEntryWeight(n, e) = u.real(described("the weight of entry %d of nested-grid item %d", e + 1, n));
            for (int k = 0; k < 3; ++k)
                g.NestEntryXyz(n, e, k) = u.real(described("a coordinate of entry %d of nested-grid item %d", e + 1, n));
        }
    }
}

void applyControlOverrides(Model& m, bool inflowOverride) {
    const Parameters& p = m.par;
    for (int n = 1; n <= 9; ++n) {
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        const double q = p.GroupDischarge[static_cast<std::size_t>(n)];
        // Only a positive F 237 value replaces the file's discharge, so 0 or a negative value
        // keeps it. Example: 0.5 becomes GroupQ 500.
        if (q > 0.0) d.GroupQ = q * 1000.0;
        const int zero = p.GroupZeroGradient[static_cast<std::size_t>(n)];
        // A negative F 263 value keeps the file's boundary flag.
        if (zero >= 0) d.DgZeroGradient = zero;
    }
    // Only a group number 1..9 in F 340 is set to inflow; the other groups keep their flags from
    // the file.
    if (inflowOverride && p.OptionF340 >= 1 && p.OptionF340 <= 9) m.bc.DischargeGroups[static_cast<std::size_t>(p.OptionF340)].DgInflow = 1;
}

}  // namespace vemto
