#include "platform/qpainter_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "desktop/desktop_support.h"

namespace vemto {
namespace {

// Every kind of call with every pen, many of them crossing the rows where bands meet or running far
// outside the picture: short and long lines (the arrows of a map), dotted and wide pens, polylines,
// white polygons over earlier lines, Bezier chains, texts on band edges and moved window origins.
void drawCalls(Canvas& c, bool widePens) {
    std::mt19937 rnd(47);
    const auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    const int wide = widePens ? 2 : 1;
    const std::array<Pen, 6> pens = {Pen{PenStyle::Solid, 1, {0, 255, 0}},        Pen{PenStyle::Solid, 1, {0, 0, 0}},
                                     Pen{PenStyle::Solid, wide, {128, 128, 128}}, Pen{PenStyle::Dot, 1, {0, 0, 0}},
                                     Pen{PenStyle::Solid, 1, {0, 0, 128}},        Pen{PenStyle::Solid, 1, {255, 0, 0}}};
    c.setWindowOrg(0, -c.height());
    for (int n = 0; n < 6000; ++n) {
        c.selectPen(pens[static_cast<std::size_t>(n / 500 % 6)]);
        const int x = coord(-50, c.width() + 50), y = coord(-c.height() - 50, 50);
        const int len = n % 7 == 0 ? 4000 : 80;
        c.moveTo(x, y);
        c.lineTo(x + coord(-len, len), y + coord(-len, len));
        if (n % 50 == 0) {
            std::vector<Point> pts;
            for (int k = 0; k < 7; ++k) pts.push_back({coord(0, c.width()), coord(-c.height(), 0)});
            if (n % 150 == 0) {
                c.polygon(pts);
            } else if (n % 150 == 50) {
                c.polyBezier(pts);
            } else {
                c.polyline(pts);
            }
        }
        if (n % 400 == 0) {
            c.setTextColor({0, 0, 128});
            c.textOut(coord(0, c.width() - 100), coord(-c.height(), 0), "Level 5, min= 0.1234 m/s");
        }
        if (n == 3000) c.setWindowOrg(7, -c.height() + 3);
    }
}

QImage paintedInBands(QImage::Format format, int bands, bool widePens) {
    test::application();
    QImage image(301, 203, format);
    image.fill(Qt::white);
    QPainter p(&image);
    {
        QPainterCanvas c(p, image.width(), image.height(), DeviceKind::Screen, bands);
        drawCalls(c, widePens);
    }
    // The painter goes on after the canvas at the canvas's origin, without a brush as it was given.
    EXPECT_EQ(p.brush().style(), Qt::NoBrush);
    p.setPen(Qt::blue);
    p.drawLine(0, 0, 20, -20);
    return image;
}

// A picture with a wide pen is painted by one thread whatever the bands asked for.
TEST(QPainterCanvas, PaintingInBandsGivesThePixelsOfPaintingCallByCall) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const bool widePens : {false, true}) {
            const QImage once = paintedInBands(format, 1, widePens);
            for (const int bands : {2, 3, 4}) {
                SCOPED_TRACE(std::to_string(bands) + " bands, format " + std::to_string(format) +
                             (widePens ? ", wide pens" : ""));
                const QImage banded = paintedInBands(format, bands, widePens);
                int differ = 0;
                for (int y = 0; y < once.height(); ++y)
                    for (int x = 0; x < once.width(); ++x) differ += once.pixel(x, y) != banded.pixel(x, y);
                EXPECT_EQ(differ, 0);
            }
        }
}

}  // namespace
}  // namespace vemto
