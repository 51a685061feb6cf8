// The canvas on a QPainter: one aliased back end for the window, images, the printer and SVG. Pens
// of width 1 are cosmetic, polygons are filled white, texts are placed by their top-left corner.
#pragma once

#include <QPainter>
#include <vector>

#include "platform/mark_sprites.h"
#include "views/canvas.h"

namespace vemto {

class QPainterCanvas : public Canvas {
public:
    // Draws on the painter's device; width and height are the view's client size.
    QPainterCanvas(QPainter& painter, int width, int height, DeviceKind kind);
    // Leaves the painter without a brush, as it found it.
    ~QPainterCanvas() override;

protected:
    void onWindowOrg(Point origin) override;
    void drawLine(Point a, Point b) override;
    void drawPolyline(std::span<const Point> pts) override;
    void drawPolygon(std::span<const Point> pts) override;
    void drawBezier(std::span<const Point> pts) override;
    void drawText(Point p, std::string_view text) override;

private:
    QPen qpen() const;
    // Gives the painter the canvas's pen unless it holds it already (texts take the text colour).
    void usePen();
    QPainter& p_;
    // The points of the last polyline or polygon (kept to spare an allocation per call).
    const QPoint* toPoints(std::span<const Point> pts);
    std::vector<QPoint> points_;
    Pen painterPen_{};
    bool painterHasPen_ = false;
    bool whiteBrush_ = false;  // the painter fills white (only polygons fill: lines and texts do not)
    QTransform base_;
    MarkSprites sprites_;
};

}  // namespace vemto
