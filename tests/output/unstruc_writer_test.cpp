#include "output/unstruc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>

#include "grid/geometry.h"
#include "output/built_channel.h"
#include "runcontrol/run_log.h"
#include "support/grid_files_text.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::BuiltChannel;
using test::ReadingModel;

int lineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n') + 1); }
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(WriteUnstruc, EveryVersionReadsBackAsTheGridItWasWrittenFrom) {
    BuiltChannel a;
    metric(a.m);
    const Grid& ga = a.m.grid;
    const int nk = a.m.par.NoGridLinesK;
    for (int version : {2, 3, 4}) {
        a.m.par.OptionF297 = version;
        a.m.run.StatusText.set("");
        EXPECT_EQ(WriteUnstruc(a.m), 0) << version;
        EXPECT_EQ(a.m.run.StatusText.get(), " Have written unstruc file       ");
        const std::string text = a.dir.read("unstruc");
        // The layout of the version, as the format gives it (with the grid's own counts, which
        // for this grid are all its records).
        EXPECT_EQ(text, test::unstrucOf(a.m, version)) << version;
        EXPECT_EQ(firstLine(text),
                  version == 2 ? "2 150 545 1 0 0 0 264 14 7\n" : format("%d 150 545 1 0 0 0 264\n", version));

        ReadingModel r;
        ASSERT_EQ(r.readUnstruc(text), 0) << version << "\n" << r.dir.read("boogie");
        const Grid& g = r.m.grid;
        EXPECT_EQ(g.UnstrucVersion, version);
        EXPECT_EQ(g.NoCells, ga.NoCells);
        EXPECT_EQ(g.NoSurfaces, ga.NoSurfaces);
        EXPECT_EQ(g.NoPoints, ga.NoPoints);
        EXPECT_EQ(g.NoBlocks, 1);
        const BlockRecord& b = g.Blocks[1];
        const BlockRecord& ba = ga.Blocks[1];
        EXPECT_EQ(std::tie(b.BlockIFirst, b.BlockILast, b.BlockJFirst, b.BlockJLast, b.BlockFirstCell, b.BlockLastCell,
                           b.BlockFirstSurface, b.BlockLastSurface),
                  std::tie(ba.BlockIFirst, ba.BlockILast, ba.BlockJFirst, ba.BlockJLast, ba.BlockFirstCell,
                           ba.BlockLastCell, ba.BlockFirstSurface, ba.BlockLastSurface));
        // Geometry: the points and maps (version 4 rebuilds them from the grid points and must
        // come to the same grid), the structured grid and the cell geometry.
        for (int n = 1; n <= g.NoPoints; ++n) {
            ASSERT_NEAR(g.Px[n], ga.Px[n], 1e-6) << version << " point " << n;
            ASSERT_NEAR(g.Py[n], ga.Py[n], 1e-6) << version << " point " << n;
            ASSERT_NEAR(g.Pz[n], ga.Pz[n], 1e-6) << version << " point " << n;
        }
        for (int c = 1; c <= g.NoCells; ++c) {
            ASSERT_EQ(g.Cpoint1[c], ga.Cpoint1[c]) << version << " cell " << c;
            ASSERT_EQ(g.Cpoint7[c], ga.Cpoint7[c]);
            ASSERT_EQ(g.Csurfn[c], ga.Csurfn[c]);
            ASSERT_EQ(g.Ccelle[c], ga.Ccelle[c]);
            ASSERT_EQ(g.Ccellt[c], ga.Ccellt[c]);
            ASSERT_NEAR(g.Cvolume[c], ga.Cvolume[c], 1e-9);
            ASSERT_NEAR(g.Czcenter[c], ga.Czcenter[c], 1e-9);
        }
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            ASSERT_EQ(g.Fpoint1[s], ga.Fpoint1[s]) << version << " surface " << s;
            ASSERT_EQ(g.Fpoint3[s], ga.Fpoint3[s]);
            ASSERT_EQ(g.Fcell1[s], ga.Fcell1[s]);
            ASSERT_EQ(g.Fcell2[s], ga.Fcell2[s]);
        }
        for (int i = 1; i <= 11; ++i)
            for (int j = 1; j <= 4; ++j) {
                ASSERT_NEAR(g.GridX(i, j), ga.GridX(i, j), 1e-6);
                ASSERT_NEAR(g.GridY(i, j), ga.GridY(i, j), 1e-6);
                ASSERT_NEAR(g.GridZ(i, j, 1), ga.GridZ(i, j, 1), 1e-6);
                ASSERT_NEAR(g.GridZ(i, j, nk), ga.GridZ(i, j, nk), 1e-6);
                ASSERT_EQ(g.GridZ(i, j, 0), ga.GridZ(i, j, 0)) << version << " " << i << " " << j;
            }
        // The groups.
        for (int n : {1, 2}) {
            const DischargeGroup& d = r.m.bc.DischargeGroups[static_cast<std::size_t>(n)];
            const DischargeGroup& da = a.m.bc.DischargeGroups[static_cast<std::size_t>(n)];
            EXPECT_EQ(d.DgInflow, da.DgInflow);
            EXPECT_EQ(d.GroupQ, 50.0);
            EXPECT_EQ(d.DgPointX, da.DgPointX);
            EXPECT_EQ(d.DgPointY, da.DgPointY);
        }
        const SurfaceSourceGroup& q = r.m.bc.SurfaceSourceGroups[3];
        EXPECT_EQ(q.SsCells, (std::vector<int>{5, 10}));
        EXPECT_EQ(q.SsInflow, 0.5);
        EXPECT_EQ(q.SsComponent, 1);
    }
}

