// The command table of the desktop program.
#include "app/shell.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "app/display_commands.h"
#include "app/editor_arc.h"
#include "app/editor_commands.h"
#include "app/editor_discharge.h"
#include "app/editor_files.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "output/tecplot_files.h"
#include "runcontrol/text_file.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// The pause points of the Compute > Pause menu by command.
constexpr std::pair<int, int> kPausePoint[] = {{42966, 1}, {32969, 2}, {32970, 3}, {32971, 4}, {32974, 5}, {32975, 6}};
// The exports by command: the request a running computation serves.
constexpr std::pair<int, int> kExportRequest[] = {
    {cmd::Tecplot2D, 2}, {cmd::Tecplot3D, 3}, {cmd::ParaView3D, 4}, {cmd::ParaView2D, 5}};

template <std::size_t N>
int valueOf(const std::pair<int, int> (&table)[N], int id) {
    for (const auto& [key, value] : table)
        if (key == id) return value;
    return 0;
}

template <std::size_t N>
int indexOf(const int (&list)[N], int id) {
    for (std::size_t k = 0; k < N; ++k)
        if (list[k] == id) return static_cast<int>(k);
    return -1;
}

}  // namespace

// The handlers: each carries out one command (or a family by its number) after its guard, under
// the model lock when its entry asks for it.
struct ShellHandlers {
    using H = void (*)(Shell&, int);

    // Display-state commands (modes, variables, levels, zoom and shift, toggles).
    static void display(Shell& s, int id) {
        if (displayCommand(s.m_, s.v_, id) == CommandEffect::Redraw) s.ui_.redrawAll();
    }

    // The roughness editor (display mode 9): entering it numbers the water columns when the grid
    // has none yet, so that its picture finds the roughness of every column; the numbering is a
    // model computation and runs here, under the model lock, never while the picture paints.
    static void roughnessEditor(Shell& s, int) {
        if (displayCommand(s.m_, s.v_, cmd::RoughnessEditor) != CommandEffect::Redraw) return;
        if (s.columnsWanted() && !s.refuseWhileComputing())
            s.withModel([&s] {
                if (s.columnsWanted()) RebuildColumnsAndInterpolate(s.m_);
            });
        s.ui_.redrawAll();
    }

    // Grid editor commands without dialogs (generators, modes, list deletions).
    static void editor(Shell& s, int id) { s.showMouseOutcome(editorCommand(s.m_, s.v_, id)); }

    // File and grid commands: warnings, failures, redraw, then the end of the process when a
    // routine asked for it.
    static void file(Shell& s, int id) {
        const std::uintmax_t mark = logMark(s.m_);
        const FileOutcome out = fileCommand(s.m_, s.v_, id);
        for (const std::string& w : out.warnings) s.warn(w);
        for (const std::string& f : out.failures) s.showMessage(f);
        if (out.redraw) s.ui_.redrawAll();
        if (out.exits) s.endWithMessage(out.exitCode, mark);
    }

    // The attraction family: the kind, the attraction dialog, the record.
    static void attract(Shell& s, int id) {
        s.v_.editor.AttractMode = indexOf(kAttractCommand, id);
        auto f = std::make_shared<DialogForm>(attractForm(s.m_, s.v_));
        if (s.ui_.runDialog(*f) == 1)
            s.withModel([&s, f] {
                if (const std::string w = applyAttraction(s.m_, s.v_, *f); !w.empty()) s.warn(w);
            });
        s.ui_.redrawAll();
    }

    // Roughness "Set": the brush value, then clicks paint it.
    static void roughnessSet(Shell& s, int) {
        DialogForm f = roughForm(s.v_);
        if (s.ui_.runDialog(f) == 1) applyRoughnessSet(s.v_, f);
        s.ui_.redrawAll();
    }

