// The state file "alldata": a channel's grid, cell values, plan fields and bed layers written from
// the file's format and read back by letter B, and the files that are refused.
#include "output/alldata_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "grid/channel_fixture.h"
#include "grid/grid_fixture.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

// prepare gives each model these counts, so the reader's check of sizes and layers passes, and
// "other sizes" in RefusedFiles trips it by writing 3 sizes.
constexpr int kSizes = 2, kLayers = 3;

// The value that a "%lf" write and a read give back.
double asWritten(double v) { return std::strtod(format("%lf", v).c_str(), nullptr); }

test::GridSize channelSize() { return test::GridSize{8, 6, 4, 200, 600, 400}; }

// The sizes and layers are set before prepareModel, so the arrays it prepares already have room
// for them.
void prepare(Model& m, const ScratchDir& dir) {
    m.par.NoSizes = kSizes;
    m.par.NoBedLayers = kLayers;
    test::prepareModel(m, dir, channelSize());
}

// A channel of 5 x 3 columns of 3 cells with values in every cell, column and bed layer, and an
// inflow group over the west faces of column (1, 1).
void stateOfAChannel(Model& m) {
    // ASSERT_TRUE returns from this void function on failure, leaving the model unfilled for the
    // caller.
    ASSERT_TRUE(test::buildChannel(m, 5, 3, 3, 1.0));
    Grid& g = m.grid;
    m.run.SimTime = 3600.5;
    for (int c = 1; c <= g.NoCells; ++c) {
        // Every value has a power-of-two denominator and at most six decimals, so "%lf" writes it
        // exactly; e.g. cell 45 gives 45/64 = 0.703125, which is why the flow values are compared
        // without asWritten.
        m.flow.Cu[c] = c / 4.0;
        m.flow.Cv[c] = -c / 8.0;
        m.flow.Cw[c] = 0.0625;
        m.flow.Cpres[c] = 100.0 + c;
        m.flow.Ckinen[c] = c / 64.0;
        m.flow.Cepsilon[c] = c / 32.0;
        // Concentrations are written with "%lg" (six significant digits); s + c/8 such as 2 + 45/8
        // = 7.625 still reads back exactly.
        for (int s = 0; s <= kSizes; ++s) m.sed.Cconc(s, c) = s + c / 8.0;
    }
    int bed = 0;
    const BlockRecord& b = g.Blocks[1];
    // The loops go over grid points from BlockIFirst - 1, one more along each side than there are
    // columns.
    for (int i = b.BlockIFirst - 1; i <= b.BlockILast; ++i)
        for (int j = b.BlockJFirst - 1; j <= b.BlockJLast; ++j) {
            const int n = test::cellOf(m, i, j, 1);
            // The point's cell number is kept as a double in layer 0 of GridZ; alldataOf writes it
            // first on each grid-point line.
            g.GridZ(i, j, 0) = n;
            for (int f = 0; f < 4; ++f) g.GridPointFields(f, i, j) = f + i / 4.0 + j / 16.0;
            // Only points with a positive cell get a bed number, counted up in the order the
            // points are visited.
            if (n > 0) g.Cbedcell[n] = ++bed;
            for (int l = 0; l < kLayers; ++l)
                for (int s = 0; s <= kSizes; ++s) m.bed.BSedDistrib(l, s, g.Cbedcell[n]) = (100 * l + 10 * s + n) / 64.0;
        }
    DischargeGroup& d = m.bc.DischargeGroups[1];
    d.DgInflow = 1;
    d.GroupQ = 50.0;
    // One west face per cell layer of column (1, 1), so three faces in all, matching DgNoFaces.
    for (int q = 1; q <= 3; ++q) d.DgFaces.push_back(g.Csurfw[test::cellOf(m, 1, 1, q)]);
    d.DgNoFaces = 3;
    d.DgPointX = {0.0};
    d.DgPointY = {0.5};
    d.DgNoPoints = 1;
}

