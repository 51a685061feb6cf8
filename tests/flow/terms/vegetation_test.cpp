#include <gtest/gtest.h>

#include <string>

#include "flow/flow_fixture.h"
#include "flow/terms/vegetation.h"
#include "hooks/plant_hook.h"

namespace vemto {
namespace {

using test::FlowCase;

// Columns (1..2, 1..2) of four cells of 1 m over a depth of 4 m: column (2, 2) has its cell
// centres at -3.5, -2.5, -1.5 and -0.5 m. Option 3: porosity only, no momentum term.
struct VegCase : FlowCase {
    explicit VegCase(int variables = 1, int levels = 4, int steps = 1, int option = 3, double dx = 1.0)
        : FlowCase(2, 2, 4,
                   [=](Parameters& p) {
                       p.VegetationOption = option;
                       p.NoVegVariables = variables;
                       p.NoVegLevels = levels;
                       p.NoVegDataSets = steps;
                   },
                   4.0, dx) {}
    // The cells of column (2, 2), bottom up.
    int cell(int k) const { return static_cast<int>(m.grid.GridZ(2, 2, 0)) + k; }
    double porosity(int k) const { return m.flow.Cporosity[cell(k)]; }
    std::optional<int> run(const std::string& vegdata) {
        dir.write("vegdata", vegdata);
        return test::endCodeOf(m, [](Model& x) { VegetationSource(x); });
    }
    std::string log() const { return dir.read("boogie"); }
};

// Malformed files end the run with their code and messages.
TEST(VegetationSource, MalformedVegdata) {
    const struct {
        const char* name;
        int steps;
        const char* file;  // nullptr: no file
        int code;
        const char* log;
    } cases[] = {
        {"missing", 1, nullptr, -4, "Error: cannot open the vegdata file, which F 201 asks for\n"},
        {"U differs", 1, "U 1 4 2\n", -5,
         "Error in Vegdata file: U data set does not correspond with F 201 data set in control file\n"},
        {"U missing", 2, "T 0\nA 2 2 0 1 2 3 1 1 1 1\nT 5\n", -6, "Error in Vegdata file, U data set is missing\n"},
        {"too many steps", 1, "U 1 4 1\nT 0\nT 10\n", -4,
         "Error in Vegdata file: number of time steps is larger than what is given on the F 201 data set\n"},
        {"column outside", 1, "U 1 4 1\nA 9 2 0 1 2 3 1 1 1 1\n", -4,
         "Error in Vegdata file: column (9,2) lies outside the grid\n"},
        {"values short", 1, "U 1 4 1\nA 2 2 0 1 2 3 0.5 0.5\n", -8,
         "Error for cell (2,2) at time 0\nHave not read sufficient number of vegparam values\n"},
        {"levels short", 1, "U 1 4 1\nA 2 2 0 1 2 V", -8,
         "Error for cell (2,2) at time 0\nHave not read sufficient number of levels\n"
         "Error for cell (2,2) at time 0\nHave not read sufficient number of vegparam values\n"},
        {"levels falling", 1, "U 1 4 1\nA 2 2 0 1 1 3 1 1 1 1\n", -8,
         "Error for cell (2,2) at time 0\nLevels must be given in rising order\nLev[1] = 1.000000, Lev[2] = 1.000000\n"},
        {"C unreadable", 1, "U 1 4 1\nC 2 2 0 1 2 3 0.5 x\n", -7,
         "Error in Vegdata file, line i=2, j=2, timestep=-1, var=1, level=1\n"},
        {"step count", 2, "U 1 4 2\nT 0\nA 2 2 0 1 2 3 1 1 1 1\n", -8,
         "Error in vegdata file: 1 time steps given, while the\n"
         "F 201 data set in the control file specifies 2 data sets\n"},
    };
    for (const auto& k : cases) {
        VegCase f(1, 4, k.steps);
        std::optional<int> code;
        if (k.file) code = f.run(k.file);
        else code = test::endCodeOf(f.m, [](Model& x) { VegetationSource(x); });
        EXPECT_EQ(code, k.code) << k.name;
        EXPECT_EQ(f.log(), k.log) << k.name;
    }
    // Without a "U" record the default layout 1, 4, 1 is accepted.
    VegCase ok;
    EXPECT_EQ(ok.run("T 0 A 2 2 -3 -2 -1 0 1 1 1 1"), std::nullopt);
    EXPECT_EQ(ok.m.bed.VegDataRead, 1);
}

// Below the lowest level the lowest value, linear inside, a level's own value on it, 0 above the
// highest level.
TEST(VegetationSource, PorosityBelowInsideAndAboveTheLevels) {
    VegCase f;
    ASSERT_DOUBLE_EQ(f.m.grid.Czcenter[f.cell(0)], -3.5);
    ASSERT_EQ(f.run("U 1 4 1\nV 2 2 -3 -2 -1.5 -1  0.2 0.4 0.6 0.8\n"), std::nullopt);
    EXPECT_DOUBLE_EQ(f.porosity(0), 0.2);
    EXPECT_NEAR(f.porosity(1), 0.3, 1e-12);
    EXPECT_NEAR(f.porosity(2), 0.6, 1e-12);
    EXPECT_EQ(f.porosity(3), 0.0);
    EXPECT_EQ(f.m.flow.Cporosity[static_cast<int>(f.m.grid.GridZ(1, 1, 0))], 0.0);  // i = 1: no column of the file
}

// Two steps at 0 s and 100 s: at 25 s 0.25 x step 1 + 0.75 x step 0; at 100 s and later step 1.
TEST(VegetationSource, TimeInterpolationBetweenTwoSteps) {
    VegCase f(1, 4, 2);
    const std::string file =
        "U 1 4 2\nT 0\nA 2 2 -4 -3 -2 0  0.2 0.2 0.2 0.2\nT 100\nA 2 2 -4 -3 -2 0  0.6 0.6 0.6 0.6\n";
    f.m.run.SimTime = 25.0;
    ASSERT_EQ(f.run(file), std::nullopt);
    EXPECT_NEAR(f.porosity(0), 0.25 * 0.6 + 0.75 * 0.2, 1e-12);
    for (const double t : {100.0, 150.0}) {
        f.m.run.SimTime = t;
        VegetationSource(f.m);
        EXPECT_NEAR(f.porosity(1), 0.6, 1e-12) << t;
    }
}

double unitTerm(int, int, double, double, double, double, double, double, double, double, double, double, double) {
    return 1.0;
}

// The momentum term of a file of "A" records is taken per bed area; one "V" record removes that
// factor. Option 1 adds to Cap, option 2 to Csource of U and V and nothing to W.
TEST(VegetationSource, MomentumTermPerOptionAndRecordKind) {
    PlantHooks& h = plantHooks();
    const PlantSourceHook saved = h.computeSourceNavierStoke;
    h.computeSourceNavierStoke = unitTerm;
    const struct {
        int option, eq;
        const char* file;
        double cap, source;
    } cases[] = {
        {1, 1, "A 2 2 -3 -2 -1 0 1 1 1 1", 2.0, 0.0},
        {1, 1, "A 2 2 -3 -2 -1 0 1 1 1 1 V 3 2 -3 -2 -1 0 1 1 1 1", 1.0, 0.0},
        {1, 3, "V 2 2 -3 -2 -1 0 1 1 1 1", 1.0, 0.0},
        {2, 2, "V 2 2 -3 -2 -1 0 1 1 1 1", 0.0, 1.0},
        {2, 3, "V 2 2 -3 -2 -1 0 1 1 1 1", 0.0, 0.0},
    };
    for (const auto& k : cases) {
        VegCase f(1, 4, 1, k.option, 2.0);  // bottom area 2 m2
        f.m.eq.iEquation = k.eq;
        EXPECT_EQ(f.run(k.file), std::nullopt);
        for (const int c : {1, f.cell(2)}) {
            EXPECT_DOUBLE_EQ(f.m.eq.Cap[c], k.cap) << k.file << " eq " << k.eq;
            EXPECT_DOUBLE_EQ(f.m.eq.Csource[c], k.source) << k.file << " eq " << k.eq;
        }
    }
    h.computeSourceNavierStoke = saved;
}

// k and epsilon get the hook's source with the cell's variables 2..5 (0 above the sizes of F 201);
// above the highest level epsilon with a single step keeps the highest values, k gets 0.
TEST(VegetationSource, TurbulenceTermsGetTheVariables) {
    static double seenQ2 = -1.0, seenQ3 = -1.0;
    auto record = [](int, int, double, double, double, double, double, double, double, double q2, double q3, double,
                     double) {
        seenQ2 = q2;
        seenQ3 = q3;
        return 2.5;
    };
    PlantHooks& h = plantHooks();
    const PlantHooks saved = h;
    h.computeSourceKinen = record;
    h.computeSourceEpsilon = record;
    for (const int eq : {5, 6}) {
        VegCase f(2, 2, 1, 1);
        f.m.eq.iEquation = eq;
        // Levels -3 and -1 only: the top cell (-0.5) lies above them.
        EXPECT_EQ(f.run("U 2 2 1\nC 2 2  -3 -1  0.2 0.4  5 7\n"), std::nullopt);
        const int top = f.cell(3);
        EXPECT_DOUBLE_EQ(f.m.eq.Csource[top], 2.5);
        EXPECT_DOUBLE_EQ(seenQ2, eq == 6 ? 7.0 : 0.0) << eq;
        EXPECT_EQ(seenQ3, 0.0);
        EXPECT_EQ(f.m.eq.Csource[1], 0.0);  // column (1, 1) is not one of the vegetation columns
    }
    h = saved;
}

}  // namespace
}  // namespace vemto
