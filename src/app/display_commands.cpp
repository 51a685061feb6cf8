/*
 * Maps numeric menu and accelerator command numbers to changes of the display state (and a few
 * model parameters), and tells the caller whether to redraw. displayCommand scans kDisplayCommands
 * for the first entry whose number range holds the id and whose handler does not answer
 * NotHandled. Table-driven handlers such as plainVariable, modeCommand or zoomCommand then search
 * their own smaller tables, so a range may cover numbers that belong to other entries. Plan
 * pictures keep a zoom and shift per display mode, reached through frameOf, while the profile
 * modes share one shift and a pair of scales. isDisplayCommand finds the handled numbers once by
 * running every menu and accelerator number on a scratch model.
 */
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

// Each sieve command number with its fraction; sieveFraction writes the fraction into both the
// display state and GrainSizePercentile before plotting variable 'a'.
constexpr std::pair<int, double> kSieve[] = {{32867, 0.9}, {32868, 0.85}, {32869, 0.75}, {32870, 0.65},
                                             {32871, 0.5}, {32872, 0.25}, {32873, 0.15}, {33062, 0.1}};

// Modes 2, 7 and 8 are the profile pictures; they share ProfileOffsetX/Y and the profile scales
// instead of having a zoom of their own.
bool isProfile(int mode) { return mode == 2 || mode == 7 || mode == 8; }

// The zoom and shift pair of a plan picture (nullptr zoom: the mode has none).
struct FrameRef {
    double* zoom = nullptr;
    double* x = nullptr;
    double* y = nullptr;
};

// Returns pointers into f so callers change the frame in place: modes 1, 4, 5 and 9 get zoom and
// shift, the profile modes only a shift, and any other mode all null pointers.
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

// A mode without a shift changes nothing but still answers Redraw.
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
    // The map has its own factor: command 32777 zooms the map by 1.3 but the other plan pictures
    // by 1.2.
    const double f = mode == 1 ? mapFactor : planFactor;
    *r.zoom *= f;
    *r.x = 0.5 - (0.5 - *r.x) * f;
    *r.y = 0.5 - (0.5 - *r.y) * f;
    const char var = v.display.PlotVariable;
    // Vector arrows grow with the map zoom only for the vector variables 'U' and 'V', and only for
    // the coarse zoom commands that ask for it.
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

// On the map, steps the bed layer within 0..NoBedLayers-1 for variables 'L', 'N' and 'a', or else
// the level within 1..NoGridLinesK; in a profile it moves to a neighbouring cell; other modes
// change nothing.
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
        // A forward step uses the east (direction 1) or north neighbour table, a backward step the
        // west or south table; the cell changes only when the table is allocated, c is in its
        // index range and the neighbour number is positive.
        const auto& side = step > 0 ? (d.ProfileDirection == 1 ? g.Ccelle : g.Ccelln)
                                    : (d.ProfileDirection == 1 ? g.Ccellw : g.Ccells);
        if (side.allocated() && c >= 1 && c <= side.hi() && side[c] > 0) d.ProfileCell = side[c];
    }
    return E::Redraw;
}

// Blocks with BlockExtra or BlockLevel set are always hidden; otherwise nested 0 shows all, 1 only
// nested blocks (BlockNestLevel > 0), and any other value only unnested ones.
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

// n 0 shows every block and 1 to 3 show only block n when Blocks holds it; a larger n only sets
// CurrentBlock and leaves visibility as it was.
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

// Guarded modes are refused until the start-up has begun and while input is being read; direction
// -1 keeps the current profile direction.
E displayMode(Model& m, ViewState& v, int mode, int direction, bool guarded = true) {
    if (guarded && (m.run.StartupStarted.load() == 0 || m.run.ReadingInput.load() == 1)) return E::Ignored;
    v.display.DisplayMode = mode;
    if (direction >= 0) v.display.ProfileDirection = direction;
    return E::Redraw;
}

// For 'U' or 'V' the vector scale changes by 1.3 or 0.6; in mode 2 the plotted variable's profile
// curve scale also changes by 2 or 0.6, and 'u' scales both slots 2 and 7.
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

