/*
 * Checks the OpenFOAM case files that WriteOpenFoamCmd writes for a small channel model. Channel
 * builds and meshes the grid in a scratch folder, and write() runs the export and returns any end
 * code. One test copies the output, together with fixed solver dictionaries, into a case folder
 * and runs blockMesh, checkMesh and interFoam through bash; it is skipped when the tools are not
 * installed. The other tests read the written files as text: patchEntries and count pick out patch
 * names, boundary types and vertex lines, and the inlet velocity, cell levels and warnings are
 * compared with values worked from the channel's geometry.
 */
#include "output/openfoam_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "model/model.h"
#include "support/test_support.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;
using test::endCodeOf;
using test::ScratchDir;

// Keeps the scratch folder and the model together for the whole test. The constructor throws when
// the channel does not fit the grid or metric ends the run, so no test works on a half-made grid.
struct Channel {
    ScratchDir dir;
    Model m;
    // ci x cj columns of n cells on a 2 m x 1 m plan grid, 1.5 m deep, 500 l/s in group 1.
    Channel(int ci, int cj, int n) {
        test::prepareModel(m, dir, test::GridSize{8, 6, 5, 1000, 3000, 3000});
        if (!test::buildChannel(m, ci, cj, n, 1.5, 2.0, 1.0)) throw std::runtime_error("grid full");
        // metric runs inside endCodeOf, so if it ends the run this shows up as an end code and is
        // turned into an exception here, not into failed assertions later on.
        if (endCodeOf(m, [](Model& x) { metric(x); })) throw std::runtime_error("metric ended the run");
        // The export divides this discharge by the inlet area: 0.5 m3/s over 1 m x 1.5 m = 1.5 m2
        // gives the 0.333333 m/s that OneCellAndTheFlowAreas expects in U.
        m.bc.DischargeGroups[1].GroupQ = 500.0;
        const char title[] = "Test channel";
        // The copy starts at index 1 and includes the terminating zero, since sizeof counts it;
        // the text then appears after the program name in the header line of blockMeshDict.
        std::memcpy(m.par.Title.data() + 1, title, sizeof title);
    }
    // Returns nullopt when the export finishes and the end code when it ends the run; inside, the
    // export's own return value must be 0.
    std::optional<int> write() {
        return endCodeOf(m, [](Model& x) { EXPECT_EQ(WriteOpenFoamCmd(x), 0); });
    }
};

// The settings of a two-phase interFoam run of a few time steps that the exported case needs
// beside its own files.
const char* const kControlDict = R"(FoamFile { version 2.0; format ascii; class dictionary; object controlDict; }
application interFoam; startFrom startTime; startTime 0; stopAt endTime; endTime 0.003; deltaT 0.001;
writeControl timeStep; writeInterval 1000; purgeWrite 0; writeFormat ascii; writePrecision 6;
writeCompression off; timeFormat general; timePrecision 6; runTimeModifiable no; adjustTimeStep no;
maxCo 1; maxAlphaCo 1; maxDeltaT 1;
)";
const char* const kFvSchemes = R"(FoamFile { version 2.0; format ascii; class dictionary; object fvSchemes; }
ddtSchemes { default Euler; }
gradSchemes { default Gauss linear; }
divSchemes { default Gauss linear; div(rhoPhi,U) Gauss upwind; div(phi,alpha) Gauss vanLeer;
  div(phirb,alpha) Gauss linear; div(phi,k) Gauss upwind; div(phi,epsilon) Gauss upwind; }
