// The stored concentrations and bed fractions: "compres", "con2res" and "fracres" written from
// their format and read back, their failures, and letter O stopping the worker on a missing or
// foreign "fracres".
#include "output/result_readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "program/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

// Arrays run from 0 to kSizes, so each cell has three size slots.
constexpr int kCells = 3, kSizes = 2;

// G 1 4 3: columns (i, j), i = 0..5, j = 0..4; column (i, j) has the bed cell 10 i + j for
// i, j = 1..2 and none elsewhere. Three cells, two sizes, the given bed layers.
void smallModel(Model& m, const ScratchDir& dir, int layers) {
    m.run.dir = dir.path();
    Parameters& p = m.par;
    p.NoGridLinesI = 4;
    p.NoGridLinesJ = 3;
    p.NoSizes = kSizes;
    p.NoBedLayers = layers;
    m.grid.NoCells = kCells;
    m.grid.NoBedCells = 4;
    // Only the four inner columns get bed cells 11, 12, 21 and 22. These are the last subscript of
    // BSedDistrib, whose range 0..30 covers them.
    m.grid.pointbed.allocate(0, 5, 0, 4);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) m.grid.pointbed(i, j) = 10 * i + j;
    m.bed.BSedDistrib.allocate(0, layers, 0, kSizes, 0, 30);
    m.sed.Cconc.allocate(0, kSizes, 0, kCells);
    m.sed.Cconc_old.allocate(0, kSizes, 0, kCells);
    // An empty log lets each test compare the whole log text.
    dir.write("boogie", "");
}

// A "fracres" line for column (i, j): per layer (top first) the thickness and two fractions.
std::string fracresLine(int i, int j, const std::vector<std::array<double, 3>>& layers) {
    std::string s = format("%d %d", i, j);
    for (const auto& l : layers)
        for (double v : l) s += format(" %lf", v);
    return s + "\n";
}

TEST(ReadFracres, BedFractionsInTheTwoLayerAndTheLayeredForm) {
    {
        ScratchDir dir;
        Model m;
        smallModel(m, dir, 2);
        // Two-layer form: layer 1 first, then layer 0.
        dir.write("fracres", fracresLine(1, 1, {{0.5, 0.25, 0.75}, {2.0, 0.9991, 0.0}}) +
                                 fracresLine(2, 2, {{0.4, 1.0, 0.0}, {3.0, 0.5, 0.5}}));
        EXPECT_EQ(ReadFracres(m), 0);
        EXPECT_EQ(m.bed.BSedDistrib(1, 0, 11), 0.5);
        EXPECT_EQ(m.bed.BSedDistrib(1, 2, 11), 0.75);
        EXPECT_EQ(m.bed.BSedDistrib(0, 0, 11), 2.0);
        // A fraction sum of 0.9991 is accepted here, while 0.9989 in the failure cases ends the
        // run, so the tolerance lies between them.
        EXPECT_EQ(m.bed.BSedDistrib(0, 1, 11), 0.9991);
        EXPECT_EQ(m.bed.BSedDistrib(1, 1, 22), 1.0);
        EXPECT_EQ(m.bed.BSedDistrib(0, 2, 22), 0.5);
        EXPECT_EQ(m.input.FracresRead, 1);
    }
    {
        ScratchDir dir;
        Model m;
        smallModel(m, dir, 3);
        m.par.TransientSediment = 3;
        // With three layers, the line lists layer 2 first and layer 0 last.
        dir.write("fracres", fracresLine(1, 2, {{0.3, 0.1, 0.9}, {0.2, 0.2, 0.8}, {5.0, 0.3, 0.7}}));
        EXPECT_EQ(ReadFracres(m), 0);
        EXPECT_EQ(m.bed.BSedDistrib(2, 1, 12), 0.1);
        EXPECT_EQ(m.bed.BSedDistrib(1, 2, 12), 0.8);
        EXPECT_EQ(m.bed.BSedDistrib(0, 0, 12), 5.0);
    }
}

