/*
 * Builds the program's menu bar once, on first use, as a tree of MenuNode values held in a
 * function-local static, beside a fixed table that maps key names to command ids. The small makers
 * I, S and P produce leaf items, separators and popups, and build() nests them in menu-bar order.
 * menuItems flattens the tree depth-first into pointers to its items, skipping separators and
 * descending into popups. findMenuItem searches that flat list by id, and commandName turns the
 * found item's text into a display name. The returned pointers point into the static bar, which is
 * never changed afterwards, so they stay valid for the rest of the run.
 */
#include "app/command_table.h"

namespace vemto {

namespace {

// A leaf item: its text and command id, no children, and the separator flag clear, so collect
// lists it as an item.
MenuNode I(const char* text, int id) { return MenuNode{text, id, {}, false}; }
// A separator: empty text, id 0 and the flag set. collect skips these nodes, so they never reach
// menuItems or findMenuItem.
MenuNode S() { return MenuNode{"", 0, {}, true}; }
// A popup: text and children, with id 0. collect lists the children instead of the node itself
// when popup() holds for it.
MenuNode P(const char* text, std::vector<MenuNode> children) { return MenuNode{text, 0, std::move(children), false}; }

// Items "first".."last" numbered from id upward.
void numbered(std::vector<MenuNode>& v, int first, int last, int id) {
    // Ids run consecutively from id, one per label. For example first 1, last 10 and id 32874 give
    // "1" → 32874 up to "10" → 32883. The labels are the decimal numbers themselves.
    for (int k = first; k <= last; ++k) v.push_back(I(std::to_string(k).c_str(), id + k - first));
}

// Returns the top-level popups in the order the bar shows them. The ids are the command numbers
// that acceleratorTable, findMenuItem and commandName work with, so one command keeps the same
// number in the menu and on its key.
std::vector<MenuNode> build() {
    std::vector<MenuNode> bar;
    bar.push_back(P("&File", {I("Read unstruc file", 32774), I("Write unstruc file", 32775), I("Read alldata file", 33117),
                              I("Write alldata file", 33116), S(), I("Read result file", 32825), I("Write result file", 32826),
                              I("Read compres/con2res", 32827), I("Write compres/con2res.new", 32828), S(),
                              I("Write control.new", 32824), I("Write geodata file", 32832), S(),
                              I("Write 2D Tecplot file", 32958), I("Write 3D Tecplot file", 32961),
                              I("Write 2D ParaView vtk", 33104), I("Write 3D ParaView vtk", 32987),
                              I("Write FemboPtk file", 33006), I("Write geometry STL files", 33031),
                              I("Write bedrough.t file", 33064), I("Write fracres.new file", 33086),
                              I("Write OpenFOAM files", 33087), I("Write koosurf.1/2 files", 33106), S(), I("Exit", 33118)}));
    // Text after a tab is the shortcut hint shown beside the item. commandName cuts it off, so
    // "&Update \tF10" becomes "Update " with its trailing space kept.
    bar.push_back(P("&View", {I("&Update \tF10", 32852), S(), I("&Text \tCTRL+T", 32851), S(), I("&Map\tCTRL+M", 32771),
                              I("Profile &I \tCTRL+I", 32772), I("Profile &J \tCTRL+J", 32833), I("ContourProfile I", 32937),
                              I("ContourProfile J", 32938), I("VerifyProfile", 32939), S(), I("GridEditor \tCTRL+G", 32773),
                              I("DischargeEditor", 32834), I("RoughnessEditor \tCTRL+R", 32948), S(),
                              I("Waterflow parameters", 32928), I("Sediment parameters", 32929), I("Grid parameters", 32930), S(),
                              I("Geodata points \tCTRL+P", 32856), I("Black lines", 32934), I("Nested blocks \tALT+N", 32984),
                              I("Legend \tALT+L", 32985), I("VEMTO 1 inflow/outflow \tALT+I", 32994),
                              P("Geodata Point Interval", {I("1", 32997), I("10", 32998), I("100", 32999), I("1000", 33000),
                                                           I("10000", 33001), I("100000", 33002), I("1000000", 33003)}),
                              I("Squares/Contour", 33071), I("Residuals", 33100)}));
    // Pause is a popup inside a popup. collect recurses to any depth, so its eight items still
    // appear in menuItems.
    bar.push_back(P("C&ompute", {I("Waterflow", 32785), I("Sediments", 32786), I("Waterquality", 32787), S(),
                                 P("Pause", {I("Before grid generation", 42966), I("After grid generation", 32969),
                                             I("Before SIMPLE corrections", 32970), I("After SIMPLE corrections", 32971),
                                             I("Before variable interpolation", 32974), I("After variable interpolation", 32975),
                                             I("One inner loop    \tF3", 33022), I("One outer loop \tF4", 33024)}),
                                 I("Go", 32973)}));
    bar.push_back(P("&Move", {I("&Up \tarrow up", 32781), I("&Down \tarrow down", 32782), I("&Left \t<-", 32783),
                              I("&Right \t->", 32784), I("Home \tSHIFT+Home", 32932)}));
    bar.push_back(P("&Scale", {I("&Enlarge \tPgUp", 32777), I("&Shrink \tPgDn", 32778), I("Thin\tCTRL <-", 32779),
                               I("Thick \tCTRL ->", 32780), I("&Higher\tCTRL+arrow up", 32940),
                               I("&Lower\tCTRL+arrow down", 32941), I("&Back \tHome", 32802), S(),
                               I("VariableEnlarge \tF8", 32854), I("VariableShrink \tF7", 32855), S(),
                               I("Contour line values", 32951), I("Logarithmic contour", 32986)}));
    bar.push_back(P("&Level/Profile", {I("Increase by 1 \tF12", 32922), I("Decrease by 1 \tF11", 32923)}));
    {
        // The sizes need three id ranges because their ids are not contiguous: "Sum", then 1..10
        // from 32874, 11..19 from 33077 (so 11 → 33077 and 19 → 33085), then 20 to 50 and the two
        // step items with their ids given one by one.
        std::vector<MenuNode> size{I("Sum", 32927), S()};
        numbered(size, 1, 10, 32874);
        numbered(size, 11, 19, 33077);
        for (auto [t, id] : {std::pair{"20", 33088}, {"30", 33089}, {"40", 33090}, {"50", 33091},
                             {"increase 1", 33092}, {"decrease 1", 33093}})
            size.push_back(I(t, id));
        bar.push_back(P("Sediment variables",
                        {I("Sediment concentration", 32817), I("Bed changes", 32818), I("Bedform height", 32819),
                         I("Bed sediment fraction", 32822),
                         P("Bed sediment sieve", {I("D90", 32867), I("D85", 32868), I("D75", 32869), I("D65", 32870),
                                                  I("D50", 32871), I("D25", 32872), I("D15", 32873), I("D10", 33062)}),
                         P("Sediment size", size), I("Pot. sediment conc.", 33030), S(), I("Secondary current angle", 33029),
                         I("Bed slope", 33028), S(),
                         P("Bed layer number", {I("Top", 33045), I("Top-1", 33046), I("Top-2", 33047), I("Top-3", 33048),
                                                I("Lowest", 33063), I("One down", 33049), I("One up", 33050)}),
                         I("Sediment thickness", 32820), I("Bed thickness", 32936), I("Bed layer thickness", 32950),
                         I("Bed solid fraction", 33043), I("Cohesion", 33115), S(), I("Debug information", 33015), S(),
                         P("Stresses", {I("Sxx", 33036), I("Txy", 33037), I("Txz", 33038), I("Syy", 33039), I("Szz", 33040),
                                        I("Tyx", 33041)}),
                         P("AngleOfRepose", {I("ShieldsUp", 33073), I("ShieldsDown", 33074), I("Limiter", 33076),
                                             I("Sandslide", 33075)}),
                         I("Slide movement", 33101), I("Groundwater level", 33103)}));
    }
    {
        // Water quality 1..10 get ids 32857..32866.
        std::vector<MenuNode> wq;
        numbered(wq, 1, 10, 32857);
        bar.push_back(P("&Variable",
                        {I("Velocity vectors \tALT+V", 32803), I("Surface+Bed Vectors", 32935), S(),
                         I("Horizontal velocity", 32804), I("Vertical velocity", 32805), I("Pressure", 32806),
                         I("Horizontal diffusion", 32807), I("Vertical diffusion", 32979), I("Kinetic energy", 32808),
                         I("Epsilon", 32809), S(), I("Grid \tALT+G", 32810), I("Cell numbers", 32811),
                         I("Vertical number of cells", 32945), S(), I("Bed shear stress", 32812), I("Roughness", 32813),
                         I("Depth", 32814), I("Bed level", 32816), I("Water level", 32815), I("Roughess/Depth", 32946),
                         I("Froude number", 32952), I("Reynolds number", 32977), I("Depth-averaged velocity", 32953), S(),
                         P("Water quality", wq), S(), I("Vegetation", 32954), S(),
                         P("Residual", {I("Horiz. velocity", 32960), I("Vert. velocity", 32963), I("Pressure", 32965),
                                        I("Turb. kin. en.", 32967), I("Epsilon", 32968)})}));
    }
    {
        // "All" is 32888, and blocks 1..10 follow at 32889..32898, so block n has id 32888 + n.
        std::vector<MenuNode> sel{I("All", 32888), S()};
        numbered(sel, 1, 10, 32889);
        bar.push_back(P("&Blocks", {I("Add block", 32793), I("Size block", 32794), I("Resize block", 32795),
                                    P("Select block", sel), I("Add block from koosurf", 33020), I("Delete last block", 33027),
                                    S(), I("Size nested block", 32796), I("Resize nested block", 32797),
                                    I("Add nested block from koosurf", 33021), I("Size nested block level 2", 33058),
                                    I("Add nested block l.2 from koosurf", 33061), S(), I("Connect points mode", 32798),
                                    I("Delete last connection", 32799), S(), I("Rotate+ \tALT+R", 32990),
                                    I("Rotate- \tALT+T", 32991)}));
    }
    bar.push_back(P("&Define", {I("Give coordinates", 32801), S(), I("Set Deletegeodata mode", 32906),
                                I("Set Addgeodata mode", 32907), I("Add 5 geodatapoints", 33007),
                                I("View geodata point info", 33008), I("Define triangle geodata remove", 33112), S(),
                                I("Set Surfacepoint", 32981), I("Delete last Surfacepoint", 32982), S(),
                                I("Set NoMovePoints mode", 32776), I("Delete NoMovePoint CTRL+DEL", 32908), S(),
                                I("Attract to cross-section I", 32885), I("Attract to long. profile J", 32886),
                                I("Attract to point I", 32909), I("Attract to point J", 32933)}));
    bar.push_back(P("&Generate", {I("&Boundary", 32788), I("CircleSector", 33102), I("Circle arc by radius", 32988),
                                  I("NoMovePLine", 33105), S(),
                                  I("&Elliptic", 32789), I("Transfinite&I", 32790), I("Transfinite&J", 32791), S(),
                                  I("Surface", 32983), I("Bed levels", 32944), S(), I("&3D Grid", 32792),
                                  I("TriangeleRemoveGeodata", 33114)}));
    {
        // Groups 1..8 get 32840..32847, but group 9 has its own id, 32926, and is added by hand.
        std::vector<MenuNode> group;
        numbered(group, 1, 8, 32840);
        group.push_back(I("9", 32926));
        bar.push_back(P("Side discharge", {P("Group no.", group), I("Values", 32837), I("Add areas", 32838),
                                           I("Add area series 10", 32980), I("Add area series 100", 33005),
                                           I("Remove last area\tF2", 32839), I("Remove all areas", 33004)}));
    }
    bar.push_back(P("Surface source", {I("Values", 32848), I("Add areas", 32849), I("Remove last area", 32850)}));
    // Print and Help use ids in the 57600 range, the same range as several entries of the
    // accelerator table.
    bar.push_back(P("&Print", {I("&Print...\tCtrl+P", 57607), I("Print Pre&view", 57609), I("P&rint Setup...", 57606), S(),
                               I("Copy to clipboard", 32942)}));
    bar.push_back(P("&Help", {I("&Help Topics", 57667), S(), I("&About vemto2w...", 57664)}));
    bar.push_back(P("Roughness", {I("Set \tS", 32949), I("One cell", 33065), I("9 cells", 33066), I("25 cells", 33067),
                                  I("49 cells", 33068), I("81 cells", 33069), I("225 cells", 33070)}));
    return bar;
}

// A pre-order depth-first walk, so out follows the order the menus show. Where an id occurs twice,
// findMenuItem returns the first occurrence in that order.
void collect(const std::vector<MenuNode>& nodes, std::vector<const MenuNode*>& out) {
    for (const MenuNode& n : nodes) {
        if (n.separator) continue;
        if (n.popup()) collect(n.children, out);
        else out.push_back(&n);
    }
}

}  // namespace

// Built on the first call; C++ initializes a function-local static once, even when several threads
// call at the same time. Later calls return the same vector.
const std::vector<MenuNode>& menuBar() {
    static const std::vector<MenuNode> bar = build();
    return bar;
}

// Pairs key names with command ids. Some ids have two keys: 57634 is on Ctrl+C and Ctrl+Ins. Some
// ids, such as 32955 (Alt+Down) and 57669, name no item in menuBar, so commandName gives "command
// 32955" for them.
const std::vector<Accelerator>& acceleratorTable() {
    static const std::vector<Accelerator> table{
        {"Alt+R", 32990},      {"Alt+T", 32991},      {"Shift+F1", 57669},     {"F2", 32839},
        {"Ctrl+C", 57634},     {"Ctrl+Ins", 57634},   {"Shift+Del", 57635},    {"Ctrl+X", 57635},
        {"Ctrl+V", 57637},     {"Shift+Ins", 57637},  {"Alt+Backspace", 57643}, {"Ctrl+Shift+X", 33098},
        {"Ctrl+N", 57600},     {"Ctrl+O", 57601},     {"Ctrl+P", 57607},       {"Ctrl+S", 57603},
        {"F1", 57670},         {"F11", 32923},        {"F12", 32922},          {"Down", 32782},
        {"Alt+Down", 32955},   {"Shift+Home", 32932}, {"Left", 32783},         {"Alt+Left", 32956},
        {"Right", 32784},      {"Alt+Right", 32959},  {"Up", 32781},           {"Alt+Up", 32957},
        {"F6", 57680},         {"F3", 33022},         {"F4", 33024},           {"Shift+F6", 57681},
        {"Home", 32802},       {"Alt+PgDown", 32962}, {"PgUp", 32777},         {"Ctrl+Up", 32940},
        {"Ctrl+Down", 32941},  {"PgDown", 32778},     {"Ctrl+Right", 32780},   {"Ctrl+Left", 32779},
        {"Alt+PgUp", 32964},   {"F8", 32854},         {"F7", 32855},           {"Alt+G", 32810},
        {"Alt+V", 32803},      {"Ctrl+P", 32856},     {"Ctrl+G", 32773},       {"Alt+L", 32985},
        {"Ctrl+M", 32771},     {"Alt+N", 32984},      {"Ctrl+I", 32772},       {"Ctrl+J", 32833},
        {"Ctrl+R", 32948},     {"Alt+I", 32994},      {"Ctrl+T", 32851},       {"F10", 32852},
        {"Ctrl+Del", 32908},
    };
    return table;
}

// Rebuilds the flat list on each call, in time linear in the size of the menu tree. The pointers
// refer to nodes of the static bar.
std::vector<const MenuNode*> menuItems() {
    std::vector<const MenuNode*> out;
    collect(menuBar(), out);
    return out;
}

// A linear search over a freshly built list. It returns nullptr when no listed item carries the
// id.
const MenuNode* findMenuItem(int id) {
    for (const MenuNode* n : menuItems())
        if (n->id == id) return n;
    return nullptr;
}

// Gives the item's text without its shortcut hint and without mnemonic ampersands. For example
// "Profile &I \tCTRL+I" gives "Profile I ". An id with no item, such as 99, gives "command 99".
std::string commandName(int id) {
    const MenuNode* n = findMenuItem(id);
    if (!n) return "command " + std::to_string(id);
    std::string name;
    // When the text has no tab, find returns npos and substr keeps the whole text. Every '&' is
    // dropped, so a doubled "&&" would vanish entirely.
    for (const char c : n->text.substr(0, n->text.find('\t')))
        if (c != '&') name += c;
    return name;
}

}  // namespace vemto
