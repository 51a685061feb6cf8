#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/editor_geodata.h"
#include "model/model.h"
#include "runcontrol/run_state.h"
#include "support/plan_grid.h"
#include "views/editor_discharge_picture.h"
#include "views/editor_grid_picture.h"
#include "views/editor_marks.h"
#include "views/editor_roughness_picture.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// Two blocks side by side on a 1 m lattice: block 1 the columns I 1..3, block 2 (nesting level 1)
// I 4..6, both J 1..2. Every column is a top cell, a 1 m square, numbered 2 (i - 1) + j; grid
// point (i, j) lies at world point (i, j).
struct TwoBlocks {
    Model m;
    ViewState v;
    std::vector<std::string> lines;

    static int cell(int i, int j) { return 2 * (i - 1) + j; }

    TwoBlocks() {
        std::vector<test::PlanSquare> squares;
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 2; ++j) squares.push_back({i - 1.0, j - 1.0, 1.0});
        test::makePlanGrid(m, squares);
        m.par.NoGridLinesI = 6;
        m.par.NoGridLinesJ = 2;
        m.par.NoGridLinesK = 2;
        Grid& g = m.grid;
        g.GridX.allocate(0, 7, 0, 3);
        g.GridY.allocate(0, 7, 0, 3);
        g.GridZ.allocate(0, 7, 0, 3, 0, 3);
        g.GridNoCells.allocate(0, 7, 0, 3);
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 3; ++j) g.GridX(i, j) = i, g.GridY(i, j) = j;
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 2; ++j) g.GridZ(i, j, 0) = cell(i, j), g.GridNoCells(i, j) = 1;
        g.NoBlocks = 2;
        record(g, 1) = BlockRecord{};
        record(g, 1).BlockIFirst = 1, record(g, 1).BlockILast = 3;
        record(g, 2).BlockIFirst = 4, record(g, 2).BlockILast = 6, record(g, 2).BlockNestLevel = 1;
        for (int b : {1, 2}) record(g, b).BlockJFirst = 1, record(g, b).BlockJLast = 2;
    }
    const std::vector<std::string>& draw(int mode) {
        v.display.DisplayMode = mode;
        RecordingCanvas c(400, 200);
        drawScreen(c, m, v);
        lines = c.lines();
        return lines;
    }
    Point at(double x, double y) const { return worldToLogical(v.picture, planFrameOf(v.frames, v.display.DisplayMode), x, y); }
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

std::string pts(const char* kind, Pen pen, std::initializer_list<Point> p) {
    std::string s = std::string(kind) + " " + penText(pen) + " " + std::to_string(p.size());
    for (const Point& q : p) s += " " + std::to_string(q.x) + " " + std::to_string(q.y);
    return s;
}
std::string line(Point a, Point b, Pen pen) {
    return "line " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
           std::to_string(b.y) + " " + penText(pen);
}
std::string text(int x, int y, Rgb c, const std::string& t) {
    char b[64];
    std::snprintf(b, sizeof b, "text %d %d %d %d %d \"", x, y, c.r, c.g, c.b);
    return b + t + "\"";
}
std::string square(Point p, int s, Pen pen) {
    return pts("polygon", pen, {{p.x - s, p.y - s}, {p.x + s, p.y - s}, {p.x + s, p.y + s}, {p.x - s, p.y + s}});
}
std::string diamond(Point p, Pen pen) { return pts("polygon", pen, {{p.x, p.y - 2}, {p.x + 2, p.y}, {p.x, p.y + 2}, {p.x - 2, p.y}}); }
Pen pen(Rgb c, int w) { return solidPen(c, w); }

void addGeodata(Model& m, std::initializer_list<std::array<double, 3>> points) {
    auto& in = m.input;
    for (const auto& p : points) {
        in.GeodataX.push_back(p[0]);
        in.GeodataY.push_back(p[1]);
        in.GeodataZ.push_back(p[2]);
        in.GeodataRemoved.push_back(0);
    }
    in.NoGeodataPoints = static_cast<int>(in.GeodataX.size());
}

