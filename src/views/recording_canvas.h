// A canvas that records what is drawn, one line per drawing call, in logical coordinates: the
// tests read it and `vemto --render ... record FILE` writes it. Record lines:
//   origin X Y
//   line X1 Y1 X2 Y2 R G B W STYLE
//   polyline|polygon|bezier R G B W STYLE N X1 Y1 ... XN YN
//   text X Y R G B "TEXT"
// where R G B W STYLE is the pen (STYLE solid or dot) and a text has the text colour.
#pragma once

#include <string>
#include <vector>

#include "views/canvas.h"

namespace vemto {

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int width, int height, DeviceKind kind = DeviceKind::Screen) : Canvas(width, height, kind) {}

    const std::vector<std::string>& lines() const { return lines_; }
    // All lines, each ended by a line end.
    std::string text() const;

protected:
    void onWindowOrg(Point origin) override;
    void drawLine(Point a, Point b) override;
    void drawPolyline(std::span<const Point> pts) override;
    void drawPolygon(std::span<const Point> pts) override;
    void drawBezier(std::span<const Point> pts) override;
    void drawText(Point p, std::string_view text) override;

private:
    void points(const char* kind, std::span<const Point> pts);
    std::vector<std::string> lines_;
};

// The pen as written in a record line: "R G B W STYLE".
std::string penText(const Pen& pen);

}  // namespace vemto
