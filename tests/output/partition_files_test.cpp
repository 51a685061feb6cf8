/*
 * Tests how the structured grid is written as part files "koosurf.mpiN", and how "koosurf" files
 * are read back as a new block or a nested block. Fixture allocates the structured maps for a grid
 * of ni x nj x nk lines and an empty "boogie" in a scratch folder. block() fills one block with
 * values from which each grid point can be read back. rowsOf parses the six-column lines of a part
 * file for comparison. The error cases check the message left in "boogie" and the end code from
 * endCodeOf. They also check that the model and earlier files are left as they were.
 */
#include "output/partition_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "grid/koosurf.h"
#include "model/model.h"
#include "support/grid_maps.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

// A model with the structured grid of G 1 made and an empty "boogie".
struct Fixture {
    ScratchDir dir;
    Model m;
    Fixture(int ni, int nj, int nk = 5) {
        m.run.dir = dir.path();
        m.par.NoGridLinesI = ni;
        m.par.NoGridLinesJ = nj;
        m.par.NoGridLinesK = nk;
        // Throws rather than handing a test a model whose grid maps cannot be indexed.
        if (!allocateStructuredMaps(m.grid, m.par)) throw std::runtime_error("no structured maps");
        // "boogie" starts empty, so a test can compare its whole text with the expected message.
        dir.write("boogie", "");
    }
    // Block b over grid lines i 2..iLast, j jFirst..jLast, with grid point (i, j) at (i, 10 j), bed
    // -i - j and top 100 + i.
    void block(int b, int iLast, int jFirst, int jLast) {
        Grid& g = m.grid;
        // NoBlocks only grows, so blocks can be filled in any order.
        g.NoBlocks = std::max(g.NoBlocks, b);
        BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        r.BlockIFirst = 2;
        r.BlockILast = iLast;
        r.BlockJFirst = jFirst;
        r.BlockJLast = jLast;
        // The filled range starts at i = 1, one line before BlockIFirst, and at jFirst - 1, so the
        // lines bordering the block hold values too.
        for (int i = 1; i <= iLast; ++i)
            for (int j = jFirst - 1; j <= jLast; ++j) {
                // Each value shows its point: x = i, y = 10 j, bed -i - j, top 100 + i; for
                // example (10, 1) gives 10, 10, -11, 110, which is the first line of part 2 below.
                g.GridX(i, j) = i;
                g.GridY(i, j) = 10.0 * j;
                g.GridZ(i, j, 1) = -i - j;
                g.GridZ(i, j, m.par.NoGridLinesK) = 100.0 + i;
            }
    }
};

struct Row {
    int i, j;
    double x, y, bed, top;
};

std::vector<Row> rowsOf(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    Row r{};
    while (in >> r.i >> r.j >> r.x >> r.y >> r.bed >> r.top) rows.push_back(r);
    return rows;
}

