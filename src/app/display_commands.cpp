#include "app/display_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>
#include <utility>

#include "app/command_table.h"
#include "grid/blocks.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {

namespace {

using E = CommandEffect;

// The variable letters that every mode accepts.
constexpr std::pair<int, char> kPlainVariables[] = {
    {32803, 'V'}, {32810, 'g'}, {32804, 'u'}, {32805, 'w'}, {32806, 'p'}, {32807, 'd'}, {32979, 'I'},
    {32808, 'k'}, {32809, 'e'}, {32811, 'n'}, {32812, 'm'}, {32813, 'r'}, {32814, 'y'}, {32816, 'z'},
    {32815, 'v'}, {32977, 'A'}, {32817, 'c'}, {32818, 's'}, {32819, 'b'}, {32820, 't'}, {32822, 'f'},
    {33030, 'O'}, {33029, 'C'}, {33028, 'B'},
};

constexpr std::pair<int, double> kSieve[] = {{32867, 0.9}, {32868, 0.85}, {32869, 0.75}, {32870, 0.65},
                                             {32871, 0.5}, {32872, 0.25}, {32873, 0.15}, {33062, 0.1}};

bool isProfile(int mode) { return mode == 2 || mode == 7 || mode == 8; }

// The zoom and shift pair of a plan picture (nullptr zoom: the mode has none).
struct FrameRef {
    double* zoom = nullptr;
    double* x = nullptr;
    double* y = nullptr;
};

FrameRef frameOf(ViewFrames& f, int mode) {
    switch (mode) {
    case 1: return {&f.MapZoom, &f.MapOffsetX, &f.MapOffsetY};
    case 4: return {&f.GridEditorZoom, &f.GridEditorOffsetX, &f.GridEditorOffsetY};
    case 5: return {&f.DischargeEditorZoom, &f.DischargeEditorOffsetX, &f.DischargeEditorOffsetY};
    case 9: return {&f.RoughnessEditorZoom, &f.RoughnessEditorOffsetX, &f.RoughnessEditorOffsetY};
    default:
        if (isProfile(mode)) return {nullptr, &f.ProfileOffsetX, &f.ProfileOffsetY};
        return {};
    }
}

E shift(ViewState& v, double dx, double dy) {
    const FrameRef r = frameOf(v.frames, v.display.DisplayMode);
    if (!r.x) return E::Redraw;
    *r.x += dx;
    *r.y += dy;
    return E::Redraw;
}

// Zoom about the window centre (plan pictures) or the profile scales times the profile factor.
E zoom(ViewState& v, double planFactor, double mapFactor, double profileFactor, bool vectorsFollow) {
    const int mode = v.display.DisplayMode;
    if (isProfile(mode)) {
        v.frames.ProfileScaleH *= profileFactor;
        v.frames.ProfileScaleV *= profileFactor;
        return E::Redraw;
    }
    const FrameRef r = frameOf(v.frames, mode);
    if (!r.zoom) return E::Redraw;
    const double f = mode == 1 ? mapFactor : planFactor;
    *r.zoom *= f;
    *r.x = 0.5 - (0.5 - *r.x) * f;
    *r.y = 0.5 - (0.5 - *r.y) * f;
    const char var = v.display.PlotVariable;
    if (mode == 1 && vectorsFollow && (var == 'U' || var == 'V')) v.frames.VectorScale *= f;
    return E::Redraw;
}

E setVariable(ViewState& v, char letter) {
    v.display.PlotVariable = letter;
    return E::Redraw;
}

E conditionalVariable(ViewState& v, char letter, bool condition) {
    return condition ? setVariable(v, letter) : E::Ignored;
}

E levelStep(Model& m, ViewState& v, int step) {
    DisplayState& d = v.display;
    const Grid& g = m.grid;
    if (d.DisplayMode == 1) {
        if (d.PlotVariable == 'L' || d.PlotVariable == 'N' || d.PlotVariable == 'a') {
            if (step > 0 && d.PlotBedLayer < m.par.NoBedLayers - 1) ++d.PlotBedLayer;
            if (step < 0 && d.PlotBedLayer > 0) --d.PlotBedLayer;
        } else {
            if (step > 0 && d.PlotLevel < m.par.NoGridLinesK) ++d.PlotLevel;
            if (step < 0 && d.PlotLevel > 1) --d.PlotLevel;
        }
    } else if (isProfile(d.DisplayMode)) {
        const int c = d.ProfileCell;
        const auto& side = step > 0 ? (d.ProfileDirection == 1 ? g.Ccelle : g.Ccelln)
                                    : (d.ProfileDirection == 1 ? g.Ccellw : g.Ccells);
        if (side.allocated() && c >= 1 && c <= side.hi() && side[c] > 0) d.ProfileCell = side[c];
    }
    return E::Redraw;
}

void showBlocks(Model& m, int nested) {
    Grid& g = m.grid;
    const int last = lastBlock(g);
    for (int b = 1; b <= last; ++b) {
        BlockRecord& r = g.Blocks[b];
        if (r.BlockExtra != 0 || r.BlockLevel != 0) r.BlockShow = 0;
        else if (nested == 0) r.BlockShow = 1;
        else if (nested == 1) r.BlockShow = r.BlockNestLevel > 0 ? 1 : 0;
        else r.BlockShow = r.BlockNestLevel > 0 ? 0 : 1;
    }
}

E selectBlock(Model& m, ViewState& v, int n) {
    Grid& g = m.grid;
    const int last = lastBlock(g);
    v.display.CurrentBlock = n;
    if (n == 0) {
        for (int b = 1; b <= last; ++b) g.Blocks[b].BlockShow = 1;
    } else if (n <= 3) {
        for (int b = 1; b <= last; ++b) g.Blocks[b].BlockShow = 0;
        if (n < static_cast<int>(g.Blocks.size())) g.Blocks[n].BlockShow = 1;
    }
    return E::Redraw;
}

E displayMode(Model& m, ViewState& v, int mode, int direction, bool guarded = true) {
    if (guarded && (m.run.StartupStarted.load() == 0 || m.run.ReadingInput.load() == 1)) return E::Ignored;
    v.display.DisplayMode = mode;
    if (direction >= 0) v.display.ProfileDirection = direction;
    return E::Redraw;
}

E curveScale(ViewState& v, bool enlarge) {
    const char var = v.display.PlotVariable;
    if (var == 'U' || var == 'V') v.frames.VectorScale *= enlarge ? 1.3 : 0.6;
    if (v.display.DisplayMode == 2) {
        const double f = enlarge ? 2.0 : 0.6;
        auto& s = v.frames.ProfileVarScale;
        switch (var) {
        case 'k': s[0] *= f; break;
        case 'c': s[1] *= f; break;
        case 'u': s[2] *= f, s[7] *= f; break;
        case 'd': s[3] *= f; break;
        case 'w': s[4] *= f; break;
        case 'p': s[5] *= f; break;
        case 'e': s[6] *= f; break;
        case 'q': s[8] *= f; break;
        default: break;
        }
    }
    return E::Redraw;
}

}  // namespace