TEST(WriteUnstruc, CompanionFilesOfTheStructuredGrid) {
    BuiltChannel a;
    EXPECT_EQ(WriteUnstruc(a.m), 0);
    // i = 1..13, j = 1..6 of G 1 14 7; grid point (i, j) of the channel at (i - 1, j - 1), bed -1,
    // water 0; the points outside the block are 0.
    const std::string koomin = a.dir.read("koomin.bed");
    const std::string koordina = a.dir.read("koordina.t");
    EXPECT_EQ(lineCount(koomin), 13 * 6);
    EXPECT_EQ(lineCount(koordina), 13 * 6);
    EXPECT_EQ(firstLine(koomin), "1 1 0.000000 0.000000 -1.000000\n");
    EXPECT_EQ(firstLine(koordina), "1 1 0.000000 0.000000 -1.000000 0.000000\n");
    EXPECT_NE(koordina.find("\n11 4 10.000000 3.000000 -1.000000 0.000000\n"), std::string::npos);
    // Block 1 alone: i = 1..11, j = 1..4.
    const std::string si1 = a.dir.read("koordina.si1");
    EXPECT_EQ(lineCount(si1), 11 * 4);
    EXPECT_EQ(si1.substr(si1.rfind('\n', si1.size() - 2) + 1), "11 4 10.000000 3.000000 -1.000000\n");
    EXPECT_FALSE(a.dir.exists("koordina.si2"));
    EXPECT_FALSE(a.dir.exists("koordina.mpi1.m"));

    // A second block record (columns 2..3 at j lines 6..6): its grid points in "koordina.si2", j
    // counted from the last j line of block 1.
    a.m.grid.NoBlocks = 2;
    BlockRecord& b2 = a.m.grid.Blocks[2];
    b2 = BlockRecord{};
    b2.BlockIFirst = 2;
    b2.BlockILast = 3;
    b2.BlockJFirst = 6;
    b2.BlockJLast = 6;
    a.m.grid.GridX(3, 6) = 7.5;
    EXPECT_EQ(WriteUnstruc(a.m), 0);
    const Grid& g = a.m.grid;
    std::string si2;
    for (int i = 1; i <= 3; ++i)
        for (int j = 5; j <= 6; ++j)
            si2 += format("%d %d %lf %lf %lf\n", i, j - 4, g.GridX(i, j), g.GridY(i, j), g.GridZ(i, j, 1));
    EXPECT_EQ(a.dir.read("koordina.si2"), si2);
    EXPECT_NE(si2.find("\n3 2 7.500000 "), std::string::npos);
}

