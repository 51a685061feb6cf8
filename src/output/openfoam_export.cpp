#include "output/openfoam_export.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runcontrol/text_file.h"
#include "model/model.h"

namespace vemto {

namespace {

constexpr const char* kSeparator = "// * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * //\n\n";

// Levels of F 298 at or above this are "no level given".
constexpr double kNoLevel = 1e10;

// The title of "control" from its second character.
std::string titleOf(const Model& m) {
    const auto& t = m.par.Title;
    const char* s = t.data() + 1;
    return std::string(s, strnlen(s, t.size() - 1));
}

// Ends the process when the file could not be created or written in full; `shownName` is the name
// the status text gives.
void endUnlessOpen(Model& m, const TextFile& f, const char* shownName) {
    if (f) return;
    setStatus(m, format("cannot open file '%s' ", shownName));
    endProcess(m, -3);
}
void closeOrEnd(Model& m, TextFile& f, const char* shownName) {
    if (f.close()) return;
    setStatus(m, format("cannot open file '%s' ", shownName));
    endProcess(m, -3);
}

// What each boundary patch of the mesh stands for in the initial fields.
enum class Role { Atmosphere, Inlet, Outlet, UpperOutlet, BedWall, Side };

struct Patch {
    const char* name;
    const char* type;
    Role role;
    std::vector<std::array<int, 4>> faces;
};

// The boundary patches: every cell side without a neighbour, by side. With an outlet level
// (F 298 third value) the outlet faces of cells whose first corner lies at or above it form the
// patch "outlet2", the air part of the outlet that keeps a velocity of 0.
std::vector<Patch> boundaryPatches(const Model& m, bool emptySides, bool splitOutlet) {
    const Grid& g = m.grid;
    const char* sideType = emptySides ? "empty" : "wall";
    std::vector<Patch> patches = {
        {"atmosphere", "patch", Role::Atmosphere, {}}, {"inletWater", "patch", Role::Inlet, {}},
        {"outlet", "patch", Role::Outlet, {}},         {"outlet2", "patch", Role::UpperOutlet, {}},
        {"bottomWall", "wall", Role::BedWall, {}},     {"back", sideType, Role::Side, {}},
        {"front", sideType, Role::Side, {}},
    };
    enum { Atmosphere, Inlet, Outlet, Outlet2, Bottom, Back, Front };
    const double outletLevel = m.par.OpenFoamParam2;
    for (int c = 1; c <= g.NoCells; ++c) {
        const int P[9] = {0,
                          g.Cpoint1[c] - 1,
                          g.Cpoint2[c] - 1,
                          g.Cpoint3[c] - 1,
                          g.Cpoint4[c] - 1,
                          g.Cpoint5[c] - 1,
                          g.Cpoint6[c] - 1,
                          g.Cpoint7[c] - 1,
                          g.Cpoint8[c] - 1};
        if (g.Ccellt[c] == 0) patches[Atmosphere].faces.push_back({P[5], P[6], P[7], P[8]});
        if (g.Ccellw[c] == 0) patches[Inlet].faces.push_back({P[1], P[5], P[8], P[4]});
        if (g.Ccelle[c] == 0) {
            const bool upper = splitOutlet && !(g.Pz[g.Cpoint1[c]] < outletLevel);
            patches[upper ? Outlet2 : Outlet].faces.push_back({P[2], P[3], P[7], P[6]});
        }
        if (g.Ccellb[c] == 0) patches[Bottom].faces.push_back({P[4], P[3], P[2], P[1]});
        if (g.Ccells[c] == 0) patches[Back].faces.push_back({P[1], P[2], P[6], P[5]});
        if (g.Ccelln[c] == 0) patches[Front].faces.push_back({P[3], P[4], P[8], P[7]});
    }
    if (!splitOutlet) patches.erase(patches.begin() + Outlet2);
    return patches;
}

void writeBlockMeshDict(Model& m, const std::string& title, const std::vector<Patch>& patches) {
    const Grid& g = m.grid;
    TextFile f(m.run.file("blockMeshDict"));
    endUnlessOpen(m, f, "polyMeshDict");
    f.printf("/* OpenFOAM grid file from VEMTO 2 %s */\n\n", title.c_str());
    f.printf("FoamFile \n{\n");
    f.printf("    version      2.0;\n");
    f.printf("    format       ascii;\n\n");
    f.printf("    class        dictionary;\n");
    f.printf("    object       blockMeshDict;\n}\n\n");
    f.printf("%s", kSeparator);
    f.printf("convertToMeters 1;\n\n");

    f.printf("vertices        \n%c\n", '(');
    for (int p = 1; p <= g.NoPoints; ++p) f.printf("     %c%lf %lf %lf%c\n", '(', g.Px[p], g.Py[p], g.Pz[p], ')');
    f.printf("%c%c\n\n", ')', ';');

    f.printf("blocks      \n(\n");
    for (int c = 1; c <= g.NoCells; ++c)
        f.printf("     hex (%d %d %d %d %d %d %d %d)  (1 1 1) simpleGrading (1 1 1)\n", g.Cpoint1[c] - 1,
                 g.Cpoint2[c] - 1, g.Cpoint3[c] - 1, g.Cpoint4[c] - 1, g.Cpoint5[c] - 1, g.Cpoint6[c] - 1,
                 g.Cpoint7[c] - 1, g.Cpoint8[c] - 1);
    f.printf("%c%c\n\n", ')', ';');

    f.printf("edges \n%c\n%c%c\n\n", '(', ')', ';');

    f.printf("boundary    \n%c\n", '(');
    for (const Patch& p : patches) {
        f.printf("   %s\n   %c\n", p.name, '{');
        f.printf("      type %s%c\n", p.type, ';');
        f.printf("      faces\n      %c\n", '(');
        for (const auto& q : p.faces) f.printf("         (%d %d %d %d)\n", q[0], q[1], q[2], q[3]);
        f.printf("      %c%c\n", ')', ';');
        f.printf("   %c\n\n", '}');
    }
    f.printf(")\n\n");
    f.printf("mergePatchPairs\n%c\n%c%c\n\n", '(', ')', ';');
    f.printf("\n\n");
    f.printf("//**************************************************************//\n\n");
    closeOrEnd(m, f, "polyMeshDict");
}

// One boundary condition: its type and the lines after the type line (each ending in "\n").
struct Condition {
    const char* type;
    std::string lines;
};

std::string valueLine(const char* value) { return format("        value           uniform %s;\n", value); }

// The boundary condition of each patch role in one field; the side patches (back and front) take
// the bed wall's condition, or "empty" when F 298 makes them empty.
struct FieldFile {
    const char* fileName;
    const char* comment;  // the first comment line, with %s for the title
    const char* classLine;
    bool location;
    const char* objectLine;
    const char* dimensions;
    const char* internalField;
    std::vector<Role> order;  // the order of the entries, by role
    Condition atmosphere, inlet, outlet, upperOutlet, wall;
};

void writeField(Model& m, const std::string& title, const FieldFile& d, const std::vector<Patch>& patches,
                bool emptySides, const std::string& extraComments = {}) {
    TextFile f(m.run.file(d.fileName));
    endUnlessOpen(m, f, d.fileName);
    f.printf(d.comment, title.c_str());
    f.printf("%s", extraComments.c_str());
    f.printf("FoamFile \n{\n");
    f.printf("    version      2.0;\n");
    f.printf("    format       ascii;\n");
    f.printf("%s", d.classLine);
    if (d.location) f.printf("    location     %c0%c;\n", '"', '"');
    f.printf("%s", d.objectLine);
    f.printf("%s", kSeparator);
    f.printf("dimensions      %s;\n\n", d.dimensions);
    f.printf("internalField   %s;\n\n", d.internalField);
    f.printf("boundaryField\n{\n");
    auto entry = [&](const char* name, const Condition& c) {
        f.printf("    %s\n    {\n", name);
        f.printf("        type            %s;\n", c.type);
        f.printf("%s", c.lines.c_str());
        f.printf("    }\n");
    };
    const Condition empty{"empty", {}};
    for (Role r : d.order)
        for (const Patch& p : patches) {
            if (p.role != r) continue;
            switch (r) {
            case Role::Atmosphere: entry(p.name, d.atmosphere); break;
            case Role::Inlet: entry(p.name, d.inlet); break;
            case Role::Outlet: entry(p.name, d.outlet); break;
            case Role::UpperOutlet: entry(p.name, d.upperOutlet); break;
            case Role::BedWall: entry(p.name, d.wall); break;
            case Role::Side: entry(p.name, emptySides ? empty : d.wall); break;
            }
        }
    // Faces that no patch holds go to blockMesh's "defaultFaces".
    entry("defaultFaces", empty);
    f.printf("}\n");
    f.printf("\n%s", kSeparator);
    closeOrEnd(m, f, d.fileName);
}

// Flow areas of the first and last grid line of block 1: the west surfaces of the inlet cells
// below the inlet level, and the east surfaces of the outlet cells below (area 1) and above
// (area 2) the outlet level. A cell's level is that of its first corner.
struct FlowAreas {
    double inX = 0, inY = 0, out1X = 0, out1Y = 0, out2X = 0, out2Y = 0;
};

FlowAreas flowAreas(const Model& m) {
    FlowAreas a;
    const Grid& g = m.grid;
    if (g.NoBlocks < 1 || !g.GridZ.allocated()) return a;
    const BlockRecord& b = g.Blocks[1];
    const double inletLevel = m.par.OpenFoamParam1, outletLevel = m.par.OpenFoamParam2;
    auto column = [&](int i, auto&& add) {
        if (i < 0 || i > g.GridZ.hi1()) return;
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
            if (j < 0 || j > g.GridZ.hi2()) continue;
            int c = static_cast<int>(g.GridZ(i, j, 0));
            // A column has at most all cells of the grid; the count guards a broken top link.
            for (int n = 0; c >= 1 && c <= g.NoCells && n < g.NoCells; ++n, c = g.Ccellt[c])
                add(c, g.Pz[g.Cpoint1[c]]);
        }
    };
    auto surface = [&](int s, double& x, double& y) {
        if (s < 1 || s > g.NoSurfaces) return;
        x += g.FareaX[s];
        y += g.FareaY[s];
    };
    column(b.BlockIFirst, [&](int c, double z) {
        if (z < inletLevel) surface(g.Csurfw[c], a.inX, a.inY);
    });
    column(b.BlockILast, [&](int c, double z) {
        if (z < outletLevel) surface(g.Csurfe[c], a.out1X, a.out1Y);
        else surface(g.Csurfe[c], a.out2X, a.out2Y);
    });
    return a;
}

// Discharge (l/s) over an area (m2) as a velocity (m/s); a section without area gets 0 and a
// warning in "boogie", never a division by zero.
double velocity(Model& m, double q, double area, const char* section) {
    if (area != 0.0) return q / area * 0.001;
    logf(m, "Warning: the %s area of the OpenFOAM files is 0; its velocity is written as 0\n", section);
    return 0.0;
}

}  // namespace