// One display-state command (or a run of numbers, first..last) and its handler.
struct DisplayEntry {
    // The handler gets the id so one handler can serve a whole range; answering NotHandled lets
    // the scan go on to later entries.
    int first, last;
    E (*run)(Model& m, ViewState& v, int id);
};

E plainVariable(Model&, ViewState& v, int id) {
    for (auto [cid, letter] : kPlainVariables)
        if (cid == id) return setVariable(v, letter);
    return E::NotHandled;
}

E sieveFraction(Model& m, ViewState& v, int id) {
    for (auto [cid, fraction] : kSieve)
        if (cid == id) {
            v.display.PlotSieveFraction = fraction;
            m.par.GrainSizePercentile = fraction;
            return setVariable(v, 'a');
        }
    return E::NotHandled;
}

// Sediment size items 1..19, 20..50.
E sizeItem(Model& m, ViewState& v, int id) {
    // Three runs of numbers give the size item: 32874..32883 give 1..10, 33077..33085 give 11..19
    // (33079 gives 33079 - 33077 + 11 = 13), and 33088..33091 give 20, 30, 40, 50.
    const int n = id <= 32883 ? id - 32874 + 1 : id <= 33085 ? id - 33077 + 11 : 20 + 10 * (id - 33088);
    // Every item but 1 is limited to NoSizes, so size 1 is chosen even when fewer sizes exist.
    v.display.PlotSize = n == 1 ? 1 : std::min(n, m.par.NoSizes);
    return E::Redraw;
}

// The display modes: mode, profile direction (-1 kept) and whether the start-up must have read
// "control" and no input be read.
struct ModeCommand {
    int id, mode, direction;
    bool guarded;
};
// Only the text display (mode 3, command 32851) may be chosen before start-up or while input is
// read.
constexpr ModeCommand kModes[] = {{32771, 1, -1, true}, {32772, 2, 0, true},  {32833, 2, 1, true},
                                  {32937, 7, 0, true},  {32938, 7, 1, true},  {32851, 3, -1, false},
                                  {32773, 4, -1, true}, {32834, 5, -1, true}, {32948, 9, -1, true}};

// The entry's range 32771..32948 covers many numbers not in kModes; those answer NotHandled so the
// scan reaches later entries such as shifts and zooms.
E modeCommand(Model& m, ViewState& v, int id) {
    for (const ModeCommand& c : kModes)
        if (c.id == id) return displayMode(m, v, c.mode, c.direction, c.guarded);
    return E::NotHandled;
}

// The variables that need a condition: the letter and the condition.
struct ConditionalVariable {
    int id;
    char letter;
    bool (*condition)(const Model& m, const ViewState& v);
};
bool onMap(const Model&, const ViewState& v) { return v.display.DisplayMode == 1; }
bool onMapOrText(const Model&, const ViewState& v) { return v.display.DisplayMode == 1 || v.display.DisplayMode == 3; }
bool cellResiduals(const Model& m, const ViewState&) { return m.par.CellResidualFlag == 1; }
// Each number plots its letter only when its condition holds; otherwise the command answers
// Ignored and nothing changes.
const ConditionalVariable kConditionalVariables[] = {
    {32935, 'U', onMap},
    {32936, 'l', onMap},
    {32952, 'F', onMap},
    {32953, 'D', onMap},
    {32954, 'P', [](const Model& m, const ViewState& v) { return onMap(m, v) && m.par.VegetationOption > 0; }},
    {32945, 'i', onMapOrText},
    {32946, 'h', onMapOrText},
    {32950, 'L', onMapOrText},
    {32960, 'H', cellResiduals},
    {32963, 'W', cellResiduals},
    {32965, 'R', cellResiduals},
    {32967, 'K', cellResiduals},
    {32968, 'E', cellResiduals},
    {33043, 'N', [](const Model& m, const ViewState&) { return m.bed.BsolidFraction.allocated(); }},
    {33101, 'M', [](const Model& m, const ViewState&) { return m.par.SlideSwitch > 0; }},
    {33103, 'G', [](const Model& m, const ViewState&) { return m.par.GroundwaterMode > 1; }},
    {33115, 'j', [](const Model& m, const ViewState&) { return m.par.CohesionOption > 0; }},
};

