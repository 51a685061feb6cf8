// Small filled polygons (the geodata diamonds, the squares of NoMove and connection points) drawn
// as prepared images: painting such a mark with a pen of width 2 costs QPainter's stroker about
// 4.5 us, copying the same pixels from an image about 0.1 us. A mark is rasterised once per shape
// and pen into an image with a transparent border and then copied to every place it is drawn;
// on an aliased raster device whose transform is a whole-pixel shift the copy gives the same
// pixels as painting the polygon there.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "views/canvas.h"

namespace vemto {

class MarkSprites {
public:
    MarkSprites() { sprites_.reserve(kMaxSprites); }
    // Draws the polygon (filled white, outlined with the canvas pen `pen`, which qpen turns into
    // the painter's pen) from its image and returns true, or returns false without drawing when the
    // polygon or the painter does not qualify (larger than a mark, a device other than a raster
    // image of one pixel per unit, a transform other than a whole-pixel shift, clipping,
    // antialiasing, a pen other than solid, or a full cache).
    bool draw(QPainter& p, std::span<const Point> pts, const Pen& pen, const std::function<QPen()>& qpen);

private:
    static constexpr int kMaxPoints = 8;
    static constexpr int kMaxExtent = 12;  // device units, the polygon's bounding box
    static constexpr std::size_t kMaxSprites = 64;
    struct Sprite {
        int n = 0;
        std::array<Point, kMaxPoints> rel{};  // points relative to the bounding box's corner
        Pen pen;
        int pad = 0;
        QImage image;
    };
    bool matches(const Sprite& s, std::span<const Point> pts, Point corner, const Pen& pen) const;
    const Sprite* find(std::span<const Point> pts, Point corner, const Pen& pen, const std::function<QPen()>& qpen);
    std::vector<Sprite> sprites_;
    std::size_t last_ = 0;  // the sprite found last, tried first
};

}  // namespace vemto