// "alldata" of the model, written from the file's format.
std::string alldataOf(const Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    // The leading 3 is followed by the seven counts the reader takes as sizes of the sections that
    // follow.
    std::string s = format("3 %d %d %d %d %d %d %d\n", g.NoCells, g.NoSurfaces, g.NoBlocks, g.NoConnections,
                           g.NoConnectSurfaces, g.NoNestItems, g.NoPoints);
    s += format("%d %d %lf\n", p.NoSizes, p.NoBedLayers, m.run.SimTime);
    for (int n = 1; n <= g.NoPoints; ++n) s += format("%lf %lf %lf\n", g.Px[n], g.Py[n], g.Pz[n]);
    for (int c = 1; c <= g.NoCells; ++c) {
        for (int v : {g.Cpoint1[c], g.Cpoint2[c], g.Cpoint3[c], g.Cpoint4[c], g.Cpoint5[c], g.Cpoint6[c], g.Cpoint7[c],
                      g.Cpoint8[c], g.Csurfs[c], g.Csurfe[c], g.Csurfn[c], g.Csurfw[c], g.Csurfb[c], g.Csurft[c],
                      g.Ccells[c], g.Ccelle[c], g.Ccelln[c], g.Ccellw[c], g.Ccellb[c], g.Ccellt[c]})
            s += format("%d ", v);
        s += "\n";
        for (double v : {m.flow.Cu[c], m.flow.Cv[c], m.flow.Cw[c], m.flow.Cpres[c], m.flow.Ckinen[c], m.flow.Cepsilon[c]})
            s += format("%lf ", v);
        for (int k = 0; k <= p.NoSizes; ++k) s += format("%lg ", m.sed.Cconc(k, c));
        s += "\n";
    }
    for (int f = 1; f <= g.NoSurfaces; ++f) {
        // Face corners go out in the order 2, 3, 4, 1, then the two cells beside the face.
        for (int v : {g.Fpoint2[f], g.Fpoint3[f], g.Fpoint4[f], g.Fpoint1[f], g.Fcell1[f], g.Fcell2[f]}) s += format("%d ", v);
        s += "\n";
    }
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        s += format("%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %lf %lf\n", r.BlockIFirst, r.BlockILast,
                    r.BlockJFirst, r.BlockJLast, r.BlockNestLevel, r.BlockKFirst, r.BlockKLast, r.BlockAux1, r.BlockAux2,
                    r.BlockAux3, r.BlockFirstCell, r.BlockLastCell, r.BlockFirstSurface, r.BlockLastSurface,
                    r.BlockFirstPoint, r.BlockLastPoint, r.BlockExtra, r.BlockBoxDepth, r.BlockBoxTop);
    }
    // Groups 1 to 9 each write a line of settings and counts, then their faces on one line, then
    // one line per point.
    for (int n = 1; n <= 9; ++n) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        s += format("%d %d %d %d %d %d %d %lf %lf\n", d.DgInflow, d.DgZeroGradient, d.DgComponent, d.DgLevelFrom,
                    d.DgLevelTo, d.DgNoFaces, d.DgNoPoints, d.GroupQ, d.DgComponentConc);
        for (int f = 0; f < d.DgNoFaces; ++f) s += format("%d ", d.DgFaces[static_cast<std::size_t>(f)]);
        s += "\n";
        for (int q = 0; q < d.DgNoPoints; ++q)
            s += format("%lf %lf\n", d.DgPointX[static_cast<std::size_t>(q)], d.DgPointY[static_cast<std::size_t>(q)]);
    }
    // Ten all-zero lines, one per surface source; RefusedFiles finds the last of them to locate
    // the grid-point section.
    for (int n = 0; n <= 9; ++n) s += "0 0 0.000000 \n";
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                const int n = static_cast<int>(g.GridZ(i, j, 0));
                s += format("%d %lf %lf %lf %lf ", n, g.GridZ(i, j, 1), g.GridZ(i, j, p.NoGridLinesK), g.GridX(i, j),
                            g.GridY(i, j));
                for (int f = 0; f < 4; ++f) s += format("%lf ", g.GridPointFields(f, i, j));
                const int bed = g.Cbedcell[n];
                s += format("%d \n", bed);
                // Bed layers are written from the top layer down to layer 0, all sizes of a layer
                // together.
                for (int l = p.NoBedLayers - 1; l >= 0; --l)
                    for (int k = 0; k <= p.NoSizes; ++k) s += format(" %lf", m.bed.BSedDistrib(l, k, bed));
                s += "\n";
            }
    }
    return s;
}