laplacianSchemes { default Gauss linear corrected; }
interpolationSchemes { default linear; }
snGradSchemes { default corrected; }
wallDist { method meshWave; }
)";
// alpha.water is solved with MULES and the pressure with PCG; relTol 0.05 on p_rgh with 0 on
// p_rghFinal loosens only the inner pressure solves of each step.
const char* const kFvSolution = R"(FoamFile { version 2.0; format ascii; class dictionary; object fvSolution; }
solvers
{
  "alpha.water.*" { nAlphaCorr 1; nAlphaSubCycles 1; cAlpha 1; MULESCorr yes; nLimiterIter 3;
    solver smoothSolver; smoother symGaussSeidel; tolerance 1e-8; relTol 0; }
  "pcorr.*" { solver PCG; preconditioner DIC; tolerance 1e-5; relTol 0; }
  p_rgh { solver PCG; preconditioner DIC; tolerance 1e-7; relTol 0.05; }
  p_rghFinal { solver PCG; preconditioner DIC; tolerance 1e-7; relTol 0; }
  "(U|k|epsilon).*" { solver smoothSolver; smoother symGaussSeidel; tolerance 1e-6; relTol 0; }
}
PIMPLE { momentumPredictor no; nOuterCorrectors 1; nCorrectors 2; nNonOrthogonalCorrectors 0;
  pRefCell 0; pRefValue 0; }
relaxationFactors { equations { ".*" 1; } }
)";
// Gravity points down the z axis, so z is the vertical direction of the exported mesh.
const char* const kGravity = R"(FoamFile { version 2.0; format ascii; class uniformDimensionedVectorField; object g; }
dimensions [0 1 -2 0 0 0 0]; value (0 0 -9.81);
)";
const char* const kTransport = R"(FoamFile { version 2.0; format ascii; class dictionary; object transportProperties; }
phases (water air);
water { transportModel Newtonian; nu 1e-06; rho 1000; }
air { transportModel Newtonian; nu 1.48e-05; rho 1; }
sigma 0.07;
)";
// k-epsilon needs the k, epsilon and nut fields that the export writes into 0/.
const char* const kTurbulence = R"(FoamFile { version 2.0; format ascii; class dictionary; object turbulenceProperties; }
simulationType RAS; RAS { RASModel kEpsilon; turbulence on; printCoeffs off; }
)";

// Debian's OpenFOAM environment script, or empty when OpenFOAM is not installed.
std::string openFoamBashrc() {
    // The environment script and both mesh tools must be present; an empty result makes the first
    // test skip.
    const fs::path bashrc = "/usr/share/openfoam/etc/bashrc";
    return fs::exists(bashrc) && fs::exists("/usr/bin/blockMesh") && fs::exists("/usr/bin/checkMesh") ? bashrc.string()
                                                                                                       : std::string();
}

