// The whole program from end to end: vemto-batch computes the example channel, the desktop
// program reads the grid and that result back and draws the map of the surface and bed velocity
// arrows and the longitudinal profile of u; what is drawn is compared with the result.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 800, kH = 400;

// A "line" record: from (x1, y1) to (x2, y2) in the pen colour (r, g, b).
struct RecLine {
    int x1, y1, x2, y2, r, g, b;
};

std::vector<RecLine> recordLines(const std::string& rec) {
    std::vector<RecLine> out;
    std::istringstream in(rec);
    std::string l;
    while (std::getline(in, l)) {
        if (l.rfind("line ", 0) != 0) continue;
        std::istringstream w(l.substr(5));
        RecLine r{};
        w >> r.x1 >> r.y1 >> r.x2 >> r.y2 >> r.r >> r.g >> r.b;
        out.push_back(r);
    }
    return out;
}

bool near(int a, int b) { return std::abs(a - b) <= 1; }

// The value of NAME in a state dump.
double stateValue(const std::string& state, const std::string& name) {
    const std::size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? std::nan("") : std::stod(state.substr(at + name.size() + 2));
}

// True when the picture has, within a pixel of the logical point (x, y), a pixel whose colour
// is dominated by the channel the pen colour names.
bool showsColour(const QImage& img, int x, int y, int r, int g, int b) {
    const int py = y + kH;  // the picture's window origin is (0, -height)
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (!img.valid(x + dx, py + dy)) continue;
            const QColor c = img.pixelColor(x + dx, py + dy);
            const bool match = (r == 0 || c.red() > 150) && (g == 0 || c.green() > 150) && (b == 0 || c.blue() > 150) &&
                               (r != 0 || c.red() < 100) && (g != 0 || c.green() < 100) && (b != 0 || c.blue() < 100);
            if (match) return true;
        }
    return false;
}

// The cell above `c` until the column's top, or below until its bottom.
int columnEnd(const Array1<int>& next, int c) {
    while (next[c] > 0) c = next[c];
    return c;
}

class WholeProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        computed_ = new test::ScratchDir;
        test::makeCase(*computed_, {});
        const test::BatchResult b = test::runBatch(computed_->path());
        ASSERT_EQ(b.exitCode, 0) << b.stderrText;
        ASSERT_TRUE(computed_->exists("result"));
        // The viewing copy: F 2 reads the grid and the computed result.
        view_ = new test::ScratchDir;
        for (const char* f : {"unstruc", "result"}) view_->write(f, computed_->read(f));
        const std::string control = test::replaceAll(computed_->read("control"), "F 2 UW", "F 2 UR");
        ASSERT_NE(control.find("F 2 UR"), std::string::npos);
        view_->write("control", control);
        render_ = new test::VemtoRun(test::runRender(
            view_->path(), {"size 800x400", "command 32771", "command 32935", "png map.png", "record map.rec", "state map.state",
                            "command 32772", "command 32804", "command 32940", "command 32940", "command 32940", "command 32940",
                            "command 32940", "command 32940", "command 32940", "command 32940", "command 32940", "command 32940",
                            "command 32779", "command 32854", "command 32854", "command 32781", "command 32781",
                            "png profile.png", "record profile.rec",
                            "state profile.state"}));
        // The same grid and result in this process, to compare the pictures with.
        test::CaseSetup setup;
        setup.from = view_->path();
        run_ = test::runCase(setup).release();
    }
    static void TearDownTestSuite() {
        delete run_;
        delete render_;
        delete view_;
        delete computed_;
    }

    static test::ScratchDir* computed_;
    static test::ScratchDir* view_;
    static test::VemtoRun* render_;
    static test::CaseRun* run_;
};
test::ScratchDir* WholeProgram::computed_ = nullptr;
test::ScratchDir* WholeProgram::view_ = nullptr;
test::VemtoRun* WholeProgram::render_ = nullptr;
test::CaseRun* WholeProgram::run_ = nullptr;

