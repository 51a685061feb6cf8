// The canvas copies small filled polygons from prepared images: the pixels must be those QPainter
// paints for the same polygon, at any place (the image edges and a shifted window origin
// included), for every pen the editors use; larger polygons and dotted pens are painted as before.
#include "platform/mark_sprites.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <memory>
#include <vector>

#include "platform/qpainter_canvas.h"

namespace vemto {
namespace {

// The polygon painted the way the canvas paints it without images.
void paintDirect(QImage& img, Point origin, const std::vector<Point>& pts, const Pen& pen) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-origin.x, -origin.y);
    QPen q(QColor(pen.colour.r, pen.colour.g, pen.colour.b));
    q.setWidth(pen.width);
    q.setCosmetic(pen.width <= 1);
    q.setStyle(pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    p.setPen(q);
    p.setBrush(Qt::white);
    QPolygon poly;
    for (const Point& pt : pts) poly << QPoint(pt.x, pt.y);
    p.drawPolygon(poly);
}

TEST(MarkSprites, CopiedMarksHaveThePaintedPixels) {
    const auto diamond = [](int x, int y) { return std::vector<Point>{{x, y - 2}, {x + 2, y}, {x, y + 2}, {x - 2, y}}; };
    const auto square = [](int x, int y, int s) {
        return std::vector<Point>{{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}};
    };
    const Pen red2{PenStyle::Solid, 2, {255, 0, 0}}, blue1{PenStyle::Solid, 1, {0, 0, 255}};
    const Pen black1{PenStyle::Solid, 1, {0, 0, 0}}, dotted{PenStyle::Dot, 1, {0, 128, 0}};
    struct Case {
        std::vector<Point> pts;
        Pen pen;
        Point origin;
    };
    const std::vector<Case> cases = {
        {diamond(20, 15), red2, {0, 0}},
        {diamond(0, 0), red2, {0, 0}},           // cut by the top-left edges
        {diamond(63, 39), blue1, {0, 0}},        // cut by the bottom-right edges
        {square(30, -10, 2), blue1, {0, -40}},   // a plan picture's origin (0, -height)
        {square(30, -10, 3), red2, {0, -40}},
        {{{5, 5}, {17, 5}, {17, 17}, {5, 17}}, black1, {0, 0}},       // the largest copied extent
        {{{5, 5}, {40, 8}, {38, 30}, {6, 28}}, black1, {0, 0}},       // a cell: painted
        {{{10, 10}, {14, 11}, {13, 16}}, dotted, {0, 0}},              // a dotted pen: painted
        {{{2, 3}, {9, 1}, {11, 8}, {6, 12}, {1, 9}}, red2, {-3, 2}},  // five corners, shifted origin
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        QImage want(64, 40, QImage::Format_RGB32), got(64, 40, QImage::Format_RGB32);
        want.fill(QColor(200, 200, 200));
        got.fill(QColor(200, 200, 200));
        paintDirect(want, c.origin, c.pts, c.pen);
        {
            QPainter p(&got);
            QPainterCanvas canvas(p, 64, 40, DeviceKind::Screen);
            canvas.setWindowOrg(c.origin.x, c.origin.y);
            canvas.selectPen(c.pen);
            for (int twice = 0; twice < 2; ++twice) canvas.polygon(c.pts);  // the second from the image
        }
        EXPECT_EQ(got, want) << "case " << k;
    }
}

// Many small polygons of varied shapes (quadrilaterals like the cells of a zoomed-out map, more
// of them than the cache holds), pens of width 1 and 2, across the whole image and its edges, over
// each other: the same image as painting each polygon.
TEST(MarkSprites, ManyShapesGiveThePaintedImage) {
    QImage want(120, 80, QImage::Format_RGB32), got(120, 80, QImage::Format_RGB32);
    want.fill(QColor(200, 200, 200));
    got.fill(QColor(200, 200, 200));
    QPainter p(&got);
    // The canvas paints what it kept when it ends, so it ends before the painter.
    auto canvas = std::make_unique<QPainterCanvas>(p, 120, 80, DeviceKind::Screen);
    canvas->setWindowOrg(0, -80);
    unsigned seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int k = 0; k < 400; ++k) {
        // 128 shapes and pens, so that the images are both reused and refused when the cache is full.
        const int x = next(130) - 5, y = -next(90) + 5, w = next(2) != 0 ? 12 : 4, h = next(2) != 0 ? 12 : 4;
        const std::vector<Point> quad{{x, y}, {x + next(2), y - h}, {x + w, y - h + next(2)}, {x + w - next(2), y}};
        const Pen pen{PenStyle::Solid, 1 + next(2), next(2) != 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}};
        paintDirect(want, {0, -80}, quad, pen);
        canvas->selectPen(pen);
        canvas->polygon(quad);
    }
    canvas.reset();
    p.end();
    EXPECT_EQ(got, want);
}

// The images are used only where they give the painted pixels: not with clipping, antialiasing, a
// scaling transform (the printer's) or a device of two pixels per unit, and not once the cache is
// full.
TEST(MarkSprites, RefusesPaintersItCannotMatch) {
    const std::array<Point, 4> d{Point{10, 8}, Point{12, 10}, Point{10, 12}, Point{8, 10}};
    const Pen pen{PenStyle::Solid, 2, {0, 255, 0}};
    const auto qpen = [] { return QPen(Qt::green, 2); };
    QImage img(32, 32, QImage::Format_RGB32);
    QPainter p(&img);
    MarkSprites sprites;
    EXPECT_TRUE(sprites.draw(p, d, pen, qpen));
    p.scale(2, 2);
    EXPECT_FALSE(sprites.draw(p, d, pen, qpen));
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, true);
    EXPECT_FALSE(sprites.draw(p, d, pen, qpen));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(0, 0, 16, 16);
    EXPECT_FALSE(sprites.draw(p, d, pen, qpen));
    p.setClipping(false);
    {
        QImage sharp(32, 32, QImage::Format_RGB32);
        sharp.setDevicePixelRatio(2);
        QPainter ps(&sharp);
        EXPECT_FALSE(sprites.draw(ps, d, pen, qpen));
    }
    int taken = 0;
    for (int k = 0; k < 100; ++k) {
        const std::array<Point, 3> t{Point{0, 0}, Point{k % 10, 3}, Point{2, k / 10}};
        taken += sprites.draw(p, t, pen, qpen);
    }
    EXPECT_EQ(taken, 63);  // 64 images, one of them the diamond
}

}  // namespace
}  // namespace vemto