E conditional(Model& m, ViewState& v, int id) {
    for (const ConditionalVariable& c : kConditionalVariables)
        if (c.id == id) return conditionalVariable(v, c.letter, c.condition(m, v));
    return E::NotHandled;
}

E stressComponent(Model& m, ViewState& v, int id) {
    // Without elastic stress or its array nothing changes; otherwise the matching id picks the
    // stress component and the variable becomes 'T'.
    if (m.par.ElasticStressFlag == 0 || !m.flow.Cstress.allocated()) return E::Ignored;
    constexpr std::pair<int, int> kStress[] = {{33036, 0}, {33039, 1}, {33040, 2}, {33037, 3}, {33038, 4}, {33041, 5}};
    for (auto [cid, k] : kStress)
        if (cid == id) m.out.PlotStressComponent = k;
    return setVariable(v, 'T');
}

E shieldsMode(Model& m, ViewState& v, int id) {
    if (m.par.BedParamPerCell <= 1) return E::Ignored;
    // Ids 33073, 33074 and 33076 give Shields modes 1, 2 and 3; the remaining id in the range,
    // 33075, gives 4.
    m.out.ShieldsDisplayMode = id == 33073 ? 1 : id == 33074 ? 2 : id == 33076 ? 3 : 4;
    return setVariable(v, 'S');
}

// "Debug information": the diagnostic array that exists.
E debugInformation(Model& m, ViewState& v, int) {
    // Picks the first allocated array in this order; when none exists the variable is kept, yet
    // Redraw is still reported.
    if (m.bed.BchangeDefect.allocated()) v.display.PlotVariable = 'Q';
    else if (m.bed.CslideRatio.allocated()) v.display.PlotVariable = 'G';
    else if (m.grid.Ctrekant.allocated()) v.display.PlotVariable = 'X';
    return E::Redraw;
}

E roughnessBrush(Model&, ViewState& v, int id) {
    // Ids 33065..33069 give brushes 1..5 and 33070 gives 7; only the brush changes, so no redraw
    // is asked for.
    v.display.RoughnessBrush = id == 33070 ? 7 : id - 33065 + 1;
    return E::Ignored;
}

// Shift and zoom of the current picture by command.
struct ShiftCommand {
    int id;
    double dx, dy;
};
// Coarse shifts move 0.2 one way and 0.18 the other; fine shifts move 0.02 either way.
constexpr ShiftCommand kShifts[] = {{32781, 0, 0.2},   {32782, 0, -0.18},  {32784, 0.2, 0},  {32783, -0.18, 0},
                                    {32957, 0, 0.02},  {32955, 0, -0.02},  {32959, 0.02, 0}, {32956, -0.02, 0}};
E shiftCommand(Model&, ViewState& v, int id) {
    for (const ShiftCommand& c : kShifts)
        if (c.id == id) return shift(v, c.dx, c.dy);
    return E::NotHandled;
}

struct ZoomCommand {
    int id;
    double plan, map, profile;
    bool vectorsFollow;
};
// Fields are the plan, map and profile factors; only the coarse pair lets vector arrows follow the
// zoom.
constexpr ZoomCommand kZooms[] = {{32777, 1.2, 1.3, 1.2, true},
                                  {32778, 0.8, 0.8, 0.7, true},
                                  {32964, 1.05, 1.05, 1.05, false},
                                  {32962, 0.95, 0.95, 0.95, false}};
E zoomCommand(Model&, ViewState& v, int id) {
    for (const ZoomCommand& c : kZooms)
        if (c.id == id) return zoom(v, c.plan, c.map, c.profile, c.vectorsFollow);
    return E::NotHandled;
}