TEST(ReadFracres, FailuresOfTheFractionFile) {
    struct Case {
        const char* name;
        std::optional<std::string> fracres;
        std::optional<int> exitCode;  // the process end, else
        int result;
        std::string log;
        std::string status;
    };
    const std::string good = fracresLine(1, 1, {{0.5, 0.5, 0.5}, {2.0, 0.25, 0.75}});
    // A missing file returns 2 and a column outside the 4 x 3 grid returns 88; bad sums and
    // unreadable values end the run with -3.
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt, 2, "", "cannot open file fracres "},
        {"a sum of 0.9989", fracresLine(1, 1, {{0.5, 0.5, 0.5}, {2.0, 0.4989, 0.5}}), -3, 0,
         "Error in fracres, i=1,j=1, sum of fractions = 0.998900\n", ""},
        {"a column beyond the grid", good + fracresLine(6, 1, {{0.5, 0.5, 0.5}, {2.0, 0.25, 0.75}}), std::nullopt, 88,
         "Error in fracres file: column i=6,j=1 lies outside the grid of G 1 (4 x 3)\n",
         "Error in fracres file: column outside the grid "},
        {"a negative column", good + fracresLine(1, -1, {{0.5, 0.5, 0.5}, {2.0, 0.25, 0.75}}), std::nullopt, 88,
         "Error in fracres file: column i=1,j=-1 lies outside the grid of G 1 (4 x 3)\n",
         "Error in fracres file: column outside the grid "},
        {"a short line", good + "2 2 0.5 0.5\n", -3, 0,
         "Error reading fracres file: value 2 of layer 1 of column i=2,j=2 is missing: the file ends early\n", ""},
        {"a value that is not a number", good + "2 2 0.5 x 0.5 1 0.5 0.5\n", -3, 0,
         "Error reading fracres file: value 1 of layer 1 of column i=2,j=2 is not a number\n", ""},
        {"a line without its column", good + "x\n", -3, 0,
         "Error reading fracres file: line 2 does not begin with the two indexes of a column\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Model m;
        smallModel(m, dir, 2);
        if (c.fracres) dir.write("fracres", *c.fracres);
        // -1000 is not a possible return value; it is checked only when the call returns.
        int result = -1000;
        const std::optional<int> end = endCodeOf(m, [&](Model& mm) { result = ReadFracres(mm); });
        EXPECT_EQ(end, c.exitCode);
        // When the run ends, ReadFracres never returns, so result keeps no meaning.
        if (!end) {
            EXPECT_EQ(result, c.result);
        }
        EXPECT_EQ(dir.read("boogie"), c.log);
        if (!c.status.empty()) {
            EXPECT_EQ(m.run.StatusText.get(), c.status);
        }
        // Nothing of a file that was not read to its end is stored.
        EXPECT_EQ(m.input.FracresRead, 0);
        // Column (1, 1) comes first in every file, so a zero here shows that its values were not
        // kept.
        EXPECT_EQ(m.bed.BSedDistrib(0, 0, 11), 0.0);
    }
}