TEST_F(WholeProgram, MapArrowsAreTheBedAndSurfaceVelocitiesOfEveryColumn) {
    ASSERT_EQ(render_->exitCode, 0) << render_->err;
    ASSERT_FALSE(run_->endCode.has_value());
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    const std::vector<RecLine> lines = recordLines(view_->read("map.rec"));
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString((view_->path() / "map.png").string())));

    // The map's transform: corner point 1 of the top cells gives the origin and the extent,
    // DrawScale = DrawHeight / (extent + 1e-5); the fastest top cell gives a fifth of the height.
    double minX = 1e20, minY = 1e20, extent = 0, fastest = 0;
    std::vector<int> tops;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellt[c] == 0) tops.push_back(c);
    for (int c : tops) {
        minX = std::min(minX, g.Px[g.Cpoint1[c]]);
        minY = std::min(minY, g.Py[g.Cpoint1[c]]);
        fastest = std::max(fastest, std::hypot(m.flow.Cu[c], m.flow.Cv[c]));
    }
    for (int c : tops) extent = std::max({extent, g.Py[g.Cpoint1[c]] - minY, g.Px[g.Cpoint1[c]] - minX});
    const double scale = kH / (extent + 1e-5), s = 0.2 * kH / (fastest + 1e-5);
    ASSERT_EQ(tops.size(), 200u);
    EXPECT_NEAR(stateValue(view_->read("map.state"), "MapVelocityScale"), s, 1e-9 * s);  // the map's own scale

    double longest = 0;
    int bedArrows = 0, surfaceArrows = 0, bedPixels = 0;
    for (int c : tops) {
        long sx = 0, sy = 0;
        for (int p : {g.Cpoint1[c], g.Cpoint2[c], g.Cpoint3[c], g.Cpoint4[c]}) {
            sx += static_cast<int>((g.Px[p] - minX) * scale);
            sy += -static_cast<int>((g.Py[p] - minY) * scale);
        }
        const int xc = static_cast<int>(0.25 * sx), yc = static_cast<int>(0.25 * sy);
        const int bed = columnEnd(g.Ccellb, c);
        const auto shaft = [&](int cell, int r, int gr, int b) {
            const double ex = xc + s * m.flow.Cu[cell], ey = yc - s * m.flow.Cv[cell];
            return std::any_of(lines.begin(), lines.end(), [&](const RecLine& l) {
                return l.r == r && l.g == gr && l.b == b && near(l.x1, xc) && near(l.y1, yc) && std::fabs(l.x2 - ex) <= 1.5 &&
                       std::fabs(l.y2 - ey) <= 1.5;
            });
        };
        if (shaft(bed, 0, 255, 0)) {
            ++bedArrows;
            // The surface arrow from the same centre covers the bed arrow's shaft; its first barb
            // (3/8 back from the tip, 1/8 to the side) shows green.
            const int xt = static_cast<int>(xc + s * m.flow.Cu[bed]), yt = static_cast<int>(yc - s * m.flow.Cv[bed]);
            const int bx = static_cast<int>(xt - 0.375 * (xt - xc) + 0.125 * (yt - yc) * 0.5);
            const int by = static_cast<int>(yt - 0.375 * (yt - yc) + 0.125 * (xt - xc) * 0.5);
            if (showsColour(png, bx, by, 0, 255, 0)) ++bedPixels;
        }
        if (shaft(c, 0, 0, 0)) ++surfaceArrows;
        longest = std::max(longest, s * std::hypot(m.flow.Cu[c], m.flow.Cv[c]));
    }
    EXPECT_EQ(bedArrows, 200);
    EXPECT_EQ(surfaceArrows, 200);
    EXPECT_GT(bedPixels, 100) << bedPixels;  // the arrows of the columns beside may cover some
    EXPECT_NEAR(longest, 0.2 * kH, 1.0);
    // The flow runs east: every bed arrow points east and is shorter than the surface arrow above it.
    for (int c : tops) {
        const int bed = columnEnd(g.Ccellb, c);
        EXPECT_GT(m.flow.Cu[bed], 0) << c;
        EXPECT_LT(m.flow.Cu[bed], m.flow.Cu[c]) << c;
    }
}

