/*
 * Tests displayCommand, which applies one command id to a Model and a ViewState and returns a
 * CommandEffect: Redraw, Ignored or NotHandled. Each test is a table of Case rows. run gives every
 * row a fresh model and view with the same baseline, so no row sees another row's changes. The
 * last test checks isDisplayCommand against ids known to have, or lack, a handler.
 */
#include "app/display_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

using E = CommandEffect;

// One table row. before may be null because run checks it, but after is called unconditionally, so
// every row needs a checker, even an empty one.
struct Case {
    const char* name;
    int id;
    std::function<void(Model&, ViewState&)> before;
    E effect;
    std::function<void(const Model&, const ViewState&)> after;
};

// Baseline for every row: startup begun, 5 K grid lines, 2 bed layers, 3 sizes, map mode 1.
// Several expected values are clamps against these counts.
void run(const Case& t) {
    // All rows share one loop, so the trace adds the row's name to any failure message.
    SCOPED_TRACE(t.name);
    Model m;
    m.run.StartupStarted = 1;
    m.par.NoGridLinesK = 5;
    m.par.NoBedLayers = 2;
    m.par.NoSizes = 3;
    ViewState v;
    v.display.DisplayMode = 1;
    // The setup runs after the baseline so that it can override it, for example by clearing
    // StartupStarted.
    if (t.before) t.before(m, v);
    // The effect is checked before the state checks, and a wrong effect does not stop them.
    EXPECT_EQ(displayCommand(m, v, t.id), t.effect);
    t.after(m, v);
}

// Mode commands are refused while input is being read or before startup has begun, but the text
// page still switches and redraws in both states.
TEST(DisplayCommands, ModesWaitForTheStartupReadButTextDoesNot) {
    const Case cases[] = {
        {"map", 32771, [](Model&, ViewState& v) { v.display.DisplayMode = 3; }, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.DisplayMode, 1); }},
        {"profile J", 32833, nullptr, E::Redraw,
         [](const Model&, const ViewState& v) {
             EXPECT_EQ(v.display.DisplayMode, 2);
             EXPECT_EQ(v.display.ProfileDirection, 1);
         }},
        {"contour profile I", 32937, [](Model&, ViewState& v) { v.display.ProfileDirection = 1; }, E::Redraw,
         [](const Model&, const ViewState& v) {
             // The setup sets direction 1 first, so this shows that the contour-profile command
             // resets it to 0 rather than leaving it.
             EXPECT_EQ(v.display.DisplayMode, 7);
             EXPECT_EQ(v.display.ProfileDirection, 0);
         }},
        {"map while reading", 32773, [](Model& m, ViewState&) { m.run.ReadingInput = 1; }, E::Ignored,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.DisplayMode, 1); }},
        {"editor before start", 32948, [](Model& m, ViewState&) { m.run.StartupStarted = 0; }, E::Ignored,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.DisplayMode, 1); }},
        {"text while reading", 32851, [](Model& m, ViewState&) { m.run.StartupStarted = 0; m.run.ReadingInput = 1; },
         E::Redraw, [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.DisplayMode, 3); }},
    };
    // Rows run in order, each from the baseline.
    for (const Case& t : cases) run(t);
}

