/*
 * Builds the dialog boxes of the desktop program as DialogForm values (a resource, a caption and
 * fields keyed by control number, each holding its value as text) from the model and the view
 * state, and copies edited values back. Numbers go into the text with "%.15g" and come back
 * through FormattedReader's parsers. firstInvalidField finds the first numeric field whose text
 * does not parse or lies outside its range, with the message for it. The apply functions read
 * fields through number, integer and checked, and some write a check box back only when its
 * changed flag is set.
 */
#include "app/dialog_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// Only the resource and the caption are set; fields, notes, buttons and hasCancel keep their
// defaults.
DialogForm form(int resource, const char* caption) {
    DialogForm f;
    f.resource = resource;
    f.caption = caption;
    return f;
}

DialogField make(int control, std::string label, FieldKind kind, std::string value) {
    DialogField f;
    f.control = control;
    f.label = std::move(label);
    f.kind = kind;
    f.value = std::move(value);
    return f;
}

// "%.15g" keeps up to 15 significant digits and drops trailing zeros: 0.1 gives "0.1", 2.0 gives
// "2".
std::string num(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}

DialogField D(int control, std::string label, double v) {
    return make(control, std::move(label), FieldKind::Double, num(v));
}
// A ranged field is closed at both ends; firstInvalidField checks lo <= v <= hi.
DialogField Dr(int control, std::string label, double v, double lo, double hi) {
    DialogField f = D(control, std::move(label), v);
    f.ranged = true, f.lo = lo, f.hi = hi;
    return f;
}
DialogField N(int control, std::string label, int v) {
    return make(control, std::move(label), FieldKind::Int, std::to_string(v));
}
DialogField Nr(int control, std::string label, int v, double lo, double hi) {
    DialogField f = N(control, std::move(label), v);
    f.ranged = true, f.lo = lo, f.hi = hi;
    return f;
}
// A check box holds "1" or "0", the same texts that checked() and applyWaterpar's check test for.
DialogField C(int control, std::string label, bool on) {
    return make(control, std::move(label), FieldKind::Check, on ? "1" : "0");
}
DialogField T(int control, std::string label, std::string text, FieldKind kind = FieldKind::Text) {
    return make(control, std::move(label), kind, std::move(text));
}
// Row and column place a field in a table form such as waterparForm or sedidataForm.
DialogField at(DialogField f, int row, int column) {
    f.row = row, f.column = column;
    return f;
}

// An Int field must read through parseInt and a Double field through parseReal; v is only
// meaningful when this returns true.
bool parseNumber(const DialogField& f, double& v) {
    if (f.kind == FieldKind::Int) {
        long l = 0;
        if (!FormattedReader::parseInt(f.value, l)) return false;
        v = static_cast<double>(l);
        return true;
    }
    return FormattedReader::parseReal(f.value, v);
}

}  // namespace

// Linear search; with two fields of one control number the first wins, and nullptr comes back when
// none matches.
DialogField* DialogForm::field(int control) {
    for (auto& f : fields)
        if (f.control == control) return &f;
    return nullptr;
}
const DialogField* DialogForm::field(int control) const { return const_cast<DialogForm*>(this)->field(control); }

// A missing control and text that does not parse both give 0.
double DialogForm::number(int control) const {
    const DialogField* f = field(control);
    double v = 0;
    if (f && parseNumber(*f, v)) return v;
    return 0;
}
// The cast truncates toward zero: a Double field holding 2.9 gives 2, and -2.9 gives -2.
int DialogForm::integer(int control) const { return static_cast<int>(number(control)); }
// Only the exact text "1" counts as checked; a missing control is unchecked.
bool DialogForm::checked(int control) const {
    const DialogField* f = field(control);
    return f && f->value == "1";
}

// Unknown controls and Label fields are refused with false. changed is only ever set here, never
// cleared, and a positive maxChars cuts the stored text: with 25, a 30-character text keeps its
// first 25.
bool DialogForm::set(int control, const std::string& value) {
    DialogField* f = field(control);
    if (!f || f->kind == FieldKind::Label) return false;
    if (f->value != value) f->changed = true;
    f->value = f->maxChars > 0 ? value.substr(0, static_cast<std::size_t>(f->maxChars)) : value;
    return true;
}

