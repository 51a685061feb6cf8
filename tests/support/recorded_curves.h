// The curves of a recorded drawing for the contour tests: the Bezier and polyline records with
// their pen colour and points, and the traced lines they make up.
#pragma once

#include <string>
#include <vector>

#include "views/recording_canvas.h"

namespace vemto::test {

struct RecordedCurve {
    std::string kind;  // "bezier" or "polyline"
    std::string pen;   // "R G B"
    std::vector<Point> pts;
};

// The Bezier and polyline records of a drawing, in order.
std::vector<RecordedCurve> recordedCurves(const RecordingCanvas& c);

// The traced lines of a drawing: each Bezier part joined with the polyline that follows it.
std::vector<std::vector<Point>> recordedLines(const RecordingCanvas& c);

}  // namespace vemto::test