    // Block sizing: the grid size dialog, then the block from the corners.
    static void blockSizing(Shell& s, int id) {
        const auto kind = static_cast<BlockSizing>(indexOf(kBlockSizingCommand, id));
        s.v_.editor.GridlineBlock = blockSizingTarget(s.m_, kind);
        auto f = std::make_shared<DialogForm>(gridlineForm(s.m_, s.v_));
        if (s.ui_.runDialog(*f) != 1) return;
        s.withModel([&s, f, kind] { s.showMouseOutcome(sizeBlock(s.m_, s.v_, kind, f->integer(1000), f->integer(1001))); });
    }

    // Geodata modes and the coordinates of the selected point.
    static void deleteGeodataMode(Shell& s, int) {
        for (const std::string& w : setDeleteGeodataMode(s.v_)) s.warn(w);
        s.ui_.redrawAll();
    }
    static void addGeodataMode(Shell& s, int) {
        auto f = std::make_shared<DialogForm>(levelForm(s.m_, s.v_, currentSurfacePointLevel(s.v_)));
        if (s.ui_.runDialog(*f) == 1)
            if (const std::string w = applyAddGeodataLevel(s.m_, s.v_, *f); !w.empty()) s.warn(w);
        s.ui_.redrawAll();
    }
    static void surfacePoint(Shell& s, int) {
        auto f = std::make_shared<DialogForm>(levelForm(s.m_, s.v_, currentSurfacePointLevel(s.v_)));
        if (s.ui_.runDialog(*f) == 1) openSurfacePoint(s.v_, f->number(1005));
        s.ui_.redrawAll();
    }
    static void coordinates(Shell& s, int) {
        auto f = std::make_shared<DialogForm>(coordinateForm(s.m_, s.v_));
        if (s.ui_.runDialog(*f) == 1 && !s.refuseWhileComputing())
            s.withModel([&s, f] { applyCoordinate(s.m_, s.v_, *f); });
        s.ui_.redrawAll();
    }

    // Side-discharge groups 1 to 9: made current; a group without a discharge asks for it; then
    // clicks pick its areas.
    static void dischargeGroup(Shell& s, int id) {
        const int n = indexOf(kDischargeGroupCommand, id);
        s.v_.editor.CurrentDischargeGroup = n;
        if (s.m_.bc.DischargeGroups[static_cast<std::size_t>(n)].GroupQ >= 1e-20) return s.ui_.redrawAll();
        auto f = std::make_shared<DialogForm>(dischargeForm(s.m_, s.v_));
        if (s.ui_.runDialog(*f) == 1) s.withModel([&s, f] { applyDischargeGroup(s.m_, s.v_, *f); });
        s.v_.editor.EditorMode = kEditorDischargeSide;
        s.ui_.redrawAll();
    }

    // Discharge editor: the area commands of both group menus, their "Values" dialogs.
    static void discharge(Shell& s, int id) { s.showMouseOutcome(dischargeCommand(s.m_, s.v_, id)); }
    static void dischargeValues(Shell& s, int) {
        auto f = std::make_shared<DialogForm>(dischargeForm(s.m_, s.v_));
        if (s.ui_.runDialog(*f) == 1) s.withModel([&s, f] { applyDischargeGroup(s.m_, s.v_, *f); });
    }
    static void sourceValues(Shell& s, int) {
        openSurfaceSourceValues(s.v_);
        auto f = std::make_shared<DialogForm>(surfaceSourceForm());
        if (s.ui_.runDialog(*f) == 1) s.withModel([&s, f] { applySurfaceSource(s.m_, s.v_, *f); });
    }

    // The circle arc by radius ("Circle arc by radius" of the Generate menu).
    static void circleArc(Shell& s, int) {
        auto f = std::make_shared<DialogForm>(sectorForm());
        const bool ok = s.ui_.runDialog(*f) == 1;
        if (ok && s.refuseWhileComputing()) return;
        s.withModel([&s, f, ok] { s.showMouseOutcome(circleArcCommand(s.m_, s.v_, ok ? f.get() : nullptr)); });
    }

    // Compute.
    static void waterflow(Shell& s, int) { s.compute('W', StartWaterflowThread); }
    static void sediments(Shell& s, int) { s.compute('S', StartSedimentThread); }
    static void waterquality(Shell& s, int) { s.compute('C', StartWaterqualityThread); }

