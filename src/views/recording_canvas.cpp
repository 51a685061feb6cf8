/*
 * Turns each drawing call into one line of text, kept in call order in lines_, so a picture can be
 * read back and compared as text. Lines, polylines, polygons and Béziers record the pen selected
 * at the time of the call; texts record the text colour instead; text() joins all lines, each
 * ended by a newline.
 */
#include "views/recording_canvas.h"

#include <cstdio>

namespace vemto {

// Red, green, blue, width, then "dot" for a dotted pen and "solid" for every other style.
std::string penText(const Pen& p) {
    char b[64];
    std::snprintf(b, sizeof b, "%d %d %d %d %s", p.colour.r, p.colour.g, p.colour.b, p.width,
                  p.style == PenStyle::Dot ? "dot" : "solid");
    return b;
}

std::string RecordingCanvas::text() const {
    std::string s;
    for (const auto& l : lines_) s += l + "\n";
    return s;
}

void RecordingCanvas::onWindowOrg(Point o) { lines_.push_back("origin " + std::to_string(o.x) + " " + std::to_string(o.y)); }

void RecordingCanvas::drawLine(Point a, Point b) {
    char t[96];
    std::snprintf(t, sizeof t, "line %d %d %d %d ", a.x, a.y, b.x, b.y);
    lines_.push_back(t + penText(pen()));
}

// One line per call: kind, pen, point count, then each point's x and y.
void RecordingCanvas::points(const char* kind, std::span<const Point> pts) {
    std::string s = std::string(kind) + " " + penText(pen()) + " " + std::to_string(pts.size());
    for (const Point& p : pts) s += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    lines_.push_back(std::move(s));
}

void RecordingCanvas::drawPolyline(std::span<const Point> pts) { points("polyline", pts); }
void RecordingCanvas::drawPolygon(std::span<const Point> pts) { points("polygon", pts); }
void RecordingCanvas::drawBezier(std::span<const Point> pts) { points("bezier", pts); }

// Position and text colour, then the text as given between double quotes.
void RecordingCanvas::drawText(Point p, std::string_view text) {
    char t[96];
    const Rgb c = textColor();
    std::snprintf(t, sizeof t, "text %d %d %d %d %d \"", p.x, p.y, c.r, c.g, c.b);
    lines_.push_back(t + std::string(text) + "\"");
}

}  // namespace vemto
