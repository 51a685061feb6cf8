// What the menu bar shows: the caption and enabled state of the sixteen top-level menus and the
// texts of the items that the view rewrites, computed per display mode and block count from the
// state of the bar before (positions a mode does not mention keep what they had).
#pragma once

#include <array>
#include <map>
#include <string>

#include "app/command_table.h"

namespace vemto {

struct Model;
struct ViewState;

struct TopMenuState {
    std::string caption;  // "" for a hidden menu
    bool enabled = true;
};

struct ItemOverride {
    std::string text;
    bool enabled = true;
    bool checked = false;  // the item's check mark
};

struct MenuBarState {
    std::array<TopMenuState, 16> top;       // by position
    std::map<int, ItemOverride> items;      // rewritten item texts by command
};

// The bar as the resource gives it.
MenuBarState initialMenuBar();

// The view's rewrite before each screen drawing: the "Black lines" text by LineColourMode, the
// top-level captions by DisplayMode (and NoBlocks for "Blocks"), and in modes 1 to 3 the
// Water quality items named after the components (the rest blank and disabled).
void rewriteMenuBar(MenuBarState& s, const Model& m, const ViewState& v);

}  // namespace vemto