// The whole grid editor picture, primitive by primitive: block cells by nesting level (white
// polygons first, so the marks stay visible), scale bar, connection and NoMove squares, attraction
// crosses by type, geodata diamonds by class (a level on a limit in the higher class, removed
// points left out), then the mode, connect and hit lines.
TEST(GridEditorPicture, EveryPrimitiveInOrder) {
    TwoBlocks t;
    Model& m = t.m;
    m.grid.NoConnections = 1;
    m.grid.Connections = {{1, 2, 1, 2}};
    m.par.NoNoMovePoints = 1;
    m.par.NoMoveI[1] = 2, m.par.NoMoveJ[1] = 2;
    m.par.NoAttractions = 5;
    for (int k = 1; k <= 5; ++k) m.par.AttractionTable[static_cast<std::size_t>(k)] = {k - 1, 0, k == 5 ? 7 : k - 1, 0, 0};
    addGeodata(m, {{0.5, 0.5, 1.99}, {1.5, 0.5, 2}, {2.5, 0.5, 4}, {3.5, 0.5, 6}, {4.5, 0.5, 8}, {5.5, 0.5, 9}});
    m.input.GeodataRemoved[5] = 1;
    t.v.display.ShowGeodata = 1;
    t.v.display.GeodataZMax = 10;
    t.v.editor.EditorMode = kEditorNoMove;
    t.v.editor.ConnectPointsMode = 1;
    t.v.editor.PointHit = 1, t.v.editor.SelectedI = 2, t.v.editor.SelectedJ = 1;
    t.draw(kModeGridEditor);
    EXPECT_DOUBLE_EQ(t.v.picture.DrawScale, 200 / (5 + 1e-5));  // corner points 1 span 5 m

    std::vector<std::string> want{"origin 0 -200"};
    for (int b : {1, 2})
        for (int i = 3 * b - 2; i <= 3 * b; ++i)
            for (int j = 1; j <= 2; ++j)
                want.push_back(pts("polygon", pen(b == 1 ? kBlack : kNavy, 1), {t.at(i - 1, j - 1), t.at(i - 1, j), t.at(i, j), t.at(i, j - 1)}));
    const int bar = 10 + static_cast<int>(t.v.picture.DrawScale * 2);  // 0.4 x 200 / 40 = 2 m
    want.push_back(pts("polyline", pen(kBlack, 1), {{10, -35}, {10, -30}, {bar, -30}, {bar, -35}}));
    want.push_back(text(20, -50, kBlack, "   2.0 m"));
    want.push_back(square(t.at(1, 1), 3, pen(kBlue, 2)));
    want.push_back(square(t.at(2, 2), 2, pen(kBlue, 2)));
    const Rgb cross[5] = {kBlue, kGreen, kRed, kMaroon, kMaroon};  // type 7 keeps the pen in use
    for (int k = 0; k < 5; ++k) {
        const Point p = t.at(k, 0);
        want.push_back(line({p.x - 5, p.y - 5}, {p.x + 5, p.y + 5}, pen(cross[k], 2)));
        want.push_back(line({p.x + 5, p.y - 5}, {p.x - 5, p.y + 5}, pen(cross[k], 2)));
    }
    const Rgb band[5] = {kRed, kLightRed, kGreen, kCyan, kBlue};
    for (int k = 0; k < 5; ++k) want.push_back(diamond(t.at(k + 0.5, 0.5), pen(band[k], 2)));
    want.push_back(text(10, -50, kRed, "NoMovePoint Mode: 1"));
    want.push_back(text(10, -50, kYellow, "Connect Points Mode: 1"));
    want.push_back(text(10, -80, kMagenta, "Hit 2 1 "));
    EXPECT_EQ(t.lines, want);
    EXPECT_EQ(t.v.picture.GeodataClassLimit, (std::array<double, 4>{2, 4, 6, 8}));
    EXPECT_NE(stateDump(t.m, t.v).find("\nGeodataClassLimit[1] 4\n"), std::string::npos);
}