TEST_F(WholeProgram, ProfileShowsTheGridLevelsAndTheVelocityCurveOfItsLine) {
    ASSERT_EQ(render_->exitCode, 0) << render_->err;
    ASSERT_FALSE(run_->endCode.has_value());
    const Model& m = *run_->m;
    const Grid& g = m.grid;
    const std::string state = view_->read("profile.state");
    EXPECT_NE(state.find("\nDisplayMode 2\n"), std::string::npos);
    EXPECT_NE(state.find("\nProfileDirection 0\n"), std::string::npos);
    EXPECT_NE(state.find("\nProfileCell 1\n"), std::string::npos);  // P 3's cell 2, moved to its column's bottom
    const std::vector<RecLine> lines = recordLines(view_->read("profile.rec"));
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString((view_->path() / "profile.png").string())));

    // Scales from the width over the larger extent of block 1's grid points; levels from its
    // lowest bed level; the curve unit half the width over the I lines.
    const BlockRecord& b = g.Blocks[1];
    double zmin = 10000, x0 = 1e5, x1 = -1e4, y0 = 1e5, y1 = -1e4, vmax = 0.01;
    for (long i = b.BlockIFirst; i <= b.BlockILast; ++i)
        for (long j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
            zmin = std::min(zmin, g.GridZ(i, j, 1));
            x0 = std::min(x0, g.GridX(i, j)), x1 = std::max(x1, g.GridX(i, j));
            y0 = std::min(y0, g.GridY(i, j)), y1 = std::max(y1, g.GridY(i, j));
        }
    for (int c = 1; c <= g.NoCells; ++c) vmax = std::max({vmax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
    // The picture was made 1.3^10 times higher, 0.7 times narrower, its curves 4 times wider, and
    // raised by 0.4 of its height.
    const double extent = std::max(x1 - x0, y1 - y0);
    EXPECT_DOUBLE_EQ(stateValue(state, "ProfileMaxExtent"), extent);
    const double scaleH = stateValue(state, "ProfileScaleH") * kW / extent, scaleV = stateValue(state, "ProfileScaleV") * kW / extent;
    const double ucol = 0.5 * kW / m.par.NoGridLinesI * stateValue(state, "ProfileVarScale[2]");
    EXPECT_NEAR(scaleV / scaleH, std::pow(1.3, 10) / 0.7, 1e-9);
    const double raise = kH * stateValue(state, "ProfileOffsetY");
    EXPECT_DOUBLE_EQ(raise, 0.4 * kH);
    const auto level = [&](double z) { return -static_cast<int>((z - zmin) * scaleV + raise); };
    const auto hasLine = [&](int xa, int ya, int xb, int yb, int r, int gr, int bl) {
        return std::any_of(lines.begin(), lines.end(), [&](const RecLine& l) {
            return l.r == r && l.g == gr && l.b == bl && near(l.x1, xa) && near(l.y1, ya) && near(l.x2, xb) && near(l.y2, yb);
        });
    };
    const auto endsAt = [&](int x, int y) {
        return std::any_of(lines.begin(), lines.end(), [&](const RecLine& l) {
            return l.r == 0 && l.g == 255 && l.b == 0 && ((near(l.x1, x) && near(l.y1, y)) || (near(l.x2, x) && near(l.y2, y)));
        });
    };

    // The line through cell 1 along i: 20 columns of 5 m.
    double left = 0;
    int columns = 0, points = 0, cells = 0, redShown = 0, greenShown = 0;
    for (int start = 1; start > 0; start = g.Ccelle[start], ++columns) {
        const double width = std::hypot(g.Px[g.Cpoint1[start]] - g.Px[g.Cpoint2[start]], g.Py[g.Cpoint1[start]] - g.Py[g.Cpoint2[start]]);
        const double right = left + width * scaleH;
        const int xL = static_cast<int>(left), xR = static_cast<int>(right), xm = static_cast<int>((left + right) / 2);
        const int top = columnEnd(g.Ccellt, start);
        // The bed edge (red) and the surface edge (blue) at the levels of the grid's corner points.
        EXPECT_TRUE(hasLine(xL, level(g.Pz[g.Cpoint1[start]]), xR, level(g.Pz[g.Cpoint2[start]]), 255, 0, 0)) << start;
        const int ys = level(g.Pz[g.Cpoint5[top]]), ye = level(g.Pz[g.Cpoint6[top]]);
        EXPECT_TRUE(hasLine(xL, ys, xR, ye, 0, 0, 255)) << start;
        // The curves cover the surface edges; the left quarter of the bed edge shows red (the curve
        // meets the bed at the column's axis).
        const int yb = level(g.Pz[g.Cpoint1[start]]), yb2 = level(g.Pz[g.Cpoint2[start]]);
        if (showsColour(png, xL + (xR - xL) / 4, yb + (yb2 - yb) / 4, 255, 0, 0)) ++redShown;
        // Each cell's value point: the axis plus (Cu + Cv) / Vmax times the curve unit.
        for (int c = start; c > 0; c = g.Ccellt[c], ++cells) {
            const int x = xm + static_cast<int>((m.flow.Cu[c] + m.flow.Cv[c]) / vmax * ucol);
            const int y = -static_cast<int>((g.Czcenter[c] - zmin) * scaleV) - static_cast<int>(raise);
            if (endsAt(x, y)) ++points;
            if (showsColour(png, x, y, 0, 255, 0)) ++greenShown;
        }
        left = right;
    }
    EXPECT_EQ(columns, 20);
    EXPECT_EQ(points, cells);
    EXPECT_EQ(cells, 20 * 9);
    EXPECT_EQ(redShown, 20);
    EXPECT_GE(greenShown, cells * 9 / 10) << greenShown;
}

}  // namespace
}  // namespace vemto
