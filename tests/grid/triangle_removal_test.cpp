/*
 * Checks delGeodataValues, which marks in GeodataRemoved the geodata points that lie inside the
 * editor's triangle, on its edges or on its corners. Marks accumulate across calls. Corners in
 * clockwise order are refused through editorCommand with a warning. The result must not depend on
 * the thread count.
 */
#include "app/editor_geodata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/editor_commands.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

void geodata(Model& m, const std::vector<std::pair<double, double>>& pts) {
    auto& in = m.input;
    in.NoGeodataPoints = static_cast<int>(pts.size());
    // The removal marks are reset to 0 for every point, so each run starts unmarked.
    in.GeodataX.clear(), in.GeodataY.clear();
    for (const auto& [x, y] : pts) in.GeodataX.push_back(x), in.GeodataY.push_back(y), in.GeodataZ.push_back(0);
    in.GeodataRemoved.assign(pts.size(), 0);
}

void corners(EditorState& e, std::vector<std::pair<double, double>> c) {
    for (int k = 0; k < 3; ++k) e.TriangleX[k] = c[k].first, e.TriangleY[k] = c[k].second;
}

// Counter-clockwise corners mark the points inside and on the edges (index 0 too); clockwise ones
// warn and mark nothing; a second run marks nothing new; collinear corners mark the whole line.
TEST(TriangleRemoval, MarksInsideAndEdgePointsOnly) {
    Model m;
    ViewState v;
    geodata(m, {{1, 1}, {5, 0}, {0, 5}, {10, 10}, {-1, 1}, {4, 4}, {6, 6}, {0, 0}});
    corners(v.editor, {{0, 0}, {10, 0}, {0, 10}});
    // (1,1) and (4,4) lie inside, (5,0) and (0,5) on edges, and (0,0) on a corner. (6,6) lies
    // outside because 6 + 6 > 10.
    const std::vector<int> expected = {1, 1, 1, 0, 0, 1, 0, 1};
    EXPECT_EQ(delGeodataValues(m, v.editor), 0);
    EXPECT_EQ(m.input.GeodataRemoved, expected);
    EXPECT_EQ(v.editor.TriangleX[3], 0.0);
    EXPECT_EQ(delGeodataValues(m, v.editor), 0);
    EXPECT_EQ(m.input.GeodataRemoved, expected);

    m.input.GeodataRemoved.assign(8, 0);
    corners(v.editor, {{0, 0}, {0, 10}, {10, 0}});
    const MouseOutcome out = editorCommand(m, v, 33114);
    EXPECT_EQ(out.warning, "Error: the points must be given in counter-clockwise direction");
    EXPECT_EQ(m.input.GeodataRemoved, std::vector<int>(8, 0));

    corners(v.editor, {{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(delGeodataValues(m, v.editor), 0);
    // All points on y = x are marked, (10,10) too, although the corners stop at (2,2).
    EXPECT_EQ(m.input.GeodataRemoved, (std::vector<int>{1, 0, 0, 1, 0, 1, 1, 1}));
}

// One thread and eight mark the same points.
TEST(TriangleRemoval, ThreadCountDoesNotMatter) {
    std::vector<std::pair<double, double>> pts;
    // The multiplications spread the points in a fixed pattern over about 13 by 11, so both runs
    // see the same input.
    for (int k = 0; k < 100000; ++k) pts.emplace_back((k * 37 % 1000) * 0.013, (k * 91 % 997) * 0.011);
    std::vector<int> marks[2];
    for (const int threads : {1, 8}) {
        Model m;
        EditorState e;
        geodata(m, pts);
        corners(e, {{1, 1}, {12, 3}, {4, 10}});
        ASSERT_EQ(delGeodataValues(m, e, threads), 0);
        marks[threads == 8] = m.input.GeodataRemoved;
    }
    EXPECT_EQ(marks[0], marks[1]);
    // More than 1000 marks make sure the comparison is not between two nearly empty lists.
    EXPECT_GT(std::count(marks[0].begin(), marks[0].end(), 1), 1000);
}

}  // namespace
}  // namespace vemto