// Puts the exported files into an OpenFOAM case folder with the settings above and runs blockMesh,
// checkMesh and interFoam there; the logs stay in the case folder.
int runCase(const Channel& c, const fs::path& caseDir, const std::string& bashrc) {
    for (const char* d : {"system", "constant", "0"}) fs::create_directories(caseDir / d);
    // The overload of copy_file without an error code throws when the export did not write a file,
    // so a missing output fails the test right here.
    fs::copy_file(c.dir.path() / "blockMeshDict", caseDir / "system" / "blockMeshDict");
    for (const char* f : {"alpha.water", "U", "k", "epsilon", "nut", "p_rgh"})
        fs::copy_file(c.dir.path() / f, caseDir / "0" / f);
    // ASSERT_NE can be used here because the lambda returns void; when it fails it leaves only the
    // lambda.
    auto put = [&](const fs::path& p, const char* text) {
        std::FILE* f = std::fopen((caseDir / p).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    put("system/controlDict", kControlDict);
    put("system/fvSchemes", kFvSchemes);
    put("system/fvSolution", kFvSolution);
    put("constant/g", kGravity);
    put("constant/transportProperties", kTransport);
    put("constant/turbulenceProperties", kTurbulence);
    // WM_PROJECT_DIR is set two levels above the script, to the folder that holds etc/, before the
    // script is sourced. set +u lets the script read unset variables. The && chain stops at the
    // first tool that fails, so that tool's log is the last one written.
    const std::string script = "export WM_PROJECT_DIR=" + fs::path(bashrc).parent_path().parent_path().string() +
                               "; set +u; . " + bashrc + " >/dev/null 2>&1; cd '" + caseDir.string() +
                               "' && blockMesh > log.blockMesh 2>&1 && checkMesh > log.checkMesh 2>&1 && "
                               "interFoam > log.interFoam 2>&1";
    // The whole script sits inside double quotes for bash -c, so it uses only single quotes
    // itself. The result is system()'s wait status, which is 0 only when every step succeeded.
    return std::system(("bash -c \"" + script + "\"").c_str());
}

// Counts "what" in the text.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    // Searching again from p + 1 also counts overlapping matches: "aa" occurs twice in "aaa".
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// "name:type " of each boundary entry of a field file, in order.
std::string patchEntries(const std::string& field) {
    std::string names;
    // An entry is recognised by its name line followed by an opening brace and a type line at
    // these exact indents; entries written with other spacing are not found.
    const std::string open = "\n    {\n        type ";
    for (auto p = field.find(open); p != std::string::npos; p = field.find(open, p + 1)) {
        // The name is the rest of the line before the brace, found by searching back to the
        // previous newline; its leading spaces are then removed.
        const auto lineStart = field.rfind('\n', p - 1) + 1;
        auto name = field.substr(lineStart, p - lineStart);
        name.erase(0, name.find_first_not_of(' '));
        const auto t = field.find_first_not_of(' ', p + open.size());
        // The type runs from the first non-blank after "type" to the next semicolon, so "type
        // fixedValue;" gives "fixedValue".
        names += name + ":" + field.substr(t, field.find(';', t) - t) + " ";
    }
    return names;
}

// The cell count that checkMesh reports, -1 when it reports none.
int checkMeshCells(const std::string& log) {
    const auto p = log.find("\n    cells:");
    // 11 is the length of the searched text (a newline, four spaces and "cells:"), so atoi starts
    // at the blanks before the number, which it skips.
    return p == std::string::npos ? -1 : std::atoi(log.c_str() + p + 11);
}

TEST(WriteOpenFoam, BlockMeshAndCheckMeshAcceptTheCaseAndInterFoamRunsIt) {
    const std::string bashrc = openFoamBashrc();
    if (bashrc.empty()) GTEST_SKIP() << "OpenFOAM is not installed";

    struct Case {
        const char* what;
        int ci, cj, n;
        int emptySides;
        double outletLevel;
    };
    // The two cases cover both side layouts, walls and empty sides, the second on a channel only
    // one cell wide.
    const Case cases[] = {
        {"walls on both sides", 4, 3, 2, 0, 1e20},
        {"one cell wide with empty sides and an upper outlet", 5, 1, 3, 1, -0.9},
    };
    for (const Case& k : cases) {
        Channel c(k.ci, k.cj, k.n);
        c.m.par.OpenFoamOption = k.emptySides;
        c.m.par.OpenFoamParam2 = k.outletLevel;
        ASSERT_EQ(c.write(), std::nullopt) << k.what;
        const fs::path caseDir = c.dir.path() / "case";
        const int rc = runCase(c, caseDir, bashrc);
        const auto log = [&](const char* name) { return c.dir.read(std::string("case/") + name); };
        // The three logs are printed only on failure, so the tool that stopped the chain can be
        // seen.
        EXPECT_EQ(rc, 0) << k.what << "\n" << log("log.blockMesh") << log("log.checkMesh") << log("log.interFoam");
        const std::string check = log("log.checkMesh");
        EXPECT_NE(check.find("\nMesh OK."), std::string::npos) << k.what << "\n" << check;
        // checkMesh's cell count must match the model's, and the next line ties that count to
        // ci*cj*n: 4*3*2 = 24 and 5*1*3 = 15.
        EXPECT_EQ(checkMeshCells(check), c.m.grid.NoCells) << k.what << "\n" << check;
        EXPECT_EQ(c.m.grid.NoCells, k.ci * k.cj * k.n);
        // interFoam prints End on a line of its own after reaching endTime 0.003, which takes
        // three steps of 0.001.
        EXPECT_NE(log("log.interFoam").find("\nEnd\n"), std::string::npos) << k.what << "\n" << log("log.interFoam");
    }
}

TEST(WriteOpenFoam, FieldFilesNameThePatchesOfTheMesh) {
    Channel c(2, 1, 2);
    c.m.par.OpenFoamParam2 = -0.8;  // the upper cell of the outlet starts at -0.75: outlet2
    ASSERT_EQ(c.write(), std::nullopt);
    const std::string mesh = c.dir.read("blockMeshDict");
    // rfind with a start position of 0 can only match at offset 0, so this checks that the file
    // begins with the header.
    EXPECT_EQ(mesh.rfind("/* OpenFOAM grid file from VEMTO 2 Test channel */\n\nFoamFile \n{\n", 0), 0u);
    EXPECT_NE(mesh.find("   outlet2\n   {\n      type patch;\n"), std::string::npos);
    EXPECT_NE(mesh.find("   back\n   {\n      type wall;\n"), std::string::npos);
    const std::string tail = "\n\n\n//**************************************************************//\n\n";
    EXPECT_EQ(mesh.substr(mesh.size() - tail.size()), tail);

    const char* walls = "bottomWall:fixedValue back:fixedValue front:fixedValue ";
    // The order of the entries differs from field to field, so each field's whole sequence is
    // compared, not just which names are present.
    EXPECT_EQ(patchEntries(c.dir.read("U")), std::string("atmosphere:pressureInletOutletVelocity ") + walls +
                                                 "inletWater:fixedValue outlet:fixedValue outlet2:fixedValue "
                                                 "defaultFaces:empty ");
    EXPECT_EQ(patchEntries(c.dir.read("alpha.water")),
              "bottomWall:zeroGradient atmosphere:inletOutlet inletWater:fixedValue outlet:zeroGradient "
              "outlet2:zeroGradient back:zeroGradient front:zeroGradient defaultFaces:empty ");
    EXPECT_EQ(patchEntries(c.dir.read("p_rgh")),
              "bottomWall:fixedFluxPressure back:fixedFluxPressure front:fixedFluxPressure atmosphere:totalPressure "
              "inletWater:fixedFluxPressure outlet:fixedFluxPressure outlet2:fixedFluxPressure defaultFaces:empty ");
    EXPECT_EQ(patchEntries(c.dir.read("k")),
              "bottomWall:kqRWallFunction back:kqRWallFunction front:kqRWallFunction atmosphere:inletOutlet "
              "inletWater:fixedValue outlet:zeroGradient outlet2:zeroGradient defaultFaces:empty ");

    // With empty sides the back and front of every field are empty.
    Channel e(2, 1, 1);
    e.m.par.OpenFoamOption = 1;
    ASSERT_EQ(e.write(), std::nullopt);
    // The mesh file marks front as empty as well, so the field files and blockMeshDict agree.
    EXPECT_NE(e.dir.read("blockMeshDict").find("   front\n   {\n      type empty;\n"), std::string::npos);
    for (const char* f : {"alpha.water", "U", "k", "epsilon", "nut", "p_rgh"}) {
        const std::string entries = patchEntries(e.dir.read(f));
        EXPECT_NE(entries.find("back:empty "), std::string::npos) << f;
        EXPECT_NE(entries.find("front:empty "), std::string::npos) << f;
        // outlet2 appears in none of the field files of this one-cell-deep channel.
        EXPECT_EQ(entries.find("outlet2"), std::string::npos) << f;
    }
}

TEST(WriteOpenFoam, OneCellAndTheFlowAreas) {
    Channel c(1, 1, 1);
    ASSERT_EQ(c.write(), std::nullopt);
    const Grid& g = c.m.grid;
    const std::string mesh = c.dir.read("blockMeshDict");
    // The indent tells the lines apart: five spaces before "(" mark a vertex, nine mark a face of
    // a patch.
    EXPECT_EQ(count(mesh, "\n     ("), 8);      // eight vertices
    EXPECT_EQ(count(mesh, "\n         ("), 6);  // one face per patch
    char hex[256];
    // The Cpoint arrays number points from 1, while blockMesh numbers vertices from 0, hence the
    // -1 on each; index 1 is the only cell.
    std::snprintf(hex, sizeof hex, "     hex (%d %d %d %d %d %d %d %d)  (1 1 1) simpleGrading (1 1 1)\n",
                  g.Cpoint1[1] - 1, g.Cpoint2[1] - 1, g.Cpoint3[1] - 1, g.Cpoint4[1] - 1, g.Cpoint5[1] - 1,
                  g.Cpoint6[1] - 1, g.Cpoint7[1] - 1, g.Cpoint8[1] - 1);
    EXPECT_NE(mesh.find(hex), std::string::npos);

    // Inlet and outlet 1 m wide and 1.5 m deep: 500 l/s give 1/3 m/s.
    const std::string U = c.dir.read("U");
    EXPECT_NE(U.find("/* Inlet area_x:       1.500000000000 m2, area_y:       0.000000000000 m2 */\n"),
              std::string::npos) << U;
    EXPECT_NE(U.find("        value           uniform (0.333333 0 0);\n"), std::string::npos);
    EXPECT_NE(U.find("/* Outlet area2_x:       0.000000000000 m2"), std::string::npos);
    // -0.75 is halfway down the single cell, which is 1.5 m deep.
    EXPECT_EQ(c.dir.read("levels"), "Cell no.     levels[m]\n1    -0.750000\n");

    // An inlet level below the grid leaves no inlet area: velocity 0 and a warning, no division.
    Channel z(1, 1, 1);
    // With the inlet level below the whole grid, the inlet area is 0.
    z.m.par.OpenFoamParam1 = -10.0;
    ASSERT_EQ(z.write(), std::nullopt);
    const std::string zU = z.dir.read("U");
    // These are the forms that an infinite or undefined velocity would take in the file.
    for (const char* bad : {"nan", "-inf", "(inf"}) EXPECT_EQ(zU.find(bad), std::string::npos) << zU;
    EXPECT_NE(zU.find("        value           uniform (0.000000 0 0);\n"), std::string::npos);
    // The warning goes to "boogie", where the run writes its messages.
    EXPECT_EQ(z.dir.read("boogie"), "Warning: the inlet area of the OpenFOAM files is 0; its velocity is written as 0\n");
}

TEST(WriteOpenFoam, AFileThatCannotBeCreatedEndsTheRun) {
    Channel c(1, 1, 1);
    // A folder with the file's name makes opening that file fail.
    fs::create_directory(c.dir.path() / "blockMeshDict");
    EXPECT_EQ(endCodeOf(c.m, [](Model& x) { WriteOpenFoamCmd(x); }), -3);
    EXPECT_EQ(c.m.run.StatusText.get(), "cannot open file 'polyMeshDict' ");

    Channel k(1, 1, 1);
    fs::create_directory(k.dir.path() / "k");
    EXPECT_EQ(endCodeOf(k.m, [](Model& x) { WriteOpenFoamCmd(x); }), -3);
    // The export ends at the first file it cannot open.
    EXPECT_EQ(k.m.run.StatusText.get(), "cannot open file 'k' ");
    // U is written before k and nut after it, so the run stops with U present and nut missing.
    EXPECT_TRUE(k.dir.exists("U"));
    EXPECT_FALSE(k.dir.exists("nut"));
}

}  // namespace
}  // namespace vemto