// Plot-variable commands and their preconditions. Rows expecting 'g' are those where the command
// is refused or lacks the arrays it needs.
TEST(DisplayCommands, VariablesAndTheirConditions) {
    // letter builds a checker for PlotVariable alone, for rows with nothing else to check.
    const auto letter = [](char c) {
        return [c](const Model&, const ViewState& v) { EXPECT_EQ(v.display.PlotVariable, c); };
    };
    const Case cases[] = {
        {"velocity vectors", 32803, nullptr, E::Redraw, letter('V')},
        {"froude in the map", 32952, nullptr, E::Redraw, letter('F')},
        {"froude in the grid editor", 32952, [](Model&, ViewState& v) { v.display.DisplayMode = 4; }, E::Ignored, letter('g')},
        {"vertical cells on the text page", 32945, [](Model&, ViewState& v) { v.display.DisplayMode = 3; }, E::Redraw, letter('i')},
        {"vegetation without F 115", 32954, nullptr, E::Ignored, letter('g')},
        {"residual without F 153", 32963, [](Model& m, ViewState&) { m.par.CellResidualFlag = 0; }, E::Ignored, letter('g')},
        {"residual", 32963, nullptr, E::Redraw, letter('W')},
        {"stress without arrays", 33040, [](Model& m, ViewState&) { m.par.ElasticStressFlag = 1; }, E::Ignored, letter('g')},
        {"stress Szz", 33040,
         [](Model& m, ViewState&) {
             // The flag alone is refused in the row before; only with Cstress allocated does the
             // stress command take effect.
             m.par.ElasticStressFlag = 1;
             m.flow.Cstress.allocate(0, 12, 0, 2);
         },
         E::Redraw,
         [](const Model& m, const ViewState& v) {
             EXPECT_EQ(v.display.PlotVariable, 'T');
             // Szz is component index 2.
             EXPECT_EQ(m.out.PlotStressComponent, 2);
         }},
        {"limiter", 33076, [](Model& m, ViewState&) { m.par.BedParamPerCell = 2; }, E::Redraw,
         [](const Model& m, const ViewState& v) {
             EXPECT_EQ(v.display.PlotVariable, 'S');
             // With BedParamPerCell 2, the limiter command also sets ShieldsDisplayMode to 3.
             EXPECT_EQ(m.out.ShieldsDisplayMode, 3);
         }},
        {"water quality 4", 32860, nullptr, E::Redraw,
         [](const Model&, const ViewState& v) {
             EXPECT_EQ(v.display.PlotVariable, 'q');
             // Water quality 4 is stored as index 3.
             EXPECT_EQ(v.display.PlotWQComponent, 3);
         }},
        {"sieve D85", 32868, nullptr, E::Redraw,
         [](const Model& m, const ViewState& v) {
             EXPECT_EQ(v.display.PlotVariable, 'a');
             EXPECT_EQ(v.display.PlotSieveFraction, 0.85);
             // The percentile goes to both the view and the model. Exact equality holds because
             // both come from the literal 0.85.
             EXPECT_EQ(m.par.GrainSizePercentile, 0.85);
         }},
        {"debug information without arrays", 33015, nullptr, E::Redraw, letter('g')},
        {"debug information", 33015, [](Model& m, ViewState&) { m.bed.CslideRatio.allocate(0, 3); }, E::Redraw, letter('G')},
    };
    for (const Case& t : cases) run(t);
}

