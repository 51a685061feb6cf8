#include "app/editor_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/editor_state.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// A lattice of grid points 0..10 in I and J, 1 m apart (point (i, j) at x = i, y = j), with the
// NoMove points given.
struct Lattice {
    Model m;
    ViewState v;
    explicit Lattice(const std::vector<std::pair<int, int>>& noMove) {
        auto& g = m.grid;
        m.par.NoGridLinesI = m.par.NoGridLinesJ = 10;
        g.GridX.allocate(0, 11, 0, 11);
        g.GridY.allocate(0, 11, 0, 11);
        for (int i = 0; i <= 11; ++i)
            for (int j = 0; j <= 11; ++j) g.GridX(i, j) = i, g.GridY(i, j) = j;
        for (const auto& [i, j] : noMove) appendNoMovePoint(m, i, j);
    }
    double x(int i, int j) const { return m.grid.GridX(i, j); }
    double y(int i, int j) const { return m.grid.GridY(i, j); }
};

// A 2 m chord along I from (1, 1) to (3, 1): radius 2 bows the middle point 0.2679492 m to the right
// of the direction from the start (centre (2, 2.7320508) left of it), radius -2 as far to the left;
// radius 0.5 becomes 1, the half circle on the chord through the right side. Levels and the ends
// stay, and the listed order of the two ends does not matter.
TEST(CircleArc, MiddlePointForBothSignsAndTheHalfCircle) {
    struct Case {
        double radius;
        bool reversed;
        double y, storedRadius;
    } cases[] = {{2.0, false, 1.0 - 0.2679492, 2.0},
                 {-2.0, false, 1.0 + 0.2679492, 2.0},
                 {2.0, true, 1.0 - 0.2679492, 2.0},
                 {0.5, false, 0.0, 1.0},
                 {0.0, false, 0.0, 1.0},
                 {-0.5, false, 2.0, 1.0}};
    for (const Case& c : cases) {
        Lattice t(c.reversed ? std::vector<std::pair<int, int>>{{3, 1}, {1, 1}}
                             : std::vector<std::pair<int, int>>{{1, 1}, {3, 1}});
        const MouseOutcome out = circleArcByRadius(t.m, t.v, c.radius, false);
        EXPECT_TRUE(out.redraw);
        EXPECT_TRUE(out.warning.empty());
        EXPECT_NEAR(t.x(2, 1), 2.0, 1e-6) << c.radius;
        EXPECT_NEAR(t.y(2, 1), c.y, 1e-6) << c.radius;
        EXPECT_EQ(t.v.editor.ArcRadius, c.storedRadius);
        EXPECT_EQ(t.x(1, 1), 1.0);
        EXPECT_EQ(t.x(3, 1), 3.0);
        EXPECT_EQ(t.y(2, 2), 2.0);
        EXPECT_EQ(t.m.par.NoNoMovePoints, 2);
    }
}

// The ends (9, 4) and (5, 4) place (6..8, 4) equally spaced in angle on the circle of the radius
// through both ends; along a J line the same holds for (3, 2..4); "Fixed points" appends the placed
// points in order from the start; neighbouring ends move nothing and append nothing.
TEST(CircleArc, PointsOnTheCircleAndFixedPoints) {
    struct Case {
        std::pair<int, int> a, b;
        int di, dj;  // step from the start along the line
    } cases[] = {{{9, 4}, {5, 4}, 1, 0}, {{3, 5}, {3, 1}, 0, 1}};
    for (const Case& c : cases) {
        Lattice t({{0, 0}, c.a, c.b});
        circleArcByRadius(t.m, t.v, 5.0, true);
        const int si = std::min(c.a.first, c.b.first), sj = std::min(c.a.second, c.b.second);
        const int ei = std::max(c.a.first, c.b.first), ej = std::max(c.a.second, c.b.second);
        // The centre: on the chord's normal, 5 m from both ends, left of start -> end.
        const double xs = t.x(si, sj), ys = t.y(si, sj), xe = t.x(ei, ej), ye = t.y(ei, ej);
        const double d = std::hypot(xe - xs, ye - ys), h = std::sqrt(25.0 - d * d / 4);
        const double xq = 0.5 * (xs + xe) - (ye - ys) * h / d, yq = 0.5 * (ys + ye) + (xe - xs) * h / d;
        std::vector<double> angles;
        for (int k = 0; k <= 4; ++k) {
            const double x = t.x(si + k * c.di, sj + k * c.dj), y = t.y(si + k * c.di, sj + k * c.dj);
            EXPECT_NEAR(std::hypot(x - xq, y - yq), 5.0, 1e-8) << k;
            angles.push_back(std::atan2(y - yq, x - xq));
        }
        for (int k = 1; k < 4; ++k) EXPECT_NEAR(angles[k + 1] - angles[k], angles[1] - angles[0], 1e-8);
        ASSERT_EQ(t.m.par.NoNoMovePoints, 6);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(t.m.par.NoMoveI[3 + k], si + k * c.di);
            EXPECT_EQ(t.m.par.NoMoveJ[3 + k], sj + k * c.dj);
        }
    }
    Lattice t({{4, 4}, {5, 4}});
    circleArcByRadius(t.m, t.v, 1.0, true);
    EXPECT_EQ(t.m.par.NoNoMovePoints, 2);
    EXPECT_EQ(t.y(4, 4), 4.0);
    EXPECT_EQ(t.y(5, 4), 4.0);
}

