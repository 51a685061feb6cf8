// Data sets Q of "control": the water-quality process records with the layout of every process
// code, the component checks, the component names and the room of the record table.
#include <optional>
#include <string>
#include <vector>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

// Reads data sets after the number of components has been set, as an F 50 earlier in the file does.
test::DataSetOutcome readSets(int noComponents, const std::string& text) {
    // Every component check of Q compares against NoComponents, so the lambda sets it on the
    // Parameters before any data set is read.
    return test::readDataSetText(text, [noComponents](Parameters& p) { p.NoComponents = noComponents; });
}

// The values each process code takes after its component: integers, then reals.
struct Layout {
    // The process codes that share one layout. The counts below say how many integers and then how
    // many reals follow the component.
    std::vector<int> codes;
    int ints;
    int reals;
};

// For example, the codes 3, 1003 and 2003 each take two integers and one real after their
// component. The largest layout, code 6100, takes 6 integers and 10 reals, which is the room that
// QRecord's ints and reals have.
const std::vector<Layout> kLayouts = {
    {{1, 5, 11, 1001, 2001}, 0, 1},
    {{2, 113, 1002, 1012, 2002}, 1, 1},
    {{3, 1003, 2003}, 2, 1},
    {{4, 1004, 2004}, 2, 2},
    {{17}, 1, 7},
    {{42}, 0, 4},
    {{51}, 0, 5},
    {{81}, 0, 8},
    {{120, 121, 122, 123}, 1, 2},
    {{131, 132, 133}, 1, 3},
    {{151, 152}, 1, 5},
    {{161, 162}, 1, 6},
    {{221}, 2, 2},
    {{230}, 2, 3},
    {{251, 252}, 2, 5},
    {{261}, 2, 6},
    {{272}, 2, 7},
    {{281, 282}, 2, 8},
    {{291}, 2, 9},
    {{340}, 3, 4},
    {{361}, 3, 6},
    {{371}, 3, 7},
    {{1060}, 0, 6},
    {{1102}, 0, 2},
    {{2030}, 0, 3},
    {{2149}, 4, 9},
    {{6100}, 6, 10},
};

// Reads the name up to its first NUL. An unnamed component gives "".
std::string nameOf(const Parameters& p, int c) { return std::string(p.WQComponentName[c].data()); }

TEST(DataSetsQ, EveryProcessCodeReadsItsValues) {
    for (const auto& layout : kLayouts) {
        for (int code : layout.codes) {
            // Integers 5, 4, 3 ... (all valid components of 8, and a count of five for the light
            // field) and reals 1.5, 2.5 ...; an L data set right after shows that the record took
            // exactly its values.
            std::string text = "Q " + std::to_string(code) + " 7";
            for (int i = 0; i < layout.ints; ++i) text += " " + std::to_string(5 - i);
            for (int i = 0; i < layout.reals; ++i) text += " " + std::to_string(i + 1) + ".5";
            text += "\nL 1 9.0\n";
            const auto out = readSets(8, text);
            ASSERT_EQ(out.code, std::nullopt) << text << out.log;
            ASSERT_EQ(out.par.NoQRecords, 1) << code;
            ASSERT_EQ(out.par.QRecords.size(), 1u) << code;
            const QRecord& rec = out.par.QRecords[0];
            EXPECT_EQ(rec.code, code);
            EXPECT_EQ(rec.component, 7);
            // Slots beyond the layout's counts must stay 0, which shows that the record took no
            // more values than its layout.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(rec.ints[i], i < layout.ints ? 5 - i : 0) << code << " int " << i;
            for (int i = 0; i < 10; ++i)
                EXPECT_DOUBLE_EQ(rec.reals[i], i < layout.reals ? i + 1.5 : 0.0) << code << " real " << i;
            // The L 1 9.0 that follows was read as its own data set only if the Q record stopped
            // exactly at its last value.
            EXPECT_EQ(out.par.NoContourValues, 1) << code;
            EXPECT_EQ(out.log, "") << code;

            // One value fewer: the data set fails and adds no record.
            std::string shortText = "Q " + std::to_string(code) + " 7";
            for (int i = 0; i < layout.ints; ++i) shortText += " 1";
            // Every layout has at least one real, so dropping the last real always leaves exactly
            // one value too few.
            for (int i = 0; i + 1 < layout.reals; ++i) shortText += " 1.0";
            shortText += "\nL 1 9.0\n";
            const auto shortOut = readSets(8, shortText);
            EXPECT_EQ(shortOut.code, 1) << shortText;
            // The log names both the code and the component, and the record is not added.
            EXPECT_EQ(shortOut.log, "Input error for Q " + std::to_string(code) + " 7 in control\n");
            EXPECT_EQ(shortOut.par.NoQRecords, 0);
        }
    }
}