// Only Int and Double fields are checked, in field order. For example, an Nr field with range
// 1..1e8 holding "0" gives "Please enter an integer between 1 and 100000000."
const DialogField* firstInvalidField(const DialogForm& form, std::string& message) {
    for (const DialogField& f : form.fields) {
        if (f.kind != FieldKind::Int && f.kind != FieldKind::Double) continue;
        double v = 0;
        const bool ok = parseNumber(f, v);
        if (ok && (!f.ranged || (v >= f.lo && v <= f.hi))) continue;
        char b[160];
        if (f.kind == FieldKind::Int && f.ranged)
            std::snprintf(b, sizeof b, "Please enter an integer between %.0f and %.0f.", f.lo, f.hi);
        else if (f.kind == FieldKind::Int)
            std::snprintf(b, sizeof b, "Please enter an integer.");
        else if (f.ranged)
            std::snprintf(b, sizeof b, "Please enter a number between %g and %g.", f.lo, f.hi);
        else
            std::snprintf(b, sizeof b, "Please enter a number.");
        message = b;
        return &f;
    }
    return nullptr;
}

DialogForm aboutForm() {
    DialogForm f = form(dlg::About, "About vemto2w");
    f.notes = {"vemto2w", "VEMTO 2, 1995-2026"};
    f.hasCancel = false;
    return f;
}

// Shows the model's current status text.
DialogForm warningForm(const Model& m) { return warningForm(m.run.StatusText.get()); }

// The text is a Label field, so set() cannot change it.
DialogForm warningForm(std::string_view text) {
    DialogForm f = form(dlg::Warning, "Warning/error message for VEMTO 2");
    f.fields.push_back(T(1002, "", std::string(text), FieldKind::Label));
    f.hasCancel = false;
    return f;
}

DialogForm endDialogForm() {
    DialogForm f = form(dlg::EndDialog, "Do you really want to exit?");
    f.buttons = {{1053, "If result files are not being written"}};
    return f;
}

// Equations 1..6 fill columns 1..6, so the parameter arrays are read from index 1. The SOU row has
// no control for equation 4 (pressure), and its column stays empty.
DialogForm waterparForm(const Model& m) {
    const Parameters& p = m.par;
    DialogForm f = form(dlg::Waterpar, "Waterflow Calculation Parameters");
    f.columns = {"Equation:", "x-velocity", "y-velocity", "z-velocity", "pressure", "turb. kin. energy", "epsilon"};
    constexpr int relax[6] = {1014, 1015, 1016, 1018, 1019, 1020};
    for (int e = 1; e <= 6; ++e) f.fields.push_back(at(Dr(relax[e - 1], "Relaxation:", p.EqRelax[e], 0, 2), 0, e));
    for (int e = 1; e <= 6; ++e) f.fields.push_back(at(N(1020 + e, "Iterations", p.EqIterations[e]), 1, e));
    for (int e = 1; e <= 6; ++e) f.fields.push_back(at(C(1026 + e, "Block-correction", p.EqBlockCorr[e] == 1), 2, e));
    constexpr std::pair<int, int> sou[5] = {{1033, 1}, {1034, 2}, {1035, 3}, {1037, 5}, {1038, 6}};
    for (auto [control, e] : sou) f.fields.push_back(at(C(control, "SOU", p.EqScheme[e] == 1), 3, e));
    f.fields.push_back(Dr(1036, "Timestep (sec.)", p.TimeStep, 0, 1e9));
    f.fields.push_back(N(1039, "Inner Iterations:", p.InnerIterMax));
    f.fields.push_back(Nr(1040, "Total iterations", p.iterGlobalMax, 1, 1e8));
    f.fields.push_back(Dr(1041, "Roughness (F 16)", p.Roughness, -1.1, 100));
    f.fields.push_back(Dr(1043, "Rhie/Chow relaxation", p.RhieChowRelax, 0, 1));
    f.fields.push_back(C(1042, "All outflow cell corr.", p.AllOutflowCellCorr == 1));
    f.fields.push_back(C(1044, "Wall laws on sides", p.WallLawSides == 1));
    f.fields.push_back(C(1045, "Block-correction method 2", p.BlockCorrectionMode == 1));
    return f;
}

