// The canvas on a QPainter: one aliased back end for the window, images, the printer and SVG. Pens
// of width 1 are cosmetic, polygons are filled white, texts are placed by their top-left corner.
//
// On an image (the window's picture, the rendered PNG files) the calls are kept and painted when
// the canvas ends, in horizontal bands of the image on several threads: each band paints every call
// that reaches it, in the order of the calls, clipped to its rows. The painter's line and fill
// rasterisers place the pixels of a shape by the whole image, not by the clip, so the picture is
// the same as painted call by call; a map of 100,000 arrows paints millions of pixels, which one
// thread alone paints too slowly. Lines of wide pens are filled outlines that the painter places by
// the clip, so a picture with any of them is painted by one thread, as are small pictures and those
// whose calls nearly all reach one band. Other devices are painted call by call.
#pragma once

#include <QPainter>
#include <QPen>
#include <QString>
#include <QTransform>
#include <vector>

#include "platform/mark_sprites.h"
#include "views/canvas.h"

namespace vemto {

class QPainterCanvas : public Canvas {
public:
    // Draws on the painter's device; width and height are the view's client size. `bands` is the
    // number of bands an image is painted in: 0 chooses by the processors, 1 paints call by call.
    QPainterCanvas(QPainter& painter, int width, int height, DeviceKind kind, int bands = 0);
    // Paints the kept calls and leaves the painter without a brush, as it found it.
    ~QPainterCanvas() override;

protected:
    void onWindowOrg(Point origin) override;
    void drawLine(Point a, Point b) override;
    void drawPolyline(std::span<const Point> pts) override;
    void drawPolygon(std::span<const Point> pts) override;
    void drawBezier(std::span<const Point> pts) override;
    void drawText(Point p, std::string_view text) override;

private:
    enum class Kind : unsigned char { Line, Polyline, Polygon, Bezier, Text };
    // A kept call: its points (or text) in the stores, its pen or text colour and transform, and
    // the device rows it can reach (all rows when unknown).
    struct Call {
        Kind kind;
        int pen;        // index into pens_ (text colour for texts)
        int transform;  // index into transforms_
        int first, count;
        int top, bottom;
    };

    const QPen& currentPen();
    // Keeps the canvas's pen for the next kept call unless the latest kept pen is that pen.
    void keepPen();
    // Gives the painter the canvas's pen unless it holds it already (texts take the text colour).
    void usePen();
    // The painter fills white from the first polygon on (only polygons fill: lines and texts do
    // not).
    void useWhiteBrush(QPainter& p, bool& white) const;
    // The points of the last polyline or polygon painted call by call (spares an allocation per
    // call).
    const QPoint* toPoints(std::span<const Point> pts);
    void keep(Kind kind, std::span<const Point> pts, int pen);
    void keepTransform(const QTransform& t);
    void paint(QPainter& p, int top, int bottom) const;

    QPainter& p_;
    QTransform base_;
    bool keeping_ = false;
    bool wide_ = false;  // a kept call has a pen wider than 1
    int bands_ = 1;
    // The pen of the latest call, rebuilt only when the canvas's pen changes.
    Pen lastPen_{};
    QPen qpen_;
    Pen painterPen_{};
    bool painterHasPen_ = false;
    bool whiteBrush_ = false;
    std::vector<QPoint> scratch_;
    std::vector<Call> calls_;
    std::vector<QPoint> points_;
    std::vector<QString> texts_;
    std::vector<QPen> pens_;
    std::vector<Pen> canvasPens_;  // the canvas pen of each kept pen (a placeholder for texts)
    mutable MarkSprites sprites_;  // used only by the painting thread of the canvas's own painter
    std::vector<QTransform> transforms_;
    bool rowsKnown_ = false;  // the latest transform only shifts: a call's rows follow from its points
    double rowShift_ = 0.0;
};

}  // namespace vemto