CommandEffect displayCommand(Model& m, ViewState& v, int id) {
    DisplayState& d = v.display;
    ViewFrames& f = v.frames;
    const int mode = d.DisplayMode;
    const Parameters& par = m.par;

    for (auto [cid, letter] : kPlainVariables)
        if (cid == id) return setVariable(v, letter);
    for (auto [cid, fraction] : kSieve)
        if (cid == id) {
            d.PlotSieveFraction = fraction;
            m.par.GrainSizePercentile = fraction;
            return setVariable(v, 'a');
        }
    if (id >= 32857 && id <= 32866) {
        d.PlotWQComponent = id - 32857;
        return setVariable(v, 'q');
    }
    // Sediment size items 1..19, 20..50.
    const auto sizeItem = [&](int n) {
        d.PlotSize = n == 1 ? 1 : std::min(n, par.NoSizes);
        return E::Redraw;
    };
    if (id >= 32874 && id <= 32883) return sizeItem(id - 32874 + 1);
    if (id >= 33077 && id <= 33085) return sizeItem(id - 33077 + 11);
    if (id >= 33088 && id <= 33091) return sizeItem(20 + 10 * (id - 33088));
    if (id >= 32997 && id <= 33003) {
        d.GeodataInterval = static_cast<int>(std::lround(std::pow(10.0, id - 32997)));
        return E::Redraw;
    }
    if (id >= 32888 && id <= 32897) return selectBlock(m, v, id == 32888 ? 0 : id - 32888);

    switch (id) {
    // Display modes.
    case 32771: return displayMode(m, v, 1, -1);
    case 32772: return displayMode(m, v, 2, 0);
    case 32833: return displayMode(m, v, 2, 1);
    case 32937: return displayMode(m, v, 7, 0);
    case 32938: return displayMode(m, v, 7, 1);
    case 32851: return displayMode(m, v, 3, -1, false);
    case 32773: return displayMode(m, v, 4, -1);
    case 32834: return displayMode(m, v, 5, -1);
    case 32948: return displayMode(m, v, 9, -1);
    case 32852: return E::Redraw;

    // Conditional variables.
    case 32935: return conditionalVariable(v, 'U', mode == 1);
    case 32936: return conditionalVariable(v, 'l', mode == 1);
    case 32952: return conditionalVariable(v, 'F', mode == 1);
    case 32953: return conditionalVariable(v, 'D', mode == 1);
    case 32954: return conditionalVariable(v, 'P', mode == 1 && par.VegetationOption > 0);
    case 32945: return conditionalVariable(v, 'i', mode == 1 || mode == 3);
    case 32946: return conditionalVariable(v, 'h', mode == 1 || mode == 3);
    case 32950: return conditionalVariable(v, 'L', mode == 1 || mode == 3);
    case 32960: return conditionalVariable(v, 'H', par.CellResidualFlag == 1);
    case 32963: return conditionalVariable(v, 'W', par.CellResidualFlag == 1);
    case 32965: return conditionalVariable(v, 'R', par.CellResidualFlag == 1);
    case 32967: return conditionalVariable(v, 'K', par.CellResidualFlag == 1);
    case 32968: return conditionalVariable(v, 'E', par.CellResidualFlag == 1);
    case 33036: case 33039: case 33040: case 33037: case 33038: case 33041: {
        if (par.ElasticStressFlag == 0 || !m.flow.Cstress.allocated()) return E::Ignored;
        constexpr std::pair<int, int> kStress[] = {{33036, 0}, {33039, 1}, {33040, 2}, {33037, 3}, {33038, 4}, {33041, 5}};
        for (auto [cid, k] : kStress)
            if (cid == id) m.out.PlotStressComponent = k;
        return setVariable(v, 'T');
    }
    case 33043: return conditionalVariable(v, 'N', m.bed.BsolidFraction.allocated());
    case 33073: case 33074: case 33076: case 33075: {
        if (par.BedParamPerCell <= 1) return E::Ignored;
        m.out.ShieldsDisplayMode = id == 33073 ? 1 : id == 33074 ? 2 : id == 33076 ? 3 : 4;
        return setVariable(v, 'S');
    }
    case 33101: return conditionalVariable(v, 'M', par.SlideSwitch > 0);
    case 33103: return conditionalVariable(v, 'G', par.GroundwaterMode > 1);
    case 33115: return conditionalVariable(v, 'j', par.CohesionOption > 0);
    case 33015:  // "Debug information": the diagnostic array that exists
        if (m.bed.BchangeDefect.allocated()) d.PlotVariable = 'Q';
        else if (m.bed.CslideRatio.allocated()) d.PlotVariable = 'G';
        else if (m.grid.Ctrekant.allocated()) d.PlotVariable = 'X';
        return E::Redraw;

    // Sediment size and bed layer.
    case 32927: d.PlotSize = 0; return E::Redraw;
    case 33092: if (d.PlotSize < 50) ++d.PlotSize; return E::Redraw;
    case 33093: if (d.PlotSize > 0) --d.PlotSize; return E::Redraw;
    case 33045: case 33046: case 33047: case 33048:
        d.PlotBedLayer = std::max(0, par.NoBedLayers - 1 - (id - 33045));
        return E::Redraw;
    case 33063: d.PlotBedLayer = 0; return E::Redraw;
    case 33049: d.PlotBedLayer = std::max(0, d.PlotBedLayer - 1); return E::Redraw;
    case 33050: d.PlotBedLayer = std::min(d.PlotBedLayer + 1, par.NoBedLayers - 1); return E::Redraw;

    // Toggles and cycles.
    case 32984:
        d.NestedBlockDisplay = (d.NestedBlockDisplay + 1) % 3;
        showBlocks(m, d.NestedBlockDisplay);
        return E::Redraw;
    case 32985: d.LegendMode = (d.LegendMode + 1) % 4; return E::Redraw;
    case 32986: v.contour.LogContours = v.contour.LogContours ? 0 : 1; return E::Redraw;
    case 32994: d.OldInflowDisplay = d.OldInflowDisplay == 1 ? 0 : 1; return E::Redraw;
    case 33071: v.contour.ContourPlot = v.contour.ContourPlot ? 0 : 1; return E::Redraw;
    case 33100: d.ShowResidualPlot = d.ShowResidualPlot ? 0 : 1; return E::Redraw;
    case 33065: d.RoughnessBrush = 1; return E::Ignored;
    case 33066: d.RoughnessBrush = 2; return E::Ignored;
    case 33067: d.RoughnessBrush = 3; return E::Ignored;
    case 33068: d.RoughnessBrush = 4; return E::Ignored;
    case 33069: d.RoughnessBrush = 5; return E::Ignored;
    case 33070: d.RoughnessBrush = 7; return E::Ignored;
    case 33027:
        if (m.grid.NoBlocks > 0) --m.grid.NoBlocks;
        return E::Ignored;

    // Level and profile stepping.
    case 32922: return levelStep(m, v, +1);
    case 32923: return levelStep(m, v, -1);

    // Shift and zoom of the current picture.
    case 32781: return shift(v, 0, 0.2);
    case 32782: return shift(v, 0, -0.18);
    case 32784: return shift(v, 0.2, 0);
    case 32783: return shift(v, -0.18, 0);
    case 32957: return shift(v, 0, 0.02);
    case 32955: return shift(v, 0, -0.02);
    case 32959: return shift(v, 0.02, 0);
    case 32956: return shift(v, -0.02, 0);
    case 32777: return zoom(v, 1.2, 1.3, 1.2, true);
    case 32778: return zoom(v, 0.8, 0.8, 0.7, true);
    case 32964: return zoom(v, 1.05, 1.05, 1.05, false);
    case 32962: return zoom(v, 0.95, 0.95, 0.95, false);
    case 32779: if (isProfile(mode)) f.ProfileScaleH *= 0.7; return E::Redraw;
    case 32780: if (isProfile(mode)) f.ProfileScaleH *= 1.2; return E::Redraw;
    case 32940: if (isProfile(mode)) f.ProfileScaleV *= 1.3; return E::Redraw;
    case 32941: if (isProfile(mode)) f.ProfileScaleV *= 0.7; return E::Redraw;
    case 32932:  // "Home": shifts back to 0
        if (mode == 5) f.DischargeEditorOffsetX = 0;
        else if (mode != 9) {
            const FrameRef r = frameOf(f, mode);
            if (r.x) *r.x = 0, *r.y = 0;
        }
        return E::Redraw;
    case 32802:  // "&Back": zoom 1
        if (mode == 1) f.MapZoom = 1;
        else if (mode == 4) f.GridEditorZoom = 1;
        else if (mode == 5) f.DischargeEditorZoom = 1;
        else if (isProfile(mode)) f.ProfileScaleH = 1;
        return E::Redraw;
    case 32854: return curveScale(v, true);
    case 32855: return curveScale(v, false);
    default: return E::NotHandled;
    }
}

bool isDisplayCommand(int id) {
    // The commands of the menu and the accelerators that the switch handles, found once by running
    // each on a scratch model.
    static const std::set<int> handled = [] {
        std::set<int> ids;
        std::vector<int> all;
        for (const MenuNode* n : menuItems()) all.push_back(n->id);
        for (const Accelerator& a : acceleratorTable()) all.push_back(a.id);
        auto m = std::make_unique<Model>();
        for (int cid : all) {
            ViewState v;
            if (displayCommand(*m, v, cid) != CommandEffect::NotHandled) ids.insert(cid);
        }
        return ids;
    }();
    return handled.count(id) > 0;
}

}  // namespace vemto