// Numeric fields are written whether or not they changed, so text that does not parse stores 0.
void applyWaterpar(Model& m, const DialogForm& f) {
    Parameters& p = m.par;
    // A check box writes back only when the user changed it, so that settings a check box cannot
    // show (block correction 2, 3, 10-12; schemes 10-19) survive an OK without changes.
    const auto check = [&](int control, int& target) {
        if (const DialogField* d = f.field(control); d && d->changed) target = d->value == "1" ? 1 : 0;
    };
    // These control tables must match the ones in waterparForm, or values land in the wrong
    // parameters.
    constexpr int relax[6] = {1014, 1015, 1016, 1018, 1019, 1020};
    for (int e = 1; e <= 6; ++e) p.EqRelax[e] = f.number(relax[e - 1]);
    for (int e = 1; e <= 6; ++e) p.EqIterations[e] = f.integer(1020 + e);
    for (int e = 1; e <= 6; ++e) check(1026 + e, p.EqBlockCorr[e]);
    constexpr std::pair<int, int> sou[5] = {{1033, 1}, {1034, 2}, {1035, 3}, {1037, 5}, {1038, 6}};
    for (auto [control, e] : sou) check(control, p.EqScheme[e]);
    p.TimeStep = f.number(1036);
    p.InnerIterMax = f.integer(1039);
    p.iterGlobalMax = f.integer(1040);
    p.Roughness = f.number(1041);
    p.RhieChowRelax = f.number(1043);
    check(1042, p.AllOutflowCellCorr);
    check(1044, p.WallLawSides);
    check(1045, p.BlockCorrectionMode);
}

// Row s uses controls first[s-1], first[s-1]+1 and first[s-1]+2 for size, fall velocity and
// inflow.
DialogForm sedidataForm(const Model& m) {
    DialogForm f = form(dlg::Sedidata, "Sediment data");
    f.columns = {"Number", "Size", "Fall velocity", "Inflow"};
    constexpr int first[7] = {1000, 1003, 1009, 1012, 1015, 1018, 1021};
    // Rows 1..min(NoSizes, 7) show the sizes; the others stay 0.
    const int rows = std::clamp(m.par.NoSizes, 0, 7);
    // All seven rows are always built: with NoSizes 3, rows 1-3 show the model's values and rows
    // 4-7 show 0; a negative NoSizes clamps to 0 shown rows.
    for (int s = 1; s <= 7; ++s) {
        const bool shown = s <= rows;
        const std::string row = std::to_string(s);
        f.fields.push_back(at(D(first[s - 1], row, shown ? m.par.SedDiameter[s] : 0.0), s - 1, 1));
        f.fields.push_back(at(D(first[s - 1] + 1, row, shown ? m.par.FallVelocity[s] : 0.0), s - 1, 2));
        f.fields.push_back(at(D(first[s - 1] + 2, row, shown ? m.par.IValues[s] : 0.0), s - 1, 3));
    }
    return f;
}

// Automatic starts checked when NoContourValues is negative; Interpol1-7 always starts unchecked.
DialogForm contourValuesForm(const ViewState& v) {
    DialogForm f = form(dlg::ContourValues, "Contour line values");
    f.fields.push_back(C(1048, "Automatic", v.contour.NoContourValues < 0));
    f.fields.push_back(C(32966, "Interpol1-7", false));
    // Rows from top to bottom: "7" (control 1011), "6" (1005) .. "1" (1010); row k shows entry k - 1.
    f.fields.push_back(D(1011, "7", v.contour.ContourValues[6]));
    // k = 6 gives control 1005 with ContourValues[5]; k = 1 gives control 1010 with
    // ContourValues[0].
    for (int k = 6; k >= 1; --k) f.fields.push_back(D(1005 + (6 - k), std::to_string(k), v.contour.ContourValues[k - 1]));
    return f;
}