TEST(GridEditorPicture, BlockRangeStrideAndDryColumns) {
    struct Stride {
        int cells, k;
        double zoom;
        int n;
    } strides[] = {{1100000, 11, 1, 8}, {1100000, 11, 4, 4}, {100, 11, 1, 1}, {0, 0, 0, 1}};
    for (const Stride& s : strides) EXPECT_EQ(gridEditorStride(s.cells, s.k, s.zoom), s.n) << s.cells << " " << s.zoom;

    struct Case {
        const char* name;
        int current, extra2, nest1, zoomCase;
        int black, navy;
    } cases[] = {
        {"all blocks", 0, 0, 0, 0, 6, 6},
        {"block 2 alone", 2, 0, 0, 0, 0, 6},
        {"an appended level ends the loop", 0, 1, 0, 0, 6, 0},
        {"nesting level 3 leaves out the dry column", 0, 0, 3, 0, 5, 6},
        {"every second cell at a far zoom", 0, 0, 0, 1, 2, 2},
    };
    for (const Case& c : cases) {
        TwoBlocks t;
        t.v.display.CurrentBlock = c.current;
        record(t.m.grid, 2).BlockExtra = c.extra2;
        record(t.m.grid, 1).BlockNestLevel = c.nest1;
        t.m.grid.GridZ(2, 1, 0) = 0;
        if (c.zoomCase) t.v.frames.GridEditorZoom = 0.001;  // n = trunc(sqrt(24 / (2 x 0.001)) / 50) = 2
        t.draw(kModeGridEditor);
        EXPECT_EQ(t.count("polygon " + penText(pen(kBlack, 1))), c.black) << c.name;
        EXPECT_EQ(t.count("polygon " + penText(pen(kNavy, 1))), c.navy) << c.name;
    }
}

// The bounding box: a geodata window fixes the picture (zoom and shifts are reset), else the top
// cells, else the geodata points, else the world origin with 1 m.
TEST(GridEditorPicture, TransformCases) {
    {
        TwoBlocks t;
        addGeodata(t.m, {{15, 25, 0}});
        t.m.input.GeodataWindowSet = 1;
        t.m.input.GeodataHeader = {10, 20, 30, 60};
        t.v.frames.GridEditorZoom = 3, t.v.frames.GridEditorOffsetX = 0.1, t.v.frames.GridEditorOffsetY = 0.2;
        t.draw(kModeGridEditor);
        EXPECT_EQ(t.v.frames.GridEditorZoom, 1);
        EXPECT_EQ(t.v.frames.GridEditorOffsetX, 0);
        EXPECT_EQ(t.v.frames.GridEditorOffsetY, 0);
        EXPECT_EQ(t.v.picture.DrawMinX, 10);
        EXPECT_EQ(t.v.picture.DrawMinY, 20);
        EXPECT_DOUBLE_EQ(t.v.picture.DrawScale, 200 / (40 + 1e-5));
        EXPECT_TRUE(t.has(diamond(t.at(10, 20), pen(kBlack, 1))));
        EXPECT_TRUE(t.has(diamond(t.at(30, 60), pen(kBlack, 1))));
    }
    {
        Model m;
        addGeodata(m, {{5, 8, 0}, {8, 7, 0}, {6, 10, 0}});
        ViewState v;
        v.display.DisplayMode = kModeGridEditor;
        RecordingCanvas c(400, 200);
        drawScreen(c, m, v);
        EXPECT_EQ(v.picture.DrawMinX, 5);
        EXPECT_EQ(v.picture.DrawMinY, 7);
        EXPECT_DOUBLE_EQ(v.picture.DrawScale, 200 / (3 + 1e-5));
        m.input.NoGeodataPoints = 0;
        drawScreen(c, m, v);
        EXPECT_EQ(v.picture.DrawMinX, 0);
        EXPECT_EQ(v.picture.DrawMinY, 0);
        EXPECT_DOUBLE_EQ(v.picture.DrawScale, 200 / (1 + 1e-5));
    }
}

