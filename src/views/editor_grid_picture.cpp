/*
 * Draws the grid editor picture. Its transform comes from the geodata window, from the geodata
 * points or from the grid. On top of that it draws the block cells at a stride, the corner path of
 * a block being entered, a scale bar, connection, NoMove and attraction marks, the geodata and the
 * window corners. It then adds grid-line labels, the surface points or removal triangle for the
 * editor mode, the status lines and the inflow and outflow labels. The picture's transform and
 * geodata class limits are written to v.picture; a set geodata window also resets the stored zoom
 * and offsets in v.frames.
 */
#include "views/editor_grid_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "model/model.h"
#include "views/canvas.h"
#include "views/editor_marks.h"
#include "views/plan_map.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

// The stride is floor(sqrt(2·noCells / (k·zoom)) / 50), never below 1. For example, 200000 cells,
// k = 4 and zoom 1 give sqrt(100000) / 50 ≈ 6.3, so the stride is 6. A k below 1 counts as 1, and
// a zoom of 0 or less counts as 1.
int gridEditorStride(int noCells, int noGridLinesK, double zoom) {
    const double k = std::max(noGridLinesK, 1);
    const double z = zoom > 0 ? zoom : 1.0;
    const double n = std::sqrt(std::max(0.0, 2.0 * noCells / (k * z))) / 50.0;
    // Capping at 1e9 before the cast keeps a huge quotient from overflowing int.
    return std::max(1, static_cast<int>(std::min(n, 1e9)));
}