// Automatic wins over everything else: the count becomes -1 and the stored values stay as they
// were.
void applyContourValues(ViewState& v, const DialogForm& f) {
    ContourSettings& c = v.contour;
    if (f.checked(1048)) {
        c.NoContourValues = -1;
        return;
    }
    // Maps row k back to its control with the same rule as contourValuesForm: 7 to 1011, 6..1 to
    // 1005..1010.
    const auto row = [&](int k) { return f.number(k == 7 ? 1011 : 1005 + (6 - k)); };
    if (f.checked(32966)) {
        // The ends as given, the five between with the factor 0.16666666667 (not an exact sixth).
        const double r1 = row(1), r7 = row(7);
        c.ContourValues[0] = r1;
        c.ContourValues[6] = r7;
        // With row 1 at 0 and row 7 at 6, entry 3 becomes 0 + 3 * 6 * 0.16666666667 =
        // 3.00000000006.
        for (int k = 1; k <= 5; ++k) c.ContourValues[k] = r1 + k * (r7 - r1) * 0.16666666667;
    } else {
        for (int k = 1; k <= 7; ++k) c.ContourValues[k - 1] = row(k);
    }
    // Any non-automatic apply leaves exactly seven values in use.
    c.NoContourValues = 7;
}

// Modes 0 and 1 look for an entry at the point (I, J) of that type, mode 2 for any type-2 entry on
// cross-section I, and mode 3 for any type-3 entry on longitudinal section J. The table is read
// from index 1 and bounded by both NoAttractions and its size, so a later match overrides an
// earlier one. Modes above 3 skip the search and show 1 and 1.
DialogForm attractForm(const Model& m, const ViewState& v) {
    const int mode = v.editor.AttractMode;
    const int I = v.editor.SelectedI, J = v.editor.SelectedJ;
    double c1 = 1, c2 = 1;
    bool found = false;
    if (mode <= 3) {
        for (int k = 1; k <= m.par.NoAttractions && k < static_cast<int>(m.par.AttractionTable.size()); ++k) {
            const Attraction& a = m.par.AttractionTable[k];
            const bool match = mode <= 1 ? (a.I == I && a.J == J && a.type == mode)
                               : mode == 2 ? (a.I == I && a.type == 2)
                                           : (a.J == J && a.type == 3);
            if (match) c1 = a.coefficient1, c2 = a.coefficient2, found = true;
        }
    }
    char number[32] = "";
    // The label is empty when an entry was found, and otherwise names the next number:
    // NoAttractions 4 gives "No.  5", padded to two digits by %2d.
    if (!found) std::snprintf(number, sizeof number, "No. %2d", m.par.NoAttractions + 1);
    DialogForm f = form(dlg::Attract, "Define attraction functions for elliptic generation");
    // The label of the index the mode does not use is a single blank.
    f.fields.push_back(N(1008, mode == 3 ? " " : "Cross-section no.", I));
    f.fields.push_back(N(1009, mode == 2 ? " " : "Long. section no.", J));
    f.fields.push_back(T(1013, "", number, FieldKind::Label));
    f.fields.push_back(D(1011, "Attraction coefficient 1 (proportional)", c1));
    f.fields.push_back(D(1012, "Attraction coefficient 2 (square)", c2));
    return f;
}

DialogForm coordinateForm(const Model& m, const ViewState& v) {
    double x = 0, y = 0, z = 0;
    std::string label;
    const int i = v.editor.SelectedI, j = v.editor.SelectedJ;
    const Grid& g = m.grid;
    // Without a selected point (i below 1) or unallocated grid arrays, the form shows zeros and an
    // empty label; z is read at level 1.
    if (i >= 1 && g.GridX.allocated() && g.GridZ.allocated()) {
        x = g.GridX(i, j), y = g.GridY(i, j), z = g.GridZ(i, j, 1);
        char b[64];
        std::snprintf(b, sizeof b, "point (%d,%d)", i, j);
        label = b;
    }
    DialogForm f = form(dlg::Coordinate, "Give coordinates for point");
    // The point label is cut to 25 characters, and maxChars keeps set() to the same limit.
    DialogField l = T(1007, "", label.substr(0, 25), FieldKind::Label);
    l.maxChars = 25;
    f.fields.push_back(l);
    f.fields.push_back(D(1000, "x coordinate ", x));
    f.fields.push_back(D(1002, "y coordinate ", y));
    f.fields.push_back(D(1003, "z coordinate", z));
    return f;
}

