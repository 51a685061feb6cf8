/*
 * Tests the dialog forms. Each form is built from the model and view state, checked with
 * firstInvalidField, and written back with its apply function. The last tests drive Shell commands
 * through a scripted UI. There, the first number of an answer is the button: 1 writes the values
 * back and 2 cancels.
 */
#include "app/dialog_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shell.h"
#include "model/model.h"
#include "support/scripted_ui.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// A setting a check box cannot show appears as 0. For example, scheme 10 shows as "0" in 1033 and
// block correction 2 shows as "0" in 1028.
TEST(Dialogs, WaterflowParametersKeepSettingsACheckBoxCannotShow) {
    Model m;
    m.par.EqScheme[1] = 10;      // K 6: a scheme a check box cannot show
    m.par.EqBlockCorr[2] = 2;    // K 5: block correction 2
    m.par.EqBlockCorr[3] = 1;
    m.par.EqRelax[4] = 0.3;
    DialogForm f = waterparForm(m);
    EXPECT_EQ(f.field(1033)->value, "0");
    EXPECT_EQ(f.field(1028)->value, "0");
    EXPECT_EQ(f.field(1029)->value, "1");
    EXPECT_EQ(f.number(1018), 0.3);
    // 40000 is the default iterGlobalMax, which is seen again after Cancel below.
    EXPECT_EQ(f.integer(1040), 40000);
    // OK without changes writes the values back and keeps the settings the boxes cannot show.
    applyWaterpar(m, f);
    EXPECT_EQ(m.par.EqScheme[1], 10);
    EXPECT_EQ(m.par.EqBlockCorr[2], 2);
    EXPECT_EQ(m.par.EqRelax[4], 0.3);
    // A changed box writes 1 or 0.
    f.set(1033, "1");
    f.set(1029, "0");
    f.set(1040, "500");
    applyWaterpar(m, f);
    EXPECT_EQ(m.par.EqScheme[1], 1);
    EXPECT_EQ(m.par.EqBlockCorr[3], 0);
    EXPECT_EQ(m.par.iterGlobalMax, 500);
}

TEST(Dialogs, RangesNameTheFirstFailingField) {
    Model m;
    // With the default, every waterpar case would fail at 1041 first, as the check after the loop
    // shows.
    m.par.Roughness = 0.05;  // F 16; its default -2 lies outside the dialog's range
    struct Case {
        DialogForm form;
        int control;
        const char* value;
        int failing;  // 0: valid
    };
    ViewState v;
    // Each case changes one field on a fresh form and names the control expected to fail, or 0
    // when the form should pass.
    Case cases[] = {
        {waterparForm(m), 1016, "2.5", 1016},
        {waterparForm(m), 1040, "0", 1040},
        {waterparForm(m), 1043, "1", 0},
        {waterparForm(m), 1021, "x", 1021},
        {dischargeForm(m, v), 1011, "0", 1011},       // zero discharge is refused
        {dischargeForm(m, v), 1011, "1e-20", 0},
        {gridlineForm(m, v), 1000, "1", 1000},
        {gridlineForm(m, v), 1000, "299", 1000},      // NoGridLinesI - 1
        {gridlineForm(m, v), 1000, "298", 0},
        {roughForm(v), 1046, "100001", 1046},
        {levelForm(m, v, 0), 1005, "-1000000", 0},
        {surfaceSourceForm(), 1012, "-1", 1012},
    };
    for (Case& t : cases) {
        t.form.set(t.control, t.value);
        std::string message;
        const DialogField* bad = firstInvalidField(t.form, message);
        EXPECT_EQ(bad ? bad->control : 0, t.failing) << t.form.resource << " " << t.control << "=" << t.value;
        // A failing field always comes with a message for the user.
        if (bad) {
            EXPECT_FALSE(message.empty());
        }
    }
    m.par.Roughness = -2;
    std::string fromDefault;
    EXPECT_EQ(firstInvalidField(waterparForm(m), fromDefault)->control, 1041);
    m.par.Roughness = 0.05;
    DialogForm two = waterparForm(m);
    two.set(1043, "7");
    two.set(1014, "-1");
    std::string message;
    EXPECT_EQ(firstInvalidField(two, message)->control, 1014);  // exchange order, not the order of setting
    // The message gives the allowed range of field 1014, 0 to 2, which "-1" falls below.
    EXPECT_EQ(message, "Please enter a number between 0 and 2.");
}