TEST(WriteUnstruc, PartitionFiles) {
    BuiltChannel a;
    a.m.par.MpiNumber = 3;
    EXPECT_EQ(WriteUnstruc(a.m), 0);
    for (const char* name : {"unstruc.mpi3", "koomin.mpi3.bed", "koordina.mpi3.t", "koordina.mpi4.m", "koordina.si1"})
        EXPECT_TRUE(a.dir.exists(name)) << name;
    EXPECT_FALSE(a.dir.exists("unstruc"));
    // The last two i lines of block 1 (10 and 11), j = 1..6.
    const std::string m = a.dir.read("koordina.mpi4.m");
    EXPECT_EQ(lineCount(m), 2 * 6);
    EXPECT_EQ(firstLine(m), "10 1 9.000000 0.000000 -1.000000 0.000000\n");
}

TEST(WriteUnstruc, ColumnsWithoutCellsInVersionTwo) {
    BuiltChannel a;
    a.m.par.OptionF297 = 2;
    a.m.grid.GridZ(5, 3, 0) = 0.0;
    a.m.grid.GridZ(6, 3, 0) = 0.0;
    const std::string warning =
        "WARNING: You are writing an unstruc file which does not cover the whole domain\n"
        "This unstruc file should not be used as a start for a wetting/drying computation\n"
        "It should only be used for debugging purposes and display of graphics\n\n";
    for (int debug : {0, 2}) {
        a.m.par.DebugFileLevel = debug;
        const std::string before = a.dir.read("boogie");
        EXPECT_EQ(WriteUnstruc(a.m), 2);
        EXPECT_EQ(a.dir.read("boogie").substr(before.size()), warning);
        const std::string name = debug == 2 ? "unstruc.dbg" : "unstruc.dry";
        EXPECT_EQ(a.dir.read(name), test::unstrucOf(a.m, 2)) << name;
        EXPECT_FALSE(a.dir.exists("unstruc"));
    }
    // The menu command warns of them; version 3 does not count them.
    a.m.par.DebugFileLevel = 0;
    EXPECT_EQ(WriteUnstrucCmd(a.m),
              "Warning: The unstruc file contains 2 dry cells. It should not be used for computations involving "
              "wetting/drying");
    a.m.par.OptionF297 = 3;
    EXPECT_EQ(WriteUnstrucCmd(a.m), "");
    EXPECT_TRUE(a.dir.exists("unstruc"));
}

TEST(WriteUnstruc, MenuCommandWithoutCells) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    m.grid.NoCells = 1;
    EXPECT_EQ(WriteUnstrucCmd(m), "No cells generated in grid. Grid data will not be in Unstruc file");
    EXPECT_FALSE(dir.exists("unstruc"));
}

// A name of the directory that leads to a full disk: every write to it fails.
void fullDisk(const test::ScratchDir& dir, const std::string& name) {
    std::filesystem::create_symlink("/dev/full", dir.path() / name);
}