TEST(ReadFracres, ConcentrationFiles) {
    // A header of cells and sizes, then one line per cell with sizes 0..2.
    const std::string con2res = format("%d %d\n", kCells, kSizes) +
                                "1.000000e+00 2.500000e-01 7.500000e-01 \n2.000000e+00 1.000000e+00 1.000000e+00 \n"
                                "3.000000e-03 1.000000e-03 2.000000e-03 \n";
    {
        // Components and concentrations, in a partitioned run: "con2res.mpi2" and "fracres.mpi2", but
        // the plain "compres".
        ScratchDir dir;
        Model m;
        smallModel(m, dir, 2);
        m.par.NoComponents = 2;
        m.par.TransientSediment = 1;
        // MpiNumber 2 adds ".mpi2" to "con2res" and "fracres" but not to "compres".
        m.par.MpiNumber = 2;
        m.wq.Ccomponent.allocate(0, 1, 0, kCells);
        dir.write("compres", "1.0e+00 2.0e+00 \n3.0e+00 4.0e+00 \n5.0e+00 6.0e+00 \n");
        dir.write("con2res.mpi2", con2res);
        // The concentrations are read, and then the missing "fracres.mpi2" gives return code 2.
        EXPECT_EQ(ReadFracres(m), 2);
        EXPECT_EQ(m.wq.Ccomponent(1, 3), 6.0);
        EXPECT_EQ(m.wq.Ccomponent(0, 2), 3.0);
        EXPECT_EQ(m.sed.Cconc(2, 1), 0.75);
        // Cell 3's line fills both Cconc and Cconc_old.
        EXPECT_EQ(m.sed.Cconc_old(1, 3), 0.001);
        EXPECT_EQ(m.run.StatusText.get(), "cannot open file fracres.mpi2 ");
        // F 306 leaves "fracres" out.
        m.par.SkipFracres = 1;
        EXPECT_EQ(ReadFracres(m), 0);
        // Without "fracres" the status names the last file read.
        EXPECT_EQ(m.run.StatusText.get(), "have read 'con2res.mpi2' file ");
    }
    struct Case {
        const char* name;
        std::string compres, con2res;
        std::string log;
    };
    const Case cases[] = {
        {"con2res of another grid", "", "4 2\n1 2 3\n",
         "Error reading con2res file\ncon2res: No. cells = 4, no. sizes = 2\nUnstruc/control file: No. cells = 3, no. "
         "sizes = 2\n"},
        {"con2res ends early", "", con2res.substr(0, 60),
         "Error reading con2res file: size 2 of cell 2 is missing: the file ends early\n"},
        {"compres with a word", "1 2\n3 four\n", "", "Error reading compres file: component 1 of cell 2 is not a number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        Model m;
        smallModel(m, dir, 2);
        m.par.SkipFracres = 1;
        m.wq.Ccomponent.allocate(0, 1, 0, kCells);
        if (!c.compres.empty()) {
            m.par.NoComponents = 2;
            dir.write("compres", c.compres);
        }
        if (!c.con2res.empty()) {
            m.par.TransientSediment = 1;
            dir.write("con2res", c.con2res);
        }
        // Each of these failures ends the run with -1 before any concentration is stored.
        EXPECT_EQ(endCodeOf(m, [](Model& mm) { ReadFracres(mm); }), -1);
        EXPECT_EQ(dir.read("boogie"), c.log);
        // No concentration changed.
        EXPECT_EQ(m.sed.Cconc(0, 1), 0.0);
        EXPECT_EQ(m.wq.Ccomponent(0, 1), 0.0);
    }
}

// Letter O: a missing "fracres" (code 2) leaves its status text and the worker goes on to the
// letters after it; a foreign one (88) stops the worker.
TEST(ReadFracres, LetterOGoesOnWithoutFracresAndStopsOn88) {
    for (int code : {0, 2, 88}) {
        SCOPED_TRACE(code);
        // The task lambdas capture nothing, so they reach the case's code and counter through
        // these statics.
        static int s_code;
        static int s_after;
        s_code = code;
        s_after = 0;
        TaskEntryPoints t = systemTasks();
        t.kread = [](Model& m) {
            m.par = Parameters{};
            // RunChoice "OD": letter O reads "fracres", then letter D.
            const char choice[] = "OD";
            for (int k = 0; k < 2; ++k) m.par.RunChoice[static_cast<std::size_t>(k)] = choice[k];
        };
        t.InitializeArrays = [](Model&) { return 0.0; };
        t.ReadFracres = [](Model& m) {
            setStatus(m, "cannot open file fracres ");
            return s_code;
        };
        // The count of SlideMovement calls shows whether the run went past letter O.
        t.SlideMovement = [](Model&) { ++s_after; };
        ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        m.grid.NoCells = 1;  // letter D computes on a grid
        const StartupEnd end = InitialRun(m, t);
        // Only 88 returns early; codes 0 and 2 let the run finish.
        EXPECT_EQ(end, code == 88 ? StartupEnd::ReturnedEarly : StartupEnd::Finished);
        EXPECT_EQ(s_after, code == 88 ? 0 : 1);
        EXPECT_EQ(m.run.ReadingInput.load(), 0);
    }
}

}  // namespace
}  // namespace vemto