// The picks of the editor modes: block corners, surface points with their strip of triangles, the
// removal triangle, and the mode lines (cut to 39 characters).
TEST(GridEditorPicture, ModeMarks) {
    TwoBlocks t;
    auto& e = t.v.editor;
    e.BlockCorner = {{{0, 0}, {6, 0}, {6, 2}, {0, 2}}};
    const Pen green = pen(kGreen, 2);
    const auto corner = [&](int k) { return t.at(e.BlockCorner[k][0], e.BlockCorner[k][1]); };

    e.EditorMode = kEditorCorner3;  // 12: the first side
    t.draw(kModeGridEditor);
    EXPECT_EQ(t.count("line"), 2);
    EXPECT_TRUE(t.has(line(corner(0), corner(1), green)));
    e.EditorMode = kEditorCornersDone;  // 14: closed
    t.draw(kModeGridEditor);
    EXPECT_EQ(t.count("line"), 5);
    EXPECT_TRUE(t.has(line(corner(3), corner(0), green)));

    t.v.display.NoSurfacePoints = 3;
    for (int k = 1; k <= 3; ++k) e.SurfacePoint[static_cast<std::size_t>(k)] = {k * 1.0, 1.0 + (k % 2), 10.0 + k};
    e.EditorMode = kEditorSurfaceMove;  // 31: every point and one triangle
    t.draw(kModeGridEditor);
    EXPECT_EQ(t.count("polygon " + penText(green)), 3);
    EXPECT_EQ(t.count("polyline " + penText(green)), 1);
    const Point p1 = t.at(1, 2);
    EXPECT_TRUE(t.has(text(p1.x + 2, p1.y - 2, kBlack, "   11.0000 m ")));
    EXPECT_TRUE(t.has(text(10, -70, kRed, "Surface points mode: 3 points ")));
    e.EditorMode = kEditorSurfaceNew;  // 30: the new point is not placed yet
    t.draw(kModeGridEditor);
    EXPECT_EQ(t.count("polygon " + penText(green)), 2);
    EXPECT_EQ(t.count("polyline " + penText(green)), 0);
    t.v.display.NoSurfacePoints = 0;
    t.draw(kModeGridEditor);
    EXPECT_EQ(t.count("text 10 -70"), 0);

    e.TriangleX = {1, 3, 2, 0}, e.TriangleY = {0, 0, 2, 0};
    const auto tri = [&](int k) { return t.at(e.TriangleX[k], e.TriangleY[k]); };
    e.EditorMode = kEditorTriangle0;
    t.draw(kModeGridEditor);
    EXPECT_TRUE(t.has(square(tri(0), 2, green)));
    e.EditorMode = kEditorTriangle1;
    t.draw(kModeGridEditor);
    EXPECT_TRUE(t.has(line(tri(0), tri(1), green)));
    e.EditorMode = kEditorTriangle2;
    t.draw(kModeGridEditor);
    EXPECT_TRUE(t.has(pts("polyline", green, {tri(0), tri(1), tri(2), tri(0)})));
    EXPECT_TRUE(t.has(text(10, -70, kRed, "Delete geodata points mode: 3 points ")));

    addGeodata(t.m, {{1, 1, -2e6}});
    e.EditorMode = kEditorGeodataInfo;
    e.SelectedGeodataPoint = 0;
    t.draw(kModeGridEditor);
    EXPECT_TRUE(t.has(text(10, -80, kMagenta, "Geodata point 0: level -2000000.000000 ")));
    e.SelectedGeodataPoint = 1;  // no such point: no line
    t.draw(kModeGridEditor);
    EXPECT_EQ(t.count("text 10 -80"), 0);
}