TEST(WriteUnstruc, FilesThatCannotBeWritten) {
    // The grid file itself: never announced as written, no companion files, and the run's
    // LastWriteFailure names it and the reason. The log says "can not open" only for a file that
    // could not be created; one cut short is the caller's to report.
    {
        BuiltChannel a;
        fullDisk(a.dir, "unstruc");
        a.m.run.StatusText.set("before");
        const std::string logBefore = a.dir.read("boogie");
        EXPECT_EQ(WriteUnstruc(a.m), -4);
        EXPECT_EQ(a.m.run.StatusText.get(), "before");
        EXPECT_EQ(a.dir.read("boogie"), logBefore);
        EXPECT_EQ(a.m.run.LastWriteFailure.file, "unstruc");
        EXPECT_TRUE(a.m.run.LastWriteFailure.opened);
        EXPECT_EQ(a.m.run.LastWriteFailure.error, ENOSPC);
        EXPECT_FALSE(a.dir.exists("koomin.bed"));
        EXPECT_EQ(WriteUnstrucCmd(a.m), "");
    }
    {
        BuiltChannel a;
        std::filesystem::create_directory(a.dir.path() / "unstruc");
        EXPECT_EQ(WriteUnstruc(a.m), -4);
        EXPECT_TRUE(endsWith(a.dir.read("boogie"), "Error: can not open 'unstruc' file\n"));
        EXPECT_EQ(a.m.run.LastWriteFailure.file, "unstruc");
        EXPECT_FALSE(a.m.run.LastWriteFailure.opened);
        EXPECT_EQ(a.m.run.LastWriteFailure.error, EISDIR);
    }
    // "unstruc.dry" and "unstruc.dbg" that cannot be created: the status says so.
    for (const char* name : {"unstruc.dry", "unstruc.dbg"}) {
        BuiltChannel a;
        a.m.par.OptionF297 = 2;
        a.m.par.DebugFileLevel = std::string(name) == "unstruc.dbg" ? 2 : 0;
        a.m.grid.GridZ(5, 3, 0) = 0.0;
        std::filesystem::create_directory(a.dir.path() / name);
        EXPECT_EQ(WriteUnstruc(a.m), -4);
        EXPECT_EQ(a.m.run.StatusText.get(), format("cannot open file '%s' ", name));
    }
    // A companion file: the grid file is complete, the status names the companion, and the
    // companions after it are not written.
    {
        BuiltChannel a;
        fullDisk(a.dir, "koordina.t");
        EXPECT_EQ(WriteUnstruc(a.m), 1);
        EXPECT_EQ(a.dir.read("unstruc"), test::unstrucOf(a.m, 3));
        EXPECT_EQ(a.m.run.StatusText.get(), "have not written 'koordina.t' file");
        EXPECT_EQ(a.m.run.LastWriteFailure.file, "koordina.t");
        EXPECT_TRUE(a.dir.exists("koomin.bed"));
        EXPECT_FALSE(a.dir.exists("koordina.si1"));
        // The menu command does not take the failure for columns without cells.
        EXPECT_EQ(WriteUnstrucCmd(a.m), "");
    }
    // "koordina.si1" fails silently.
    {
        BuiltChannel a;
        fullDisk(a.dir, "koordina.si1");
        a.m.run.StatusText.set("");
        EXPECT_EQ(WriteUnstruc(a.m), 1);
        EXPECT_EQ(a.m.run.StatusText.get(), " Have written unstruc file       ");
    }
}

TEST(WriteUnstrucNumbered, TheNextFreeNumberAtTheMultiplesOfTheFirstF101Value) {
    BuiltChannel a;
    a.dir.write("unstruc.0", "");
    a.dir.write("unstruc.1", "");
    struct Case {
        int period, iter;
        bool written;
    };
    // A negative period acts as its magnitude; 0 never fires.
    const Case cases[] = {{5, 7, false}, {5, 10, true}, {-5, 15, true}, {0, 10, false}, {5, -5, true}};
    int next = 2;
    for (const Case& c : cases) {
        a.m.par.OutputPeriods[1] = c.period;
        a.m.run.Iter = c.iter;
        WriteUnstrucNumbered(a.m);
        const std::string name = format("unstruc.%d", next);
        EXPECT_EQ(a.dir.exists(name), c.written) << c.period << " " << c.iter;
        if (c.written) {
            // Version 1: every record, the column map with "%d ".
            EXPECT_EQ(a.dir.read(name), test::unstrucOf(a.m, 1));
            ++next;
        }
    }
    EXPECT_EQ(a.dir.read("unstruc.0"), "");  // never overwritten
}

// A grid of the series that cannot be created (a folder by its name) or written in full (a link
// to /dev/full) ends the run with -3, naming the file and the system's reason.
TEST(WriteUnstrucNumbered, AFileThatCannotBeWrittenEndsTheRun) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "a link to /dev/full" : "a folder");
        BuiltChannel a;
        if (full) std::filesystem::create_symlink("/dev/full", a.dir.path() / "unstruc.0");
        else std::filesystem::create_directory(a.dir.path() / "unstruc.0");
        a.m.par.OutputPeriods[1] = 1;
        a.m.run.Iter = 3;
        EXPECT_EQ(test::endCodeOf(a.m, [](Model& x) { WriteUnstrucNumbered(x); }), -3);
        EXPECT_TRUE(endsWith(a.dir.read("boogie"),
                             full ? "Error: could not write the whole file 'unstruc.0': No space left on device\n"
                                  : "Error: cannot open file 'unstruc.0' for writing: Is a directory\n"))
            << a.dir.read("boogie");
    }
}

}  // namespace
}  // namespace vemto
