/*
 * Builds a 5 x 5 channel grid, gives discharge groups area points along its sides, and checks what
 * InterpolateBoundary or SetupDischargeGroups leaves behind: face lists, face counts, areas, the
 * per-cell Cgroup marks and the text in the scratch file boogie. The fixture builds the grid once
 * per test and empties boogie, and group() fills one entry of DischargeGroups. Each test then runs
 * the search through endCodeOf, which returns nullopt when the run does not end. ReferenceColumns
 * adds group 3 and interpolates before FindGroupCellIndexes, because the reference checks need
 * that group's face list.
 */
#include "grid/discharge_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/water_columns.h"
#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::cellOf;

// A channel of 5 x 5 columns of 1 m by 1 m, 2.5 m deep, five cells of 0.5 m in every column:
// the cells fill G 1's levels 6 (top) down to 2.
class DischargeGroups : public ::testing::Test {
protected:
    // SetUp builds into the fixture's own model and directory. build is static so that a second,
    // independent model can be built the same way.
    void SetUp() override { build(m, dir); }
    // An ASSERT failure inside this void helper returns only from build, and the failure stays
    // recorded for the test.
    static void build(Model& mm, const test::ScratchDir& d) {
        test::GridSize size;
        size.nk = 6;
        test::prepareModel(mm, d, size);
        ASSERT_TRUE(test::buildChannel(mm, 5, 5, 5, 2.5));
        ASSERT_EQ(test::endCodeOf(mm,
                                  [](Model& x) {
                                      metric(x);
                                      RebuildColumnsAndInterpolate(x);
                                  }),
                  std::nullopt);
        // Emptied here so that each test reads only what its own calls write.
        d.write("boogie", "");
    }
    // GroupQ is set nonzero because a group with zero discharge is neither searched into Cgroup
    // marks nor given a new list. DgNoPoints follows the number of points passed in. The reference
    // is returned so that callers can change more fields.
    static DischargeGroup& group(Model& mm, int g, std::vector<double> x, std::vector<double> y) {
        DischargeGroup& d = mm.bc.DischargeGroups[static_cast<std::size_t>(g)];
        d.GroupQ = 2000.0;
        d.DgPointX = std::move(x);
        d.DgPointY = std::move(y);
        d.DgNoPoints = static_cast<int>(d.DgPointX.size());
        return d;
    }
    // Area points at the midpoints of the west faces of columns (1, 2), (1, 3) and (1, 4).
    DischargeGroup& westGroup(int g) { return group(m, g, {0.0, 0.0, 0.0}, {1.5, 2.5, 3.5}); }
    // Returns nullopt when InterpolateBoundary finishes without an end code.
    std::optional<int> interpolate() { return test::endCodeOf(m, [](Model& x) { InterpolateBoundary(x); }); }

    test::ScratchDir dir;
    Model m;
};