// Side marks of the grid algorithm by value in four passes, none on a dry column of a nesting-level
// 2 block; labels of the columns (LegendMode 2 and 3) and of the grid points (LegendMode 1, every
// 5th or, beyond 100 lines, every 10th); the inflow and outflow labels; an interval of 0 steps by 1.
TEST(GridEditorPicture, SideMarksLabelsAndInterval) {
    {
        TwoBlocks t;
        Grid& g = t.m.grid;
        g.GridArm9A.allocate(0, 7, 0, 3);
        g.GridArm9B.allocate(0, 7, 0, 3);
        g.GridArm9A(0, 1) = 2;   // west side of column (1, 1)
        g.GridArm9A(1, 1) = -1;  // east side of (1, 1), west side of (2, 1)
        g.GridArm9B(1, 0) = -3;  // south side of (1, 1)
        g.GridArm9B(5, 2) = 1;   // north side of (5, 2)
        g.GridArm9B(6, 1) = 1;   // north side of (6, 1): dry in a level-2 block
        record(g, 2).BlockNestLevel = 2;
        g.GridZ(6, 1, 0) = 0;
        t.draw(kModeGridEditor);
        const std::vector<std::string> want{
            line(t.at(0, 1), t.at(0, 0), pen(kRed, 2)),      line(t.at(0, 0), t.at(1, 0), pen(kBlue, 2)),
            line(t.at(1, 0), t.at(1, 1), pen(kCyan, 2)),     line(t.at(1, 1), t.at(1, 0), pen(kCyan, 2)),
            line(t.at(5, 2), t.at(4, 2), pen(kLightRed, 2)), line(t.at(5, 1), t.at(6, 1), pen(kLightRed, 2)),
        };  // (6, 1) is dry, but its north side is the south side of (6, 2)
        std::vector<std::string> marks;
        for (const auto& l : t.lines)
            if (l.rfind("line", 0) == 0 && l.find(" 2 solid") != std::string::npos) marks.push_back(l);
        EXPECT_EQ(marks, want);
        EXPECT_EQ(t.count("polygon " + penText(pen(kDarkGreen, 1))), 6);
    }
    for (int legend : {2, 3}) {
        TwoBlocks t;
        t.m.grid.GridNoCells(1, 1) = 7;
        t.v.display.LegendMode = legend;
        t.draw(kModeGridEditor);
        const Point a = t.at(0, 0), c = t.at(1, 1);
        EXPECT_TRUE(t.has(text((2 * a.x + 2 * c.x) / 4 - 6, (2 * a.y + 2 * c.y) / 4 - 6, kBlack, legend == 2 ? "1" : "7"))) << legend;
        EXPECT_EQ(t.count("text"), 12 + 1) << legend;  // the scale text
    }
    for (const auto& [linesI, labels] : {std::pair{150, 15}, std::pair{100, 20}}) {
        TwoBlocks t;
        t.m.par.NoGridLinesI = linesI;
        t.m.grid.GridX.allocate(0, linesI + 1, 0, 3);
        t.m.grid.GridY.allocate(0, linesI + 1, 0, 3);
        for (int i = 0; i <= linesI + 1; ++i)
            for (int j = 0; j <= 3; ++j) t.m.grid.GridX(i, j) = i, t.m.grid.GridY(i, j) = j;
        t.v.display.LegendMode = 1;
        t.draw(kModeGridEditor);
        EXPECT_EQ(t.count("text"), labels + 1) << linesI;  // j = 1 only
        EXPECT_TRUE(t.has(text(t.at(1, 1).x, t.at(1, 1).y, kGreen, "(1,1)")));
    }
    {
        TwoBlocks t;
        t.v.display.OldInflowDisplay = 1;
        t.v.display.ShowGeodata = 1;
        t.v.display.GeodataInterval = 0;
        addGeodata(t.m, {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {-1, 1, 0}, {13, 1, 0}, {1, 7, 0}});  // 3 unseen
        t.draw(kModeGridEditor);
        EXPECT_EQ(t.count("polygon " + penText(pen(kBlue, 2))), 3);
        EXPECT_TRUE(t.has(text(t.at(0, 1).x, t.at(0, 1).y, kRed, "Inflow")));
        EXPECT_TRUE(t.has(text(t.at(3, 1).x, t.at(3, 1).y, kGreen, "Outflow")));
    }
}

// The points that the triangle removal marks leave the grid and discharge editors' geodata; the
// roughness editor's lines keep every point.
TEST(GridEditorPicture, TriangleRemovalMarksLeaveTheGeodata) {
    TwoBlocks t;
    addGeodata(t.m, {{1, 0.5, 0}, {2, 0.5, 0}, {4, 1.5, 0}, {5, 1.5, 0}});
    t.m.bed.Broughness.allocate(0, 12);
    t.m.par.BedRoughnessMode = 1;  // F 90: the roughness editor has its data
    t.v.display.ShowGeodata = 1;
    auto& e = t.v.editor;
    e.TriangleX = {0, 3, 0, 0}, e.TriangleY = {0, 0, 2, 0};  // counter-clockwise over points 0 and 1
    ASSERT_EQ(delGeodataValues(t.m, e, 1), 0);
    EXPECT_EQ(t.m.input.GeodataRemoved, (std::vector<int>{1, 1, 0, 0}));
    for (int mode : {kModeGridEditor, kModeDischargeEditor}) {
        t.draw(mode);
        EXPECT_EQ(t.count("polygon " + penText(pen(kBlue, 2))), 2) << mode;
        EXPECT_TRUE(t.has(diamond(t.at(4, 1.5), pen(kBlue, 2)))) << mode;
    }
    t.draw(kModeRoughnessEditor);
    EXPECT_TRUE(t.has(line(t.at(1, 0.5), t.at(2, 0.5), pen(kBlue, 1))));
}

