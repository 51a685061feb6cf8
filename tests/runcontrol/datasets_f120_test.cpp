// Data sets F 120 to F 199 of "control": stored values, defaults, messages and exit codes, and the
// order in which data sets see each other's values.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::readControlText;
using test::ScratchDir;

// Every value these data sets set, with its default as the data sets' documentation gives it.
struct Field {
    // Documented default used by expectValues for every field a case does not name; it is compared
    // with exact double equality, so it must be the very value the reader leaves, for example
    // 2.3333333333333335 and not 7.0/3 written differently.
    double def;
    // Reads the field out of a Model and widens it to double, so integer options, flags and real
    // parameters can all be held in one table and compared the same way.
    std::function<double(const Model&)> get;
};

// Builds one map entry from a member of m.par: the name is stringized into the key and the getter
// reads that member; for example PAR(NoBedLayers, 2) becomes the key "NoBedLayers" with default
// 2.0 and a lambda returning m.par.NoBedLayers.
#define PAR(name, def) \
    { #name, Field{static_cast<double>(def), [](const Model& m) { return static_cast<double>(m.par.name); }} }

// The table is built once by an immediately invoked lambda into a function-local static, so every
// call returns the same map; being a std::map, iteration in expectValues runs in key order.
const std::map<std::string, Field>& fields() {
    static const std::map<std::string, Field> all = [] {
        std::map<std::string, Field> f{
            PAR(WallLawHookOption, 0), PAR(WallLawType, 0), PAR(EddyHookOption, 0), PAR(F125Param, 0),
            PAR(NestOption, 0), PAR(SurfPressureMode, 0), PAR(OptionF129, 0), PAR(NestRangeIFirst, 0),
            PAR(NestRangeILast, 0), PAR(NestRangeJFirst, 0), PAR(NestRangeJLast, 0), PAR(SurfFroudeLimit, 0),
            PAR(NoBedLayers, 2), PAR(OptionF135, 0), PAR(ParamF136, 0), PAR(SplitFaceFlag, 0),
            PAR(MinKinen, 1e-20), PAR(MinUplus, 1.0), PAR(MinUplus2, 1.0), PAR(F140Param, 0),
            PAR(F141Param, 100.0), PAR(SurfTrendOn, 0), PAR(BedSmoothMode, 0), PAR(SlideRheologyCoef, 0),
            PAR(FillPasses, 20), PAR(OldGridCopy, 2), PAR(FillOption, 1), PAR(FillFactor1, 0.2),
            PAR(FillFactor2, 1.0), PAR(FillFactor3, 1.0), PAR(SurfSlopeLimit, -0.1), PAR(ParamF149a, 1.0),
            PAR(ParamF149b, 1.0), PAR(F150Param1, 0), PAR(OptionF150b, 0), PAR(NoLevels, 0),
            PAR(CellResidualFlag, 1), PAR(SmoothOption, 0), PAR(SmoothFactor, 0), PAR(CorrectionVariant, 0),
            PAR(SlideGapOption, 1), PAR(GridArmOption, 0), PAR(OptionF159c, 0), PAR(DryColumnOption, 1),
            PAR(GridArmOption2, 0), PAR(GridArmOptionSaved, 0), PAR(GridArmOption2Saved, 0),
            PAR(OptionF160, 0), PAR(DryDepthLimit, 0), PAR(CornerMoveMode, 0), PAR(SolverNumber, 0),
            PAR(OptionF165, 0), PAR(SurfSaveOldFlag, 0), PAR(MultigridOn, 0), PAR(MultigridOnSaved, 0),
            PAR(CritShearOption, 0), PAR(CritShearParam, 0), PAR(FastSolverFlag, 0), PAR(MomentumPath, 0),
            PAR(OptionF172, 0), PAR(ParamF172a, 2.0), PAR(ParamF172b, 2.3333333333333335),
            PAR(MetricOption174, 0), PAR(OutconcMode, 0), PAR(SurfTfsRelax, 0.1), PAR(WallDiffOption, 0),
            PAR(WallDiffCoeff, 0), PAR(F177Param, 0), PAR(SurfProfileOption, 0), PAR(SurfCornerMode, 1),
            PAR(SurfCornerWeightLaw, 0), PAR(OptionF180, 0), PAR(SlopeForceOption, 0), PAR(SlopeCorrMode, 0),
            PAR(DumpOption, 0), PAR(PcoeffAverage, 0), PAR(OptionF185, 0), PAR(ParamF185, 0.43),
            PAR(EpsColumnTDMA, 0), PAR(SurfResetOption, 0), PAR(OptionF188, 0), PAR(SideMatchTolerance, 1e-5),
            PAR(DepthScale192, 1.0), PAR(MinFaceArea, 1e-8), PAR(CriticalSlopeOption, 0),
        };
        // PauseFlag is held in m.run and read through load(), not in m.par, so PAR cannot express
        // it and it is added by hand with default 0.
        f.emplace("PauseFlag", Field{0, [](const Model& m) { return static_cast<double>(m.run.PauseFlag.load()); }});
        // Adds 21 entries, SizeCohesion[0] to SizeCohesion[20]; F 131 rejects indices 0 and 21, so
        // entry 0 must keep its default in every accepted case, which catches a write one place
        // off.
        for (int i = 0; i <= 20; ++i)
            f.emplace("SizeCohesion[" + std::to_string(i) + "]",
                      Field{0, [i](const Model& m) { return m.par.SizeCohesion[static_cast<std::size_t>(i)]; }});
        return f;
    }();
    return all;
}

#undef PAR

using Values = std::vector<std::pair<std::string, double>>;

// Every field equals the expected value where one is given and its default everywhere else.
void expectValues(const Model& m, const Values& expected, const std::string& context) {
    // Expected values keyed by field name; a name given twice keeps its last value, since each
    // assignment overwrites.
    std::map<std::string, double> want;
    for (const auto& [name, v] : expected) {
        // ASSERT_TRUE returns from this function on a misspelt name, so a typo in a case table
        // fails loudly instead of being checked against nothing.
        ASSERT_TRUE(fields().count(name)) << "unknown field " << name;
        want[name] = v;
    }
    // Walks the whole table rather than just the expected names, so a data set that writes a field
    // it should not touch shows up as a field differing from its default.
    for (const auto& [name, field] : fields()) {
        const double w = want.count(name) ? want[name] : field.def;
        // Exact comparison: a value such as 0.25 read from text must come out bit for bit equal to
        // the literal in the case, and the message names the field and the control text.
        EXPECT_EQ(field.get(m), w) << name << " after: " << context;
    }
}

// True when the reader knows the data set with this letter and number; OrderWithOtherFamilies uses
// it to skip pairs whose other data set cannot be read.
bool registered(char letter, int number) { return dataSetTable().find(letter, number) != nullptr; }

TEST(DataSetsF120, AbsentDataSetsLeaveEveryDefault) {
    ScratchDir dir;
    Model m;
    // A line that starts no data set is passed over; a code of nullopt means the run was not ended
    // with an exit code.
    ASSERT_EQ(readControlText(m, dir, "no values given\n").code, std::nullopt);
    // An empty expectation list makes expectValues demand the documented default for every field
    // in the table.
    expectValues(m, {}, "no values given");
}

// Each entry pairs a control text with the fields it must change; every field not listed must keep
// its default. For example "F 120 0" still sets WallLawType to 1000, and "F 131 4 1.0" followed by
// "F 131 4 0" leaves everything at its default.
TEST(DataSetsF120, WellFormedDataSetsAreStored) {
    const std::vector<std::pair<std::string, Values>> cases = {
        {"F 120 3\n", {{"WallLawHookOption", 3}, {"WallLawType", 1000}}},
        {"F 120 0\n", {{"WallLawType", 1000}}},
        {"F 121 2\n", {{"EddyHookOption", 2}}},
        {"F 125 7\n", {{"F125Param", 7}}},
        {"F 126 11\n", {{"NestOption", 11}}},
        {"F 128 -1\n", {{"SurfPressureMode", -1}}},
        {"F 129 2\n", {{"OptionF129", 2}}},
        {"F 130 2 40 3 30\n",
         {{"NestRangeIFirst", 2}, {"NestRangeILast", 40}, {"NestRangeJFirst", 3}, {"NestRangeJLast", 30}}},
        {"F 130 2 300 2 300\n",
         {{"NestRangeIFirst", 2}, {"NestRangeILast", 300}, {"NestRangeJFirst", 2}, {"NestRangeJLast", 300}}},
        {"F 130 5 5 7 7\n",
         {{"NestRangeIFirst", 5}, {"NestRangeILast", 5}, {"NestRangeJFirst", 7}, {"NestRangeJLast", 7}}},
        {"F 131 1 0.5\nF 131 2 1.5\nF 131 20 2.0\n",
         {{"SizeCohesion[1]", 0.5}, {"SizeCohesion[2]", 1.5}, {"SizeCohesion[20]", 2.0}}},
        {"F 131 4 1.0\nF 131 4 0\n", {}},
        {"F 132 0.7\n", {{"SurfFroudeLimit", 0.7}}},
        {"F 134 5\n", {{"NoBedLayers", 5}}},
        {"F 134 50\n", {{"NoBedLayers", 50}}},
        {"F 135 1\n", {{"OptionF135", 1}}},
        {"F 136 0.25\n", {{"ParamF136", 0.25}}},
        {"F 137 1\n", {{"SplitFaceFlag", 1}}},
        {"F 138 1e-6\n", {{"MinKinen", 1e-6}}},
        {"F 139 0.5 2.5\n", {{"MinUplus", 0.5}, {"MinUplus2", 2.5}}},
        {"F 139 0.5\n0\n", {{"MinUplus", 0.5}, {"MinUplus2", 0}}},
        {"F 140 4\n", {{"F140Param", 4}}},
        {"F 141 0\n", {{"F141Param", 0}}},
        {"F 143 1\n", {{"SurfTrendOn", 1}}},
        {"F 144 2 0.3\n", {{"BedSmoothMode", 2}, {"SlideRheologyCoef", 0.3}}},
        {"F 144 5 -1.5\n", {{"BedSmoothMode", 5}, {"SlideRheologyCoef", -1.5}}},
        {"F 147 10 1 2 0.5 0.0 3.0\n",
         {{"FillPasses", 10}, {"OldGridCopy", 1}, {"FillOption", 2}, {"FillFactor1", 0.5},
          {"FillFactor2", 0.0}, {"FillFactor3", 3.0}}},
        {"F 147 0 -2 -1 0 0 0\n",
         {{"FillPasses", 0}, {"OldGridCopy", -2}, {"FillOption", -1}, {"FillFactor1", 0}, {"FillFactor2", 0},
          {"FillFactor3", 0}}},
        {"F 148 0.5\n", {{"SurfSlopeLimit", 0.5}}},
        {"F 148 0\n", {{"SurfSlopeLimit", 0}}},
        {"F 149 0.5 2\n", {{"ParamF149a", 0.5}, {"ParamF149b", 2}}},
        {"F 150 1 2\n", {{"F150Param1", 1}, {"OptionF150b", 2}}},
        {"F 152 3\n", {{"NoLevels", 3}}},
        {"F 152 10\n", {{"NoLevels", 10}}},
        {"F 153 0\n", {{"CellResidualFlag", 0}}},
        {"F 153 10\n", {{"CellResidualFlag", 10}}},
        {"F 154 1 0.25\n", {{"SmoothOption", 1}, {"SmoothFactor", 0.25}}},
        {"F 156 5\n", {{"PauseFlag", 5}}},
        {"F 157 30\n", {{"CorrectionVariant", 30}}},
        {"F 159 0 2 1 5 6\n",
         {{"SlideGapOption", 0}, {"GridArmOption", 2}, {"OptionF159c", 1}, {"DryColumnOption", 5},
          {"GridArmOption2", 6}, {"GridArmOptionSaved", 2}, {"GridArmOption2Saved", 6}}},
        {"F 160 1\n", {{"OptionF160", 1}}},
        {"F 162 -0.5\n", {{"DryDepthLimit", -0.5}}},
        {"F 163 2\n", {{"CornerMoveMode", 2}}},
        {"F 164 -3\n", {{"SolverNumber", -3}}},
        {"F 165 1\n", {{"OptionF165", 1}}},
        {"F 166 1\n", {{"SurfSaveOldFlag", 1}}},
        {"F 168 2\n", {{"MultigridOn", 2}, {"MultigridOnSaved", 2}}},
        {"F 169 1 0.05\n", {{"CritShearOption", 1}, {"CritShearParam", 0.05}}},
        {"F 170 1\n", {{"FastSolverFlag", 1}}},
        {"F 171 2\n", {{"MomentumPath", 2}}},
        {"F 172 1 1.5 2.5\n", {{"OptionF172", 1}, {"ParamF172a", 1.5}, {"ParamF172b", 2.5}}},
        {"F 174 1\n", {{"MetricOption174", 1}}},
        {"F 174 0 2\n", {{"OutconcMode", 2}}},
        {"F 174 0 2\nF 174 1\n", {{"MetricOption174", 1}}},
        {"F 174 1 extra metric pass -- no outconc\n", {{"MetricOption174", 1}}},
        {"F 175 0.3\n", {{"SurfTfsRelax", 0.3}}},
        {"F 176 2 0.01\n", {{"WallDiffOption", 2}, {"WallDiffCoeff", 0.01}}},
        {"F 177 9\n", {{"F177Param", 9}}},
        {"F 178 3\n", {{"SurfProfileOption", 3}}},
        {"F 179 0 2\n", {{"SurfCornerMode", 0}, {"SurfCornerWeightLaw", 2}}},
        {"F 180 1\n", {{"OptionF180", 1}}},
        {"F 181 2\n", {{"SlopeForceOption", 2}}},
        {"F 182 2\n", {{"SlopeCorrMode", 2}}},
        {"F 183 1\n", {{"DumpOption", 1}}},
        {"F 184 1\n", {{"PcoeffAverage", 1}}},
        {"F 185 1 0.4\n", {{"OptionF185", 1}, {"ParamF185", 0.4}}},
        {"F 186 1\n", {{"EpsColumnTDMA", 1}}},
        {"F 187 1\n", {{"SurfResetOption", 1}}},
        {"F 188 2\n", {{"OptionF188", 2}}},
        {"F 191 1e-4\n", {{"SideMatchTolerance", 1e-4}}},
        {"F 192 1.5\n", {{"DepthScale192", 1.5}}},
        {"F 193 1e-6\n", {{"MinFaceArea", 1e-6}}},
        {"F 198 1\n", {{"CriticalSlopeOption", 1}}},
        // Values may continue on the next lines; a later data set of the same number wins.
        {"F 130\n4 8\n6 9\n",
         {{"NestRangeIFirst", 4}, {"NestRangeILast", 8}, {"NestRangeJFirst", 6}, {"NestRangeJLast", 9}}},
        {"F 134 3\nF 134 7\n", {{"NoBedLayers", 7}}},
        {"F 159 0 2 1 5 6\nF 159 1 3 0 1 4\n",
         {{"GridArmOption", 3}, {"GridArmOption2", 4}, {"GridArmOptionSaved", 3}, {"GridArmOption2Saved", 4}}},
        // Numbers without a data set: their values are passed over and store nothing.
        {"F 122 7 F 123 1 F 124 1 F 127 1 F 133 -5 F 142 1 F 145 1 F 146 1 F 151 1 F 155 1 F 158 1\n"
         "F 161 1 F 167 1 F 173 1 F 189 1 F 190 1 F 194 1 F 195 1 F 196 1 F 197 1 F 199 3.5\n",
         {}},
        {"F 122 5 x F 134 7\n", {{"NoBedLayers", 7}}},
    };
    for (const auto& [control, expected] : cases) {
        // Labels every failure inside this iteration with the control text, since all cases share
        // one test body.
        SCOPED_TRACE(control);
        // A fresh directory and Model per case, so no value stored by an earlier case can satisfy
        // a later one.
        ScratchDir dir;
        Model m;
        const auto out = readControlText(m, dir, control);
        // A non-empty code means the reader rejected text that should be accepted; the log is
        // printed to show which data set complained.
        ASSERT_EQ(out.code, std::nullopt) << out.log;
        test::expectCleanLog(out.log);
        // After the run is accepted, the stored values are checked against the case, with every
        // other field held to its default.
        expectValues(m, expected, control);
    }
}

// Each bad value ends the run with exit code 1.
TEST(DataSetsF120, BadValuesEndTheRunWithTheirMessage) {
    // Each case is control text and the exact message expected. A missing value ("F 120" with no
    // newline, "F 163"), a non-number ("x", "--3", "1e"), nan and inf are all rejected like
    // out-of-range values. F 159 also prints its default line, and F 174 has its own message for a
    // second value that is not a number.
    const std::vector<test::ErrorCase> cases = {
        {"F 120 -1\n", "Error for F 120 in control"},
        {"F 120", "Error for F 120 in control"},
        {"F 120 nan\n", "Error for F 120 in control"},
        {"F 120\nF 121 1\n", "Error for F 120 in control"},
        {"F 121 -1\n", "Error for F 121 in control"},
        {"F 125 -2\n", "Error for F 125 in control"},
        {"F 126 -1\n", "Error for F 126 in control"},
        {"F 126 --3\n", "Error for F 126 in control"},
        {"F 128 x\n", "Error for F 128 in control"},
        {"F 129 -1\n", "Error for F 129 in control"},
        {"F 130 1 40 2 40\n", "Error for F 130 in control"},
        {"F 130 2 301 2 40\n", "Error for F 130 in control"},
        {"F 130 2 40 1 40\n", "Error for F 130 in control"},
        {"F 130 2 40 2 301\n", "Error for F 130 in control"},
        {"F 130 5 4 2 40\n", "Error for F 130 in control"},
        {"F 130 2 40 6 5\n", "Error for F 130 in control"},
        {"F 130 2 40 2\n", "Error for F 130 in control"},
        {"F 131 0 1.0\n", "Error for F 131 in control - index\n"},
        {"F 131 21 1.0\n", "Error for F 131 in control - index\n"},
        {"F 131 x 1.0\n", "Error for F 131 in control - index\n"},
        {"F 131 3 -0.1\n", "Error for F 131 in control - negative cohesion\n"},
        {"F 131 3\n", "Error for F 131 in control - negative cohesion\n"},
        {"F 131 3 1e\n", "Error for F 131 in control - negative cohesion\n"},
        {"F 132 -0.1\n", "Error for F 132 in control - negative value\n"},
        {"F 132 nan\n", "Error for F 132 in control - negative value\n"},
        {"F 134 1\n", "Error for F 134 in control\n"},
        {"F 134 51\n", "Error for F 134 in control\n"},
        {"F 134 --3\n", "Error for F 134 in control\n"},
        {"F 135 -1\n", "Error for F 135 in control\n"},
        {"F 136 -0.5\n", "Error for F 136 in control\n"},
        {"F 137 -1\n", "Error for F 137 in control\n"},
        {"F 138 -1e-20\n", "Error for F 138 in control\n"},
        {"F 138 inf\n", "Error for F 138 in control\n"},
        {"F 139 x\n", "Error for F 139 in control, 1st. parameter\n"},
        {"F 139 -1 2\n", "Error for F 139 in control, 1st. parameter\n"},
        {"F 139 0.5\n", "Error for F 139 in control, 2nd. parameter\n"},
        {"F 139 0.5\nF 140 1\n", "Error for F 139 in control, 2nd. parameter\n"},
        {"F 139 1 -2\n", "Error for F 139 in control, 2nd. parameter\n"},
        {"F 140 -1\n", "Error for F 140 in control\n"},
        {"F 141 -100\n", "Error for F 141 in control\n"},
        {"F 143 -1\n", "Error for F 143 in control\n"},
        {"F 144 -1 0.5\n", "Error for F 144 in control\n"},
        {"F 144 1\n", "Error for F 144 in control\n"},
        {"F 147 -1 2 1 0.2 1 1\n", "Error for F 147 in control\n"},
        {"F 147 20 2 1 -0.2 1 1\n", "Error for F 147 in control\n"},
        {"F 147 20 2 1 0.2 -1 1\n", "Error for F 147 in control\n"},
        {"F 147 20 2 1 0.2 1 -1\n", "Error for F 147 in control\n"},
        {"F 147 20 2 1 0.2 1\n", "Error for F 147 in control\n"},
        {"F 148 -0.5\n", "Error for F 148 in control\n"},
        {"F 149 1 -1\n", "Error for F 149 in control\n"},
        {"F 149 -1 1\n", "Error for F 149 in control\n"},
        {"F 149 1\n", "Error for F 149 in control\n"},
        {"F 150 -1 0\n", "Error for F 150 in control\n"},
        {"F 150 0 -1\n", "Error for F 150 in control\n"},
        {"F 150 1\n", "Error for F 150 in control\n"},
        {"F 152 -1\n", "Error for F 152 in control\n"},
        {"F 152 11\n", "Error for F 152 in control\n"},
        {"F 153 -1\n", "Error for F 153 in control\n"},
        {"F 153 11\n", "Error for F 153 in control\n"},
        {"F 154 0 0.5\n", "Error for F 154 in control\n"},
        {"F 154 1\n", "Error for F 154 in control\n"},
        {"F 156 -1\n", "Error for F 156 in control\n"},
        {"F 157 -1\n", "Error for F 157 in control\n"},
        {"F 159 1 0 0 1\n", "Error for F 159 in control\nDefault F 159: 1 0 0 1 0\n"},
        {"F 159 1 0 -1 1 0\n", "Error for F 159 in control\nDefault F 159: 1 0 0 1 0\n"},
        {"F 159 1 0 0 1 -2\n", "Error for F 159 in control\nDefault F 159: 1 0 0 1 0\n"},
        {"F 160 -1\n", "Error for F 160 in control\n"},
        {"F 162 x\n", "Error for F 162 in control\n"},
        {"F 163\n", "Error for F 163 in control\n"},
        {"F 164 nan\n", "Error for F 164 in control\n"},
        {"F 165 --3\n", "Error for F 165 in control\n"},
        {"F 166 x\n", "Error for F 166 in control\n"},
        {"F 168 x\n", "Error for F 168 in control\n"},
        {"F 169 1\n", "Error for F 169 in control\n"},
        {"F 170 x\n", "Error for F 170 in control\n"},
        {"F 171 x\n", "Error for F 171 in control\n"},
        {"F 172 -1 2 2\n", "Error for F 172 in control\n"},
        {"F 172 1 2\n", "Error for F 172 in control\n"},
        {"F 174 x\n", "Error for F 174 in control\n"},
        {"F 174 1 --3\n", "Input error for F 174 in control: value 2 is not a number\n"},
        {"F 174 1 99999999999\n", "Input error for F 174 in control: value 2 is not a number\n"},
        {"F 175 1e\n", "Error for F 175 in control\n"},
        {"F 176 1\n", "Error for F 176 in control\n"},
        {"F 177 x\n", "Error for F 177 in control\n"},
        {"F 178 x\n", "Error for F 178 in control\n"},
        {"F 179 1\n", "Error for F 179 in control\n"},
        {"F 180 x\n", "Error for F 180 in control\n"},
        {"F 181 x\n", "Error for F 181 in control\n"},
        {"F 182 x\n", "Error for F 182 in control\n"},
        {"F 183 x\n", "Error for F 183 in control\n"},
        {"F 184 x\n", "Error for F 184 in control\n"},
        {"F 185 1\n", "Error for F 185 in control\n"},
        {"F 186 x\n", "Error for F 186 in control\n"},
        {"F 187 x\n", "Error for F 187 in control\n"},
        {"F 188 x\n", "Error for F 188 in control\n"},
        {"F 191 x\n", "Error for F 191 in control\n"},
        {"F 192 x\n", "Error for F 192 in control\n"},
        {"F 193 -x\n", "Error for F 193 in control\n"},
        {"F 198", "Error for F 198 in control\n"},
    };
    // The shared helper runs each case through readControlText and checks its message against the
    // exit code stated above the test.
    test::expectErrors(cases, readControlText);
}

// F 130 tests its range against the grid lines in force at its place in the file.
TEST(DataSetsF120, NestRangeSeesTheGridLinesInForce) {
    // Sets the grid line counts before the text is read, so F 130 is checked against 40 and 30.
    // Without a preset the well-formed cases show 300 is accepted and 301 rejected.
    const test::Preset grid = [](Parameters& p) {
        p.NoGridLinesI = 40;  // as an earlier G 1 would have left them
        p.NoGridLinesJ = 30;
    };
    // An upper bound equal to the grid line count, 40 here, is accepted, so the check is
    // inclusive.
    test::expectAcceptedCases(
        {{"F 130 2 40 2 30\n", [](const Parameters& p) { EXPECT_EQ(p.NestRangeILast, 40); }, "", grid}});
    test::expectErrors({
        {"F 130 2 41 2 30\n", "Error for F 130 in control", 1, grid},
        {"F 130 2 40 2 31\n", "Error for F 130 in control", 1, grid},
    });
}

// Order pairs with data sets of other families: the value in force at each point of the file.
TEST(DataSetsF120, OrderWithOtherFamilies) {
    // One ordering case: the other data set involved, the control text, the exit code expected,
    // and the fields to check when the text is accepted.
    struct Case {
        char letter;
        int number;  // the other data set, which must be known to the reader
        std::string control;
        // nullopt when the text must be accepted, otherwise the exit code the reader must return.
        std::optional<int> code;
        // Only these fields are checked, not the whole table, because the other data set also
        // stores values this table does not know.
        Values expected;
    };
    // Pairs in both orders, so the value in force at each point counts. G 1 before F 130 lowers
    // the J limit to 40, and 41 fails; after F 130 it comes too late. F 15 after F 120 replaces
    // 1000 with 5, while a later F 120 0 sets 1000 again.
    const std::vector<Case> cases = {
        {'G', 1, "G 1 40 30 11 1\nF 130 2 41 2 30\n", 1, {}},
        {'G', 1, "F 130 2 41 2 30\nG 1 40 30 11 1\n", std::nullopt,
         {{"NestRangeIFirst", 2}, {"NestRangeILast", 41}, {"NestRangeJFirst", 2}, {"NestRangeJLast", 30}}},
        {'F', 15, "F 120 2\nF 15 5\n", std::nullopt, {{"WallLawHookOption", 2}, {"WallLawType", 5}}},
        {'F', 15, "F 15 5\nF 120 0\n", std::nullopt, {{"WallLawType", 1000}}},
        {'F', 36, "F 36 11\nF 157 4\nF 181 0\n", std::nullopt, {{"CorrectionVariant", 4}}},
        {'F', 36, "F 157 4\nF 181 2\nF 36 11\n", std::nullopt, {{"CorrectionVariant", 30}, {"SlopeForceOption", 1}}},
        {'F', 7, "F 7 NB\nF 182 0\n", std::nullopt, {}},
        {'F', 7, "F 182 2\nF 7 NB\n", std::nullopt, {{"SlopeCorrMode", 1}}},
    };
    // Counts the cases actually run, so the test can report itself skipped when none was.
    int run = 0;
    for (const auto& c : cases) {
        // A case is run only when the reader has the other data set of the pair; otherwise its
        // text could not be read as intended.
        if (!registered(c.letter, c.number)) continue;  // that family is not read yet
        ++run;
        ScratchDir dir;
        Model m;
        const auto out = readControlText(m, dir, c.control);
        EXPECT_EQ(out.code, c.code) << c.control << out.log;
        // The only rejecting case is G 1 followed by F 130 2 41, so the log must be exactly the F
        // 130 message.
        if (c.code) {
            EXPECT_EQ(out.log, "Error for F 130 in control") << c.control;
            continue;
        }
        // fields().at throws for a name missing from the table, which makes a misspelt expectation
        // fail the test.
        for (const auto& [name, v] : c.expected)
            EXPECT_EQ(fields().at(name).get(m), v) << name << " after " << c.control;
    }
    // Without this, a run in which every pair was skipped would pass having checked nothing.
    if (run == 0) GTEST_SKIP() << "none of G 1, F 7, F 15, F 36 is read yet";
}

// A case file of a reservoir with a nested block, written as users write them: comments in small
// letters after the values, data sets split over lines, numbers without a data set.
TEST(DataSetsF120, RealisticControlReadsWithoutError) {
    // Mixes trailing lower-case remarks after values, F 130 split over two lines, and F 167, which
    // has no data set, with values for most data sets of this range and of other families.
    const std::string control =
        "T Reservoir flushing, nested block at the intake\n"
        "F 2 UWS\n"
        "G 1 60 40 11 2   grid lines and sizes\n"
        "F 33 5.0 10      time step and inner iterations\n"
        "F 120 0          wall law from the library\n"
        "F 121 0\n"
        "F 126 0\n"
        "F 129 1          parallel bed interpolation\n"
        "F 130 10 30\n"
        "      5 20       nested region\n"
        "F 131 1 0.2\n"
        "F 131 2 0.0\n"
        "F 132 0.0\n"
        "F 134 3          three bed layers\n"
        "F 136 0.5\n"
        "F 137 0\n"
        "F 138 1e-12\n"
        "F 139 1.0 1.0\n"
        "F 143 0\n"
        "F 144 0 0.0\n"
        "F 147 20 2 1 0.2 1.0 1.0\n"
        "F 148 0.5\n"
        "F 149 1.0 1.0\n"
        "F 152 0\n"
        "F 153 1\n"
        "F 154 1 0.1      smoothing of the water levels\n"
        "F 157 0\n"
        "F 159 1 0 0 1 0\n"
        "F 160 0\n"
        "F 162 0.01\n"
        "F 164 0\n"
        "F 167 0          not used\n"
        "F 168 0\n"
        "F 169 0 0.0\n"
        "F 170 0\n"
        "F 172 0 2.0 2.33\n"
        "F 174 1 2        extra metric pass, outconc\n"
        "F 176 0 0.0\n"
        "F 179 1 0\n"
        "F 181 0\n"
        "F 182 2\n"
        "F 185 0 0.43\n"
        "F 186 0\n"
        "F 191 1e-5\n"
        "F 192 1.0\n"
        "F 193 1e-8\n"
        "F 198 0\n";
    // Spot checks values that depend on parsing details rather than every field, since the text
    // also sets values outside this table.
    const auto check = [](const Parameters& p) {
        // F 120 0 still stores WallLawType 1000.
        EXPECT_EQ(p.WallLawType, 1000);
        EXPECT_EQ(p.NestRangeIFirst, 10);
        // NestRangeJLast comes from the second value of the continuation line "5 20", so the
        // reader must carry F 130 onto the next line.
        EXPECT_EQ(p.NestRangeJLast, 20);
        EXPECT_EQ(p.SizeCohesion[1], 0.2);
        EXPECT_EQ(p.NoBedLayers, 3);
        // 1e-12 must be read in exponent form and stored exactly.
        EXPECT_EQ(p.MinKinen, 1e-12);
        EXPECT_EQ(p.SurfSlopeLimit, 0.5);
        EXPECT_EQ(p.SmoothOption, 1);
        EXPECT_EQ(p.DryDepthLimit, 0.01);
        // 2.33 as written replaces the default 2.3333333333333335, so a reader that kept the
        // default would fail here.
        EXPECT_EQ(p.ParamF172b, 2.33);
        EXPECT_EQ(p.MetricOption174, 1);
        // OutconcMode comes from the second value of F 174, which is read here while the remark
        // after it is skipped.
        EXPECT_EQ(p.OutconcMode, 2);
        EXPECT_EQ(p.SlopeCorrMode, 2);
        EXPECT_EQ(p.CriticalSlopeOption, 0);
    };
    // Read to its end without any message.
    test::expectAcceptedCases({{control, check}}, readControlText);
}

}  // namespace
}  // namespace vemto
