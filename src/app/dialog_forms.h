// The fourteen modal dialogs of the desktop program as plain data: caption, fields (by control
// number) with their start values and ranges, extra buttons, and what the caller writes back after
// OK. The window system shows a form (platform/), a script answers it (vemto --render), and the
// tests fill it directly. Cancel leaves the model unchanged for every dialog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemto {

struct Model;
struct ViewState;

enum class FieldKind { Int, Double, Check, Text, Label };

struct DialogField {
    int control = 0;
    std::string label;        // text shown beside the field
    FieldKind kind = FieldKind::Double;
    std::string value;        // numbers as text, checks "1"/"0"
    bool ranged = false;      // checked against lo..hi on OK
    double lo = 0, hi = 0;
    int maxChars = 0;         // texts: at most this many characters (0: any)
    int row = -1, column = 0; // position in a grid of fields (row -1: one per line)
    bool changed = false;     // the user changed it (check boxes write back only then)
};

struct DialogButton {
    int control;
    std::string text;
};

struct DialogForm {
    int resource = 0;
    std::string caption;
    std::vector<std::string> notes;       // static lines above the fields
    std::vector<std::string> columns;     // column heads of a field grid
    std::vector<DialogField> fields;      // in exchange order
    std::vector<DialogButton> buttons;    // besides OK (1) and Cancel (2)
    bool hasCancel = true;

    DialogField* field(int control);
    const DialogField* field(int control) const;
    double number(int control) const;
    int integer(int control) const;
    bool checked(int control) const;
    // Sets a field as the user would (marks it changed when the value differs).
    bool set(int control, const std::string& value);
};

// The first field (in exchange order) whose value is not a number of its kind or lies outside its
// range, with the range message; nullptr when all are valid.
const DialogField* firstInvalidField(const DialogForm& f, std::string& message);

// The dialogs by resource number.
namespace dlg {
inline constexpr int About = 100, Attract = 102, Coordinate = 103, Sedidata = 105, Gridline = 132, Warning = 133;
inline constexpr int Level = 134, Discharge = 135, SurfaceSource = 136, Waterpar = 137, Rough = 139;
inline constexpr int ContourValues = 140, Sector = 141, EndDialog = 142;
}  // namespace dlg

DialogForm aboutForm();
DialogForm warningForm(const Model& m);   // shows StatusText
DialogForm warningForm(std::string_view text);
DialogForm endDialogForm();               // buttons Yes (1), Cancel (2), 1053
DialogForm waterparForm(const Model& m);
void applyWaterpar(Model& m, const DialogForm& f);
DialogForm sedidataForm(const Model& m);  // shows the values only
DialogForm contourValuesForm(const ViewState& v);
void applyContourValues(ViewState& v, const DialogForm& f);
DialogForm attractForm(const Model& m, const ViewState& v);
DialogForm coordinateForm(const Model& m, const ViewState& v);
void applyCoordinate(Model& m, const ViewState& v, const DialogForm& f);
DialogForm sectorForm();
DialogForm dischargeForm(const Model& m, const ViewState& v);
DialogForm gridlineForm(const Model& m, const ViewState& v);
DialogForm levelForm(const Model& m, const ViewState& v, double surfacePointLevel);
DialogForm roughForm(const ViewState& v);
void applyRough(ViewState& v, const DialogForm& f);
DialogForm surfaceSourceForm();

}  // namespace vemto