TEST(ReadAlldata, AStoredStateReadsBackAsItWasWritten) {
    ScratchDir source;
    Model a;
    prepare(a, source);
    stateOfAChannel(a);
    const std::string file = alldataOf(a);

    for (int f393 : {0, 1}) {
        SCOPED_TRACE(f393);
        ScratchDir dir;
        Model b;
        prepare(b, dir);
        b.par.OptionF393 = f393;
        dir.write("alldata", file);
        // endCodeOf gives no value when the reader did not end the process, so an empty optional
        // means a successful read.
        ASSERT_FALSE(endCodeOf(b, ReadAlldata));
        const Grid& ga = a.grid;
        const Grid& gb = b.grid;
        ASSERT_EQ(gb.NoCells, ga.NoCells);
        ASSERT_EQ(gb.NoSurfaces, ga.NoSurfaces);
        ASSERT_EQ(gb.NoPoints, ga.NoPoints);
        ASSERT_EQ(gb.NoBlocks, 1);
        EXPECT_EQ(b.run.SimTime, 3600.5);
        for (int n = 1; n <= ga.NoPoints; ++n) {
            EXPECT_EQ(gb.Px[n], asWritten(ga.Px[n]));
            EXPECT_EQ(gb.Pz[n], asWritten(ga.Pz[n]));
        }
        for (int c = 1; c <= ga.NoCells; ++c) {
            EXPECT_EQ(gb.Cpoint7[c], ga.Cpoint7[c]);
            EXPECT_EQ(gb.Csurfn[c], ga.Csurfn[c]);
            EXPECT_EQ(gb.Ccellb[c], ga.Ccellb[c]);
            EXPECT_EQ(b.flow.Cu[c], a.flow.Cu[c]);
            EXPECT_EQ(b.flow.Cepsilon[c], a.flow.Cepsilon[c]);
            EXPECT_EQ(b.sed.Cconc(2, c), a.sed.Cconc(2, c));
            // A positive volume in every cell shows the geometry was computed from the points
            // read.
            EXPECT_GT(gb.Cvolume[c], 0.0);  // the geometry was computed
        }
        for (int f = 1; f <= ga.NoSurfaces; ++f) {
            EXPECT_EQ(gb.Fpoint1[f], ga.Fpoint1[f]);
            EXPECT_EQ(gb.Fcell2[f], ga.Fcell2[f]);
        }
        EXPECT_EQ(gb.Blocks[1].BlockILast, 5);
        EXPECT_EQ(gb.Blocks[1].BlockLastCell, ga.NoCells);
        for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 3; ++j) {
                EXPECT_EQ(gb.GridZ(i, j, 0), ga.GridZ(i, j, 0));
                EXPECT_EQ(gb.GridZ(i, j, 1), ga.GridZ(i, j, 1));
                EXPECT_EQ(gb.GridX(i, j), ga.GridX(i, j));
                EXPECT_EQ(gb.GridPointFields(2, i, j), ga.GridPointFields(2, i, j));
                EXPECT_EQ(gb.GridPointFields(3, i, j), ga.GridPointFields(f393 ? 0 : 3, i, j));
                const int n = static_cast<int>(ga.GridZ(i, j, 0));
                // The bed number written after the four point fields is stored for the grid point
                // as well as for its cell.
                EXPECT_EQ(gb.pointbed(i, j), ga.Cbedcell[n]);
                EXPECT_EQ(gb.Cbedcell[n], ga.Cbedcell[n]);
                for (int l = 0; l < kLayers; ++l)
                    for (int s = 0; s <= kSizes; ++s)
                        EXPECT_EQ(b.bed.BSedDistrib(l, s, ga.Cbedcell[n]), a.bed.BSedDistrib(l, s, ga.Cbedcell[n]));
            }
        const DischargeGroup& d = b.bc.DischargeGroups[1];
        EXPECT_EQ(d.DgFaces, a.bc.DischargeGroups[1].DgFaces);
        EXPECT_EQ(d.GroupQ, 50.0);
        // Only the lowest of the three faces lies in the lowest cell layer.
        EXPECT_EQ(d.GroupBedCells, (std::vector<int>{1, ga.Cbedcell[test::cellOf(a, 1, 1, 1)]}));
        // The flag is set only by a successful read; RefusedFiles expects it to stay 0.
        EXPECT_EQ(b.input.AlldataRead, 1);
    }
}