TEST(DataSetsQ, ChecksOfCodesAndComponents) {
    struct Case {
        std::string name;
        int noComponents;
        std::string text;
        std::optional<int> code;
        std::string log;
        int records;
    };
    // With 3 components: after Q 2 the first integer may be 3 (not 4), while the integers of Q 3
    // pass at 2 and fail at 3. Code 7 has no process, so it and its values are passed over along
    // with Q 10000 2, and no record is kept. Codes above 10000 are refused. Q 6100 takes a first
    // integer of 5 but refuses 6.
    const std::vector<Case> cases = {
        {"asterisk: NoComponents passes", 3, "Q 2 0 3 0.5", std::nullopt, "", 1},
        {"no asterisk: NoComponents fails", 3, "Q 3 0 1 3 0.5", 1, "Input error for Q 3 0 in control\n", 0},
        {"no asterisk: NoComponents - 1 passes", 3, "Q 3 0 0 2 0.5", std::nullopt, "", 1},
        {"asterisk only on the first integer", 3, "Q 2 0 4 0.5", 1, "Input error for Q 2 0 in control\n", 0},
        {"negative integer", 3, "Q 120 1 -1 0.5 0.5", 1, "Input error for Q 120 1 in control\n", 0},
        {"integer not a number", 3, "Q 120 1 x 0.5 0.5", 1, "Input error for Q 120 1 in control\n", 0},
        {"code above 10000", 3, "Q 10001 0 1.0", 1, "Input error for Q 10001 in control\n", 0},
        {"negative code", 3, "Q -1 0 1.0", 1, "Input error for Q -1 in control\n", 0},
        {"component NoComponents", 3, "Q 1 3 1.0", 1, "Input error for Q 1 in control\n", 0},
        {"negative component", 3, "Q 1 -1 1.0", 1, "Input error for Q 1 in control\n", 0},
        {"no components yet", 0, "Q 1 0 1.0", 1, "Input error for Q 1 in control\n", 0},
        {"a code without a process is passed over", 3, "Q 7 1 5 5.0 Q 10000 2", std::nullopt, "", 0},
        {"two records in file order", 3, "Q 1 2 1.0 Q 1 2 2.0 Q 5 0 3.0", std::nullopt, "", 3},
        {"component missing", 3, "Q 1", 1, "Input error for Q 1 in control: value 1 is missing\n", 0},
        {"light field of five components", 8, "Q 6100 0 5 1 2 3 4 5 1 1 1 1 1 1 1 1 1 1", std::nullopt, "", 1},
        {"light field of six components", 8, "Q 6100 0 6 1 2 3 4 5 1 1 1 1 1 1 1 1 1 1", 1,
         "Input error for Q 6100 0 in control\n", 0},
    };
    for (const auto& c : cases) {
        const auto out = readSets(c.noComponents, c.text);
        EXPECT_EQ(out.code, c.code) << c.name;
        EXPECT_EQ(out.log, c.log) << c.name;
        EXPECT_EQ(out.par.NoQRecords, c.records) << c.name;
        EXPECT_EQ(out.par.QRecords.size(), static_cast<std::size_t>(c.records)) << c.name;
    }

    // Two records with the same code and component are both kept, in file order.
    const auto out = readSets(3, "Q 1 2 1.0 Q 1 2 2.0\n");
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_DOUBLE_EQ(out.par.QRecords[0].reals[0], 1.0);
    EXPECT_DOUBLE_EQ(out.par.QRecords[1].reals[0], 2.0);
}

TEST(DataSetsQ, BeforeF50EveryComponentIsRefused) {
    // readControlText leaves out the setter, and component 0 is refused, just as in the
    // NoComponents 0 case.
    test::expectErrors({{"Q 1 0 0.5\n", "Input error for Q 1 in control\n", 1}}, test::readControlText);
}

TEST(DataSetsQ, ComponentNames) {
    const std::string name39(39, 'n');
    // Code 0 sets the name of a component instead of adding a record. A name of 39 characters fits
    // and 40 is refused. Component 0 is never named, so it stays empty.
    const auto out = readSets(3, "Q 0 1 Oxygen Q 0 2 " + name39 + "\nQ 0 1 DissolvedOxygen\n");
    ASSERT_EQ(out.code, std::nullopt) << out.log;
    EXPECT_EQ(nameOf(out.par, 1), "DissolvedOxygen");  // the later name replaces the earlier one
    EXPECT_EQ(nameOf(out.par, 2), name39);
    EXPECT_EQ(nameOf(out.par, 0), "");
    EXPECT_EQ(out.par.NoQRecords, 0);  // a name adds no record

    const auto tooLong = readSets(3, "Q 0 1 " + std::string(40, 'n') + "\n");
    EXPECT_EQ(tooLong.code, 1);
    EXPECT_EQ(tooLong.log, "Input error for Q 0 1 in control\nA component name must not exceed 39 characters\n");

    const auto missing = readSets(3, "Q 0 1\n");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.log, "Input error for Q 0 1 in control\n");
}

TEST(DataSetsQ, RecordTableHolds200) {
    std::string text;
    // 200 records Q 1 0 i, whose first real is i, so record 199 holds 199.
    for (int i = 0; i < 200; ++i) text += "Q 1 0 " + std::to_string(i) + "\n";
    // After the table is full, a name (Q 0) and a code without a process (Q 7 0) are still read
    // without error.
    const auto out = readSets(2, text + "Q 0 1 Name Q 7 0\n");
    ASSERT_EQ(out.code, std::nullopt);  // names still fit
    EXPECT_EQ(out.par.NoQRecords, 200);
    EXPECT_DOUBLE_EQ(out.par.QRecords[199].reals[0], 199.0);
    EXPECT_EQ(nameOf(out.par, 1), "Name");

    // A 201st process record ends the run, and the count stays at 200.
    const auto full = readSets(2, text + "Q 42 1 1 2 3 4\n");
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.log, "Input error for Q 42 in control\nData sets must not exceed 200\n");
    EXPECT_EQ(full.par.NoQRecords, 200);
}

}  // namespace
}  // namespace vemto
