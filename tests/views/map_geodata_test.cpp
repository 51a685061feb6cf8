#include "views/map_geodata.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/model.h"
#include "support/plan_grid.h"
#include "views/palette.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

TEST(GeodataMarks, Bands) {
    struct Case {
        double z;
        Rgb want;
    } cases[] = {
        {-5, kRed}, {0, kRed}, {1.99, kRed}, {2, kLightRed},  // a level on a limit is in the upper band
        {4, kGreen}, {6, kCyan}, {8, kBlue}, {10, kBlue}, {50, kBlue},
    };
    for (const Case& c : cases) EXPECT_EQ(geodataBandColour(c.z, 0, 10), c.want) << c.z;
    EXPECT_EQ(geodataBandColour(2.9, 3, 3), kRed);  // an empty range: below red, else blue
    EXPECT_EQ(geodataBandColour(3, 3, 3), kBlue);
}

std::vector<std::string> polygons(Model& m, ViewState& v) {
    v.display.DisplayMode = kModeMap;
    RecordingCanvas c(400, 200);
    drawScreen(c, m, v);
    std::vector<std::string> out;
    for (const auto& l : c.lines())
        if (l.rfind("polygon", 0) == 0) out.push_back(l);
    return out;
}

TEST(GeodataMarks, IntervalRemovedPointsAndTheSwitch) {
    Model m;
    test::makePlanGrid(m, {{0, 0, 1}, {9, 9, 1}});
    auto& in = m.input;
    for (int k = 0; k < 25; ++k) {
        in.GeodataX.push_back(k * 0.1);
        in.GeodataY.push_back(0);
        in.GeodataZ.push_back(k);
        in.GeodataRemoved.push_back(k == 10);
    }
    ViewState v;
    v.display.PlotVariable = 'u';
    v.display.GeodataZMax = 25;
    EXPECT_TRUE(polygons(m, v).empty());  // no points loaded
    in.NoGeodataPoints = 25;
    EXPECT_TRUE(polygons(m, v).empty());  // switched off
    v.display.ShowGeodata = 1;
    v.display.GeodataInterval = 10;
    // Points 0 and 20; 10 is removed and not replaced by 11.
    const auto p = polygons(m, v);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], "polygon 255 0 0 1 solid 4 0 -2 2 0 0 2 -2 0");
    EXPECT_EQ(p[1], "polygon 0 0 255 1 solid 4 44 -2 46 0 44 2 42 0");  // x trunc(2 x 22.2)
    v.display.GeodataInterval = 0;  // steps by 1
    EXPECT_EQ(polygons(m, v).size(), 24u);
    // The grid map ends before the marks.
    v.display.PlotVariable = 'g';
    EXPECT_TRUE(polygons(m, v).empty());
}

}  // namespace
}  // namespace vemto
