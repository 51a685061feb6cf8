/*
 * Reads a RecordingCanvas's text lines back into curves, then joins those curves into traced
 * lines.
 */
#include "support/recorded_curves.h"

#include <sstream>

namespace vemto::test {

std::vector<RecordedCurve> recordedCurves(const RecordingCanvas& c) {
    std::vector<RecordedCurve> out;
    for (const std::string& l : c.lines()) {
        std::istringstream in(l);
        RecordedCurve d;
        in >> d.kind;
        // Other records are skipped. The colour, width and style fields are all read so the point
        // count comes next, but only the colour is kept.
        if (d.kind != "bezier" && d.kind != "polyline") continue;
        std::string r, g, b, w, style;
        int n = 0;
        in >> r >> g >> b >> w >> style >> n;
        d.pen = r + " " + g + " " + b;
        for (int k = 0; k < n; ++k) {
            Point p;
            in >> p.x >> p.y;
            d.pts.push_back(p);
        }
        out.push_back(d);
    }
    return out;
}

std::vector<std::vector<Point>> recordedLines(const RecordingCanvas& c) {
    std::vector<std::vector<Point>> lines;
    bool open = false;
    for (const RecordedCurve& d : recordedCurves(c)) {
        // After a Bezier record, the next curve is appended to the last line without its first
        // point, which repeats the joint. After a polyline, the next curve starts a new line.
        if (open)
            lines.back().insert(lines.back().end(), d.pts.begin() + 1, d.pts.end());
        else
            lines.push_back(d.pts);
        open = d.kind == "bezier";
    }
    return lines;
}

}  // namespace vemto::test