// The counts come from the baseline: NoSizes 3, NoBedLayers 2, NoGridLinesK 5. Size 30 clamps to
// 3, and size 1 still gives 1 when NoSizes is 0. Increase at 50 and decrease at 0 stay put. Top-3
// of two layers gives 0, and layer 1 is the top. F12 stops at level 5 and F11 at level 1.
TEST(DisplayCommands, SizesLayersAndLevels) {
    // Each helper turns an expected number into a checker for one view field.
    const auto size = [](int n) { return [n](const Model&, const ViewState& v) { EXPECT_EQ(v.display.PlotSize, n); }; };
    const auto layer = [](int n) { return [n](const Model&, const ViewState& v) { EXPECT_EQ(v.display.PlotBedLayer, n); }; };
    const auto level = [](int n) { return [n](const Model&, const ViewState& v) { EXPECT_EQ(v.display.PlotLevel, n); }; };
    const Case cases[] = {
        {"size 30 of three", 33089, nullptr, E::Redraw, size(3)},
        {"size 2", 32875, nullptr, E::Redraw, size(2)},
        {"size 1", 32874, [](Model& m, ViewState&) { m.par.NoSizes = 0; }, E::Redraw, size(1)},
        {"sum", 32927, nullptr, E::Redraw, size(0)},
        {"increase at 50", 33092, [](Model&, ViewState& v) { v.display.PlotSize = 50; }, E::Redraw, size(50)},
        {"decrease at 0", 33093, [](Model&, ViewState& v) { v.display.PlotSize = 0; }, E::Redraw, size(0)},
        {"top-3 of two layers", 33048, nullptr, E::Redraw, layer(0)},
        {"top", 33045, nullptr, E::Redraw, layer(1)},
        {"one up at the top", 33050, [](Model&, ViewState& v) { v.display.PlotBedLayer = 1; }, E::Redraw, layer(1)},
        {"one down", 33049, [](Model&, ViewState& v) { v.display.PlotBedLayer = 1; }, E::Redraw, layer(0)},
        {"F12", 32922, nullptr, E::Redraw, level(3)},
        {"F12 at the top", 32922, [](Model&, ViewState& v) { v.display.PlotLevel = 5; }, E::Redraw, level(5)},
        {"F11 at 1", 32923, [](Model&, ViewState& v) { v.display.PlotLevel = 1; }, E::Redraw, level(1)},
        {"F12 bed layer at the top", 32922,
         [](Model&, ViewState& v) {
             // With the bed variable 'a' at the top layer (1 of 2), F12 leaves the layer at 1 and
             // sets PlotLevel to 2.
             v.display.PlotVariable = 'a';
             v.display.PlotBedLayer = 1;
         },
         E::Redraw,
         [](const Model&, const ViewState& v) {
             EXPECT_EQ(v.display.PlotBedLayer, 1);
             EXPECT_EQ(v.display.PlotLevel, 2);
         }},
        {"F12 in a profile along J moves east", 32922,
         [](Model& m, ViewState& v) {
             // In a profile along J (mode 2, direction 1), F12 moves ProfileCell to its east
             // neighbour, Ccelle[1] = 2.
             v.display.DisplayMode = 2;
             v.display.ProfileDirection = 1;
             v.display.ProfileCell = 1;
             // Both neighbour arrays cover indices 0..2, so cell 1 and its neighbour 2 are in
             // range.
             for (auto* a : {&m.grid.Ccelle, &m.grid.Ccelln}) a->allocate(0, 2);
             m.grid.Ccelle[1] = 2;
         },
         E::Redraw, [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.ProfileCell, 2); }},
        {"F12 in a profile along I without a north neighbour", 32922,
         [](Model& m, ViewState& v) {
             // Mode 7 with the baseline direction; only the east neighbour is filled in, and the
             // cell stays 1.
             v.display.DisplayMode = 7;
             v.display.ProfileCell = 1;
             for (auto* a : {&m.grid.Ccelle, &m.grid.Ccelln}) a->allocate(0, 2);
             m.grid.Ccelle[1] = 2;
         },
         E::Redraw, [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.ProfileCell, 1); }},
    };
    for (const Case& t : cases) run(t);
}