    // Pause and run control.
    static void pause(Shell& s, int id) { setPauseFlag(s.m_, valueOf(kPausePoint, id)); }
    static void oneInnerLoop(Shell& s, int) {
        setPauseFlag(s.m_, s.m_.par.TransientSediment != 0 ? 102 : 100);
        s.ui_.redrawAll();
    }
    static void oneOuterLoop(Shell& s, int) {
        setPauseFlag(s.m_, s.m_.par.TransientSediment != 0 ? 103 : 101);
        s.ui_.redrawAll();
    }
    static void go(Shell& s, int) {
        setPauseFlag(s.m_, 0);
        setStatus(s.m_, " Go ");
    }

    // Exports: left to the computation while one runs (which writes it through ExportDuringRun),
    // else written at once under the model lock; a writer that cannot write reports it and the
    // program goes on.
    static void exportFile(Shell& s, int id) {
        const int request = valueOf(kExportRequest, id);
        if (s.m_.run.ComputeBusy.load() != 0) {
            s.m_.run.ExportRequest = request;
            return;
        }
        s.withModel([&s, request, id] {
            Model& m = s.m_;
            if (!m.grid.IncompleteFrom.empty())
                return s.showMessage(logRefusal(m, incompleteGridRefusal(commandName(id), m.grid.IncompleteFrom)));
            if (const std::string box = writeReported(m, [&m, request] { ExportCommand(m, request); }); !box.empty())
                s.warn(box);
        });
    }

    // Print menu.
    static void print(Shell& s, int) { s.ui_.print(); }
    static void printPreview(Shell& s, int) { s.ui_.printPreview(); }
    static void printSetup(Shell& s, int) { s.ui_.printSetup(); }
    static void copyToClipboard(Shell& s, int) { s.ui_.copyToClipboard(); }

    // Dialogs.
    static void about(Shell& s, int) {
        DialogForm f = aboutForm();
        s.ui_.runDialog(f);
    }
    static void waterflowParameters(Shell& s, int) {
        auto f = std::make_shared<DialogForm>(waterparForm(s.m_));
        if (s.ui_.runDialog(*f) == 1) s.withModel([&s, f] { applyWaterpar(s.m_, *f); });
    }
    static void sedimentParameters(Shell& s, int) {
        DialogForm f = sedidataForm(s.m_);
        s.ui_.runDialog(f);
    }
    static void contourLineValues(Shell& s, int) {
        DialogForm f = contourValuesForm(s.v_);
        if (s.ui_.runDialog(f) == 1) applyContourValues(s.v_, f);
        s.ui_.redrawAll();
    }

    // Ending the program: the exit dialog, or at once with code 0.
    static void exitDialog(Shell& s, int) { s.exitDialog(); }
    static void immediateExit(Shell& s, int) { s.workers_.exitProcess(0); }

    // Commands of the framework that do nothing here.
    static void nothing(Shell&, int) {}

    static std::map<int, ShellCommand> table();
};