// Discharge editor: wet cells only; every geodata point (the interval does not apply); faces by
// inflow flag and edited group, zero-area faces left out; surface-source diagonals; mode lines;
// reference cells.
TEST(DischargeEditorPicture, FacesSourcesAndLines) {
    TwoBlocks t;
    Model& m = t.m;
    Grid& g = m.grid;
    m.grid.GridZ(2, 1, 0) = 0;  // dry
    g.Farea.allocate(0, 4);
    g.Fpoint2.allocate(0, 4);
    g.Fpoint4.allocate(0, 4);
    // Face f runs along the south side of cell f: its corner points 1 and 2.
    for (int f = 1; f <= 4; ++f) g.Farea[f] = f == 4 ? 0 : 1, g.Fpoint2[f] = g.Cpoint1[f], g.Fpoint4[f] = g.Cpoint2[f];
    const auto face = [&](int f) { return std::pair{t.at(g.Px[g.Fpoint2[f]], g.Py[g.Fpoint2[f]]), t.at(g.Px[g.Fpoint4[f]], g.Py[g.Fpoint4[f]])}; };
    auto& groups = m.bc.DischargeGroups;
    const auto addFace = [&](int gr, int inflow, int f) {
        groups[gr].DgInflow = inflow;
        groups[gr].DgFaces.push_back(f);
        groups[gr].DgNoFaces = static_cast<int>(groups[gr].DgFaces.size());
    };
    addFace(3, 1, 1);
    addFace(5, 1, 2);
    addFace(4, 0, 3);
    addFace(4, 0, 4);  // zero area
    m.bc.SurfaceSourceGroups[0].SsCells = {5};
    m.bc.SurfaceSourceGroups[0].SsNoCells = 1;
    addGeodata(m, {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
    m.input.GeodataRemoved[1] = 1;
    t.v.display.ShowGeodata = 1;
    t.v.display.GeodataInterval = 10;
    t.v.display.GeodataZMax = 10;

    struct Case {
        int edited;
        Rgb g3, g5, g4;
    } cases[] = {{3, kBlue, kMagenta, kCyan}, {4, kMagenta, kMagenta, kGreen}};
    for (const Case& c : cases) {
        t.v.editor.CurrentDischargeGroup = c.edited;
        t.draw(kModeDischargeEditor);
        EXPECT_EQ(t.count("polygon " + penText(pen(kBlack, 1))), 11);
        EXPECT_EQ(t.count("polygon " + penText(pen(kRed, 2))), 2);  // geodata 0 and 2 (level 0: red)
        std::vector<std::string> faces;
        for (const auto& l : t.lines)
            if (l.rfind("line", 0) == 0) faces.push_back(l);
        const std::vector<std::string> want{
            line(face(1).first, face(1).second, pen(c.g3, 2)), line(face(3).first, face(3).second, pen(c.g4, 2)),
            line(face(2).first, face(2).second, pen(c.g5, 2)),
            line(t.at(g.Px[g.Cpoint1[5]], g.Py[g.Cpoint1[5]]), t.at(g.Px[g.Cpoint3[5]], g.Py[g.Cpoint3[5]]), pen(kRed, 2)),
            line(t.at(g.Px[g.Cpoint2[5]], g.Py[g.Cpoint2[5]]), t.at(g.Px[g.Cpoint4[5]], g.Py[g.Cpoint4[5]]), pen(kRed, 2)),
        };
        EXPECT_EQ(faces, want) << c.edited;
        EXPECT_EQ(t.count("text"), 0);  // mode 0: no mode line
    }

    t.v.editor.EditorMode = kEditorDischargeSide;
    t.v.editor.PickedSurface = 42;
    t.v.editor.CurrentDischargeGroup = 4;
    t.draw(kModeDischargeEditor);
    EXPECT_TRUE(t.has(text(10, -30, kBlack, "Surf:     42 Group: 4 No:      2")));
    EXPECT_TRUE(t.has(text(10, -50, kBlack, "Add mode,     42")));
    t.v.editor.EditorMode = kEditorSurfaceSource;
    t.draw(kModeDischargeEditor);
    EXPECT_TRUE(t.has(text(10, -30, kBlack, "Surface, Group:      0, No:   1, Surf:      5 ")));
    t.v.editor.CurrentSurfaceGroup = 1;  // no areas: the last cell shows 0
    t.draw(kModeDischargeEditor);
    EXPECT_TRUE(t.has(text(10, -30, kBlack, "Surface, Group:      1, No:   0, Surf:      0 ")));

    t.v.editor.EditorMode = 0;
    m.par.RefCell2 = 3, m.bc.iPres2 = 4, m.bc.jPres2 = 2;
    t.draw(kModeDischargeEditor);
    const Point r2 = t.at(3.5, 1.5);
    EXPECT_TRUE(t.has(text(r2.x - 15, r2.y - 6, kBlack, "G 6: 3 [4,2] ")));  // no first label: black
    m.par.SurfUpdateSwitch = 2, m.par.iPres = 2, m.par.jPres = 1;
    t.draw(kModeDischargeEditor);
    const Point r1 = t.at(1.5, 0.5);
    EXPECT_TRUE(t.has(text(r1.x - 15, r1.y - 6, kMagenta, "G 6: 2 [2,1] ")));
    EXPECT_TRUE(t.has(text(r2.x - 15, r2.y - 6, kMagenta, "G 6: 3 [4,2] ")));
}

TEST(DischargeEditorPicture, EdgeIndexesEveryTenthPoint) {
    Model m;
    Grid& g = m.grid;
    g.GridX.allocate(0, 26, 0, 2);
    g.GridY.allocate(0, 26, 0, 2);
    g.GridZ.allocate(0, 26, 0, 2, 0, 1);
    for (int i = 1; i <= 25; ++i) g.GridZ(i, 1, 0) = i;
    g.NoBlocks = 1;
    record(g, 1).BlockIFirst = 1, record(g, 1).BlockILast = 25, record(g, 1).BlockJFirst = 1, record(g, 1).BlockJLast = 1;
    ViewState v;
    v.display.LegendMode = 1;
    v.display.DisplayMode = kModeDischargeEditor;
    RecordingCanvas c(400, 200);
    drawScreen(c, m, v);
    std::vector<std::string> labels;
    for (const auto& l : c.lines())
        if (l.rfind("text", 0) == 0) labels.push_back(l.substr(l.find('"')));
    EXPECT_EQ(labels, (std::vector<std::string>{"\"[1,0] \"", "\"[11,0] \"", "\"[21,0] \"", "\"[1,1] \"", "\"[11,1] \"",
                                                "\"[21,1] \"", "\"[0,1] \"", "\"[25,1] \""}));
}

TEST(RoughnessEditorPicture, CrossClassesByRatio) {
    struct Case {
        double r;
        int cls;
    } cases[] = {{0.0504, 1}, {0.06, 3}, {0.04, 2}, {0.0, 0}, {5e-9, 0}, {0.0495, 2}, {0.0505, 3}, {0.04951, 1}};
    for (const Case& c : cases) EXPECT_EQ(roughnessCrossClass(c.r, 0.05), c.cls) << c.r;
}

TEST(RoughnessEditorPicture, CrossesGeodataLinesAndStatus) {
    TwoBlocks t;
    Model& m = t.m;
    m.grid.Cbedcell.allocate(0, 12);
    m.bed.Broughness.allocate(0, 12);
    m.par.BedRoughnessMode = 1;  // F 90
    for (int c = 1; c <= 12; ++c) m.grid.Cbedcell[c] = c, m.bed.Broughness[c] = 0.0504;
    m.bed.Broughness[TwoBlocks::cell(1, 2)] = 0.06;
    m.bed.Broughness[TwoBlocks::cell(2, 1)] = 0.04;
    m.bed.Broughness[TwoBlocks::cell(2, 2)] = 0;
    m.grid.GridZ(3, 1, 0) = 0;  // dry: outlined, no cross
    t.v.editor.RoughnessBrushValue = 0.05;
    t.v.editor.SelectedI = 2, t.v.editor.SelectedJ = 1;
    t.draw(kModeRoughnessEditor);
    EXPECT_EQ(t.count("polygon " + penText(pen(kBlack, 1))), 12);
    EXPECT_EQ(t.count("line"), 2 * 10);  // no cross on the dry column and on roughness 0
    EXPECT_TRUE(t.has(line(t.at(0, 1), t.at(1, 2), pen(kGreen, 1))));
    EXPECT_TRUE(t.has(line(t.at(1, 0), t.at(2, 1), pen(kBlue, 1))));
    EXPECT_TRUE(t.has(line(t.at(3, 0), t.at(4, 1), pen(kRed, 1))));
    EXPECT_TRUE(t.has(line(t.at(3, 1), t.at(4, 0), pen(kRed, 1))));
    // The crosses come after all cells (a white cell would hide an earlier cross).
    const auto firstLine = std::find_if(t.lines.begin(), t.lines.end(), [](const std::string& l) { return l.rfind("line", 0) == 0; });
    EXPECT_EQ(std::count_if(firstLine, t.lines.end(), [](const std::string& l) { return l.rfind("polygon", 0) == 0; }), 0);
    EXPECT_TRUE(t.has(text(10, -30, kBlack, "Cells: (2,1)          ")));
    EXPECT_TRUE(t.has(text(10, -50, kBlack, "Roughness: 5.000000 cm ")));

    // Geodata joined in their order; a level below -1e6 moves on without drawing.
    t.v.display.ShowGeodata = 1;
    t.v.display.GeodataZMax = 10;
    addGeodata(m, {{0, 0, 1}, {1, 0, 1}, {2, 0, 3}, {3, 0, -2e6}, {4, 0, 9}, {5, 0, 9}});
    t.draw(kModeRoughnessEditor);
    for (const auto& w : {line(t.at(0, 0), t.at(1, 0), pen(kRed, 1)), line(t.at(1, 0), t.at(2, 0), pen(kLightRed, 1)),
                          line(t.at(3, 0), t.at(4, 0), pen(kBlue, 1)), line(t.at(4, 0), t.at(5, 0), pen(kBlue, 1))})
        EXPECT_TRUE(t.has(w)) << w;
    EXPECT_EQ(t.count("line"), 2 * 10 + 4);

    m.input.NoGeodataPoints = 1;  // a single point draws nothing
    t.draw(kModeRoughnessEditor);
    EXPECT_EQ(t.count("line"), 2 * 10);
}

TEST(RoughnessEditorPicture, WithoutRoughnessDataTheWarningAndNothingDrawn) {
    TwoBlocks t;
    setStatus(t.m, "");
    EXPECT_TRUE(roughnessDataMissing(t.m));
    EXPECT_TRUE(t.draw(kModeRoughnessEditor).empty());
    EXPECT_EQ(t.m.run.StatusText.get(), kRoughnessDataMessage);
    // The arrays alone are not the data: without one of F 36, F 37, F 90, F 112, F 115 the
    // picture stays empty.
    t.m.bed.Broughness.allocate(0, 12);
    setStatus(t.m, "");
    EXPECT_TRUE(t.draw(kModeRoughnessEditor).empty());
    EXPECT_EQ(t.m.run.StatusText.get(), kRoughnessDataMessage);
    // Each data set gives it; without water columns per cell the cells are drawn but no cross.
    Parameters& p = t.m.par;
    for (int* given : {&p.FreeSurfaceOption, &p.TransientSediment, &p.BedRoughnessMode, &p.WaterLevelFromKoordina,
                       &p.VegetationOption}) {
        *given = 1;
        EXPECT_FALSE(roughnessDataMissing(t.m));
        *given = 0;
    }
    t.m.par.BedRoughnessMode = 1;
    t.draw(kModeRoughnessEditor);
    EXPECT_EQ(t.count("polygon"), 12);
    EXPECT_EQ(t.count("line"), 0);
}

}  // namespace
}  // namespace vemto
