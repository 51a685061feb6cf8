// Cases that read the grid files (task letter U): a straight channel in the program's own
// formats, the errors that stop the run, and the example case.
#include <gtest/gtest.h>

#include <string>

#include "support/case_run.h"
#include "support/grid_files_text.h"

namespace vemto {
namespace {

using test::ChannelFile;
using test::runBatch;
using test::ScratchDir;

const char* kControl = "T Straight channel\nG 1 14 7 7 1\nF 65 2000 3000 3000 100 100\n";

TEST(GridFilesCase, StraightChannelWithoutCellsIsBuilt) {
    ScratchDir dir;
    dir.write("unstruc", ChannelFile{}.text());
    dir.write("control", std::string(kControl) + "F 2 UX\n");
    const auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    const std::string groups =
        "In ReadUnstructure:\n"
        "Group 1, surfaces 15, xyno 3, discharge 50.000000 l/s Dirichlet boundary condition\n"
        "In ReadUnstructure:\n"
        "Group 2, surfaces 15, xyno 3, discharge 50.000000 l/s Dirichlet boundary condition\n";
    EXPECT_EQ(test::logAfterStartup(dir.read("boogie")),
              "G 6/62 2D reference indexes: 0 0 0 0\n" + groups +
                  "Generating grid with F 64 11 algorithm\n");
}

TEST(GridFilesCase, TheGroupsFindTheirFacesOnTheBuiltGrid) {
    // The inflow over the west side and the outflow over the east side: 3 columns of 5 cells
    // each, the faces of a cross-section 3 m wide and 1 m deep.
    for (const char* extra : {"", "F 237 1 0.02\nF 237 2 0.03\nF 263 2 1\n"}) {
        ScratchDir dir;
        dir.write("unstruc", ChannelFile{}.text());
        dir.write("control", std::string(kControl) + extra + "F 2 U\n");
        Model m;
        m.run.dir = dir.path();
        StartupEnd end{};
        ASSERT_EQ(test::endCodeOf(m, [&](Model& mm) { end = InitialRun(mm); }), std::nullopt) << dir.read("boogie");
        EXPECT_EQ(end, StartupEnd::Finished);
        EXPECT_EQ(m.grid.NoCells, 150);
        for (int n : {1, 2}) {
            const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
            EXPECT_EQ(d.DgNoFaces, 15) << n;
            EXPECT_NEAR(d.GroupArea, 3.0, 1e-9) << n;
            for (int f = 0; f < d.DgNoFaces; ++f) {
                const int s = d.DgFaces[static_cast<std::size_t>(f)];
                const int c = m.grid.Fcell1[s] > 0 ? m.grid.Fcell1[s] : m.grid.Fcell2[s];
                EXPECT_EQ(m.bc.Cgroup[c], n == 1 ? 1 : -2);
                EXPECT_NEAR(m.grid.Cxcenter[c], n == 1 ? 0.5 : 9.5, 1e-9);
            }
        }
        // F 237 gives the discharge in m3/s, stored as l/s; F 263 the boundary condition.
        EXPECT_EQ(m.bc.DischargeGroups[1].GroupQ, *extra ? 20.0 : 50.0);
        EXPECT_EQ(m.bc.DischargeGroups[2].DgZeroGradient, *extra ? 1 : 0);
    }
}

TEST(GridFilesCase, AutomaticSideGroupsOfF314) {
    // The groups of the file have no area points; F 314 makes group 1 the inflow over the west
    // side of block 1 and group 2 the outflow over its east side. The outflow has no discharge,
    // so the rebuild does not search its faces: they are found once the grid is built.
    ChannelFile c;
    c.groups.clear();
    for (int g = 1; g <= 9; ++g) c.groups += "1 0 0 1 151 0 0 0.000000 0.000000\n\n";
    ScratchDir dir;
    dir.write("unstruc", c.text());
    dir.write("control", std::string(kControl) + "F 314 1 1\nF 237 1 0.05\nF 2 U\n");
    Model m;
    m.run.dir = dir.path();
    ASSERT_EQ(test::endCodeOf(m, [](Model& mm) { InitialRun(mm); }), std::nullopt) << dir.read("boogie");
    for (int n : {1, 2}) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        EXPECT_EQ(d.DgInflow, n == 1 ? 1 : 0);
        EXPECT_EQ(d.DgLevelTo, 170);
        EXPECT_EQ(d.DgNoPoints, 3);
        EXPECT_EQ(d.DgPointX[1], n == 1 ? 0.0 : 10.0);
        EXPECT_EQ(d.DgPointY[1], 1.5);
        EXPECT_EQ(d.DgNoFaces, 15) << n;
    }
    EXPECT_EQ(m.bc.DischargeGroups[1].GroupQ, 50.0);
    EXPECT_EQ(m.bc.DischargeGroups[2].GroupQ, 0.0);
}

TEST(GridFilesCase, ErrorsThatStopTheRun) {
    struct Case {
        const char* name;
        std::string unstruc;
        std::string control;
        std::string extraFile, extraText;
        int exitCode;
        const char* status;  // the status text on stderr when the worker returned early
    };
    ChannelFile beyondJ;
    beyondJ.block = "2 11 2 7 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000";
    ChannelFile beyondI;
    beyondI.block = "2 14 2 4 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000";
    ChannelFile otherG1;
    otherG1.version = 2;
    otherG1.fileG1 = "20 7";
    ChannelFile tooMany;
    tooMany.header = "4 2500 545 1 0 0 0 264";
    const std::string good = ChannelFile{}.text();
    const Case cases[] = {
        {"j beyond G 1", beyondJ.text(), "F 2 UX\n", "", "", 2, " Error on 2nd integer, G 1 data set \n"},
        {"i beyond G 1", beyondI.text(), "F 2 UX\n", "", "", 2, " Error on 1st integer, G 1 data set \n"},
        {"koomin point", good, "F 2 UX\n", "koomin", "4 2 3.5 1.0 -3.0\n", 2,
         " Error in x or y values in koomin file       \n"},
        {"missing unstruc before W", "", "F 2 UW\n", "", "", 2, " No grid: unstruc file not read  \n"},
        {"missing unstruc, no computation", "", "F 2 UX\n", "", "", 0, ""},
        {"other G 1", otherG1.text(), "F 2 UX\n", "", "", 1, ""},
        {"above F 65", tooMany.text(), "F 2 UX\n", "", "", -5, ""},
        {"damaged", good + "1 2 3\n", "F 2 UX\n", "", "", -1, ""},
        {"no bedrough with F 90 1", good, "F 90 1\nF 2 UX\n", "", "", -5, ""},
        {"alpha1 onto a file without cells", good, "F 349 1\nF 2 UX\n", "alpha1", "List<scalar>\n150\n(\n", -1, ""},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        if (!c.unstruc.empty()) dir.write("unstruc", c.unstruc);
        if (!c.extraFile.empty()) dir.write(c.extraFile, c.extraText);
        dir.write("control", std::string(kControl) + c.control);
        const auto r = runBatch(dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << dir.read("boogie");
        // A failure says so on stderr with its exit code, and ends with the status text of an early
        // return; a run that ends well prints nothing there.
        if (c.exitCode == 0) {
            EXPECT_EQ(r.stderrText, "") << c.name;
        } else {
            EXPECT_TRUE(r.stderrText.starts_with(format("vemto-batch: the run ended with exit code %d\n", c.exitCode)))
                << c.name << "\n" << r.stderrText;
            EXPECT_TRUE(r.stderrText.ends_with(c.status)) << c.name << "\n" << r.stderrText;
        }
    }
}

TEST(GridFilesCase, TheExampleChannelIsRead) {
    ScratchDir dir;
    test::makeCase(dir, {});
    // Only the grid: the letters U and X in place of the example's water-flow run.
    std::string control = dir.read("control");
    const std::size_t letters = control.find("F 2 UW\n");
    ASSERT_NE(letters, std::string::npos);
    control.replace(letters, 7, "F 2 UX\n");
    dir.write("control", control);
    const auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText << dir.read("boogie");
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("In ReadUnstructure:\n"
                       "Group 1, surfaces 0, xyno 10, discharge 10000.000000 l/s Dirichlet boundary condition\n"
                       "In ReadUnstructure:\n"
                       "Group 2, surfaces 0, xyno 10, discharge 10000.000000 l/s zero gradient boundary condition\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(log.ends_with("Generating grid with F 64 11 algorithm\n")) << log;
}

}  // namespace
}  // namespace vemto
