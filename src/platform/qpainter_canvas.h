// The canvas on a QPainter: one aliased back end for the window, images, the printer and SVG. Pens
// of width 1 are cosmetic, polygons are filled white, texts are placed by their top-left corner.
#pragma once

#include <QPainter>

#include "platform/mark_sprites.h"
#include "views/canvas.h"

namespace vemto {

class QPainterCanvas : public Canvas {
public:
    // Draws on the painter's device; width and height are the view's client size.
    QPainterCanvas(QPainter& painter, int width, int height, DeviceKind kind);

protected:
    void onWindowOrg(Point origin) override;
    void drawLine(Point a, Point b) override;
    void drawPolyline(std::span<const Point> pts) override;
    void drawPolygon(std::span<const Point> pts) override;
    void drawBezier(std::span<const Point> pts) override;
    void drawText(Point p, std::string_view text) override;

private:
    QPen qpen() const;
    QPainter& p_;
    QTransform base_;
    MarkSprites sprites_;
};

}  // namespace vemto
