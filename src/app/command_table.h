// The menu tree and the accelerator table of the desktop program, keyed by the command numbers of
// the system (32771 "&Map", 57607 Print, ...), with the item texts as the user sees them (& marks the
// access key, "\t" separates the shortcut text), and the positions of the top-level menus.
#pragma once

#include <string>
#include <vector>

namespace vemto {

// A node of the menu tree: a popup (children), an item (id above 0) or a separator.
struct MenuNode {
    std::string text;
    int id = 0;
    std::vector<MenuNode> children;
    bool separator = false;
    bool popup() const { return !separator && id == 0; }
};

// The menu bar: the sixteen top-level popups in their positions (0 "&File" .. 15 "Roughness").
const std::vector<MenuNode>& menuBar();

// One accelerator: a key in Qt's portable notation and its command.
struct Accelerator {
    const char* key;
    int id;
};

// The accelerator table in its order; where a key stands twice the earlier entry applies.
const std::vector<Accelerator>& acceleratorTable();

// The item of a command in the menu tree (nullptr when it has none).
const MenuNode* findMenuItem(int id);

// The text of a command's menu item as a name in a message ("3D Grid", "Write alldata file"):
// without the access-key marks and the shortcut; "command N" for a command without an item.
std::string commandName(int id);

// Every item of the menu tree (not popups or separators), in menu order.
std::vector<const MenuNode*> menuItems();

// Top-level positions that the view changes per display mode.
enum MenuPosition : int {
    kMenuFile = 0, kMenuView, kMenuCompute, kMenuMove, kMenuScale, kMenuLevel, kMenuSediment,
    kMenuVariable, kMenuBlocks, kMenuDefine, kMenuGenerate, kMenuSideDischarge, kMenuSurfaceSource,
    kMenuPrint, kMenuHelp, kMenuRoughness,
};

// Command numbers the shell refers to by name.
namespace cmd {
inline constexpr int Map = 32771, ProfileI = 32772, GridEditor = 32773, ProfileJ = 32833, DischargeEditor = 32834;
inline constexpr int ContourProfileI = 32937, ContourProfileJ = 32938, Text = 32851, Update = 32852;
inline constexpr int RoughnessEditor = 32948, BlackLines = 32934;
inline constexpr int Waterflow = 32785, Sediments = 32786, Waterquality = 32787;
inline constexpr int OneInnerLoop = 33022, OneOuterLoop = 33024, Go = 32973;
inline constexpr int Tecplot2D = 32958, Tecplot3D = 32961, ParaView3D = 32987, ParaView2D = 33104;
inline constexpr int WaterQuality1 = 32857;  // .. 32866
inline constexpr int Print = 57607, PrintDirect = 57608, PrintPreview = 57609, PrintSetup = 57606;
inline constexpr int CopyToClipboard = 32942, About = 57664, Exit = 33118, ImmediateExit = 33098;
inline constexpr int WaterflowParameters = 32928, SedimentParameters = 32929, ContourLineValues = 32951;
inline constexpr int GeodataPoints = 32856;
}  // namespace cmd

}  // namespace vemto