namespace {

// The status texts of the editor are formatted into 40 characters (longer ones are cut).
constexpr int kStatusRoom = 40;

// The transform of the grid editor: the top cells' box, or the geodata window, or the box of the
// geodata points, or the world origin with an extent of 1 m. Returns the frame the picture uses.
PlanFrame beginGridEditorDrawing(Canvas& c, Model& m, ViewState& v) {
    const InputState& in = m.input;
    PlanFrame frame = planFrameOf(v.frames, kModeGridEditor);
    const bool window = in.GeodataWindowSet == 1;
    if (window) {
        // With a window set, the stored zoom and offsets are overwritten, not just ignored for
        // this picture.
        v.frames.GridEditorZoom = 1;
        v.frames.GridEditorOffsetX = v.frames.GridEditorOffsetY = 0;
        frame = {1, 0, 0};
    }
    PictureResult& p = v.picture;
    beginPlanDrawing(c, m, p, frame);
    // Without a window and with at least one cell, the transform set by beginPlanDrawing is kept
    // as it is.
    if (!window && m.grid.NoCells >= 1) return frame;
    double extent = 1.0;
    if (window) {
        // Header entries 0 and 1 give the lower-left corner. The extent uses only the y span,
        // header[3] - header[1].
        p.DrawMinX = in.GeodataHeader[0];
        p.DrawMinY = in.GeodataHeader[1];
        extent = in.GeodataHeader[3] - in.GeodataHeader[1];
    } else if (in.NoGeodataPoints >= 1) {
        const long n = geodataCount(m);
        // Starting at 1e20 lets the first point set the minimum. The extent needs a second pass
        // because it depends on the final minima.
        p.DrawMinX = p.DrawMinY = 1e20;
        extent = 0;
        for (long k = 0; k < n; ++k) {
            const auto u = static_cast<std::size_t>(k);
            p.DrawMinX = std::min(p.DrawMinX, in.GeodataX[u]);
            p.DrawMinY = std::min(p.DrawMinY, in.GeodataY[u]);
        }
        for (long k = 0; k < n; ++k) {
            const auto u = static_cast<std::size_t>(k);
            // The extent is the larger of the x and y spans. For points (0, 0) and (30, 10) it is
            // 30.
            extent = std::max({extent, in.GeodataY[u] - p.DrawMinY, in.GeodataX[u] - p.DrawMinX});
        }
    } else {
        p.DrawMinX = p.DrawMinY = 0;
    }
    // With DrawHeight 600, extent 30 and zoom 1, the scale is about 20 units per metre. The 1e-5
    // keeps a single point, whose extent is 0, from dividing by zero.
    p.DrawScale = frame.zoom * p.DrawHeight / (extent + 1e-5);
    return frame;
}

// Step 3: the cells of the blocks (every n-th), with their labels, and the side marks of the grid
// algorithm that makes GridArm9A and GridArm9B.
void drawBlocks(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame, int n) {
    const Grid& g = m.grid;
    const PictureResult& p = v.picture;
    const int legend = v.display.LegendMode;
    const bool arms = g.GridArm9A.allocated() && g.GridArm9B.allocated();
    c.selectPen(solidPen(kBlack, 1));
    forEachEditorBlock(g, v.display.CurrentBlock, [&](int, const BlockRecord& r) {
        // Nest levels above 2 select no pen and keep the one left by the previous block.
        switch (r.BlockNestLevel) {
        case 0: c.selectPen(solidPen(kBlack, 1)); break;
        case 1: c.selectPen(solidPen(kNavy, 1)); break;
        case 2: c.selectPen(solidPen(kDarkGreen, 1)); break;
        default: break;  // the pen in use
        }
        std::array<Point, 4> q;
        for (long i = r.BlockIFirst; i <= r.BlockILast; i += n)
            for (long j = r.BlockJFirst; j <= r.BlockJLast; j += n) {
                if (r.BlockNestLevel == 3 && bottomCellNumber(g, i, j) <= 0) continue;
                if (!columnQuad(g, p, frame, i, j, q)) continue;
                c.polygon(q);
                // Labels appear only in legend mode 2 (the bottom cell number) or 3 (GridNoCells,
                // which reads as 0 outside the array).
                if (legend != 2 && legend != 3) continue;
                // The corners are summed as long so that four large logical coordinates cannot
                // overflow int. The text sits at their average, moved by -6.
                const long sx = static_cast<long>(q[0].x) + q[1].x + q[2].x + q[3].x;
                const long sy = static_cast<long>(q[0].y) + q[1].y + q[2].y + q[3].y;
                const int value = legend == 2 ? bottomCellNumber(g, i, j)
                                              : (g.GridNoCells.contains(i, j) ? g.GridNoCells(i, j) : 0);
                char t[16];
                std::snprintf(t, sizeof t, "%d", value);
                c.textOut(static_cast<int>(sx / 4) - 6, static_cast<int>(sy / 4) - 6, t);
            }
        // Side marks need both arm arrays to be allocated.
        if (!arms) return;
        // Side marks: west, east, south, north side of each column, in four passes by value.
        struct Pass {
            Rgb colour;
            bool (*takes)(int);
        };
        // The passes test values > 1, < -1, == 1 and == -1, so a value of 0 is never drawn and
        // each side matches at most one pass.
        static constexpr std::array<Pass, 4> kPasses{Pass{kRed, [](int a) { return a > 1; }},
                                                     Pass{kBlue, [](int a) { return a < -1; }},
                                                     Pass{kLightRed, [](int a) { return a == 1; }},
                                                     Pass{kCyan, [](int a) { return a == -1; }}};
        // An index outside the array reads as 0, which draws no mark.
        const auto arm = [](const Array2<int>& a, long i, long j) { return a.contains(i, j) ? a(i, j) : 0; };
        for (long i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                if (r.BlockNestLevel == 2 && bottomCellNumber(g, i, j) <= 0) continue;
                if (!columnQuad(g, p, frame, i, j, q)) continue;
                // q: (i-1, j-1), (i-1, j), (i, j), (i, j-1)
                const std::array<int, 4> value{arm(g.GridArm9A, i - 1, j), arm(g.GridArm9A, i, j),
                                               arm(g.GridArm9B, i, j - 1), arm(g.GridArm9B, i, j)};
                const std::array<std::array<Point, 2>, 4> side{std::array<Point, 2>{q[1], q[0]},
                                                               std::array<Point, 2>{q[3], q[2]},
                                                               std::array<Point, 2>{q[0], q[3]},
                                                               std::array<Point, 2>{q[2], q[1]}};
                for (const Pass& pass : kPasses)
                    for (std::size_t s = 0; s < 4; ++s)
                        if (pass.takes(value[s])) {
                            c.selectPen(solidPen(pass.colour, 2));
                            drawLine(c, side[s][0], side[s][1]);
                        }
            }
    });
}

void drawScale(Canvas& c, const PictureResult& p) {
    c.selectPen(solidPen(kBlack, 1));
    // The bar's end lies 10 plus DrawScale·len units from the left. It is clamped so that the int
    // cast cannot overflow.
    const double len = scaleBarLength(p.DrawHeight, p.DrawScale);
    const int x = 10 + static_cast<int>(std::clamp(p.DrawScale * len, -1e9, 1e9));
    // The bar runs along y = -30 with ticks down to -35 at both ends.
    const std::array<Point, 4> bar{Point{10, -35}, Point{10, -30}, Point{x, -30}, Point{x, -35}};
    c.polyline(bar);
    char t[64];
    std::snprintf(t, sizeof t, "%6.1lf m", len);
    c.textOut(20, -50, t);
}

// Steps 6 to 8: connections, NoMove points and attraction points.
void drawPointMarks(Canvas& c, const Model& m, const PictureResult& p, const PlanFrame& frame) {
    const Grid& g = m.grid;
    Point at;
    // The count is capped at the number of stored connections. Entries 0 and 2 of each record give
    // the grid point.
    const int connections = std::min<int>(g.NoConnections, static_cast<int>(g.Connections.size()));
    if (connections > 0) {
        c.selectPen(solidPen(kBlue, 2));
        for (int k = 0; k < connections; ++k) {
            const auto& r = g.Connections[static_cast<std::size_t>(k)];
            if (gridPointAt(g, p, frame, r[0], r[2], at)) drawSquare(c, at, 3);
        }
    }
    // NoMoveI is read from index 1, so a vector of size 5 allows at most 4 points.
    const int noMove = std::min<int>(m.par.NoNoMovePoints, static_cast<int>(m.par.NoMoveI.size()) - 1);
    if (noMove > 0) {
        c.selectPen(solidPen(kBlue, 2));
        for (int k = 1; k <= noMove; ++k) {
            const auto u = static_cast<std::size_t>(k);
            if (gridPointAt(g, p, frame, m.par.NoMoveI[u], m.par.NoMoveJ[u], at)) drawSquare(c, at, 2);
        }
    }
    // Attractions are read from index 1 in the same way. Types 0 to 3 choose a colour; other types
    // keep the pen in use. The pen is chosen before the point is checked for placement.
    const int attractions = std::min<int>(m.par.NoAttractions, static_cast<int>(m.par.AttractionTable.size()) - 1);
    for (int k = 1; k <= attractions; ++k) {
        const Attraction& a = m.par.AttractionTable[static_cast<std::size_t>(k)];
        switch (a.type) {
        case 0: c.selectPen(solidPen(kBlue, 2)); break;
        case 1: c.selectPen(solidPen(kGreen, 2)); break;
        case 2: c.selectPen(solidPen(kRed, 2)); break;
        case 3: c.selectPen(solidPen(kMaroon, 2)); break;
        default: break;  // the pen in use
        }
        if (!gridPointAt(g, p, frame, a.I, a.J, at)) continue;
        // Each attraction point gets an X spanning 10 units each way.
        drawLine(c, {at.x - 5, at.y - 5}, {at.x + 5, at.y + 5});
        drawLine(c, {at.x + 5, at.y - 5}, {at.x - 5, at.y + 5});
    }
}

// Step 9: every GeodataInterval-th geodata point (an interval below 1 steps by 1) not removed.
void drawGeodata(Canvas& c, const Model& m, ViewState& v, const PlanFrame& frame) {
    const DisplayState& d = v.display;
    // The class limits are stored in v.picture so that other code can read the same classes. An
    // interval below 1 counts as 1.
    v.picture.GeodataClassLimit = geodataClassLimits(d.GeodataZMin, d.GeodataZMax);
    const auto& lim = v.picture.GeodataClassLimit;
    drawGeodataDiamonds(c, m, v.picture, frame, lim, std::max(1, d.GeodataInterval));
}

// Step 12: the surface points with their levels and the triangle strip over them.
void drawSurfacePoints(Canvas& c, const ViewState& v, const PlanFrame& frame) {
    const EditorState& e = v.editor;
    const int count = std::clamp(v.display.NoSurfacePoints, 0, kSurfacePointRoom);
    // At mode value 31, the number of marks equals the number of points; each mode value above 31
    // adds one. For 5 points and mode 32 there are 6 marks. The result never exceeds the room.
    const int marks = std::min(count + e.EditorMode - 31, kSurfacePointRoom);
    c.selectPen(solidPen(kGreen, 2));
    const auto at = [&](int k) {
        const SurfacePointRecord& s = e.SurfacePoint[static_cast<std::size_t>(k)];
        return worldToLogical(v.picture, frame, s.x, s.y);
    };
    for (int k = 1; k <= marks; ++k) {
        const Point p = at(k);
        drawSquare(c, p, 2);
        char t[400];
        std::snprintf(t, sizeof t, " %9.4lf m ", e.SurfacePoint[static_cast<std::size_t>(k)].level);
        c.textOut(p.x + 2, p.y - 2, cutText(t, 20));
    }
    // Each triangle joins points k, k + 1 and k + 2 and returns to k. For 5 points at mode 31
    // there are 3 of them: 1-2-3, 2-3-4 and 3-4-5. The loop stops before k + 2 passes the room.
    for (int k = 1; k <= count + e.EditorMode - 33 && k + 2 <= kSurfacePointRoom; ++k) {
        const std::array<Point, 4> tri{at(k), at(k + 1), at(k + 2), at(k)};
        c.polyline(tri);
    }
    c.setTextColor(kRed);
    char t[128];
    std::snprintf(t, sizeof t, "Surface points mode: %d points ", v.display.NoSurfacePoints);
    c.textOut(10, -70, cutText(t, kStatusRoom));
}

// Step 13: the corners of the geodata-removal triangle given so far.
void drawRemovalTriangle(Canvas& c, const ViewState& v, const PlanFrame& frame) {
    const EditorState& e = v.editor;
    c.selectPen(solidPen(kGreen, 2));
    const auto at = [&](std::size_t k) { return worldToLogical(v.picture, frame, e.TriangleX[k], e.TriangleY[k]); };
    // The first removal mode shows one corner and the second shows the first edge. Any other mode,
    // which the caller limits to the third, shows the closed triangle.
    if (e.EditorMode == kEditorTriangle0) {
        drawSquare(c, at(0), 2);
    } else if (e.EditorMode == kEditorTriangle1) {
        drawLine(c, at(0), at(1));
    } else {
        const std::array<Point, 4> tri{at(0), at(1), at(2), at(0)};
        c.polyline(tri);
    }
    c.setTextColor(kRed);
    char t[128];
    std::snprintf(t, sizeof t, "Delete geodata points mode: %d points ", e.EditorMode - 39);
    c.textOut(10, -70, cutText(t, kStatusRoom));
}

// Steps 14 to 16: the mode line, the connect-points line and the hit line.
void drawModeLines(Canvas& c, const Model& m, const ViewState& v) {
    const EditorState& e = v.editor;
    char t[400];
    // say prints whatever was last formatted into t, cut to the status room.
    const auto say = [&](Rgb colour, int y) {
        c.setTextColor(colour);
        c.textOut(10, y, cutText(t, kStatusRoom));
    };
    switch (e.EditorMode) {
    case kEditorNoMove:
        std::snprintf(t, sizeof t, "NoMovePoint Mode: %d", m.par.NoNoMovePoints);
        say(kRed, -50);
        break;
    case kEditorDeleteGeodata:
        std::snprintf(t, sizeof t, "Remove Geodata Points Mode %d", m.input.NoGeodataPoints);
        say(kRed, -50);
        break;
    case kEditorAddGeodata:
        std::snprintf(t, sizeof t, "Add Geodata Points Mode %d", m.input.NoGeodataPoints);
        say(kRed, -50);
        break;
    case kEditorInsertFirst:
        std::snprintf(t, sizeof t, "Select Geodata Point 1");
        say(kMagenta, -80);
        break;
    case kEditorInsertSecond:
        std::snprintf(t, sizeof t, "Select Geodata Point 2");
        say(kMagenta, -80);
        break;
    case kEditorGeodataInfo: {
        const int k = e.SelectedGeodataPoint;
        // The info line appears only for a selected index inside the geodata count.
        if (k >= 0 && k < geodataCount(m)) {
            std::snprintf(t, sizeof t, "Geodata point %d: level %lf m", k, m.input.GeodataZ[static_cast<std::size_t>(k)]);
            say(kMagenta, -80);
        }
        break;
    }
    default: break;
    }
    // The connect-points and hit lines do not depend on the editor mode and are drawn after the
    // mode line.
    if (e.ConnectPointsMode == 1) {
        std::snprintf(t, sizeof t, "Connect Points Mode: %d", m.grid.NoConnections);
        say(kYellow, -50);
    }
    if (e.PointHit == 1) {
        std::snprintf(t, sizeof t, "Hit %d %d ", e.SelectedI, e.SelectedJ);
        say(kMagenta, -80);
    }
}

}  // namespace

