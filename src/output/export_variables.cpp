/*
 * Turns a letter of the export list into a number at a cell, a bed cell or a structured grid
 * point, and into the column name each of the four writers prints for it. ExportCellValue handles
 * the letters that read a cell or its water column and hands every other letter to ExportBedValue
 * at the cell's bed cell; ExportGridPointValue reads the grid-point letters. Every array read goes
 * through the bounded readers, so an absent array or an index outside it gives 0 instead of
 * failing. Names come from the single table kNames, indexed by letter and writer, and are filled
 * in by one formatter for each writer family.
 */
#include "output/export_variables.h"

#include <algorithm>
#include <cmath>

#include "grid/cell_index.h"
#include "model/model.h"

namespace vemto {

namespace {

// Reads that give 0 where an array does not exist in this run or the index lies outside it: the
// export list may name quantities of options the run does not use.
template <class T>
double at(const Array1<T>& a, long i) {
    // The value is converted to double so that integer arrays can be read through the same helper.
    return a.contains(i) ? static_cast<double>(a[i]) : 0.0;
}
double at(const Array2<double>& a, long i, long j) { return a.contains(i, j) ? a(i, j) : 0.0; }
double at(const Array3<double>& a, long i, long j, long k) { return a.contains(i, j, k) ? a(i, j, k) : 0.0; }

// A map that does not exist, or an index outside it, gives 0, the same result as a missing link.
int link(const Array1<int>& map, int c) { return map.contains(c) ? map[c] : 0; }

// The lowest and the highest cell of c's column. A walk never takes more steps than there are
// cells, so a broken link cannot trap it.
int bottomOf(const Grid& g, int c) {
    for (int n = 0; n < g.NoCells && isCell(g, link(g.Ccellb, c)); ++n) c = g.Ccellb[c];
    return c;
}
int topOf(const Grid& g, int c) {
    for (int n = 0; n < g.NoCells && isCell(g, link(g.Ccellt, c)); ++n) c = g.Ccellt[c];
    return c;
}

// Calls f(cell) for c and every cell above it.
template <class F>
void forUp(const Grid& g, int c, F&& f) {
    // The limit allows NoCells + 1 calls because c itself is visited before any step is taken.
    for (int n = 0; n <= g.NoCells && isCell(g, c); ++n) {
        f(c);
        c = link(g.Ccellt, c);
    }
}

// Horizontal speed only: Cw is not part of it.
double speed(const Model& m, int c) {
    const double u = at(m.flow.Cu, c), v = at(m.flow.Cv, c);
    return std::sqrt(u * u + v * v);
}

// Layer 0 up to NoBedLayers inclusive counts as existing.
bool layerExists(const Model& m, int layer) { return layer >= 0 && layer <= m.par.NoBedLayers; }

// Grain size at which the fractions of the layer, accumulated from the coarsest size down, pass
// the percentile of F 265.
double percentile(const Model& m, int layer, int b) {
    // With no size classes or no such layer there is nothing to accumulate.
    const int n = m.par.NoSizes;
    if (n <= 0 || !layerExists(m, layer)) return 0.0;
    const double P = m.par.GrainSizePercentile;
    const auto& d = m.par.SedDiameter;
    const auto f = [&](int k) { return at(m.bed.BSedDistrib, layer, k, b); };
    const auto diameter = [&](int k) { return k >= 0 && k < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(k)] : 0.0; };
    double F = 0.0;
    int k = n;
    // At the break, F is the sum of the sizes above k plus half of f(k). For example, with n = 3,
    // f = (0.3, 0.5, 0.2) for sizes 1..3 and P = 0.5, the walk gives F = 0.1, 0.2, 0.45, 0.7 and
    // then 0.85 at k = 1, where it stops.
    for (;;) {
        F += f(k) / 2.0;
        if (F > P || k == 1) break;
        F += f(k) / 2.0;
        --k;
    }
    // A single size, or a half of the coarsest fraction that already passes P, gives the coarsest
    // diameter.
    if (n == 1 || k == n) return diameter(n);
    // The walk can stop at size 1 without passing P; then F <= P and the finest diameter is
    // returned.
    if (P > F) return diameter(1);
    // The value interpolates between the midpoints of sizes k + 1 and k. In the example, w = 2 ×
    // 0.35 / 0.8 = 0.875, so the result is 0.875·d2 + 0.125·d1. The clamp keeps the result between
    // the two diameters, and 1e-20 keeps two zero fractions from dividing by zero.
    const double w = std::clamp(2.0 * (F - P) / (f(k) + f(k + 1) + 1e-20), 0.0, 1.0);
    return w * diameter(k + 1) + (1.0 - w) * diameter(k);
}

// Vertical temperature gradient from component 0 in the top cells of the column, for the two
// vertical layouts that have a stencil.
double temperatureGradient(const Model& m, int c) {
    const Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    // Any other number of vertical grid lines gives 0.
    if (K != 12 && K != 20) return 0.0;
    int cells[8] = {};
    cells[0] = topOf(g, c);
    // cells[0] is the top cell and each next entry is the cell below it; below the bottom of the
    // column the link gives 0.
    for (int q = 1; q < 8; ++q) cells[q] = link(g.Ccellb, cells[q - 1]);
    const auto T = [&](int q) { return at(m.wq.Ccomponent, 0, cells[q]); };
    // The 12-line stencil uses the top four cells. The 20-line stencil below skips the top cell
    // and uses cells 1..7.
    if (K == 12) return -0.222 * T(0) - 0.639 * T(1) + 0.444 * T(2) + 0.417 * T(3);
    return -0.1667 * T(1) - 0.5 * T(2) - 0.3333 * T(3) + 0.4167 * T(4) + 0.0833 * T(5) + 0.4167 * T(6) +
           0.0833 * T(7);
}

// The size index of the largest fraction of the top layer (layer 1); the first on ties, 0 when
// no fraction is above 0.
double largestFraction(const Model& m, int b) {
    int best = 0;
    double largest = 0.0;
    for (int k = 1; k <= m.par.NoSizes; ++k) {
        const double f = at(m.bed.BSedDistrib, 1, k, b);
        // The strict comparison keeps the first size on ties and leaves best at 0 when every
        // fraction is 0 or less.
        if (f > largest) {
            largest = f;
            best = k;
        }
    }
    return best;
}

double shieldsValue(const Model& m, int b) {
    const BedState& s = m.bed;
    switch (m.out.ShieldsDisplayMode) {
    // Modes 1, 2 and 4 are converted to degrees, mode 3 is returned as stored, and any other mode
    // gives 0.
    case 1: return std::atan(1.0 / at(s.BshieldsUp, b)) * kExportDegrees;
    case 2: return std::atan(1.0 / at(s.BshieldsDown, b)) * kExportDegrees;
    case 3: return at(s.BslopeLimiter, b);
    case 4: return std::atan(at(s.BsandslideSlope, b)) * kExportDegrees;
    default: return 0.0;
    }
}

// Depth-averaged speed over the cells from c upward.
double depthAveragedSpeed(const Model& m, int c) {
    double sum = 0.0, height = 0.0;
    forUp(m.grid, c, [&](int x) {
        sum += speed(m, x) * at(m.grid.Ckdist, x);
        height += at(m.grid.Ckdist, x);
    });
    // A column with no cells gives 0 / 1e-20 = 0 instead of a division by zero.
    return sum / (height + 1e-20);
}

}  // namespace

