/*
 * Draws the run monitor page at fixed device positions and builds the range line that page shows.
 * DrawTextPage writes, from top to bottom, the case title, the six residuals, the routine and
 * status texts, a caption or range line for the map's variable, the seven-colour key and, for
 * velocity plots, an arrow with its speed. rangeLine reads the contour levels held in ViewState,
 * so the page shows the range that the last map used. Formatted texts pass through buffers of 200
 * or 120 characters, so longer texts are cut.
 */
#include "views/text_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "views/canvas.h"
#include "views/palette.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// A fixed-size character array as a string, up to its first terminator.
template <std::size_t N>
std::string fixedText(const std::array<char, N>& a, std::size_t from = 0) {
    // A start at or past the array's end gives an empty string, so nothing outside the array is
    // read.
    if (from >= N) return {};
    const char* s = a.data() + from;
    // strnlen stops after N - from characters, so an array with no terminator still gives only its
    // remaining characters.
    return std::string(s, strnlen(s, N - from));
}

// printf into a buffer of 200 characters (the page's text buffer); longer texts are cut.
template <typename... A>
std::string format200(const char* fmt, A... args) {
    char b[200];
    // snprintf always ends the text inside b, so at most 199 characters come back; a 250-character
    // text keeps its first 199.
    std::snprintf(b, sizeof b, fmt, args...);
    return b;
}

}  // namespace

std::string rangeLine(const Model& m, const ViewState& v) {
    // A model without cells has no values to give a range of.
    if (m.grid.NoCells < 1) return {};
    const ContourSettings& cs = v.contour;
    // top is the index of the highest level in use. NoContourLevels 6 gives index 5; a count below
    // 1 clamps to 0 and one above 20 clamps to 19, so the index stays inside ContourValues.
    const int top = std::clamp(cs.NoContourLevels - 1, 0, static_cast<int>(cs.ContourValues.size()) - 1);
    // mn and mx are the lowest and highest contour levels, not the field's own extremes.
    const double mn = cs.ContourValues[0], mx = cs.ContourValues[top];
    const int level = v.display.PlotLevel;
    switch (v.display.PlotVariable) {
    case 'A': return format200("Reynolds number, min=%12e, max=%12e         ", mn, mx);
    case 'B': return format200("Bed slope, min=%6.2lf deg., max=%7.2lf deg.        ", mn, mx);
    case 'D': return format200("Depth-averaged velocity, min=%12e m/s, max=%12e m/s ", mn, mx);
    case 'F': return format200("Froude number, min=%12e, max=%12e         ", mn, mx);
    case 'G': return format200("Groundwater level, min=%8.5lf m, max=%8.5lf m", mn, mx);
    case 'I': return format200("Vertical diffusivity, level %d, min=%10.3e, max=%10.3e ", level, mn, mx);
    case 'M': return format200("Slide movement, min=%12e meters, max=%12e meters", mn, mx);
    case 'P': return format200("Vegetation, min=%12e, max=%12e          ", mn, mx);
    case 'a':
        // The percentile appears as a whole number after D, so 0.5 gives D50; the sizes are turned
        // from metres into millimetres.
        return format200("Bed grain size distribution, D%2d, min=%8.2lf mm, max=%8.2lf mm",
                         static_cast<int>(100.0 * m.par.GrainSizePercentile), 1000.0 * mn, 1000.0 * mx);
    case 'b': return format200("Bed form height, min=%8.2lf mm, max=%8.2lf mm", 1000.0 * mn, 1000.0 * mx);
    case 'c':
        return format200("Concentration, level %d, size %d, min=%10.3e, max=%10.3e", level, v.display.PlotSize, mn, mx);
    case 'd': return format200("Horizontal diffusivity, level %d, min=%10.3e, max=%10.3e ", level, mn, mx);
    case 'e':
        // Turbulence models 15 and 16 label this variable Omega; all others label it Epsilon.
        if (m.par.TurbulenceModel == 15 || m.par.TurbulenceModel == 16)
            return format200("Omega, level %d, min=%10.3e, max=%10.3e", level, mn, mx);
        return format200("Epsilon, level %d, min=%10.3e, max=%10.3e", level, mn, mx);
    case 'h': return format200("Roughness/Dept, min=%7.3lf, max=%7.3lf ", mn, mx);
    case 'i': return format200("Vertical number of cells, min=%7.3lf, max=%7.3lf ", mn, mx);
    case 'k': return format200("Turb. kin. en., level %d, min=%10.3e, max=%10.3e ", level, mn, mx);
    case 'm': return format200("Bed shear stress, min=%12e, max=%12e", mn, mx);
    case 'p': return format200("Pressure, level %d, min=%10.3e, max=%10.3e", level, mn, mx);
    case 'q': {
        // The component index is clamped into the name table, so an out-of-range PlotWQComponent
        // shows the first or the last name.
        const int k = std::clamp(v.display.PlotWQComponent, 0, static_cast<int>(m.par.WQComponentName.size()) - 1);
        // %30s right-aligns any name shorter than 30 characters.
        return format200("%30s, min=%12e, max=%12e", fixedText(m.par.WQComponentName[k]).c_str(), mn, mx);
    }
    case 'r': return format200("Roughness, min=%8.5lf m, max=%8.5lf m", mn, mx);
    case 's': return format200("Bed level changes, min=%7.4lf m, max=%7.4lf m ", mn, mx);
    case 't': return format200("Bed sediment thickness, min=%8.3lf m, max=%8.3lf m", mn, mx);
    case 'u': return format200("Horiz. velocity, level %d, min=%7.4lf m/s, max=%7.4lf m/s ", level, mn, mx);
    case 'v': return format200("Water levels, min=%7.2lf m, max=%7.2lf m", mn, mx);
    case 'w': return format200("Vert. velocity, level %d, min=%7.4lf m/s, max=%7.4lf m/s", level, mn, mx);
    case 'y': return format200("Depth, min=%7.2lf m, max=%7.2lf m", mn, mx);
    case 'z': return format200("Bed levels, min=%7.2lf m, max=%7.2lf m", mn, mx);
    // Letters without a case here, such as U, V and g, give an empty line, which the page does not
    // draw.
    default: return {};
    }
}