int WriteOpenFoam(Model& m) {
    const Grid& g = m.grid;
    const std::string title = titleOf(m);
    const bool emptySides = m.par.OpenFoamOption == 1;
    const bool splitOutlet = m.par.OpenFoamParam2 < kNoLevel;
    const std::vector<Patch> patches = boundaryPatches(m, emptySides, splitOutlet);
    writeBlockMeshDict(m, title, patches);

    using enum Role;
    // The atmosphere is open: air leaves and enters there at the reference pressure, so the given
    // inflow and outflow need not balance to the last written digit.
    const Condition zeroGradient{"zeroGradient", {}};
    auto inletOutlet = [](const char* value) {
        return Condition{"inletOutlet", format("        inletValue      uniform %s;\n", value) + valueLine(value)};
    };
    FieldFile alpha{"alpha.water",
                    "/* OpenFOAM alpha.water file from VEMTO 2 %s */\n\n",
                    "    class        volScalarField;\n",
                    false,
                    "    object       alpha;\n}\n\n",
                    "[0 0 0 0 0 0 0]",
                    "uniform 0",
                    {BedWall, Atmosphere, Inlet, Outlet, UpperOutlet, Side},
                    inletOutlet("0"),
                    {"fixedValue", "        value      uniform 1;\n"},
                    zeroGradient,
                    zeroGradient,
                    zeroGradient};
    writeField(m, title, alpha, patches, emptySides);

    const FlowAreas a = flowAreas(m);
    const double q = m.bc.DischargeGroups[1].GroupQ;
    const double uIn = velocity(m, q, a.inX, "inlet");
    const double uOut = velocity(m, q, a.out1X, "outlet");
    const std::string areaComments =
        format("/* Inlet area_x: %20.12lf m2, area_y: %20.12lf m2 */\n", a.inX, a.inY) +
        format("/* Outlet area1_x: %20.12lf m2, outlet area1_y: %20.12lf m2 (lower) */\n", a.out1X, a.out1Y) +
        format("/* Outlet area2_x: %20.12lf m2, outlet area2_y: %20.12lf m2 (upper) */\n", a.out2X, a.out2Y) +
        "/* Use the area information when giving the velocities in the inlet and outlet */\n"
        "/* sections below, by computing the velocity as discharge divided by area.     */\n\n";
    const std::vector<Role> flowOrder = {Atmosphere, BedWall, Side, Inlet, Outlet, UpperOutlet};
    const std::vector<Role> wallFirst = {BedWall, Side, Atmosphere, Inlet, Outlet, UpperOutlet};
    FieldFile U{"U",
                "/* OpenFOAM U file from VEMTO 2 %s */\n\n",
                "    class        volVectorField;\n",
                false,
                "    object       U;\n}\n\n",
                "[0 1 -1 0 0 0 0]",
                "uniform (0.01 0 0)",
                flowOrder,
                {"pressureInletOutletVelocity", valueLine("(0 0 0)")},
                {"fixedValue", format("        value           uniform (%lf 0 0);\n", uIn)},
                {"fixedValue", format("        value           uniform (%lf 0 0);\n", uOut)},
                {"fixedValue", valueLine("(0 0 0)")},
                {"fixedValue", valueLine("(0 0 0)")}};
    writeField(m, title, U, patches, emptySides, areaComments);

    FieldFile k{"k",
                "/* OpenFOAM k file from VEMTO 2 %s */\n\n",
                "    class        volScalarField;\n",
                true,
                "    object       k;\n}\n\n",
                "[0 2 -2 0 0 0 0]",
                "uniform 0.375",
                wallFirst,
                inletOutlet("0.375"),
                {"fixedValue", valueLine("0.375")},
                zeroGradient,
                zeroGradient,
                {"kqRWallFunction", valueLine("0.375")}};
    writeField(m, title, k, patches, emptySides);

    FieldFile epsilon{"epsilon",
                      "/* OpenFOAM epsilon file from VEMTO 2 %s */\n\n",
                      "    class        volScalarField;\n",
                      true,
                      "    object       epsilon;\n}\n\n",
                      "[0 2 -3 0 0 0 0]",
                      "uniform 14.0",
                      wallFirst,
                      inletOutlet("14.0"),
                      {"fixedValue", valueLine("14.0")},
                      zeroGradient,
                      zeroGradient,
                      {"epsilonWallFunction", valueLine("0.375")}};
    writeField(m, title, epsilon, patches, emptySides);

    const Condition calculated{"calculated", valueLine("0")};
    FieldFile nut{"nut",
                  "/* OpenFOAM nut file from VEMTO 2 %s */\n\n",
                  "    class        volScalarField;\n",
                  true,
                  "    object       nut;\n}\n\n",
                  "[0 2 -1 0 0 0 0]",
                  "uniform 0",
                  wallFirst,
                  calculated,
                  calculated,
                  calculated,
                  calculated,
                  {"nutkWallFunction", valueLine("0")}};
    writeField(m, title, nut, patches, emptySides);

    const Condition fixedFlux{"fixedFluxPressure", valueLine("0")};
    FieldFile pRgh{"p_rgh",
                   "/* OpenFOAM p_rgh file from VEMTO 2 %s */\n\n",
                   "    class        volScalarField;\n",
                   true,
                   "    object       p_rgh;\n}\n\n",
                   "[1 -1 -2 0 0 0 0]",
                   "uniform 0",
                   wallFirst,
                   {"totalPressure", "        p0              uniform 0;\n" + valueLine("0")},
                   fixedFlux,
                   fixedFlux,
                   fixedFlux,
                   fixedFlux};
    writeField(m, title, pRgh, patches, emptySides);

    TextFile levels(m.run.file("levels"));
    endUnlessOpen(m, levels, "levels");
    levels.printf("Cell no.     levels[m]\n");
    for (int c = 1; c <= g.NoCells; ++c) levels.printf("%d    %lf\n", c, g.Czcenter[c]);
    closeOrEnd(m, levels, "levels");
    return 0;
}

int WriteOpenFoamCmd(Model& m) { return WriteOpenFoam(m); }

}  // namespace vemto
