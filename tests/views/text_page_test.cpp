/*
 * Tests the text page by drawing it on a fresh 600 x 400 RecordingCanvas and comparing the
 * recorded output, one line per item, either "text x y r g b" with the quoted string or "line"
 * with two end points, a colour, a width and a style. Each test fills only the Model and ViewState
 * fields its case needs. It checks both the whole page and rangeLine, whose result the page shows
 * at (10, 230) in colour 0 255 255.
 */
#include "views/text_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/model.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// A new canvas on each call keeps output from an earlier drawing out of the compared text.
std::string page(const Model& m, const ViewState& v) {
    RecordingCanvas c(600, 400);
    DrawTextPage(c, m, v);
    return c.text();
}

TEST(TextPage, FixedLinesPositionsAndColours) {
    Model m;
    // The title is stored with a leading blank that the expected first line lacks, while the
    // routine text below keeps its own leading blank.
    std::strcpy(m.par.Title.data(), " Channel");
    // Only entries 1 and 6 are set, and they come out as the x-velocity and epsilon lines; every
    // other residual prints as 0.000000e+00.
    m.eq.MaxResidual[1] = 0.5;
    m.eq.MaxResidual[6] = 2e-3;
    m.run.RoutineText.set(" ZA-Dudo  7");
    m.run.StatusText.set("PauseFlag = 3");
    ViewState v;
    // 'g' gives "Plotting grid" as the line at y 230.
    v.display.PlotVariable = 'g';
    const std::string text = page(m, v);
    EXPECT_EQ(text,
              "text 10 15 0 0 0 \"Channel\"\n"
              "text 10 50 0 0 255 \"Residual x-velocity: 5.000000e-01\"\n"
              "text 10 70 0 0 255 \"Residual y-velocity: 0.000000e+00\"\n"
              "text 10 90 0 0 255 \"Residual z-velocity: 0.000000e+00\"\n"
              "text 10 110 0 0 255 \"Residual continuity: 0.000000e+00\"\n"
              "text 10 130 0 0 255 \"Residual turb. k: 0.000000e+00\"\n"
              "text 10 150 0 0 255 \"Residual epsilon: 2.000000e-03\"\n"
              "text 10 180 0 255 0 \" ZA-Dudo  7\"\n"
              "text 10 200 0 255 0 \"PauseFlag = 3\"\n"
              "text 10 230 0 255 255 \"Plotting grid\"\n"
              "line 10 300 50 300 128 0 0 1 solid\n"
              "line 10 310 50 310 255 0 0 1 solid\n"
              "line 10 320 50 320 255 128 128 1 solid\n"
              "line 10 330 50 330 0 255 0 1 solid\n"
              "line 10 340 50 340 0 255 255 1 solid\n"
              "line 10 350 50 350 0 0 255 1 solid\n"
              "line 10 360 50 360 0 0 128 1 solid\n"
              "text 55 290 128 0 0 \"Max.\"\n"
              "text 55 350 0 0 128 \"Min.\"\n");
}

TEST(TextPage, RangeLinePerLetter) {
    Model m;
    // One cell is needed for any range line; the next test shows that a model without cells gets
    // none.
    m.grid.NoCells = 1;
    std::strcpy(m.par.WQComponentName[1].data(), "Oxygen");
    // With this percentile the 'a' line names D50, and its values come out 1000 times the contour
    // values (0.25 gives 250.00 mm).
    m.par.GrainSizePercentile = 0.5;
    ViewState v;
    v.display.PlotLevel = 3;
    v.display.PlotSize = 2;
    v.display.PlotWQComponent = 1;
    // With seven levels the printed minimum is ContourValues[0] and the maximum ContourValues[6].
    v.contour.NoContourLevels = 7;
    v.contour.ContourValues[0] = 0.25;
    v.contour.ContourValues[6] = 1.5;
    v.contour.ContourValues[5] = 99;  // not the maximum with 7 levels
    struct Case {
        char letter;
        int turbulence;
        const char* line;
    };
    const Case cases[] = {
        {'u', 0, "Horiz. velocity, level 3, min= 0.2500 m/s, max= 1.5000 m/s "},
        {'c', 0, "Concentration, level 3, size 2, min= 2.500e-01, max= 1.500e+00"},
        {'e', 0, "Epsilon, level 3, min= 2.500e-01, max= 1.500e+00"},
        {'e', 15, "Omega, level 3, min= 2.500e-01, max= 1.500e+00"},
        {'a', 0, "Bed grain size distribution, D50, min=  250.00 mm, max= 1500.00 mm"},
        {'q', 0, "                        Oxygen, min=2.500000e-01, max=1.500000e+00"},
        {'B', 0, "Bed slope, min=  0.25 deg., max=   1.50 deg.        "},
        {'z', 0, "Bed levels, min=   0.25 m, max=   1.50 m"},
        {'g', 0, ""},
        {'U', 0, ""},
        {'n', 0, ""},
    };
    for (const Case& t : cases) {
        v.display.PlotVariable = t.letter;
        // The turbulence model only changes the 'e' label, which reads "Omega" with 15 and
        // "Epsilon" with 0.
        m.par.TurbulenceModel = t.turbulence;
        EXPECT_EQ(rangeLine(m, v), t.line) << t.letter;
        const std::string text = page(m, v);
        // Letters with an empty range line have nothing of theirs to find on the page, so only the
        // others are searched for.
        if (*t.line) {
            EXPECT_NE(text.find("text 10 230 0 255 255 \"" + std::string(t.line) + "\""), std::string::npos) << t.letter;
        }
    }
}

// A model without cells has no values: the page gives no min and max of the levels that the last
// map left (the start values of an empty range).
TEST(TextPage, NoRangeLineWithoutCells) {
    Model m;
    ViewState v;
    v.contour.NoContourLevels = 7;
    v.contour.ContourValues[0] = 9e7;
    v.contour.ContourValues[6] = -9e7;
    for (const char letter : {'u', 'v', 'z', 'c'}) {
        v.display.PlotVariable = letter;
        EXPECT_EQ(rangeLine(m, v), "") << letter;
        EXPECT_EQ(page(m, v).find("min="), std::string::npos) << letter;
    }
}

TEST(TextPage, VelocityKeyOnceTheMapHasSetItsScale) {
    Model m;
    ViewState v;
    v.display.PlotVariable = 'U';
    // With MapVelocityScale still at its default, no velocity key is drawn.
    EXPECT_EQ(page(m, v).find("m/s"), std::string::npos);
    v.picture.MapVelocityScale = 30;
    v.frames.VectorScale = 2;
    const std::string text = page(m, v);
    EXPECT_NE(text.find("text 10 230 0 255 255 \"Velocity vector plot\"\n"), std::string::npos);
    // The key's shaft runs 60 units, from x 210 to 270, which equals the product of the two scales
    // set above (30 x 2). Two head strokes go back to x 250, and the label reads one metre per
    // second.
    EXPECT_NE(text.find("line 210 300 270 300 0 0 0 1 solid\n"
                        "line 270 300 250 290 0 0 0 1 solid\n"
                        "line 250 310 270 300 0 0 0 1 solid\n"
                        "text 210 320 0 0 0 \" 1.0000 m/s\"\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace vemto