void DrawTextPage(Canvas& c, const Model& m, const ViewState& v) {
    c.setTextColor(kBlack);
    // The title is read from its second character on; the first one is never shown.
    c.textOut(10, 15, fixedText(m.par.Title, 1));

    static constexpr const char* kResiduals[6] = {
        "Residual x-velocity: %le", "Residual y-velocity: %le", "Residual z-velocity: %le",
        "Residual continuity: %le", "Residual turb. k: %le",    "Residual epsilon: %le"};
    c.setTextColor(kBlue);
    for (int k = 0; k < 6; ++k) {
        char b[120];
        // MaxResidual is read at indices 1 to 6, in the order of the labels above.
        std::snprintf(b, sizeof b, kResiduals[k], m.eq.MaxResidual[k + 1]);
        c.textOut(10, 50 + 20 * k, b);
    }

    c.setTextColor(kGreen);
    c.textOut(10, 180, m.run.RoutineText.get());
    c.textOut(10, 200, m.run.StatusText.get());

    const char var = v.display.PlotVariable;
    c.setTextColor(kCyan);
    // rangeLine gives nothing for U, V and g, so at most one text is written on row 230.
    if (var == 'U' || var == 'V') c.textOut(10, 230, "Velocity vector plot");
    else if (var == 'g') c.textOut(10, 230, "Plotting grid");
    if (const std::string range = rangeLine(m, v); !range.empty()) c.textOut(10, 230, range);

    // The key of the seven level colours, highest first.
    for (int k = 0; k < 7; ++k) {
        // k = 0 draws kLevelColours[6] at y 300, beside "Max.". k = 6 draws kLevelColours[0] at y
        // 360, below "Min.".
        c.selectPen({PenStyle::Solid, 1, kLevelColours[6 - k]});
        c.moveTo(10, 300 + 10 * k);
        c.lineTo(50, 300 + 10 * k);
    }
    c.setTextColor(kMaroon);
    c.textOut(55, 290, "Max.");
    c.setTextColor(kNavy);
    c.textOut(55, 350, "Min.");

    // The key appears only after a map has set a positive arrow scale.
    if ((var == 'U' || var == 'V') && v.picture.MapVelocityScale > 1e-10) {
        c.selectPen({PenStyle::Solid, 1, kBlack});
        c.moveTo(210, 300);
        c.lineTo(270, 300);
        c.lineTo(250, 290);
        c.moveTo(250, 310);
        c.lineTo(270, 300);
        char b[120];
        // The arrow is 60 device units long, so the speed is 60 divided by the device units per
        // m/s. For example, VectorScale 1 and MapVelocityScale 120 give 0.5000 m/s. The 1e-15
        // keeps a zero product from dividing by zero.
        std::snprintf(b, sizeof b, "%7.4lf m/s", 60.0 / (v.frames.VectorScale * v.picture.MapVelocityScale + 1e-15));
        c.setTextColor(kBlack);
        c.textOut(210, 320, b);
    }
}

}  // namespace vemto