void DrawGridEditor(Canvas& c, Model& m, ViewState& v) {
    const PlanFrame frame = beginGridEditorDrawing(c, m, v);
    const Grid& g = m.grid;
    const PictureResult& p = v.picture;
    const EditorState& e = v.editor;
    const int n = gridEditorStride(g.NoCells, m.par.NoGridLinesK, frame.zoom);

    if (g.NoBlocks > 0) drawBlocks(c, m, v, frame, n);

    if (e.EditorMode >= 10) {
        c.selectPen(solidPen(kGreen, 2));
        // Corners 0 to k - 1 are joined. The first lineTo goes to corner 0 itself. For mode 13, k
        // = 3 and the path runs through corners 0, 1 and 2. It closes back to corner 0 only in the
        // done mode.
        const int k = std::min(e.EditorMode - 10, 4);
        const auto corner = [&](int i) {
            const auto& bc = e.BlockCorner[static_cast<std::size_t>(i)];
            return worldToLogical(p, frame, bc[0], bc[1]);
        };
        const Point start = corner(0);
        c.moveTo(start.x, start.y);
        for (int i = 0; i < k; ++i) {
            const Point q = corner(i);
            c.lineTo(q.x, q.y);
        }
        if (e.EditorMode == kEditorCornersDone) c.lineTo(start.x, start.y);
    }

    drawScale(c, p);
    drawPointMarks(c, m, p, frame);
    if (v.display.ShowGeodata == 1) drawGeodata(c, m, v, frame);

    // Both window corners, header entries (0, 1) and (2, 3), are marked with diamonds.
    if (m.input.GeodataWindowSet == 1) {
        c.selectPen(solidPen(kBlack, 1));
        const auto& h = m.input.GeodataHeader;
        drawDiamond(c, worldToLogical(p, frame, h[0], h[1]));
        drawDiamond(c, worldToLogical(p, frame, h[2], h[3]));
    }

    if (v.display.LegendMode == 1) {
        c.setTextColor(kGreen);
        const int s = m.par.NoGridLinesI > 100 ? 10 : 5;
        Point at;
        for (int i = 1; i <= m.par.NoGridLinesI; i += s)
            for (int j = 1; j <= m.par.NoGridLinesJ; j += s) {
                if (!gridPointAt(g, p, frame, i, j, at)) continue;
                char t[32];
                std::snprintf(t, sizeof t, "(%d,%d)", i, j);
                c.textOut(at.x, at.y, t);
            }
    }

    // In move mode the surface points are always drawn; in new mode only once some exist.
    if (e.EditorMode == kEditorSurfaceMove || (e.EditorMode == kEditorSurfaceNew && v.display.NoSurfacePoints > 0))
        drawSurfacePoints(c, v, frame);
    if (e.EditorMode >= kEditorTriangle0 && e.EditorMode <= kEditorTriangle2) drawRemovalTriangle(c, v, frame);
    drawModeLines(c, m, v);

    // The labels use block 1. Inflow goes on line BlockIFirst - 1 and Outflow on BlockILast, both
    // at the integer half of BlockJLast, so 41 gives 20.
    if (v.display.OldInflowDisplay == 1 && lastBlock(g) >= 1) {
        const BlockRecord& r = block(g, 1);
        const int mid = r.BlockJLast / 2;
        Point at;
        if (gridPointAt(g, p, frame, r.BlockIFirst - 1, mid, at)) {
            c.setTextColor(kRed);
            c.textOut(at.x, at.y, "Inflow");
        }
        if (gridPointAt(g, p, frame, r.BlockILast, mid, at)) {
            c.setTextColor(kGreen);
            c.textOut(at.x, at.y, "Outflow");
        }
    }
    // The default pen is selected again for whatever is drawn next.
    c.selectPen(Pen{});
}

}  // namespace vemto