TEST_F(DischargeGroups, WestSideGroupFindsTheFacesOfItsColumnsWithinItsLevels) {
    struct Case {
        const char* name;
        int inflow, levelFrom, levelTo;
        int faces;
    };
    // Faces are 3 columns times the cells whose level lies in from..to. Levels 1..5 keep 4 cells
    // per column, giving 12. Levels 2..3 keep 2, giving 6. Both 1..6 and 1..151 keep all 5, giving
    // 15.
    const Case cases[] = {
        {"all levels", 1, 1, 6, 15},
        {"top cell left out", 1, 1, 5, 12},
        {"lowest two cells", 1, 2, 3, 6},
        {"outflow group", 0, 1, 6, 15},
        {"the default range", 1, 1, 151, 15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DischargeGroup& d = westGroup(4);
        d.DgInflow = k.inflow;
        d.DgLevelFrom = k.levelFrom;
        d.DgLevelTo = k.levelTo;
        // Set before each pass and expected back at 0 afterwards, so every case searches again.
        m.grid.GridRegenerated = 1;
        ASSERT_EQ(interpolate(), std::nullopt);

        // Point by point, each column from its top cell (level 6) down to its lowest (level 2).
        std::vector<int> faces, marked;
        // Cell q of a column sits at level q + 1, so cell 5 is level 6. The loop order gives the
        // order expected in DgFaces: j upward, then top cell down.
        for (int j = 2; j <= 4; ++j)
            for (int q = 5; q >= 1; --q)
                if (k.levelFrom <= q + 1 && q + 1 <= k.levelTo) {
                    faces.push_back(m.grid.Csurfw[cellOf(m, 1, j, q)]);
                    marked.push_back(cellOf(m, 1, j, q));
                }
        ASSERT_EQ(faces.size(), static_cast<std::size_t>(k.faces));
        EXPECT_EQ(d.DgFaces, faces);
        EXPECT_EQ(d.DgNoFaces, k.faces);
        // Each face is 1 m wide and 0.5 m tall, so it adds 0.5 m² of area.
        EXPECT_DOUBLE_EQ(d.GroupArea, k.faces * 0.5);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            const bool inGroup = std::find(marked.begin(), marked.end(), c) != marked.end();
            // An inflow group marks its cells with +g and an outflow group with -g. Every other
            // cell must be 0.
            EXPECT_EQ(m.bc.Cgroup[c], inGroup ? (k.inflow == 1 ? 4 : -4) : 0) << c;
        }
        EXPECT_EQ(m.grid.GridRegenerated, 0);
        EXPECT_EQ(dir.read("boogie"), "");
    }
}

TEST_F(DischargeGroups, SerialAndThreadedSearchesGiveTheSameLists) {
    auto setUpGroups = [](Model& mm) {
        group(mm, 1, {0.0, 0.0, 0.0, 0.0, 0.0}, {0.5, 1.5, 2.5, 3.5, 4.5});   // west side
        group(mm, 2, {5.0, 5.0}, {0.5, 4.5}).DgInflow = 0;                   // east side
        group(mm, 3, {0.5, 1.5, 2.5}, {0.0, 0.0, 0.0}).DgLevelFrom = 4;       // south side
        group(mm, 5, {4.5, 0.0, 2.5}, {5.0, 4.5, 5.0}).DgInflow = 0;         // north and west corner
        group(mm, 9, {0.0}, {0.5});                                          // shares column (1, 1)
    };
    // The serial model gets its own scratch directory and keeps the default thread settings, so
    // only m runs the threaded search.
    Model serial;
    setUpGroups(m);
    test::ScratchDir d2;
    build(serial, d2);
    setUpGroups(serial);
    m.par.NoThreads = 4;
    m.par.SerialGroupsSwitch = 0;
    ASSERT_EQ(interpolate(), std::nullopt);
    ASSERT_EQ(test::endCodeOf(serial, [](Model& x) { InterpolateBoundary(x); }), std::nullopt);
    // Groups 4, 6, 7 and 8 are never set up, and they are compared too.
    for (int g = 1; g <= 9; ++g) {
        SCOPED_TRACE(g);
        const DischargeGroup& a = m.bc.DischargeGroups[static_cast<std::size_t>(g)];
        const DischargeGroup& b = serial.bc.DischargeGroups[static_cast<std::size_t>(g)];
        EXPECT_EQ(a.DgFaces, b.DgFaces);
        EXPECT_EQ(a.DgNoFaces, b.DgNoFaces);
        EXPECT_EQ(a.GroupArea, b.GroupArea);
    }
    // Five points on the west side give 5 columns of 5 cells, so 25 faces. Group 5 has three
    // points, giving 3 times 5, so 15.
    EXPECT_EQ(m.bc.DischargeGroups[1].DgNoFaces, 25);
    EXPECT_EQ(m.bc.DischargeGroups[3].DgNoFaces, 9);  // levels 6, 5 and 4 of three columns
    EXPECT_EQ(m.bc.DischargeGroups[5].DgNoFaces, 15);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_EQ(m.bc.Cgroup[c], serial.bc.Cgroup[c]) << c;
    EXPECT_EQ(m.bc.Cgroup[cellOf(m, 1, 1)], 9);  // the later group marks a shared cell
    // Group 2 is an outflow group, and its point (5.0, 0.5) falls on column (5, 1), so that
    // column's lowest cell is marked -2.
    EXPECT_EQ(m.bc.Cgroup[cellOf(m, 5, 1)], -2);
}