double ExportBedValue(const Model& m, char letter, int b, int layer, int size) {
    // b = 0 comes from a cell without a bed cell (link gives 0), so every bed letter gives 0
    // there.
    if (b <= 0) return 0.0;
    const BedState& s = m.bed;
    const bool layerOk = layerExists(m, layer);
    switch (letter) {
    case 'G': return at(s.Bgroundwater, b);
    // Reads size slot 0 of BSedDistrib for one layer; 'l' sums the same slot over the layers.
    case 'L': return layerOk ? at(s.BSedDistrib, layer, 0, b) : 0.0;
    case 'N': return layerOk ? at(s.BsolidFraction, layer, b) : 0.0;
    case 'O': return at(m.sed.BpotentialConc, size, b);
    case 'Q': return at(s.BchangeDefect, b);
    case 'S': return shieldsValue(m, b);
    case 'U': return at(s.Bmove, b);
    case 'a': return percentile(m, layer, b);
    case 'b': return at(s.BbedFormHeight, b);
    case 'f': return layerOk ? at(s.BSedDistrib, layer, size, b) : 0.0;
    case 'j': return layerOk ? at(s.Bcohesion, layer, b) : 0.0;
    case 'l': {
        double sum = 0.0;
        // Sums layers 0..NoBedLayers-1, which is one layer fewer than layerExists accepts.
        for (int l = 0; l < m.par.NoBedLayers; ++l) sum += at(s.BSedDistrib, l, 0, b);
        return sum;
    }
    case 'o': return largestFraction(m, b);
    case 'r': return at(s.Broughness, b);
    default: return 0.0;
    }
}

