#include "platform/qpainter_canvas.h"

#include <QPainterPath>
#include <vector>

namespace vemto {

namespace {

QColor toColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, int width, int height, DeviceKind kind)
    : Canvas(width, height, kind), p_(painter), base_(painter.transform()) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    p_.setBrush(Qt::NoBrush);
}

QPainterCanvas::~QPainterCanvas() {
    if (whiteBrush_) p_.setBrush(Qt::NoBrush);
}

QPen QPainterCanvas::qpen() const {
    const Pen& pn = pen();
    QPen q(toColor(pn.colour));
    q.setWidth(pn.width);
    q.setCosmetic(pn.width <= 1);
    q.setStyle(pn.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
}

const QPoint* QPainterCanvas::toPoints(std::span<const Point> pts) {
    points_.resize(pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) points_[k] = QPoint(pts[k].x, pts[k].y);
    return points_.data();
}

void QPainterCanvas::usePen() {
    if (painterHasPen_ && painterPen_ == pen()) return;
    p_.setPen(qpen());
    painterPen_ = pen();
    painterHasPen_ = true;
}

void QPainterCanvas::onWindowOrg(Point o) { p_.setTransform(QTransform::fromTranslate(-o.x, -o.y) * base_); }

void QPainterCanvas::drawLine(Point a, Point b) {
    usePen();
    p_.drawLine(a.x, a.y, b.x, b.y);
}

void QPainterCanvas::drawPolyline(std::span<const Point> pts) {
    usePen();
    p_.drawPolyline(toPoints(pts), static_cast<int>(pts.size()));
}

void QPainterCanvas::drawPolygon(std::span<const Point> pts) {
    if (sprites_.draw(p_, pts, pen(), [this] { return qpen(); })) return;  // a small mark: copied from its image
    usePen();
    if (!whiteBrush_) {
        p_.setBrush(Qt::white);
        whiteBrush_ = true;
    }
    p_.drawPolygon(toPoints(pts), static_cast<int>(pts.size()));
}

void QPainterCanvas::drawBezier(std::span<const Point> pts) {
    QPainterPath path(QPointF(pts[0].x, pts[0].y));
    for (std::size_t k = 1; k + 2 < pts.size(); k += 3)
        path.cubicTo(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, pts[k + 2].x, pts[k + 2].y);
    p_.strokePath(path, qpen());
}

void QPainterCanvas::drawText(Point p, std::string_view text) {
    p_.setPen(toColor(textColor()));
    painterHasPen_ = false;
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    p_.drawText(QRect(p.x, p.y, 100000, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
}

}  // namespace vemto
