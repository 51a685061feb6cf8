/*
 * Builds and rewrites the menu bar's state. initialMenuBar takes the captions from the command
 * table's bar, all enabled. rewriteMenuBar then edits that state in place before each drawing, so
 * anything a branch leaves alone keeps its earlier caption or item text.
 */
#include "app/menu_state.h"

#include <cstring>

#include "model/model.h"
#include "views/view_state.h"

namespace vemto {

MenuBarState initialMenuBar() {
    MenuBarState s;
    const auto& bar = menuBar();
    // Copies at most the 16 positions of the state, fewer when the bar is shorter; the remaining
    // positions keep an empty caption.
    for (std::size_t k = 0; k < s.top.size() && k < bar.size(); ++k) s.top[k] = {bar[k].text, true};
    return s;
}

void rewriteMenuBar(MenuBarState& s, const Model& m, const ViewState& v) {
    s.items[cmd::BlackLines] = {v.display.LineColourMode < 3 ? "Black/grey lines" : "Colour lines", true};
    s.items[32798] = {"Connect points mode", true, v.editor.ConnectPointsMode != 0};

    const int mode = v.display.DisplayMode;
    const auto show = [&](int pos, const char* caption) { s.top[pos] = {caption, true}; };
    const auto hide = [&](int pos) { s.top[pos] = {"", false}; };
    // A mode outside 1 to 5 and 9 only hides Roughness; every other top-level menu keeps what the
    // previous mode set.
    if (mode == 1 || mode == 2 || mode == 3) {
        show(kMenuCompute, "Compute");
        show(kMenuLevel, mode == 1 ? "Level" : "Profile");
        show(kMenuSediment, "Sediment variable");
        show(kMenuVariable, "Variable");
        if (m.grid.NoBlocks == 1) hide(kMenuBlocks);
        else show(kMenuBlocks, "Blocks");
        for (int pos : {kMenuDefine, kMenuGenerate, kMenuSideDischarge, kMenuSurfaceSource, kMenuRoughness}) hide(pos);
    } else if (mode == 4 || mode == 5 || mode == 9) {
        for (int pos : {kMenuCompute, kMenuLevel, kMenuSediment, kMenuVariable}) hide(pos);
        if (mode == 9) hide(kMenuBlocks);
        else show(kMenuBlocks, "Blocks");
        if (mode == 4) show(kMenuDefine, "Define");
        else hide(kMenuDefine);
        if (mode == 4) show(kMenuGenerate, "Generate");
        else hide(kMenuGenerate);
        if (mode == 5) show(kMenuSideDischarge, "Side discharge"), show(kMenuSurfaceSource, "Surface source");
        else hide(kMenuSideDischarge), hide(kMenuSurfaceSource);
        if (mode == 9) show(kMenuRoughness, "Roughness");
        else hide(kMenuRoughness);
    } else {
        hide(kMenuRoughness);
    }

    if (mode >= 1 && mode <= 3) {
        const int n = m.par.NoComponents;
        // The ten Water quality items follow NoComponents: with 3 components, items 0 to 2 take
        // the names and items 3 to 9 become a blank, disabled entry. strnlen stops at the array's
        // end when a name fills it without a terminator.
        for (int c = 0; c < 10; ++c) {
            if (c < n) {
                const auto& name = m.par.WQComponentName[c];
                s.items[cmd::WaterQuality1 + c] = {std::string(name.data(), strnlen(name.data(), name.size())), true};
            } else {
                s.items[cmd::WaterQuality1 + c] = {" ", false};
            }
        }
    }
}

}  // namespace vemto