double ExportCellValue(const Model& m, ExportWriter w, char letter, int c, int layer, int size) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    if (!isCell(g, c)) return 0.0;
    // B is 0 when the cell has no bed link, and the bed letters then give 0.
    const int B = link(g.Cbedcell, c);
    switch (letter) {
    case 'A':
    case 'F': {
        int n = 0;
        double h = 0.0, S = 0.0;
        // The whole column is walked from its bottom, whichever cell c is. For example, two cells
        // with Ckdist 0.25 and speeds 1 and 2 give h = 1, S = 3 and n = 2, so A = 1.5e6 and F = 3
        // / (2·√9.81) ≈ 0.479.
        forUp(g, bottomOf(g, c), [&](int x) {
            ++n;
            h += 2.0 * at(g.Ckdist, x);
            S += speed(m, x);
        });
        if (letter == 'A') return h * S * 1e6 / (n + 1e-20);
        return S / (n * std::sqrt(9.81 * h) + 1e-20);
    }
    // The clamp keeps rounding error outside [-1, 1] from making acos return NaN.
    case 'B': return std::acos(std::clamp(at(g.FdistZ, link(g.Csurfb, bottomOf(g, c))), -1.0, 1.0)) * kExportDegrees;
    case 'C': {
        const int b = bottomOf(g, c), t = topOf(g, c);
        const double ub = at(f.Cu, b), vb = at(f.Cv, b), ut = at(f.Cu, t), vt = at(f.Cv, t);
        // The cross product over the product of the magnitudes is the sine of the turn from the
        // bottom velocity to the top velocity, so the sign gives the direction of the turn and the
        // angle lies in [-90, 90] degrees.
        const double sine = (ub * vt - vb * ut) / std::sqrt((ub * ub + vb * vb) * (ut * ut + vt * vt) + 1e-20);
        return std::asin(std::clamp(sine, -1.0, 1.0)) * kExportDegrees;
    }
    case 'D': return depthAveragedSpeed(m, bottomOf(g, c));
    case 'E': return at(f.Cepsilon_res, c);
    case 'H': return std::hypot(at(f.Cu_res, c), at(f.Cv_res, c));
    case 'I': return at(f.CvertGamma, c);
    case 'J': {
        double largest = 0.0;
        // The maximum is taken over c and the cells above it, not over the whole column.
        forUp(g, c, [&](int x) { largest = std::max(largest, at(f.Ckinen, x)); });
        return largest;
    }
    case 'K': return at(f.Ckinen_res, c);
    case 'P': return at(f.Cporosity, c);
    case 'R': return at(f.Cpres_res, c);
    case 'T': return at(f.Cstress, m.out.PlotStressComponent, c);
    case 'V':
    case 'u': return speed(m, c);
    case 'W': return at(f.Cw_res, c);
    case 'c': return at(m.sed.Cconc, size, c);
    case 'd': return at(f.Cgamma, c);
    case 'e': return at(f.Cepsilon, c);
    case 'h': {
        double depth = 0.0;
        // The depth here counts only from c upward, twice each cell's Ckdist.
        forUp(g, c, [&](int x) { depth += 2.0 * at(g.Ckdist, x); });
        return at(m.bed.Broughness, B) / (depth + 1e-20);
    }
    case 'i': {
        int n = 0;
        forUp(g, c, [&](int) { ++n; });
        return n;
    }
    case 'k': return at(f.Ckinen, c);
    // Only a cell with nothing below it gives a value; every higher cell gives 0.
    case 'm': return link(g.Ccellb, c) == 0 ? 300.0 * at(f.Ckinen, c) : 0.0;
    case 'p': return at(f.Cpres, c);
    case 'q': {
        // The Tecplot writers always read component 0, whatever the entry's size is.
        const int component = (w == ExportWriter::ParaView3D || w == ExportWriter::ParaView2D) ? size : 0;
        return component < m.par.NoComponents ? at(m.wq.Ccomponent, component, c) : 0.0;
    }
    case 'r': {
        const double r = at(m.bed.Broughness, B);
        // A bed roughness below 1e-15, including a missing bed cell, falls back to the cell's own
        // roughness.
        return r < 1e-15 ? at(g.Croughness, c) : r;
    }
    case 'w': return at(f.Cw, c);
    case 'x': return temperatureGradient(m, c);
    // The grid-point letters z, y, v, t and s have no bed rule either, so they give 0 here.
    default: return ExportBedValue(m, letter, B, layer, size);
    }
}