// Zoom, shift and scale steps per display mode.
TEST(DisplayCommands, ZoomShiftAndCurveScales) {
    const Case cases[] = {
        {"PgUp zooms the map about the centre with the vectors", 32777,
         [](Model&, ViewState& v) {
             v.display.PlotVariable = 'U';
             // The map zooms about the centre 0.5. An offset 0.4 from the centre scales to 0.52,
             // giving 0.5 - 0.52 = -0.02.
             v.frames.MapOffsetX = 0.1;
         },
         E::Redraw,
         [](const Model&, const ViewState& v) {
             EXPECT_DOUBLE_EQ(v.frames.MapZoom, 1.3);
             EXPECT_DOUBLE_EQ(v.frames.MapOffsetX, 0.5 - 0.4 * 1.3);
             // The untouched Y offset sits 0.5 from the centre, so it becomes 0.5 - 0.65 = -0.15.
             EXPECT_DOUBLE_EQ(v.frames.MapOffsetY, 0.5 - 0.5 * 1.3);
             // With vectors plotted ('U'), PgUp also scales the vectors by the same 1.3.
             EXPECT_DOUBLE_EQ(v.frames.VectorScale, 1.3);
         }},
        {"Alt+PgUp leaves the vectors", 32964, [](Model&, ViewState& v) { v.display.PlotVariable = 'U'; }, E::Redraw,
         [](const Model&, const ViewState& v) {
             // The Alt variant zooms by 1.05 and leaves VectorScale at 1.
             EXPECT_DOUBLE_EQ(v.frames.MapZoom, 1.05);
             EXPECT_DOUBLE_EQ(v.frames.VectorScale, 1.0);
         }},
        {"PgDn in the grid editor", 32778, [](Model&, ViewState& v) { v.display.DisplayMode = 4; }, E::Redraw,
         [](const Model&, const ViewState& v) {
             EXPECT_DOUBLE_EQ(v.frames.GridEditorZoom, 0.8);
             // In the grid editor only the editor's zoom changes; the map zoom stays 1.
             EXPECT_DOUBLE_EQ(v.frames.MapZoom, 1.0);
         }},
        {"PgDn in a profile", 32778, [](Model&, ViewState& v) { v.display.DisplayMode = 2; }, E::Redraw,
         [](const Model&, const ViewState& v) {
             // In a profile, PgDn scales both profile axes by 0.7.
             EXPECT_DOUBLE_EQ(v.frames.ProfileScaleH, 0.7);
             EXPECT_DOUBLE_EQ(v.frames.ProfileScaleV, 0.7);
         }},
        {"Up and Left shift the map", 32781, nullptr, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_DOUBLE_EQ(v.frames.MapOffsetY, 0.2); }},
        {"Alt+Left", 32956, [](Model&, ViewState& v) { v.display.DisplayMode = 5; }, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_DOUBLE_EQ(v.frames.DischargeEditorOffsetX, -0.02); }},
        {"shift on the text page", 32784, [](Model&, ViewState& v) { v.display.DisplayMode = 3; }, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_DOUBLE_EQ(v.frames.MapOffsetX, 0.0); }},
        {"Shift+Home in the discharge editor keeps the vertical shift", 32932,
         [](Model&, ViewState& v) {
             // The Shift+Home row checks that only the X shift of the discharge editor returns to
             // 0.
             v.display.DisplayMode = 5;
             v.frames.DischargeEditorOffsetX = 0.3;
             v.frames.DischargeEditorOffsetY = 0.4;
         },
         E::Redraw,
         [](const Model&, const ViewState& v) {
             EXPECT_EQ(v.frames.DischargeEditorOffsetX, 0.0);
             EXPECT_EQ(v.frames.DischargeEditorOffsetY, 0.4);
         }},
        {"Home leaves the roughness editor", 32802,
         [](Model&, ViewState& v) {
             // In mode 9 Home leaves the roughness editor zoom at 2.
             v.display.DisplayMode = 9;
             v.frames.RoughnessEditorZoom = 2;
         },
         E::Redraw, [](const Model&, const ViewState& v) { EXPECT_EQ(v.frames.RoughnessEditorZoom, 2.0); }},
        {"Thin only in profiles", 32779, nullptr, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.frames.ProfileScaleH, 1.0); }},
        {"F8 on a profile of u", 32854,
         [](Model&, ViewState& v) {
             v.display.DisplayMode = 2;
             v.display.PlotVariable = 'u';
         },
         E::Redraw,
         [](const Model&, const ViewState& v) {
             // F8 on 'u' doubles the profile scale entries 2 and 7 together and leaves entry 0 and
             // the vectors alone.
             EXPECT_EQ(v.frames.ProfileVarScale[2], 2.0);
             EXPECT_EQ(v.frames.ProfileVarScale[7], 2.0);
             EXPECT_EQ(v.frames.ProfileVarScale[0], 1.0);
             EXPECT_EQ(v.frames.VectorScale, 1.0);
         }},
        {"F7 on vectors", 32855, [](Model&, ViewState& v) { v.display.PlotVariable = 'V'; }, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_DOUBLE_EQ(v.frames.VectorScale, 0.6); }},
    };
    // Rows run in order, each from the baseline.
    for (const Case& t : cases) run(t);
}