// Thin, Thick, Higher, Lower: the profile scales.
E profileScale(Model&, ViewState& v, int id) {
    // Outside the profile modes nothing changes, though Redraw is reported; 32779 and 32780 scale
    // the horizontal by 0.7 and 1.2, 32940 the vertical by 1.3, and the remaining id by 0.7.
    if (!isProfile(v.display.DisplayMode)) return E::Redraw;
    ViewFrames& f = v.frames;
    switch (id) {
    case 32779: f.ProfileScaleH *= 0.7; break;
    case 32780: f.ProfileScaleH *= 1.2; break;
    case 32940: f.ProfileScaleV *= 1.3; break;
    default: f.ProfileScaleV *= 0.7; break;
    }
    return E::Redraw;
}

// "Home": shifts back to 0.
E home(Model&, ViewState& v, int) {
    // Mode 5 resets only its X offset, mode 9 keeps its shift, and other modes with a shift reset
    // both offsets.
    const int mode = v.display.DisplayMode;
    ViewFrames& f = v.frames;
    if (mode == 5) f.DischargeEditorOffsetX = 0;
    else if (mode != 9) {
        const FrameRef r = frameOf(f, mode);
        if (r.x) *r.x = 0, *r.y = 0;
    }
    return E::Redraw;
}

// "&Back": zoom 1.
E back(Model&, ViewState& v, int) {
    // Only the zoom or horizontal profile scale returns to 1; offsets stay, and mode 9 has no
    // reset here.
    const int mode = v.display.DisplayMode;
    ViewFrames& f = v.frames;
    if (mode == 1) f.MapZoom = 1;
    else if (mode == 4) f.GridEditorZoom = 1;
    else if (mode == 5) f.DischargeEditorZoom = 1;
    else if (isProfile(mode)) f.ProfileScaleH = 1;
    return E::Redraw;
}

