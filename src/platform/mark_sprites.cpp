/*
 * Draws small filled polygons by copying prepared images instead of painting them. draw rejects
 * polygons and painters that do not qualify, then find looks the shape up by its points relative
 * to the bounding box's top-left corner and by its pen; the sprite found last is tried first. On a
 * miss, while the cache has room, the polygon is rasterised once into a padded transparent image,
 * and the image is then copied at the corner minus the pad.
 */
#include "platform/mark_sprites.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>

namespace vemto {

namespace {

// True when the painter's transform moves by whole pixels only.
bool wholePixelShift(const QTransform& t) {
    // Only a pure translation by whole numbers qualifies; a fractional shift would move the copied
    // pixels off those the polygon would cover.
    return t.type() <= QTransform::TxTranslate && t.dx() == std::trunc(t.dx()) && t.dy() == std::trunc(t.dy());
}

}  // namespace

bool MarkSprites::matches(const Sprite& s, std::span<const Point> pts, Point corner, const Pen& pen) const {
    // Points are compared relative to the corner, so the same mark matches wherever it is drawn.
    if (s.n != static_cast<int>(pts.size()) || !(s.pen == pen)) return false;
    for (std::size_t k = 0; k < pts.size(); ++k)
        if (s.rel[k].x != pts[k].x - corner.x || s.rel[k].y != pts[k].y - corner.y) return false;
    return true;
}

const MarkSprites::Sprite* MarkSprites::find(std::span<const Point> pts, Point corner, const Pen& pen,
                                             const std::function<QPen()>& qpen) {
    if (last_ < sprites_.size() && matches(sprites_[last_], pts, corner, pen)) return &sprites_[last_];
    for (std::size_t k = 0; k < sprites_.size(); ++k)
        if (matches(sprites_[k], pts, corner, pen)) {
            last_ = k;
            return &sprites_[k];
        }
    // With a full cache, nullptr makes the caller paint the polygon itself.
    if (sprites_.size() >= kMaxSprites) return nullptr;
    const QPen q = qpen();
    Sprite s;
    s.n = static_cast<int>(pts.size());
    s.pen = pen;
    // The pad keeps the outline, which reaches past the points, inside the image: a pen of width 2
    // gives pad 4, and a 12 by 12 box gives a 21 by 21 image.
    s.pad = q.width() + 2;
    int w = 0, h = 0;
    QPoint local[kMaxPoints];
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const Point r{pts[k].x - corner.x, pts[k].y - corner.y};
        s.rel[k] = r;
        w = std::max(w, r.x);
        h = std::max(h, r.y);
        local[k] = QPoint(r.x + s.pad, r.y + s.pad);
    }
    s.image = QImage(w + 2 * s.pad + 1, h + 2 * s.pad + 1, QImage::Format_ARGB32_Premultiplied);
    s.image.fill(Qt::transparent);
    {
        QPainter sp(&s.image);
        sp.setRenderHint(QPainter::Antialiasing, false);
        sp.setPen(q);
        sp.setBrush(Qt::white);
        sp.drawPolygon(local, s.n);
    }
    sprites_.push_back(std::move(s));
    last_ = sprites_.size() - 1;
    return &sprites_.back();
}

bool MarkSprites::draw(QPainter& p, std::span<const Point> pts, const Pen& pen, const std::function<QPen()>& qpen) {
    // The point count must also fit the sprite's fixed array of relative points.
    if (pts.size() < 3 || pts.size() > static_cast<std::size_t>(kMaxPoints)) return false;
    Point lo = pts[0], hi = pts[0];
    for (const Point& q : pts) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    if (hi.x - lo.x > kMaxExtent || hi.y - lo.y > kMaxExtent) return false;
    const QPaintEngine* engine = p.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || p.device()->devicePixelRatio() != 1.0 ||
        p.hasClipping() || p.testRenderHint(QPainter::Antialiasing) ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || pen.style != PenStyle::Solid ||
        !wholePixelShift(p.transform()))
        return false;
    const Sprite* s = find(pts, lo, pen, qpen);
    if (s == nullptr) return false;
    p.drawImage(lo.x - s->pad, lo.y - s->pad, s->image);
    return true;
}

}  // namespace vemto