TEST_F(DischargeGroups, GroupWithoutDischargeKeepsItsListAndIsNotMarked) {
    DischargeGroup& d = westGroup(2);
    d.GroupQ = 0.0;
    d.DgFaces = {m.grid.Csurfw[cellOf(m, 1, 1)]};
    d.DgNoFaces = 1;
    // Both the list and the mark are set by hand beforehand. The interpolation keeps the list but
    // leaves every Cgroup entry at 0.
    m.bc.Cgroup[cellOf(m, 1, 1)] = 2;
    ASSERT_EQ(interpolate(), std::nullopt);
    EXPECT_EQ(d.DgNoFaces, 1);
    EXPECT_EQ(d.DgFaces.size(), 1u);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_EQ(m.bc.Cgroup[c], 0);
}

TEST_F(DischargeGroups, PointsOrLevelsThatMatchNoFaceAreReportedAndTheRunGoesOn) {
    const std::string warning =
        "\nWarning: Zero inflow/outflow area for discharge group no. 3\n"
        "Possible problem: levels in discharge struct below bed\n"
        "Top level group 3: %d, top node: 6\n"
        "Low level group 3: %d\n"
        "Bkooi[3] = 1, Bkooj[3] = 3\n\n";  // bed cell 3 is column (1, 3)
    struct Case {
        const char* name;
        std::vector<double> x, y;
        int levelFrom, levelTo;
    };
    const Case cases[] = {
        // 0.2 m from the nearest face midpoint; the tolerance is 0.1 sqrt(2) m.
        {"points off every face", {0.2, 2.5}, {2.5, 2.7}, 1, 151},
        {"levels above the top", {0.0}, {2.5}, 7, 151},
        {"levels below the lowest cell", {0.0}, {2.5}, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DischargeGroup& d = group(m, 3, k.x, k.y);
        d.DgLevelFrom = k.levelFrom;
        d.DgLevelTo = k.levelTo;
        // levelTo is filled in first because the warning gives the top level before the low level.
        const std::string report = format(warning.c_str(), k.levelTo, k.levelFrom);

        // Set up alone (as the grid reader does for its side groups) the run goes on.
        dir.write("boogie", "");
        // SetupDischargeGroups is called for group 3 only, and it must report rather than end the
        // run.
        ASSERT_EQ(test::endCodeOf(m, [](Model& x) { SetupDischargeGroups(x, 3); }), std::nullopt);
        EXPECT_EQ(d.DgNoFaces, 0);
        EXPECT_EQ(d.GroupArea, 0.0);
        EXPECT_EQ(dir.read("boogie"), report);

        // After a grid change too: a group may fall dry during a run.
        dir.write("boogie", "");
        // This runs the same group through InterpolateBoundary, which must write the same warning
        // again.
        EXPECT_EQ(interpolate(), std::nullopt);
        EXPECT_EQ(dir.read("boogie"), report);
        d.GroupQ = 0.0;
    }
}

TEST_F(DischargeGroups, DiagnosticsOfAPartitionRun) {
    // With one point only, the group covers column (1, 2) and its 5 cells, which matches the "5
    // surfaces" line.
    westGroup(1).DgNoPoints = 1;  // column (1, 2) only
    const int top = cellOf(m, 1, 2, 5);
    const int s = m.grid.Csurfw[top];
    // Clearing Fcell2 for the top cell's west face is what the error line for surface s reports.
    m.grid.Fcell2[s] = 0;  // a face that lost its cell
    // With this letter option and MpiNumber 2, the diagnostic and error lines below are expected
    // in boogie.
    m.par.OptionLetterF1 = 'D';
    m.par.MpiNumber = 2;
    ASSERT_EQ(interpolate(), std::nullopt);
    EXPECT_EQ(dir.read("boogie"),
              "Have interpolated 5 surfaces for discharge group 1\n" +
                  format("Error setting boundary conditions for surface 0 %d\n", s) +
                  "Farea = 0.500000, Ftype1 = 0, Ftype2 = 4, Px1 = 0.000000, Py1 = 1.000000\n");
}

// What the reference search leaves: exit code, columns, reference cells and log.
struct ReferenceOutcome {
    std::optional<int> code;
    int iPres, jPres, iPres2, jPres2, cell, cell2;
    std::string log;
    // The defaulted equality compares every field, log included, so a G 6 and a G 62 search can be
    // checked with one comparison.
    bool operator==(const ReferenceOutcome&) const = default;
};

class ReferenceColumns : public DischargeGroups {
protected:
    // The group is interpolated before any test calls find, so that its face list exists for the
    // membership and middle-point checks.
    void SetUp() override {
        DischargeGroups::SetUp();
        m.par.FreeSurfaceOption = 2;
        westGroup(3);
        ASSERT_EQ(interpolate(), std::nullopt);
    }
    std::optional<int> find() { return test::endCodeOf(m, [](Model& x) { FindGroupCellIndexes(x); }); }
};

TEST_F(ReferenceColumns, CellOfG6GivesTheLowestCellAndItsColumn) {
    // A cell given at level 3 comes back as the lowest cell of its column (2, 3). The second
    // reference cell does the same for column (4, 4).
    m.par.SurfUpdateSwitch = cellOf(m, 2, 3, 3);
    m.par.RefCell2 = cellOf(m, 4, 4, 5);
    ASSERT_EQ(find(), std::nullopt);
    EXPECT_EQ(m.par.SurfUpdateSwitch, cellOf(m, 2, 3));
    EXPECT_EQ(m.par.iPres, 2);
    EXPECT_EQ(m.par.jPres, 3);
    EXPECT_EQ(m.par.RefCell2, cellOf(m, 4, 4));
    EXPECT_EQ(m.bc.iPres2, 4);
    EXPECT_EQ(m.bc.jPres2, 4);
    EXPECT_EQ(dir.read("boogie"), "G 6/62 2D reference indexes: 2 3 4 4\n");
}

// The three points have y 1.5, 2.5 and 3.5. The middle point, 2.5, lies on column (1, 3), and its
// top cell is cell 5 at level 6.
TEST_F(ReferenceColumns, GroupOfG6GivesTheTopCellAtItsMiddlePoint) {
    m.par.RefGroup = 3;
    ASSERT_EQ(find(), std::nullopt);
    // Middle point: entry 2 of 3, at the west face of column (1, 3).
    EXPECT_EQ(m.par.iPres, 1);
    EXPECT_EQ(m.par.jPres, 3);
    EXPECT_EQ(m.par.SurfUpdateSwitch, cellOf(m, 1, 3, 5));
    EXPECT_EQ(dir.read("boogie"), "G 6/62 2D reference indexes: 1 3 0 0\n");
}

TEST_F(ReferenceColumns, ReferenceErrors) {
    struct Case {
        const char* name;
        int cell, refGroup, cell2, refGroup2, freeSurface, version;
        int code;
        std::string log;
    };
    const int c13 = cellOf(m, 1, 3), c33 = cellOf(m, 3, 3);
    const std::string indexes = "G 6/62 2D reference indexes: %d %d %d %d\n";
    const std::string notIn = "Error in G 6 or G 62 data set: Cell number %d is not in discharge group %d\n"
                              "This error can be caused by a too low 'to' value the 'Vertical level' \n"
                              "part in the input dialog box of the discharge editor, when the unstruc file "
                              "was made.\n";
    const Case cases[] = {
        {"cell beyond the grid", 999, 0, 0, 0, 2, 3, -1,
         "Error in algorithm for G 6/62 data set. Have not found (i,j) indexes\n"
         "for cell number 999, first integer on the data set.\nSearched areas i=1,6; j=1,6\n\n"},
        {"second cell beyond the grid", 0, 0, 999, 0, 2, 3, -1,
         "Error in algorithm for G 6/62 data set. Have not found (i,j) indexes\n"
         "for cell number 999, second integer on data set.\n\n"},
        {"second cell not searched above option 10", 0, 0, 999, 0, 11, 3, 0, format(indexes.c_str(), 0, 0, 0, 0)},
        {"cell in its group", c13, 3, 0, 0, 2, 3, 0, format(indexes.c_str(), 1, 3, 0, 0)},
        {"cell not in its group", c33, 3, 0, 0, 2, 3, -4,
         format(indexes.c_str(), 3, 3, 0, 0) + format(notIn.c_str(), c33, 3)},
        {"no such group", c13, 12, 0, 0, 2, 3, -4, format(indexes.c_str(), 1, 3, 0, 0) + format(notIn.c_str(), c13, 12)},
        {"not checked for a version-4 grid", c33, 3, 0, 0, 2, 4, 0, format(indexes.c_str(), 3, 3, 0, 0)},
        {"second cell not in its group", 0, 0, c33, 3, 2, 3, -4,
         format(indexes.c_str(), 0, 0, 3, 3) +
             format("Error in G 62 data set: Cell number %d is not in discharge group %d\n", c33, 3)},
        {"second cell in no such group", 0, 0, c13, 10, 2, 3, -4,
         format(indexes.c_str(), 0, 0, 1, 3) +
             format("Error in G 62 data set: Cell number %d is not in discharge group %d\n", c13, 10)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m.par.SurfUpdateSwitch = k.cell;
        m.par.RefGroup = k.refGroup;
        m.par.RefCell2 = k.cell2;
        m.par.RefGroup2 = k.refGroup2;
        m.par.FreeSurfaceOption = k.freeSurface;
        m.grid.UnstrucVersion = k.version;
        // Cleared so that the logged indexes show only what this search found.
        m.par.iPres = m.par.jPres = m.bc.iPres2 = m.bc.jPres2 = 0;
        dir.write("boogie", "");
        // A code of 0 in the table stands for a search that does not end the run.
        EXPECT_EQ(find(), k.code == 0 ? std::nullopt : std::optional(k.code));
        EXPECT_EQ(dir.read("boogie"), k.log);
    }
}

TEST_F(ReferenceColumns, G6AndG62WithTheSameValuesGiveTheSameReferences) {
    // The reference as one data set puts it (cells, group, relaxation, residual), then searched.
    auto search = [&](const std::string& text) {
        m.par.iPres = m.par.jPres = m.bc.iPres2 = m.bc.jPres2 = 0;
        FormattedReader in(text);
        // readDataSets parses the one-line data set into the model before the search.
        EXPECT_EQ(test::endCodeOf(m, [&](Model& x) { readDataSets(x, in); }), std::nullopt) << text;
        dir.write("boogie", "");
        const std::optional<int> code = find();
        return ReferenceOutcome{code,        m.par.iPres, m.par.jPres, m.bc.iPres2, m.bc.jPres2, m.par.SurfUpdateSwitch,
                                m.par.RefCell2, dir.read("boogie")};
    };
    struct Case {
        const char* name;
        int cell, cell2, group;
        std::optional<int> code;
    };
    const Case cases[] = {
        {"both cells found, the first in its group", cellOf(m, 1, 3, 3), cellOf(m, 4, 4, 5), 3, std::nullopt},
        {"first cell not in its group", cellOf(m, 3, 3, 2), 0, 3, -4},
        {"second cell beyond the grid", 0, 999, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const ReferenceOutcome g6 = search(format("G 6 %d %d %d 0.5 0.01\n", k.cell, k.cell2, k.group));
        // The G 62 line carries one more integer, 0, after the group. The other values are the
        // same as on the G 6 line.
        const ReferenceOutcome g62 = search(format("G 62 %d %d %d 0 0.5 0.01\n", k.cell, k.cell2, k.group));
        EXPECT_EQ(g6.code, k.code) << g6.log;
        // The whole outcome must match: end code, columns, both reference cells and the log.
        EXPECT_TRUE(g6 == g62) << g6.log << "\n--- G 62:\n" << g62.log;
    }
}

}  // namespace
}  // namespace vemto