std::map<int, ShellCommand> ShellHandlers::table() {
    std::map<int, ShellCommand> t;
    // An entry for a number that has one already replaces it.
    const auto add = [&t](int id, bool refusedWhileComputing, bool underModelLock, H handler) {
        t[id] = ShellCommand{id, refusedWhileComputing, underModelLock, handler};
    };
    constexpr bool Guarded = true, Free = false, Locked = true, Unlocked = false;

    // Display state: the menu's items ("Delete last block" changes the grid), then the keys that
    // have no item.
    for (const MenuNode* n : menuItems())
        if (isDisplayCommand(n->id)) add(n->id, n->id == 33027, Unlocked, display);
    for (const Accelerator& a : acceleratorTable())
        if (!t.count(a.id) && isDisplayCommand(a.id)) add(a.id, Free, Unlocked, display);
    add(cmd::RoughnessEditor, Free, Unlocked, roughnessEditor);

    for (const int id : editorCommandIds()) add(id, editorCommandEditsGrid(id), Locked, editor);
    for (const int id : fileCommandIds()) add(id, fileCommandChangesModel(id), Locked, file);
    for (int kind = 1; kind <= 4; ++kind) add(kAttractCommand[kind], Free, Unlocked, attract);
    add(32949, Free, Unlocked, roughnessSet);
    for (const int id : kBlockSizingCommand) add(id, Guarded, Unlocked, blockSizing);
    add(32906, Free, Unlocked, deleteGeodataMode);
    add(32907, Free, Unlocked, addGeodataMode);
    add(32981, Free, Unlocked, surfacePoint);
    add(32801, Free, Unlocked, coordinates);
    for (int n = 1; n <= 9; ++n) add(kDischargeGroupCommand[n], Free, Unlocked, dischargeGroup);
    for (const int id : {kCmdDischargeAddAreas, kCmdAreaSeries10, kCmdAreaSeries100, kCmdRemoveLastArea,
                         kCmdRemoveAllAreas, kCmdSourceAddAreas, kCmdSourceRemoveLast})
        add(id, dischargeCommandEditsModel(id), Locked, discharge);
    add(kCmdDischargeValues, Free, Unlocked, dischargeValues);
    add(kCmdSourceValues, Free, Unlocked, sourceValues);
    add(kCmdCircleArc, Free, Unlocked, circleArc);

    add(cmd::Waterflow, Free, Unlocked, waterflow);
    add(cmd::Sediments, Free, Unlocked, sediments);
    add(cmd::Waterquality, Free, Unlocked, waterquality);
    for (const auto& [id, point] : kPausePoint) add(id, Free, Unlocked, pause);
    add(cmd::OneInnerLoop, Free, Unlocked, oneInnerLoop);
    add(cmd::OneOuterLoop, Free, Unlocked, oneOuterLoop);
    add(cmd::Go, Free, Unlocked, go);
    for (const auto& [id, request] : kExportRequest) add(id, Free, Unlocked, exportFile);

    add(cmd::Print, Free, Unlocked, print);
    add(cmd::PrintDirect, Free, Unlocked, print);
    add(cmd::PrintPreview, Free, Unlocked, printPreview);
    add(cmd::PrintSetup, Free, Unlocked, printSetup);
    add(cmd::CopyToClipboard, Free, Unlocked, copyToClipboard);

    add(cmd::About, Free, Unlocked, about);
    add(cmd::WaterflowParameters, Free, Unlocked, waterflowParameters);
    add(cmd::SedimentParameters, Free, Unlocked, sedimentParameters);
    add(cmd::ContourLineValues, Free, Unlocked, contourLineValues);

    add(cmd::Exit, Free, Unlocked, exitDialog);
    add(33095, Free, Unlocked, exitDialog);
    add(cmd::ImmediateExit, Free, Unlocked, immediateExit);
    add(1, Free, Unlocked, immediateExit);
    // New and Open of a document the program never loads, and the empty handlers.
    for (const int id : {57600, 57601, 32831, 57665, 2, 32989}) add(id, Free, Unlocked, nothing);

    // The commands that only change what is shown, run the pause protocol, print, show a dialog
    // of the view or end the program need no case; every other one works on the case's model or
    // files.
    for (auto& [id, c] : t)
        c.needsCase = c.refusedWhileComputing || c.underModelLock ||
                      !(c.handler == display || c.handler == roughnessEditor || c.handler == roughnessSet ||
                        c.handler == deleteGeodataMode || c.handler == surfacePoint || c.handler == pause ||
                        c.handler == oneInnerLoop || c.handler == oneOuterLoop || c.handler == go ||
                        c.handler == print || c.handler == printPreview || c.handler == printSetup ||
                        c.handler == copyToClipboard || c.handler == about || c.handler == sedimentParameters ||
                        c.handler == contourLineValues || c.handler == exitDialog || c.handler == immediateExit ||
                        c.handler == nothing);
    return t;
}

const std::map<int, ShellCommand>& shellCommands() {
    static const std::map<int, ShellCommand> table = ShellHandlers::table();
    return table;
}

}  // namespace vemto