// Fewer than two NoMove points, two on different lines or the same point twice: the warning, mode
// 10 and nothing moved. A full NoMove list takes no fixed point and warns once.
TEST(CircleArc, RefusalsAndAFullList) {
    struct Case {
        std::vector<std::pair<int, int>> noMove;
        const char* warning;
    } cases[] = {{{}, "At least two NoMovePoints has to be given"},
                 {{{2, 2}}, "At least two NoMovePoints has to be given"},
                 {{{2, 2}, {4, 3}}, "The two last NoMovePoints has to be on the same line"},
                 {{{1, 1}, {4, 1}, {4, 1}}, "The two last NoMovePoints has to be on the same line"}};
    for (const Case& c : cases) {
        Lattice t(c.noMove);
        const MouseOutcome out = circleArcByRadius(t.m, t.v, 3.0, true);
        EXPECT_EQ(out.warning, c.warning);
        EXPECT_EQ(t.v.editor.EditorMode, kEditorCorner1);
        EXPECT_EQ(t.y(2, 1), 1.0);
        EXPECT_EQ(t.m.par.NoNoMovePoints, static_cast<int>(c.noMove.size()));
    }
    Lattice t({});
    t.m.par.NoNoMovePoints = ParamsKWP::kNoMoveRoom - 2;
    appendNoMovePoint(t.m, 1, 1);
    appendNoMovePoint(t.m, 5, 1);
    const MouseOutcome out = circleArcByRadius(t.m, t.v, 3.0, true);
    EXPECT_EQ(out.warning, listFullWarning("NoMove points", ParamsKWP::kNoMoveRoom));
    EXPECT_EQ(t.m.par.NoNoMovePoints, ParamsKWP::kNoMoveRoom);
    EXPECT_LT(t.y(3, 1), 1.0);  // the points were placed all the same
}

// The dialog: the radius text read as one number (none gives 0); Cancel only redraws, with the
// radius and the check reset.
TEST(CircleArc, DialogTextAndCancel) {
    EXPECT_EQ(arcRadiusFromText("2"), 2.0);
    EXPECT_EQ(arcRadiusFromText("  -2.5"), -2.5);
    EXPECT_EQ(arcRadiusFromText("1e1"), 10.0);
    EXPECT_EQ(arcRadiusFromText("abc"), 0.0);
    EXPECT_EQ(arcRadiusFromText(""), 0.0);
    EXPECT_EQ(arcRadiusFromText("nan"), 0.0);

    Lattice t({{1, 1}, {3, 1}});
    t.v.editor.ArcRadius = 7;
    t.v.editor.ArcFixedPoints = 1;
    EXPECT_TRUE(circleArcCommand(t.m, t.v, nullptr).redraw);
    EXPECT_EQ(t.v.editor.ArcRadius, 0.0);
    EXPECT_EQ(t.v.editor.ArcFixedPoints, 0);
    EXPECT_EQ(t.y(2, 1), 1.0);

    DialogForm f = sectorForm();
    f.set(1050, "-2");
    f.set(1049, "1");
    circleArcCommand(t.m, t.v, &f);
    EXPECT_NEAR(t.y(2, 1), 1.0 + 0.2679492, 1e-6);
    EXPECT_EQ(t.v.editor.ArcFixedPoints, 1);
    EXPECT_EQ(t.m.par.NoNoMovePoints, 3);
}

}  // namespace
}  // namespace vemto