TEST(Dialogs, StartValues) {
    Model m;
    ViewState v;
    m.par.NoSizes = 2;
    m.par.SedDiameter[2] = 0.002;
    m.par.FallVelocity[1] = 0.1;
    m.par.SedDiameter[3] = 0.9;  // beyond NoSizes: not shown
    DialogForm sed = sedidataForm(m);
    EXPECT_EQ(sed.number(1003), 0.002);
    EXPECT_EQ(sed.number(1001), 0.1);
    EXPECT_EQ(sed.number(1009), 0.0);

    v.editor.AttractMode = 4;
    m.par.NoAttractions = 2;
    DialogForm att = attractForm(m, v);
    EXPECT_EQ(att.number(1011), 1.0);
    EXPECT_EQ(att.number(1012), 1.0);
    // With two attractions the form offers attraction number 3.
    EXPECT_EQ(att.field(1013)->value, "No.  3");

    v.editor.KoordinaMaxJ = 7;
    v.editor.GridlineBlock = 3;
    DialogForm grid = gridlineForm(m, v);
    EXPECT_EQ(grid.field(1003)->value, "3");
    // With KoordinaMaxJ 7, field 1000 starts at 6 and field 1001 at 7.
    EXPECT_EQ(grid.integer(1000), 6);
    EXPECT_EQ(grid.integer(1001), 7);

    v.editor.CurrentDischargeGroup = 2;
    m.bc.DischargeGroups[2].GroupQ = 2500;
    m.bc.DischargeGroups[2].DgZeroGradient = 3;
    DialogForm dis = dischargeForm(m, v);
    // GroupQ is shown divided by 1000, so 2500 becomes 2.5. A DgZeroGradient of 3 shows as a
    // checked 1007.
    EXPECT_EQ(dis.number(1011), 2.5);
    EXPECT_TRUE(dis.checked(1007));

    v.editor.EditorMode = 30;
    v.display.NoSurfacePoints = 2;
    v.display.NewPointLevel = 5;
    // In editor mode 30 with surface points, the form shows the level passed in. Otherwise it
    // shows NewPointLevel.
    EXPECT_EQ(levelForm(m, v, 12.5).number(1005), 12.5);
    v.editor.EditorMode = 0;
    EXPECT_EQ(levelForm(m, v, 12.5).number(1005), 5.0);

    v.editor.RoughnessBrushValue = 0.05;
    DialogForm rough = roughForm(v);
    // The brush value is shown times 100, so 0.05 shows as 5 and "20" is written back as 0.2.
    EXPECT_EQ(rough.number(1046), 5.0);
    rough.set(1046, "20");
    applyRough(v, rough);
    EXPECT_EQ(v.editor.RoughnessBrushValue, 0.2);
}

TEST(Dialogs, ContourValuesWriteBackAndCancel) {
    Model m;
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    // Entries 0 to 6 hold their own index, so row r of the dialog shows entry r - 1.
    for (int k = 0; k < 7; ++k) v.contour.ContourValues[k] = k;
    // Cancel leaves the values; the views are redrawn in every case.
    shell.execute(32951);
    EXPECT_EQ(v.contour.NoContourValues, 0);
    EXPECT_EQ(ui.redraws, 1);
    ASSERT_EQ(ui.forms.size(), 1u);
    EXPECT_EQ(ui.forms[0].number(1011), 6.0);  // row "7" shows entry 6
    EXPECT_EQ(ui.forms[0].number(1010), 0.0);  // row "1" shows entry 0
    // Interpolation from rows 1 and 7: the ends as given, the values between with the factor
    // 0.16666666667 as written (row 1 of 1 and row 7 of 13 give 1 + 2.00000000004 k).
    ui.answers = {{1, {{32966, "1"}, {1010, "1"}, {1011, "13"}, {1007, "99"}}}};
    shell.execute(32951);
    EXPECT_EQ(v.contour.NoContourValues, 7);
    EXPECT_EQ(v.contour.ContourValues[0], 1.0);
    EXPECT_EQ(v.contour.ContourValues[6], 13.0);
    for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(v.contour.ContourValues[k], 1 + k * 2.00000000004) << k;
    EXPECT_NE(v.contour.ContourValues[3], 7.0);
    EXPECT_EQ(ui.redraws, 2);
    // Checking 1048 alone sets NoContourValues to -1.
    ui.answers = {{1, {{1048, "1"}}}};
    shell.execute(32951);
    EXPECT_EQ(v.contour.NoContourValues, -1);

    // Waterflow parameters: Cancel changes nothing.
    ui.answers = {{2, {{1040, "5"}}}};
    shell.execute(32928);
    EXPECT_EQ(m.par.iterGlobalMax, 40000);
    ui.answers = {{1, {{1040, "5"}}}};
    shell.execute(32928);
    EXPECT_EQ(m.par.iterGlobalMax, 5);
}

TEST(Dialogs, WarningShowsTheStatusText) {
    Model m;
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    const std::string longText(250, 'x');
    // A text of 250 characters reaches both the warning box and the status text cut to 199
    // characters.
    shell.warn(longText);
    ASSERT_EQ(ui.warnings.size(), 1u);
    EXPECT_EQ(ui.warnings[0], std::string(199, 'x'));
    EXPECT_EQ(m.run.StatusText.get(), std::string(199, 'x'));
}

}  // namespace
}  // namespace vemto
