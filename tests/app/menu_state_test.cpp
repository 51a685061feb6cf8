/*
 * Tests that the menu bar rewrites its captions, enabled flags and item texts from the model and
 * view state, and that the static command table is consistent. Each case starts from
 * initialMenuBar() and applies rewriteMenuBar(); the result is checked against menuBar(), the
 * command ids and the accelerator table.
 */
#include "app/menu_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/command_table.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// The captions of the changing positions 2, 5, 6, 7, 8, 9, 10, 11, 12, 15 ("-" hidden).
std::string captions(const MenuBarState& s) {
    std::string out;
    // Only the positions whose caption depends on the display mode or block count are collected;
    // the others are compared with the static menu text in the test.
    for (int pos : {2, 5, 6, 7, 8, 9, 10, 11, 12, 15}) {
        const TopMenuState& t = s.top[pos];
        // A shown position must be enabled and a hidden one disabled, so an empty caption doubles
        // as the hidden state.
        EXPECT_EQ(t.enabled, !t.caption.empty()) << pos;
        out += (t.caption.empty() ? std::string("-") : t.caption) + "|";
    }
    return out;
}

TEST(MenuBar, CaptionsPerDisplayModeAndBlockCount) {
    struct Case {
        int mode, blocks;
        const char* captions;
    };
    const Case cases[] = {
        {1, 2, "Compute|Level|Sediment variable|Variable|Blocks|-|-|-|-|-|"},
        {1, 1, "Compute|Level|Sediment variable|Variable|-|-|-|-|-|-|"},
        {2, 1, "Compute|Profile|Sediment variable|Variable|-|-|-|-|-|-|"},
        {3, 3, "Compute|Profile|Sediment variable|Variable|Blocks|-|-|-|-|-|"},
        {4, 1, "-|-|-|-|Blocks|Define|Generate|-|-|-|"},
        {5, 1, "-|-|-|-|Blocks|-|-|Side discharge|Surface source|-|"},
        {9, 2, "-|-|-|-|-|-|-|-|-|Roughness|"},
    };
    for (const Case& t : cases) {
        Model m;
        m.grid.NoBlocks = t.blocks;
        ViewState v;
        v.display.DisplayMode = t.mode;
        // A fresh bar per case keeps one mode's captions from leaking into the next.
        MenuBarState s = initialMenuBar();
        rewriteMenuBar(s, m, v);
        EXPECT_EQ(captions(s), t.captions) << t.mode << " " << t.blocks;
        for (int pos : {0, 1, 3, 4, 13, 14}) EXPECT_EQ(s.top[pos].caption, menuBar()[pos].text);
    }
    // Other modes leave the bar as it was, but for the Roughness menu.
    Model m;
    m.grid.NoBlocks = 2;
    ViewState v;
    v.display.DisplayMode = 9;
    MenuBarState s = initialMenuBar();
    rewriteMenuBar(s, m, v);
    // Mode 6 is applied on top of the bar that mode 9 rewrote, so an unchanged result shows mode 6
    // rewrites nothing there.
    v.display.DisplayMode = 6;
    rewriteMenuBar(s, m, v);
    EXPECT_EQ(captions(s), "-|-|-|-|-|-|-|-|-|-|");
}

TEST(MenuBar, BlackLinesTextAndWaterQualityNames) {
    Model m;
    m.par.NoComponents = 3;
    for (int c = 0; c < 3; ++c) std::strcpy(m.par.WQComponentName[c].data(), ("Comp" + std::to_string(c)).c_str());
    ViewState v;
    v.display.DisplayMode = 1;
    MenuBarState s = initialMenuBar();
    // Colour modes 0 to 2 keep the black/grey caption; only mode 3 switches it.
    for (int mode : {0, 1, 2, 3}) {
        v.display.LineColourMode = mode;
        rewriteMenuBar(s, m, v);
        EXPECT_EQ(s.items[cmd::BlackLines].text, mode < 3 ? "Black/grey lines" : "Colour lines");
    }
    // Ten water-quality slots are checked; with three components, slots 3 to 9 show a single space
    // and are disabled.
    for (int c = 0; c < 10; ++c) {
        const ItemOverride& item = s.items[cmd::WaterQuality1 + c];
        EXPECT_EQ(item.text, c < 3 ? "Comp" + std::to_string(c) : " ") << c;
        EXPECT_EQ(item.enabled, c < 3) << c;
    }
}

TEST(CommandTable, TreeAndAccelerators) {
    const auto& bar = menuBar();
    ASSERT_EQ(bar.size(), 16u);
    EXPECT_EQ(bar[kMenuRoughness].text, "Roughness");
    EXPECT_EQ(findMenuItem(33022)->text, "One inner loop    \tF3");
    EXPECT_EQ(findMenuItem(32851)->text, "&Text \tCTRL+T");
    // Every command number of the menu stands once.
    std::set<int> ids;
    for (const MenuNode* n : menuItems()) EXPECT_TRUE(ids.insert(n->id).second) << n->id;
    EXPECT_EQ(ids.size(), menuItems().size());
    const auto& keys = acceleratorTable();
    EXPECT_EQ(keys.size(), 57u);
    // Ctrl+P stands twice; the earlier entry (Print) comes first.
    int print = -1, geodata = -1;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (std::string(keys[k].key) == "Ctrl+P") (print < 0 ? print : geodata) = static_cast<int>(k);
    EXPECT_EQ(keys[print].id, cmd::Print);
    EXPECT_EQ(keys[geodata].id, cmd::GeodataPoints);
}

}  // namespace
}  // namespace vemto
