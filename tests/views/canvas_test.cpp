#include "views/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/recording_canvas.h"

namespace vemto {
namespace {

TEST(RecordingCanvas, RecordsEveryCallWithThePenAndTextColourInForce) {
    RecordingCanvas c(400, 200);
    c.setWindowOrg(0, -200);
    c.moveTo(1, -2);
    c.lineTo(3, -4);
    c.lineTo(5, -6);  // from the current position left by the line before
    c.selectPen({PenStyle::Dot, 1, {255, 0, 0}});
    const std::vector<Point> tri{{0, 0}, {10, 0}, {5, -5}};
    c.polygon(tri);
    c.polyline(tri);
    c.setTextColor({0, 0, 255});
    c.textOut(7, 8, "Max.");
    EXPECT_EQ(c.text(),
              "origin 0 -200\n"
              "line 1 -2 3 -4 0 0 0 1 solid\n"
              "line 3 -4 5 -6 0 0 0 1 solid\n"
              "polygon 255 0 0 1 dot 3 0 0 10 0 5 -5\n"
              "polyline 255 0 0 1 dot 3 0 0 10 0 5 -5\n"
              "text 7 8 0 0 255 \"Max.\"\n");
}

// A line of n points: the largest 3k + 1 as Bezier parts, the rest as a polyline from the last
// Bezier point; all straight for the clipboard copy.
TEST(RecordingCanvas, BezierChainSplitsIntoWholePartsAndARest) {
    std::vector<Point> pts;
    for (int k = 0; k < 9; ++k) pts.push_back({k, -k});
    struct Case {
        std::size_t n;
        bool straight;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {9, false, {"bezier 0 0 0 1 solid 7", "polyline 0 0 0 1 solid 3 6 -6 7 -7 8 -8"}},
        {7, false, {"bezier 0 0 0 1 solid 7"}},
        {3, false, {"polyline 0 0 0 1 solid 3"}},
        {9, true, {"polyline 0 0 0 1 solid 9"}},
        {1, false, {}},
    };
    for (const Case& t : cases) {
        RecordingCanvas c(10, 10);
        drawBezierChain(c, std::span<const Point>(pts).first(t.n), t.straight);
        ASSERT_EQ(c.lines().size(), t.kinds.size()) << t.n;
        for (std::size_t k = 0; k < t.kinds.size(); ++k)
            EXPECT_EQ(c.lines()[k].substr(0, t.kinds[k].size()), t.kinds[k]) << t.n << " " << t.straight;
    }
}

}  // namespace
}  // namespace vemto
