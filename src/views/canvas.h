// The drawing surface of every picture: a device context with a current pen, a text colour, a
// current position and a window origin, drawn on by the views and implemented by a recorder (tests,
// `vemto --render ... record`) and by a QPainter back end (window, image, printer, SVG).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemto {

// A colour as (red, green, blue).
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class PenStyle { Solid, Dot };

// A pen: style, width in device units and colour. The default is the device's black pen of width 1.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Rgb colour{};
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A point in logical coordinates (device coordinates shifted by the window origin).
struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// What a picture is drawn on: the views draw some things differently on a printer or for the
// clipboard.
enum class DeviceKind { Screen, Printer, Clipboard };

// A device context. The drawing calls take logical coordinates; a logical point (x, y) is drawn at
// device point (x - originX, y - originY). Polygons are filled white (the default brush) and outlined
// with the current pen; texts are placed by their top-left corner in the text colour, which is
// independent of the pen. The state (pen, text colour, position, origin) starts as a new device
// context's: black pen of width 1, black text, position and origin (0, 0).
class Canvas {
public:
    Canvas(int width, int height, DeviceKind kind) : width_(width), height_(height), kind_(kind) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The drawing area (the view's client rectangle) in device units.
    int width() const { return width_; }
    int height() const { return height_; }
    DeviceKind kind() const { return kind_; }

    void setWindowOrg(int x, int y);
    Point windowOrg() const { return origin_; }
    // Selects a pen; it stays selected until the next selectPen.
    void selectPen(const Pen& pen) { pen_ = pen; }
    const Pen& pen() const { return pen_; }
    void setTextColor(Rgb c) { text_ = c; }
    Rgb textColor() const { return text_; }

    void moveTo(int x, int y) { pos_ = {x, y}; }
    Point position() const { return pos_; }
    // A line from the current position to (x, y), which becomes the current position.
    void lineTo(int x, int y);
    void polyline(std::span<const Point> pts);
    void polygon(std::span<const Point> pts);
    // A chain of cubic Bezier parts: the first point, then three points per part (3n + 1 points);
    // points beyond the last whole part are ignored.
    void polyBezier(std::span<const Point> pts);
    void textOut(int x, int y, std::string_view text);

protected:
    virtual void onWindowOrg(Point origin) = 0;
    virtual void drawLine(Point a, Point b) = 0;
    virtual void drawPolyline(std::span<const Point> pts) = 0;
    virtual void drawPolygon(std::span<const Point> pts) = 0;
    virtual void drawBezier(std::span<const Point> pts) = 0;
    virtual void drawText(Point p, std::string_view text) = 0;

private:
    int width_, height_;
    DeviceKind kind_;
    Pen pen_{};
    Rgb text_{};
    Point pos_{};
    Point origin_{};
};

// Draws a line of n points as smooth as the device allows: the first nb points (nb the largest
// 3k + 1 not above n) as a Bezier chain and the rest as a polyline from point nb - 1; all as a
// polyline when straightLines is set (the clipboard copy draws no curves).
void drawBezierChain(Canvas& c, std::span<const Point> pts, bool straightLines);

}  // namespace vemto