// The display-state commands. A number not in the table is not one.
const DisplayEntry kDisplayCommands[] = {
    // Plotted variables, sieve fractions, water-quality components, sediment sizes.
    {32803, 33030, plainVariable},
    {32867, 33062, sieveFraction},
    {32857, 32866, [](Model&, ViewState& v, int id) {
         // Commands 32857..32866 pick water-quality components 0..9.
         v.display.PlotWQComponent = id - 32857;
         return setVariable(v, 'q');
     }},
    {32874, 32883, sizeItem},
    {33077, 33085, sizeItem},
    {33088, 33091, sizeItem},
    {32997, 33003, [](Model&, ViewState& v, int id) {
         // Commands 32997..33003 give intervals 1, 10, ... 1000000; lround turns pow's floating
         // result into the exact integer.
         v.display.GeodataInterval = static_cast<int>(std::lround(std::pow(10.0, id - 32997)));
         return E::Redraw;
     }},
    {32888, 32897, [](Model& m, ViewState& v, int id) { return selectBlock(m, v, id == 32888 ? 0 : id - 32888); }},
    // Display modes and the redraw of "&Update".
    {32771, 32948, modeCommand},
    {32852, 32852, [](Model&, ViewState&, int) { return E::Redraw; }},
    // Variables that need a condition.
    {32935, 33115, conditional},
    {33036, 33041, stressComponent},
    {33073, 33076, shieldsMode},
    {33015, 33015, debugInformation},
    // Sediment size and bed layer.
    {32927, 32927, [](Model&, ViewState& v, int) {
         v.display.PlotSize = 0;
         return E::Redraw;
     }},
    {33092, 33092, [](Model&, ViewState& v, int) {
         if (v.display.PlotSize < 50) ++v.display.PlotSize;
         return E::Redraw;
     }},
    {33093, 33093, [](Model&, ViewState& v, int) {
         if (v.display.PlotSize > 0) --v.display.PlotSize;
         return E::Redraw;
     }},
    {33045, 33048, [](Model& m, ViewState& v, int id) {
         // 33045 picks the top layer NoBedLayers-1 and each following number one layer lower,
         // never below 0.
         v.display.PlotBedLayer = std::max(0, m.par.NoBedLayers - 1 - (id - 33045));
         return E::Redraw;
     }},
    {33063, 33063, [](Model&, ViewState& v, int) {
         v.display.PlotBedLayer = 0;
         return E::Redraw;
     }},
    {33049, 33049, [](Model&, ViewState& v, int) {
         v.display.PlotBedLayer = std::max(0, v.display.PlotBedLayer - 1);
         return E::Redraw;
     }},
    {33050, 33050, [](Model& m, ViewState& v, int) {
         v.display.PlotBedLayer = std::min(v.display.PlotBedLayer + 1, m.par.NoBedLayers - 1);
         return E::Redraw;
     }},
    // Toggles and cycles.
    {32984, 32984, [](Model& m, ViewState& v, int) {
         // Cycles 0, 1, 2 and reapplies showBlocks so block visibility follows the new setting.
         v.display.NestedBlockDisplay = (v.display.NestedBlockDisplay + 1) % 3;
         showBlocks(m, v.display.NestedBlockDisplay);
         return E::Redraw;
     }},
    {32985, 32985, [](Model&, ViewState& v, int) {
         v.display.LegendMode = (v.display.LegendMode + 1) % 4;
         return E::Redraw;
     }},
    {32986, 32986, [](Model&, ViewState& v, int) {
         v.contour.LogContours = v.contour.LogContours ? 0 : 1;
         return E::Redraw;
     }},
    {32994, 32994, [](Model&, ViewState& v, int) {
         v.display.OldInflowDisplay = v.display.OldInflowDisplay == 1 ? 0 : 1;
         return E::Redraw;
     }},
    {33071, 33071, [](Model&, ViewState& v, int) {
         v.contour.ContourPlot = v.contour.ContourPlot ? 0 : 1;
         return E::Redraw;
     }},
    {33100, 33100, [](Model&, ViewState& v, int) {
         v.display.ShowResidualPlot = v.display.ShowResidualPlot ? 0 : 1;
         return E::Redraw;
     }},
    {33065, 33070, roughnessBrush},
    {33027, 33027, [](Model& m, ViewState&, int) {
         // Lowers the block count by one, never below zero, without asking for a redraw.
         if (m.grid.NoBlocks > 0) --m.grid.NoBlocks;
         return E::Ignored;
     }},
    // Level and profile stepping.
    {32922, 32922, [](Model& m, ViewState& v, int) { return levelStep(m, v, +1); }},
    {32923, 32923, [](Model& m, ViewState& v, int) { return levelStep(m, v, -1); }},
    // Shift and zoom of the current picture, the profile and curve scales.
    {32781, 32784, shiftCommand},
    {32955, 32959, shiftCommand},
    {32777, 32778, zoomCommand},
    {32962, 32964, zoomCommand},
    {32779, 32780, profileScale},
    {32940, 32941, profileScale},
    {32932, 32932, home},
    {32802, 32802, back},
    {32854, 32854, [](Model&, ViewState& v, int) { return curveScale(v, true); }},
    {32855, 32855, [](Model&, ViewState& v, int) { return curveScale(v, false); }},
};

}  // namespace

// A number outside every range, or refused by each entry whose range holds it, gives NotHandled.
CommandEffect displayCommand(Model& m, ViewState& v, int id) {
    // Entries may share a range with other numbers: the first entry that handles the number wins.
    for (const DisplayEntry& e : kDisplayCommands)
        if (id >= e.first && id <= e.last)
            if (const E effect = e.run(m, v, id); effect != E::NotHandled) return effect;
    return E::NotHandled;
}

bool isDisplayCommand(int id) {
    // The commands of the menu and the accelerators that the switch handles, found once by running
    // each on a scratch model.
    static const std::set<int> handled = [] {
        std::set<int> ids;
        std::vector<int> all;
        for (const MenuNode* n : menuItems()) all.push_back(n->id);
        for (const Accelerator& a : acceleratorTable()) all.push_back(a.id);
        // One model serves every command, so changes made by earlier commands stay in it; Ignored
        // still counts as handled, so a command whose condition fails on this model is listed too.
        auto m = std::make_unique<Model>();
        for (int cid : all) {
            // A fresh view state per command keeps one command's display changes from affecting
            // the next.
            ViewState v;
            if (displayCommand(*m, v, cid) != CommandEffect::NotHandled) ids.insert(cid);
        }
        return ids;
    }();
    // The set is built on the first call only; later calls just look the number up.
    return handled.count(id) > 0;
}

}  // namespace vemto