TEST(WriteKoosurfMpi, EqualPartsShareTwoGridLines) {
    Fixture f(44, 6);
    f.block(1, 42, 2, 4);
    f.m.par.MpiNumber = 4;
    ASSERT_EQ(endCodeOf(f.m, WriteKoosurfMpi), std::nullopt);
    const auto& e = f.m.par.divisionMPI;
    EXPECT_EQ(std::vector<int>(e.begin(), e.begin() + 5), (std::vector<int>{2, 11, 21, 31, 42}));

    // Part k holds grid lines entry(k-1) - 1 .. entry(k), renumbered from 1, j from 1 to 4.
    const int firstRow[] = {0, 1, 10, 20, 30};
    const int lastRow[] = {0, 11, 21, 31, 42};
    for (int k = 1; k <= 4; ++k) {
        const std::string text = f.dir.read("koosurf.mpi" + std::to_string(k));
        const std::vector<Row> rows = rowsOf(text);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>((lastRow[k] - firstRow[k] + 1) * 4)) << k;
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const int i = firstRow[k] + static_cast<int>(n) / 4, j = 1 + static_cast<int>(n) % 4;
            EXPECT_EQ(rows[n].i, i - firstRow[k] + 1);
            EXPECT_EQ(rows[n].j, j);
            EXPECT_EQ(rows[n].x, i);
            EXPECT_EQ(rows[n].bed, -i - j);
            EXPECT_EQ(rows[n].top, 100.0 + i);
        }
        if (k == 2) {
            EXPECT_EQ(text.substr(0, text.find('\n') + 1), "1 1 10.000000 10.000000 -11.000000 110.000000\n");
        }
    }
    // No part file is written beyond MpiNumber.
    EXPECT_FALSE(f.dir.exists("koosurf.mpi5"));

    // The grid-generation reader takes a part file back as the block it was cut from.
    Fixture back(44, 6);
    back.dir.write("koosurf", f.dir.read("koosurf.mpi2"));
    ASSERT_EQ(endCodeOf(back.m, ReadKoosurf), std::nullopt);
    EXPECT_EQ(back.m.grid.Blocks[1].BlockILast, 12);
    EXPECT_EQ(back.m.grid.Blocks[1].BlockJLast, 4);
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(back.m.grid.GridX(i, j), f.m.grid.GridX(i + 9, j));
            EXPECT_EQ(back.m.grid.GridZ(i, j, 5), f.m.grid.GridZ(i + 9, j, 5));
        }
}

TEST(WriteKoosurfMpi, OnePartAndTheBoundariesOfG27) {
    Fixture one(44, 6);
    one.block(1, 42, 2, 4);
    one.m.par.MpiNumber = 1;
    ASSERT_EQ(endCodeOf(one.m, WriteKoosurfMpi), std::nullopt);
    const std::vector<Row> rows = rowsOf(one.dir.read("koosurf.mpi1"));
    // A single part holds every line from 1, one before BlockIFirst, to 42: 42 lines with 4 rows
    // each.
    ASSERT_EQ(rows.size(), 42u * 4u);
    EXPECT_EQ(rows.front().i, 1);
    EXPECT_EQ(rows.back().i, 42);

    // G 27 boundaries are kept; the last is the block's last line.
    Fixture g27(44, 6);
    g27.block(1, 42, 2, 4);
    g27.m.par.MpiNumber = 2;
    g27.m.par.divisionMPI[1] = 30;
    g27.m.par.divisionMPI[2] = 35;
    ASSERT_EQ(endCodeOf(g27.m, WriteKoosurfMpi), std::nullopt);
    EXPECT_EQ(rowsOf(g27.dir.read("koosurf.mpi1")).size(), 30u * 4u);
    EXPECT_EQ(rowsOf(g27.dir.read("koosurf.mpi2")).size(), 14u * 4u);

    // Without partitions nothing is written.
    Fixture none(44, 6);
    none.block(1, 42, 2, 4);
    // MpiNumber is not set here.
    ASSERT_EQ(endCodeOf(none.m, WriteKoosurfMpi), std::nullopt);
    EXPECT_FALSE(none.dir.exists("koosurf.mpi1"));
}