TEST(ReadAlldata, RefusedFiles) {
    ScratchDir source;
    Model a;
    prepare(a, source);
    stateOfAChannel(a);
    const std::string good = alldataOf(a);
    // sizesLine is the start of the sizes line, pointsStart the start of the first point, and
    // columns the start of the grid-point section.
    const std::size_t sizesLine = good.find('\n') + 1;
    const std::size_t pointsStart = good.find('\n', sizesLine) + 1;
    // The grid points follow the last of the ten surface-source groups.
    const std::string lastSource = "0 0 0.000000 \n";
    const std::size_t columns = good.rfind(lastSource) + lastSource.size();
    const std::string header = good.substr(0, sizesLine);

    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<int> code;
        std::string log;
    };
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt, "Error, have not been able to open alldata file\n"},
        {"other sizes", header + "3 3 10.0\n" + good.substr(pointsStart), -5,
         "Error in reading alldata file\nThe number of sediment sizes in allfile is 3. The number in the control file "
         "is 2.\nThe number of bed layers in allfile is 3. The number in the control file is 3.\n"},
        {"more cells than F 65", format("3 %d 1 1 0 0 0 1\n", 200) + good.substr(sizesLine), -5,
         "Error reading the alldata file: the allocated arrays are smaller than the \ndata in the file. Increase the "
         "values on the F 65 data set in the control\nfile and try again\n\n"},
        {"a file that ends early", good.substr(0, columns + 10), -5, ""},
        {"a negative bed cell", good.substr(0, columns) + "0 -1 0 0 0 0 0 0 0 -7 \n" + good.substr(good.find('\n', columns) + 1), -5,
         "Error reading the 'alldata' file: the bed cell of grid point (0,0) is -7, outside 0 to "},
        {"a word for a number", good.substr(0, pointsStart) + "one" + good.substr(pointsStart + 1), -5,
         "Error reading the 'alldata' file: the x of point 1 is not a number\n"},
        {"data after the last section", good + "1\n", -5,
         "Error reading the 'alldata' file: there is more data after the last section: the counts of the header do "
         "not match the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Model b;
        prepare(b, dir);
        if (c.file) dir.write("alldata", *c.file);
        EXPECT_EQ(endCodeOf(b, ReadAlldata), c.code);
        const std::string log = dir.read("boogie");
        // An empty expected log only checks that an "ends before" message appears somewhere in the
        // log.
        if (c.log.empty()) {
            EXPECT_NE(log.find("Error reading the 'alldata' file: the file ends before"), std::string::npos) << log;
        } else {
            // Only the start of the log is compared, so text after it, such as the upper bound
            // after "0 to ", is not pinned.
            EXPECT_EQ(log.substr(0, c.log.size()), c.log);
        }
        EXPECT_EQ(b.input.AlldataRead, 0);
    }
}

}  // namespace
}  // namespace vemto
