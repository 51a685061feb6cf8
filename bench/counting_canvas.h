// A canvas that draws nothing and counts what a picture asks for: the drawing calls and the points
// they carry. The benches time a picture's own work with it, apart from any painting.
#pragma once

#include <span>
#include <string_view>

#include "views/canvas.h"

namespace vemto {

class CountingCanvas : public Canvas {
public:
    CountingCanvas(int w = 1200, int h = 800) : Canvas(w, h, DeviceKind::Screen) {}
    long calls = 0;   // lines, polylines, polygons, Bezier curves and texts
    long points = 0;  // the points of the lines, polylines, polygons and curves
    long count() const { return calls; }

protected:
    void onWindowOrg(Point) override {}
    void drawLine(Point, Point) override { ++calls, points += 2; }
    void drawPolyline(std::span<const Point> p) override { ++calls, points += static_cast<long>(p.size()); }
    void drawPolygon(std::span<const Point> p) override { ++calls, points += static_cast<long>(p.size()); }
    void drawBezier(std::span<const Point> p) override { ++calls, points += static_cast<long>(p.size()); }
    void drawText(Point, std::string_view) override { ++calls; }
};

}  // namespace vemto