// A partition that cannot be made ends the run with -1 and its line before any part is written:
// the earlier parts stay as they were.
TEST(WriteKoosurfMpi, APartitionThatCannotBeMadeEndsTheRunBeforeAnyPartIsWritten) {
    struct Case {
        const char* what;
        int parts, g27, jLast;  // g27 0: no G 27 line
        const char* line;
    };
    const Case cases[] = {
        {"more parts than the table holds", 1000, 0, 4,
         "Error for MPI parameters: recompile with increased divisionMPI array\n\n"},
        {"a G 27 boundary beyond the grid", 2, 400, 4,
         "Error in G 27 data set: the partition line 400 lies outside the grid\n"},
        {"block 1 beyond the grid in j", 2, 0, 9,
         "Error in the block table: block 1 spans the j lines 2 to 9, outside the grid of G 1: the partition files "
         "cannot be made\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(44, 6);
        f.block(1, 42, 2, 4);
        // The grid has nj = 6 lines, so a jLast of 9 reaches beyond it.
        f.m.grid.Blocks[1].BlockJLast = c.jLast;
        f.m.par.MpiNumber = c.parts;
        // When g27 is 0 the table is left as the fixture made it.
        if (c.g27 != 0) f.m.par.divisionMPI[1] = c.g27;
        // An earlier part file must still be unchanged after a refused partition, which shows that
        // every check runs before the first write.
        f.dir.write("koosurf.mpi1", "earlier\n");
        EXPECT_EQ(endCodeOf(f.m, WriteKoosurfMpi), -1);
        EXPECT_EQ(f.dir.read("boogie"), c.line);
        EXPECT_EQ(f.dir.read("koosurf.mpi1"), "earlier\n");
        EXPECT_FALSE(f.dir.exists("koosurf.mpi2"));
    }
}

// A part that cannot be created (a folder by its name) or written in full (a link to /dev/full)
// ends the run with -3, naming the file and the system's reason, and saying which parts are new and
// which are an earlier partition's; the later parts are not written.
TEST(WriteKoosurfMpi, APartThatCannotBeWrittenEndsTheRunNamingItAndTheReason) {
    struct Case {
        int part;
        bool full;
        std::string lines;
    };
    const Case cases[] = {
        {1, false,
         "Error: cannot open file 'koosurf.mpi1' for writing: Is a directory\n"
         "so no partition file was written: koosurf.mpi1 to koosurf.mpi3 are those of an earlier partition, if there "
         "was one\n"},
        {2, true,
         "Error: could not write the whole file 'koosurf.mpi2': No space left on device\n"
         "so the partition files are mixed: koosurf.mpi1 is new, koosurf.mpi2 to koosurf.mpi3 are those of an "
         "earlier partition, if there was one; do not use them together\n"},
        {3, false,
         "Error: cannot open file 'koosurf.mpi3' for writing: Is a directory\n"
         "so the partition files are mixed: koosurf.mpi1 to koosurf.mpi2 are new, koosurf.mpi3 is that of an "
         "earlier partition, if there was one; do not use them together\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        Fixture f(44, 6);
        f.block(1, 42, 2, 4);
        f.m.par.MpiNumber = 3;
        const std::string part = "koosurf.mpi" + std::to_string(c.part);
        // Opening a link to /dev/full succeeds and writing then fails with "No space left on
        // device"; a folder makes the open itself fail.
        if (c.full) std::filesystem::create_symlink("/dev/full", f.dir.path() / part);
        else std::filesystem::create_directory(f.dir.path() / part);
        EXPECT_EQ(endCodeOf(f.m, WriteKoosurfMpi), -3);
        EXPECT_EQ(f.dir.read("boogie"), c.lines);
        // is_regular_file follows the link to /dev/full, a character device, so the broken part
        // counts as not regular whether it is a folder or a link; later parts are never made.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(std::filesystem::is_regular_file(f.dir.path() / ("koosurf.mpi" + std::to_string(k))), k < c.part) << k;
    }
}

TEST(AddBlockFromKoosurf, PlacedAfterTheLastBlockInJ) {
    Fixture f(40, 60);
    f.block(1, 10, 2, 30);
    f.dir.write("koosurf", "2 20 5.5 6.5 -2 3\n"
                           "12 1 7 8 -1 4\n");
    const BlockImport r = AddBlockFromKoosurf(f.m);
    EXPECT_TRUE(r.added);
    const Grid& g = f.m.grid;
    ASSERT_EQ(g.NoBlocks, 2);
    EXPECT_EQ(g.CurrentBlock, 2);
    const BlockRecord& b = g.Blocks[2];
    EXPECT_EQ(b.BlockIFirst, 2);
    EXPECT_EQ(b.BlockILast, 12);
    EXPECT_EQ(b.BlockJFirst, 32);
    EXPECT_EQ(b.BlockJLast, 50);
    EXPECT_EQ(b.BlockKLast, 5);
    EXPECT_EQ(b.BlockNestLevel, 0);
    EXPECT_EQ(b.BlockAux1, 1);
    EXPECT_EQ(b.BlockAux3, 1);
    EXPECT_EQ(b.BlockShow, 1);
    EXPECT_EQ(g.GridX(2, 50), 5.5);
    EXPECT_EQ(g.GridY(2, 50), 6.5);
    EXPECT_EQ(g.GridZ(2, 50, 1), -2.0);
    EXPECT_EQ(g.GridZ(2, 50, 5), 3.0);
    EXPECT_EQ(g.GridX(12, 31), 7.0);

    // With F 308 the partition's file is read.
    Fixture p(40, 60);
    p.m.par.MpiNumber = 3;
    p.dir.write("koosurf.mpi3", "4 5 1 1 -1 0\n");
    EXPECT_TRUE(AddBlockFromKoosurf(p.m).added);
    EXPECT_EQ(p.m.grid.Blocks[1].BlockJFirst, 2);
    EXPECT_EQ(p.m.grid.Blocks[1].BlockJLast, 5);
}

TEST(AddNestedBlockFromKoosurf, ModesOfTheHeader) {
    // Mode 0: the points as given, no advice and no outblocking.
    {
        Fixture f(20, 40);
        f.block(1, 10, 2, 8);
        // With no header line, both lines are grid points. The j shift is block 1's jLast 8, so
        // file j 4 gives JLast 12 and the point (3, 4) lands at (3, 12).
        f.dir.write("koosurf.nes", "3 4 1 2 -1 7\n1 1 0 0 -2 6\n");
        ASSERT_TRUE(AddNestedBlockFromKoosurf(f.m).added);
        const Grid& g = f.m.grid;
        ASSERT_EQ(g.NoBlocks, 2);
        // Unlike the plain import, this import leaves CurrentBlock at 0 here.
        EXPECT_EQ(g.CurrentBlock, 0);
        EXPECT_EQ(g.Blocks[2].BlockNestLevel, 1);
        EXPECT_EQ(g.Blocks[2].BlockJFirst, 10);
        EXPECT_EQ(g.Blocks[2].BlockJLast, 12);
        EXPECT_EQ(g.Blocks[2].BlockAux1, 0);
        EXPECT_EQ(g.GridX(3, 12), 1.0);
        EXPECT_EQ(g.GridZ(3, 12, 5), 7.0);
        EXPECT_FALSE(f.dir.exists("control.nes"));
        EXPECT_EQ(f.m.par.NoOutBlocks, 0);
    }
    // Mode 7: the record only.
    {
        Fixture f(20, 40);
        // The extent comes from the point line, 3 x 4, but no coordinates are stored, so GridX at
        // (3, 4) stays 0.
        f.dir.write("koosurf.nes", "999997 1 2 3 4 1 1 0 0 1 0 0\n3 4 1 2 -1 7 9\n");
        ASSERT_TRUE(AddNestedBlockFromKoosurf(f.m).added);
        EXPECT_EQ(f.m.grid.NoBlocks, 1);
        EXPECT_EQ(f.m.grid.Blocks[1].BlockILast, 3);
        EXPECT_EQ(f.m.grid.Blocks[1].BlockJLast, 4);
        EXPECT_EQ(f.m.grid.GridX(3, 4), 0.0);
        EXPECT_FALSE(f.dir.exists("control.nes"));
    }
    // Modes 8 and 9 on level 2: the top levels from the lines or the header, the advice line and
    // the outblocking record with the j shift of the block before.
    for (int mode : {8, 9}) {
        Fixture f(20, 40);
        f.block(1, 10, 2, 8);
        f.dir.write("control.ne2", "earlier advice\n");
        // The header gives the extent 4..6 in i and 3..5 in j, reference point (1, 1), no move,
        // scale 1, no turn and a top level of 55.5. The advice and record shift j by 8, the
        // previous jLast: 3..5 becomes 11..13, and k runs from 2 to nk = 5.
        f.dir.write("koosurf.ne2", std::to_string(999990 + mode) +
                                       " 4 6 3 5 1 1 0 0 1 0 55.5\n"
                                       "1 1 0 0 -2 6\n"
                                       "2 1 1 0 -2 6\n"
                                       "1 2 0 1 -3 7\n"
                                       "2 2 1 1 -3 8\n");
        ASSERT_TRUE(AddNestedBlockL2FromKoosurf(f.m).added) << mode;
        const Grid& g = f.m.grid;
        EXPECT_EQ(g.Blocks[2].BlockNestLevel, 2);
        // Mode 8 takes the top of point (2, 2), which is 8 and lands at (2, 10); mode 9 takes 55.5
        // from the header.
        EXPECT_EQ(g.GridZ(2, 10, 5), mode == 8 ? 8.0 : 55.5);
        EXPECT_EQ(g.GridZ(2, 10, 1), -3.0);
        // The advice is appended to the existing file, not written over it.
        EXPECT_EQ(f.dir.read("control.ne2"),
                  "earlier advice\nAdd new data set for outblocking to control file: G 13 1 4 6 11 13 2 5\n");
        ASSERT_EQ(f.m.par.NoOutBlocks, 1);
        const OutBlock& o = f.m.par.OutBlocks[1];
        EXPECT_EQ(std::vector<int>({o.Number, o.IFirst, o.ILast, o.JFirst, o.JLast, o.KFirst, o.KLast}),
                  std::vector<int>({1, 4, 6, 11, 13, 2, 5}));
    }
}

TEST(AddNestedBlockFromKoosurf, MovedScaledAndTurnedAboutTheReferencePoint) {
    // Reference point (1, 1) at (10, 20) moves to (100, 200); the block is scaled by 2 and turned
    // by 90 degrees: the vector (0, 1) from the centre becomes (2, 0), (1, 0) becomes (0, -2).
    Fixture f(20, 40);
    f.dir.write("koosurf.nes", "999998 0 0 0 0 1 1 100 200 2 90 0\n"
                               "1 1 10 20 -1 0\n"
                               "1 2 10 21 -1 0\n"
                               "2 1 11 20 -1 0\n");
    ASSERT_TRUE(AddNestedBlockFromKoosurf(f.m).added);
    const Grid& g = f.m.grid;
    EXPECT_NEAR(g.GridX(1, 1), 100.0, 1e-9);
    EXPECT_NEAR(g.GridY(1, 1), 200.0, 1e-9);
    EXPECT_NEAR(g.GridX(1, 2), 102.0, 1e-9);
    EXPECT_NEAR(g.GridY(1, 2), 200.0, 1e-9);
    EXPECT_NEAR(g.GridX(2, 1), 100.0, 1e-9);
    EXPECT_NEAR(g.GridY(2, 1), 198.0, 1e-9);
    // a1 = 0: the advice line, but no outblocking record.
    EXPECT_EQ(f.dir.read("control.nes"), "Add new data set for outblocking to control file: G 13 1 0 0 0 0 2 5\n");
    EXPECT_EQ(f.m.par.NoOutBlocks, 0);
}

constexpr const char* kNoPointNes =
    "Error in the koosurf.nes file: no grid point could be read (a line gives i, j, x, y, the bed level and the top "
    "level)\n";

TEST(BlockImports, ErrorsLeaveTheModelAsItWas) {
    struct Case {
        const char* what;
        const char* file;  // written as "koosurf.nes" (nullptr: none)
        int outBlocks;     // G 13 records before the import
        const char* message;
    };
    // The G 1 minimum is the block's last lines plus 2. The point (19, 4) gives i 19 + 2 = 21, and
    // j 4 + 8 + 2 = 14 after the shift of 8 from block 1. A table already holding 499 outblocking
    // records has no room for one more.
    const Case cases[] = {
        {"missing file", nullptr, 0, "Error, can not open koosurf.nes file\n"},
        {"negative index", "3 4 1 2 -1 7\n-1 2 0 0 0 0\n", 0,
         "Error in koosurf.nes file: the grid point -1 2 of line 2 has a negative index\n"},
        {"header with a2 < a1", "999998 5 4 3 4 1 1 0 0 1 0 0\n3 4 1 2 -1 7\n", 0,
         "Error in the header line of the koosurf.nes file: it needs six integers and five numbers, the second "
         "integer not below the first, the fourth not below the third and a scale factor not below 0\n"},
        {"header with a negative scale", "999999 1 2 3 4 1 1 0 0 -1 0 0\n", 0,
         "Error in the header line of the koosurf.nes file: it needs six integers and five numbers, the second "
         "integer not below the first, the fourth not below the third and a scale factor not below 0\n"},
        {"short header", "999998 1 2 3 4 1 1 0 0\n", 0,
         "Error in the header line of the koosurf.nes file: it needs six integers and five numbers, the second "
         "integer not below the first, the fourth not below the third and a scale factor not below 0\n"},
        {"reference point outside the block", "999998 1 2 3 4 7 1 0 0 1 0 0\n3 4 1 2 -1 7\n", 0,
         "Error in the header line of the koosurf.nes file: the reference point 7 1 is not a grid point of the "
         "block\n"},
        {"block beyond G 1", "19 4 1 2 -1 7\n", 0,
         "Error, increase G 1 values in control file and try again\n"
         "The two first integers on G 1 data set should be at least 21 14\n"},
        {"outblocking table full", "999998 1 2 3 4 1 1 0 0 1 0 0\n3 4 1 2 -1 7\n", 499,
         "Input error for outblocked areas (G 13 in control)\nData sets must not exceed 499\n"},
        {"empty file", "", 0, kNoPointNes},
        {"words only", "grid of the bend\n", 0, kNoPointNes},
        {"a byte 0xFF on the first line", "\xff 4 1 2 -1 7\n", 0, kNoPointNes},
        {"a header without points", "999997 1 2 3 4 1 1 0 0 1 0 0\n", 0, kNoPointNes},
        {"points of one grid line", "1 4 1 2 -1 7\n1 5 1 3 -1 7\n", 0,
         "Error in the koosurf.nes file: its grid points give no column: the largest i is 1 and the largest j 5, and "
         "both must be 2 or more\n"},
    };
    for (const Case& c : cases) {
        Fixture f(20, 40);
        f.block(1, 10, 2, 8);
        f.m.grid.CurrentBlock = 1;
        f.m.par.NoOutBlocks = c.outBlocks;
        if (c.file) f.dir.write("koosurf.nes", c.file);
        // A copy of 22 * 42 values of the x map, starting at GridX(0, 0), is compared after the
        // call to show that no point changed.
        const std::vector<double> before(&f.m.grid.GridX(0, 0), &f.m.grid.GridX(0, 0) + 22 * 42);
        std::optional<BlockImport> r;
        // Errors are returned in the result and written to "boogie" without ending the run, so
        // endCodeOf gives nullopt.
        EXPECT_EQ(endCodeOf(f.m, [&](Model& m) { r = AddNestedBlockFromKoosurf(m); }), std::nullopt) << c.what;
        ASSERT_TRUE(r) << c.what;
        EXPECT_FALSE(r->added) << c.what;
        EXPECT_EQ(r->message, c.message) << c.what;
        EXPECT_EQ(f.dir.read("boogie"), c.message) << c.what;
        EXPECT_EQ(f.m.grid.NoBlocks, 1) << c.what;
        EXPECT_EQ(f.m.grid.CurrentBlock, 1) << c.what;
        EXPECT_EQ(f.m.par.NoOutBlocks, c.outBlocks) << c.what;
        EXPECT_EQ(std::vector<double>(&f.m.grid.GridX(0, 0), &f.m.grid.GridX(0, 0) + 22 * 42), before) << c.what;
        EXPECT_FALSE(f.dir.exists("control.nes")) << c.what;
    }

    // The plain import refuses a file that does not fit G 1 with the same kind of message.
    Fixture f(20, 40);
    f.block(1, 10, 2, 30);
    f.dir.write("koosurf", "4 9 1 2 -1 7\n");
    const BlockImport r = AddBlockFromKoosurf(f.m);
    EXPECT_FALSE(r.added);
    // The plain import shifts j by block 1's jLast 30: 4 + 2 = 6 and 9 + 30 + 2 = 41.
    EXPECT_EQ(r.message, "Error, increase the G 1 values in control file and try again\n"
                         "The two first integers on G 1 data set should be at least 6 41\n");
    EXPECT_EQ(f.m.grid.NoBlocks, 1);
}

// A "koosurf" that gives no block is refused with the file named: no block without columns is
// appended after the last one.
TEST(BlockImports, APlainFileWithoutPointsAddsNoBlock) {
    // An empty file, a line of words and a line with a byte that is no number each leave no grid
    // point to read.
    for (const char* text : {"", "grid of the bend\n", "\xff\n"}) {
        Fixture f(20, 40);
        f.block(1, 10, 2, 11);
        f.dir.write("koosurf", text);
        const BlockImport r = AddBlockFromKoosurf(f.m);
        EXPECT_FALSE(r.added);
        EXPECT_EQ(r.message, "Error in the koosurf file: no grid point could be read (a line gives i, j, x, y, the bed "
                             "level and the top level)\n");
        EXPECT_EQ(f.dir.read("boogie"), r.message);
        EXPECT_EQ(f.m.grid.NoBlocks, 1);
    }
}

TEST(WriteBedroughT, ColumnsWithRoughnessOfTheGridsOwnBlocks) {
    Fixture f(8, 8);
    Grid& g = f.m.grid;
    f.block(1, 3, 2, 3);
    f.block(2, 3, 2, 2);
    g.Blocks[2].BlockExtra = 1;  // a copy record ends the grid's own blocks
    // Only the grid's own block 1 is written, over columns i 2..3 and j 2..3. Block 2 would cover
    // (2,2) and (3,2) a second time, but as a copy record it ends the list of own blocks.
    g.NoCells = 4;
    g.Cbedcell.allocate(1, 4);
    f.m.bed.Broughness.allocate(1, 4);
    // Columns (2,2) (2,3) (3,2) (3,3): cells 1..4 in bed cells 1..4.
    int c = 0;
    for (int i = 2; i <= 3; ++i)
        for (int j = 2; j <= 3; ++j) {
            ++c;
            // GridZ at k 0 carries the column's cell number and Cbedcell maps a cell to its bed
            // cell; here both mappings are the identity.
            g.GridZ(i, j, 0) = c;
            g.Cbedcell[c] = c;
        }
    f.m.bed.Broughness[1] = 0.05;
    f.m.bed.Broughness[2] = 1e-10;  // left out
    f.m.bed.Broughness[4] = 0.125;
    ASSERT_EQ(endCodeOf(f.m, WriteBedroughT), std::nullopt);
    // Only cells 1 and 4 appear, as columns (2, 2) and (3, 3); the roughness of cell 2 is too
    // small and cell 3 is given none.
    EXPECT_EQ(f.dir.read("bedrough.t"), "B 2 2 0.050000\nB 3 3 0.125000\n");

    // Without roughness per column no file.
    Fixture none(8, 8);
    // The roughness array is never allocated here, and no file is written.
    ASSERT_EQ(endCodeOf(none.m, WriteBedroughT), std::nullopt);
    EXPECT_FALSE(none.dir.exists("bedrough.t"));
}

}  // namespace
}  // namespace vemto
