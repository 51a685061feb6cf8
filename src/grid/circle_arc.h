// The circle arc by radius: the grid points between the last two NoMove points on their common
// grid line are placed on the shorter circular arc of a given radius through those two points,
// equally spaced in angle, and optionally become NoMove points themselves.
#pragma once

namespace vemto {

struct Model;

struct CircleArc {
    enum Result {
        Bent,          // the points are on the arc
        TooFewPoints,  // fewer than two NoMove points: nothing moved
        NotOnOneLine,  // the last two NoMove points are not on one grid line: nothing moved
        OutsideGrid,   // an end lies outside the grid arrays: nothing moved
    } result = Bent;
    double radius = 0.0;    // the radius used (Bent): at least half the chord
    bool listFull = false;  // the NoMove list could not take every placed point
};

// Bends the grid line between the last two NoMove points: a radius of 0 or more puts the arc's
// centre left of the direction from the start (the smaller index) to the end, a negative radius
// right of it; a radius below half the chord gives the half circle. With fixedPoints the placed
// points are appended to the NoMove list (until it is full).
CircleArc bendGridLineOnArc(Model& m, double radius, bool fixedPoints);

}  // namespace vemto