bool IsGridPointLetter(char letter) {
    return letter == 'z' || letter == 'y' || letter == 'v' || letter == 't' || letter == 's';
}

double ExportGridPointValue(const Model& m, char letter, int i, int j) {
    const Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    switch (letter) {
    case 'z': return at(g.GridZ, i, j, 1);
    case 'y': return at(g.GridZ, i, j, K) - at(g.GridZ, i, j, 1);
    case 'v': return at(g.GridZ, i, j, K);
    case 't': return at(g.GridZ, i, j, 1) - at(g.GridPointFields, 3, i, j);
    case 's': return at(g.GridPointFields, 1, i, j);
    case 'M': return at(g.GridPointFields, 6, i, j);
    default: return 0.0;
    }
}

namespace {

// What a column name prints besides its text.
enum class NameArgs { None, Level, Size, LevelSize, SizeLevel, SizeLayer, PercentExport, PercentLayer, PercentLevel, Layer };

// The text is a printf format; the number and order of its %c and %d must match the branch that
// NameArgs selects in tecplotName or paraviewName.
struct NameForm {
    const char* text = nullptr;  // nullptr: the writer has no name for the letter ("Error")
    NameArgs args = NameArgs::None;
};

// Each row has one form for each writer, in the order of the ExportWriter enumerators.
struct NameRow {
    char letter;
    NameForm forms[4];  // by ExportWriter: Tecplot3D, ParaView3D, Tecplot2D, ParaView2D
};

using enum NameArgs;

// The Tecplot forms carry the quote characters as %c, as the "VARIABLES=" line prints them. The
// ParaView names of the letters taken from a cell carry the entry's level ("Pressure_0"), in the
// 3-D file as in the plan view, so that two entries of one letter at two levels are two arrays of
// their own; "q" also carries the component it is taken from (the entry's size) and "f" the bed
// layer it is taken from, plus 1, as "L" and "a" do.
constexpr NameRow kNames[] = {
    {'A', {{",%cReynolds number%c"}, {"Reynolds_number"}, {",%cReynolds number%c"}, {"Reynolds_number"}}},
    {'B', {{",%cBed slope %c"}, {"Bed_slope"}, {",%cBed slope %c"}, {}}},
    {'C', {{",%cSecondary current angle %c"}, {"Secondary_current_angle"}, {",%cSecondary current angle %c"}, {}}},
    {'D', {{",%cDepth-averaged velocity%c"}, {"Depth-averaged_velocity"}, {",%cDepth-averaged velocity%c"},
           {"Depth-averaged_velocity"}}},
    {'E', {{",%cResidual epsilon %d %c", Level}, {"Residual_epsilon_%d", Level}, {",%cResidual epsilon %d %c", Level},
           {"Residual_epsilon_%d", Level}}},
    {'F', {{",%cFroude number%c"}, {"Froude_number"}, {",%cFroude number%c"}, {"Froude_number"}}},
    {'G', {{}, {"Groundwater_level_[m]"}, {}, {"Groundwater_level_[m]"}}},
    {'H', {{",%cResidual horizontal velocity %d %c", Level}, {"Residual_horizontal_velocity_%d", Level},
           {",%cResidual horizontal velocity %d %c", Level}, {"Residual_horizontal_velocity_%d", Level}}},
    {'I', {{",%cEddy-viscosity-vert %d %c", Level}, {}, {",%cEddy-viscosity-vert%d %c", Level}, {}}},
    {'J', {{}, {}, {}, {"Max_kinetic_energy"}}},
    {'K', {{",%cResidual k %d %c", Level}, {"Residual_k_%d", Level}, {",%cResidual k %d %c", Level}, {"Residual_k_%d", Level}}},
    {'L', {{",%cTop sediment layer thickness%c"}, {"Top_sediment_layer_thickness"},
           {",%cSediment layer %d thickness%c", Level}, {"Sediment_layer_thickness_level_%d", Layer}}},
    {'M', {{}, {"Sediment_slide_elevation_changes_[m]"}, {}, {"Sediment_slide_elevation_changes_[m]"}}},
    {'N', {{}, {}, {",%cBed solid fraction layer %d %c", Level}, {"Bed_sediment_fraction_layer_%d", Level}}},
    {'O', {{",%cPotential bed concentration %c"}, {"Potential bed concentration"},
           {",%cPotential bed concentration %c"}, {"Potential_sediment_concentration_%d", Size}}},
    {'P', {{",%cPorosity %d %c", Level}, {"Porosity_%d", Level}, {",%cPorosity %d %c", Level}, {"Porosity_%d", Level}}},
    {'R', {{",%cResidual pressure %d %c", Level}, {"Residual_pressure_%d", Level}, {",%cResidual pressure %d %c", Level},
           {"Residual_pressure_%d", Level}}},
    {'U', {{}, {"Bed_movement_in_time_step_[m]"}, {}, {"Bed_movement_in_time_step_[m]"}}},
    {'V', {{",%cHoriz. velocity%c"}, {"Horiz_velocity_%d", Level}, {",%cHoriz. velocity%c"}, {"Horiz_velocity_%d", Level}}},
    {'u', {{",%cHoriz. velocity%c"}, {"Horiz_velocity_%d", Level}, {",%cHoriz. velocity%c"}, {"Horiz_velocity_%d", Level}}},
    {'W', {{",%cResidual vertical velocity %d %c", Level}, {"Residual_vertical_velocity_%d", Level},
           {",%cResidual vertical velocity %d %c", Level}, {"Residual_vertical_velocity_%d", Level}}},
    {'a', {{",%cD%2d layer %d%c", PercentExport}, {"D%2d_level%d", PercentLayer}, {",%cD%2d level %d%c", PercentLevel},
           {"D%2d_level_%d", PercentLayer}}},
    {'b', {{",%cBed form height%c"}, {"Bed_form_height"}, {",%cBed form height%c"}, {"Bed_form_height"}}},
    {'c', {{",%cSediment conc. lev %d size %d%c", LevelSize}, {"Sediment_conc_lev_%d_size_%d", LevelSize},
           {",%cSediment conc. lev %d size %d%c", LevelSize}, {"Sediment_conc_lev_%d_size_%d", LevelSize}}},
    {'d', {{",%cEddy-viscosity-horiz %d %c", Level}, {"Eddy-viscosity_%d", Level}, {",%cEddy-viscosity-horiz %d %c", Level},
           {"Eddy-viscosity_%d", Level}}},
    {'e', {{",%cEpsilon%c"}, {"Epsilon_%d", Level}, {",%cEpsilon%c"}, {"Epsilon_%d", Level}}},
    {'f', {{",%cBed sediment fraction, size %d%c", Size}, {"Bed_sediment_fraction_size_%d_level_%d", SizeLayer},
           {",%cBed sediment fraction, size %d, level %d%c", SizeLevel},
           {"Bed_sediment_fraction_size_%d_level_%d", SizeLayer}}},
    {'g', {{",%cWater_level%c"}, {}, {}, {}}},
    {'h', {{",%cRoughness/Depth%c"}, {"Roughness/Depth"}, {",%cRoughness/Depth%c"}, {"Roughness/Depth"}}},
    {'i', {{",%cNo_cells vertical direction%c"}, {"No_cells_vertical_direction"},
           {",%cNo. cells vertical direction%c"}, {"No_cells_vertical_direction"}}},
    {'k', {{",%cTurbulent k %d %c", Level}, {"Turbulent_k_%d", Level}, {",%cTurbulent k %d %c", Level}, {"Turbulent_k_%d", Level}}},
    {'l', {{",%cBed sediment thickness%c"}, {"Bed_sediment_thickness"}, {",%cBed sediment thickness%c"},
           {"Bed_sediment_thickness"}}},
    {'m', {{",%cBed_shear%c"}, {"Bed_shear"}, {",%cBed shear%c"}, {"Bed_shear"}}},
    {'o', {{}, {}, {",%cMaximum size fraction %c"}, {}}},
    {'p', {{",%cPressure_%d %c", Level}, {"Pressure_%d", Level}, {",%cPressure %d %c", Level}, {"Pressure_%d", Level}}},
    {'q', {{",%cWater Quality %d %c", Level}, {"Water_Quality_%d_level_%d", SizeLevel},
           {",%cWater Quality %d %c", Level}, {"Water_Quality_%d_level_%d", SizeLevel}}},
    {'r', {{",%cRoughness%c"}, {"Roughness"}, {",%cRoughness%c"}, {"Roughness"}}},
    {'s', {{",%cBed movement%c"}, {"Bed_movement"}, {",%cBed movement%c"}, {"Bed_movement"}}},
    {'t', {{",%cSediment thickness%c"}, {"Sediment_thickness"}, {",%cSediment thickness%c"}, {"Sediment_thickness"}}},
    {'v', {{",%cWater level%c"}, {"Water_level"}, {",%cWater level%c"}, {"Water_level"}}},
    {'w', {{",%cUz %d %c", Level}, {"Uz_%d", Level}, {",%cUz %d %c", Level}, {"Uz_%d", Level}}},
    {'x', {{",%cTemperature gradient%c"}, {"Temperature_gradient"}, {",%cTemperature gradient%c"},
           {"Temperature_gradient"}}},
    {'y', {{",%cDepth%c"}, {"Depth"}, {",%cDepth%c"}, {"Depth"}}},
    {'z', {{",%cBed level%c"}, {"Bed_level"}, {",%cBed level%c"}, {"Bed_level"}}},
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The formats come from kNames rather than literals, hence the suppressed warning. Each branch
// passes the opening quote, the numbers the form asks for, and the closing quote. A kind with no
// branch here prints only the two quotes.
std::string tecplotName(const NameForm& n, int lev, int size, int pct, int exportLayer) {
    constexpr char q = '"';
    // A writer with no name for the letter still gets a quoted column, so the VARIABLES line keeps
    // one name for each value.
    if (!n.text) return format(",%cError%c", q, q);
    switch (n.args) {
    case Level: return format(n.text, q, lev, q);
    case Size: return format(n.text, q, size, q);
    case LevelSize: return format(n.text, q, lev, size, q);
    case SizeLevel: return format(n.text, q, size, lev, q);
    // The Tecplot 3-D form numbers the export bed layer from 1, the same way the ParaView forms
    // number the writer's layer.
    case PercentExport: return format(n.text, q, pct, exportLayer + 1, q);
    case PercentLevel: return format(n.text, q, pct, lev, q);
    default: return format(n.text, q, q);
    }
}

// Level and size are printed as given; only the bed layer is shifted by 1.
std::string paraviewName(const NameForm& n, int lev, int size, int pct, int layer) {
    if (!n.text) return "Error";
    std::string name;
    switch (n.args) {
    case Level: name = format(n.text, lev); break;
    case Size: name = format(n.text, size); break;
    case LevelSize: name = format(n.text, lev, size); break;
    case SizeLevel: name = format(n.text, size, lev); break;
    case SizeLayer: name = format(n.text, size, layer + 1); break;
    case PercentLayer: name = format(n.text, pct, layer + 1); break;
    case Layer: name = format(n.text, layer + 1); break;
    default: name = n.text; break;
    }
    // The replacement also covers blanks in forms without numbers; for example, "Potential bed
    // concentration" becomes "Potential_bed_concentration".
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}
#pragma GCC diagnostic pop

}  // namespace

std::string ExportColumnName(const Model& m, ExportWriter w, const PlanVariable& e, int layer) {
    // The fraction is truncated to a whole percent; for example, 0.5 gives 50 and the column
    // "D50".
    const int pct = static_cast<int>(100.0 * m.par.GrainSizePercentile);
    const NameForm* form = nullptr;
    static const NameForm kError{};
    // Letters occur once each in kNames, so at most one row matches. The enum value of w picks
    // that row's form, which ties the enumerator order to the column order of the table.
    for (const NameRow& row : kNames)
        if (row.letter == e.Letter) form = &row.forms[static_cast<int>(w)];
    // An unknown letter uses the empty form, and both writers then print "Error".
    if (!form) form = &kError;
    // The Tecplot names take the bed layer from m.out.ExportBedLayer, while the ParaView names use
    // the layer argument.
    if (w == ExportWriter::Tecplot3D || w == ExportWriter::Tecplot2D)
        return tecplotName(*form, e.Level, e.Size, pct, m.out.ExportBedLayer);
    return paraviewName(*form, e.Level, e.Size, pct, layer);
}

}  // namespace vemto