void applyCoordinate(Model& m, const ViewState& v, const DialogForm& f) {
    const int i = v.editor.SelectedI, j = v.editor.SelectedJ;
    Grid& g = m.grid;
    // Same guard as coordinateForm, so nothing is written without a selected point and allocated
    // arrays.
    if (i < 1 || !g.GridX.allocated() || !g.GridZ.allocated()) return;
    g.GridX(i, j) = f.number(1000);
    g.GridY(i, j) = f.number(1002);
    g.GridZ(i, j, 1) = f.number(1003);
}

DialogForm sectorForm() {
    DialogForm f = form(dlg::Sector, "Give circle radius");
    // The radius is a Text field, so firstInvalidField does not check it.
    f.fields.push_back(T(1050, "Circle radius (m)", ""));
    f.fields.push_back(C(1049, "Fixed points", false));
    return f;
}

DialogForm dischargeForm(const Model& m, const ViewState& v) {
    // The editor's group number is clamped into the list of groups for reading, while the Group
    // number field shows the unclamped value.
    const int g = std::clamp(v.editor.CurrentDischargeGroup, 0, static_cast<int>(m.bc.DischargeGroups.size()) - 1);
    const DischargeGroup& r = m.bc.DischargeGroups[g];
    DialogForm f = form(dlg::Discharge, "Discharge specification");
    // GroupQ is shown scaled by 0.001: 2500 shows as 2.5 m3/s.
    f.fields.push_back(Dr(1011, "Discharge (m3/s)", 0.001 * r.GroupQ, 1e-20, 1e7));
    f.fields.push_back(N(1008, "Group number", v.editor.CurrentDischargeGroup));
    f.fields.push_back(N(1009, "Vertical level from", r.DgLevelFrom));
    f.fields.push_back(N(1010, "to", r.DgLevelTo));
    f.fields.push_back(C(1006, "Inflow", r.DgInflow != 0));
    f.fields.push_back(C(1007, "Zero gradient", r.DgZeroGradient != 0));
    return f;
}

DialogForm gridlineForm(const Model& m, const ViewState& v) {
    DialogForm f = form(dlg::Gridline, "Grid size input");
    f.fields.push_back(T(1003, "Block number:", std::to_string(v.editor.GridlineBlock), FieldKind::Label));
    f.fields.push_back(Nr(1000, "Lines in I-direction", 6, 2, m.par.NoGridLinesI - 2));
    f.fields.push_back(Nr(1001, "Lines in J-direction", std::max(4, v.editor.KoordinaMaxJ), 2, m.par.NoGridLinesJ - 2));
    return f;
}

DialogForm levelForm(const Model&, const ViewState& v, double surfacePointLevel) {
    const int mode = v.editor.EditorMode;
    // Editor modes 30 and 31 with surface points show the level passed in; any other case shows
    // the level of new points.
    const double level = (mode == 30 || mode == 31) && v.display.NoSurfacePoints > 0 ? surfacePointLevel
                                                                                      : v.display.NewPointLevel;
    DialogForm f = form(dlg::Level, "Input levels");
    f.notes = {"Give the level of the new points (meters)"};
    f.fields.push_back(Dr(1005, "", level, -1e6, 1e6));
    return f;
}

DialogForm roughForm(const ViewState& v) {
    DialogForm f = form(dlg::Rough, "Give roughness in cm");
    // The brush value is held in metres and shown in centimetres: 0.05 shows as 5.
    f.fields.push_back(Dr(1046, "", v.editor.RoughnessBrushValue * 100.0, 0, 100000));
    return f;
}

// Converts centimetres back to metres, the inverse of roughForm: 5 stores 0.05.
void applyRough(ViewState& v, const DialogForm& f) { v.editor.RoughnessBrushValue = f.number(1046) * 0.01; }

// Starts from fixed values (component 0, inflow 0) and reads nothing from the model.
DialogForm surfaceSourceForm() {
    DialogForm f = form(dlg::SurfaceSource, "Surface source specification");
    f.fields.push_back(N(1013, "Component number:", 0));
    f.fields.push_back(Dr(1012, "Inflow discharge (kg/s)", 0, 0, 1e10));
    return f;
}

}  // namespace vemto