// Block visibility toggles and other cycling settings.
TEST(DisplayCommands, TogglesAndBlocks) {
    // shown builds a checker that joins BlockShow of blocks 1..NoBlocks into a digit string.
    const auto shown = [](std::string expected) {
        return [expected](const Model& m, const ViewState&) {
            std::string s;
            for (int b = 1; b <= m.grid.NoBlocks; ++b) s += std::to_string(m.grid.Blocks[b].BlockShow);
            EXPECT_EQ(s, expected);
        };
    };
    // Blocks: 1 main, 2 nested, 3 main, 4 a copy record.
    const auto blocks = [](Model& m, ViewState&) {
        m.grid.NoBlocks = 4;
        m.grid.Blocks[2].BlockNestLevel = 1;
        m.grid.Blocks[4].BlockExtra = 1;
        // Starting visibility b % 2 gives "1010".
        for (int b = 1; b <= 4; ++b) m.grid.Blocks[b].BlockShow = b % 2;
    };
    const Case cases[] = {
        {"nested 0 -> 1", 32984, blocks, E::Redraw, shown("0100")},
        {"nested 1 -> 2", 32984,
         [&](Model& m, ViewState& v) {
             blocks(m, v);
             v.display.NestedBlockDisplay = 1;
         },
         E::Redraw, shown("1010")},
        {"nested 2 -> 0", 32984,
         [&](Model& m, ViewState& v) {
             blocks(m, v);
             v.display.NestedBlockDisplay = 2;
         },
         E::Redraw, shown("1110")},
        {"select all", 32888, blocks, E::Redraw, shown("1111")},
        {"select 2", 32890, blocks, E::Redraw, shown("0100")},
        {"select 5 keeps what is shown", 32893, blocks, E::Redraw,
         [&](const Model& m, const ViewState& v) {
             // Block 5 is beyond NoBlocks 4: visibility stays "1010" but CurrentBlock still
             // becomes 5.
             shown("1010")(m, v);
             EXPECT_EQ(v.display.CurrentBlock, 5);
         }},
        {"legend cycles", 32985, [](Model&, ViewState& v) { v.display.LegendMode = 3; }, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.LegendMode, 0); }},
        {"old inflow from 5", 32994, [](Model&, ViewState& v) { v.display.OldInflowDisplay = 5; }, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.OldInflowDisplay, 1); }},
        {"geodata interval 1000", 33000, nullptr, E::Redraw,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.GeodataInterval, 1000); }},
        {"brush 225 cells does not redraw", 33070, nullptr, E::Ignored,
         [](const Model&, const ViewState& v) { EXPECT_EQ(v.display.RoughnessBrush, 7); }},
        {"unknown", 32939, nullptr, E::NotHandled, [](const Model&, const ViewState&) {}},
    };
    for (const Case& t : cases) run(t);
}

TEST(DisplayCommands, HandledCommandsAreKnown) {
    // The map command handled in the first table.
    EXPECT_TRUE(isDisplayCommand(32771));
    EXPECT_TRUE(isDisplayCommand(32955));  // Alt+Down: a key without a menu item
    EXPECT_FALSE(isDisplayCommand(32939));  // "VerifyProfile" has no handler
    EXPECT_FALSE(isDisplayCommand(32898));  // nor "Select block" > "10"
    EXPECT_FALSE(isDisplayCommand(32930));  // nor "Grid parameters"
}

}  // namespace
}  // namespace vemto
