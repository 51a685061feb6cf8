// The contour profile (display mode 7): the columns of cells along a grid line laid side by side
// with their bed, surface and wall edges, the cell values averaged to the nodes of the section, the
// contour lines traced through the section's triangles, the title and the legend.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "views/canvas.h"

namespace vemto {

struct Model;
struct ViewState;

// The section of a contour profile: columns k = 2..N side by side between boundaries k - 1 and
// k at the integer positions X[k]; levels counted down from the surface NK; column k has mk[k]
// cells, its quads (k, L) for L = NK - mk[k] + 1 .. NK span levels L - 1 .. L. Node values and the
// quads' corner heights (lower left, lower right, upper right, upper left) are kept per (k, L)
// for k = 0..N + 1 and L = 0..NK + 1; the rows just above the surface and just below each
// column's lowest quad carry the corner heights of the edge they share with the section.
struct ContourSection {
    int N = 1, NK = 0;
    long maxTraces = 0;  // lines per level at most; 0: N x NK
    std::vector<int> mk, X;
    std::vector<double> nodes;
    std::vector<std::array<double, 4>> quadY;

    void resize(int n, int nk);
    std::size_t at(int k, int L) const { return static_cast<std::size_t>(k) * static_cast<std::size_t>(NK + 2) + static_cast<std::size_t>(L); }
    double node(int k, int L) const;
    int lowest(int k) const { return NK - mk[static_cast<std::size_t>(k)] + 1; }
};

// The work space of the section tracer, sized once per picture.
struct SectionScratch {
    std::vector<std::uint8_t> marks;  // two per quad position (k, L)
    std::vector<Point> points;        // room for 1000 points
};

// Traces and draws the lines of one level through the section with the pen in use: starts on the
// bed, the right boundary, the surface, the left boundary, then inside; a line ends where it
// leaves the section, closes, meets a drawn part, after 999 points (and one last boundary point)
// or 1000 steps; at most N x NK lines.
void traceSectionLevel(Canvas& c, const ContourSection& s, double level, bool straight, SectionScratch& w);

// The picture. A letter without a contour field (a b f m r s t v y z F U V g j n) draws nothing;
// a letter whose optional arrays are absent draws the outline alone.
void DrawContourProfile(Canvas& c, Model& m, ViewState& v);

}  // namespace vemto
