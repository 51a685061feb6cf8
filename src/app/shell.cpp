#include "app/shell.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "app/display_commands.h"
#include "app/editor_arc.h"
#include "app/editor_discharge.h"
#include "app/editor_commands.h"
#include "app/editor_files.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "output/tecplot_files.h"
#include "runcontrol/text_file.h"
#include "views/verify_file.h"
#include "views/view_state.h"

namespace vemto {

void ensureControlFile(const Model& m) {
    const auto file = m.run.file("control");
    // Only a folder with nothing by that name gets one. Whatever is there (a file the user cannot
    // read, a pipe, a link, even one to nothing) is left as it is, and the start-up reports what
    // it cannot read; the new file is made in the folder itself, never through a link.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 || errno != ENOENT) return;
    if (std::FILE* f = openCaseFile(file, "wx")) {
        std::fputs("no values given\n", f);
        std::fclose(f);
    }
}

Shell::Shell(Model& m, ViewState& v, UiServices& ui, WorkerServices workers, const TaskEntryPoints& tasks)
    : m_(m), v_(v), ui_(ui), workers_(std::move(workers)), tasks_(tasks), menu_(initialMenuBar()) {
    addHandlers();
}

void Shell::start() {
    m_.run.interactive = true;
    ensureControlFile(m_);
    v_ = ViewState{};
    v_.verify = ReadVerifyFile(m_.run.file("verify"));
    // A computation lets the interface have the model between two outer steps when it asks.
    m_.it.OuterStepReport = [](Model& mm) { mm.run.Lock.yieldToInterface(); };
    workers_.startThread([this] {
        {
            std::unique_lock lock(m_.run.Lock);
            InitialRunThread(&m_, &outcome_, &tasks_);
        }
        startupDone_ = 1;
        if (outcome_.processEnded) workers_.exitProcess(outcome_.exitCode);
    });
}

bool Shell::applyControlOnce() {
    if (!controlApplied_ && m_.run.StartupStarted.load() == 1) {
        applyControlValues(v_, m_);
        controlApplied_ = true;
    }
    return controlApplied_;
}

void Shell::execute(int id) {
    applyControlOnce();
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return;
    if (commandObserver) commandObserver(id);
    it->second();
}

void Shell::warn(std::string_view text) {
    setStatus(m_, text);
    DialogForm f = warningForm(m_);
    ui_.runDialog(f);
}

void Shell::mouseDown(int x, int y, int clientWidth, int clientHeight) {
    // A click that edits the model takes the model lock and is refused while a computation runs.
    if (pressEditsModel(v_) && refuseWhileComputing()) return;
    ui_.withModel([this, x, y, clientWidth, clientHeight] {
        showMouseOutcome(editorMouseDown(m_, v_, x, y, clientWidth, clientHeight));
    });
}

void Shell::mouseUp(int x, int y) {
    if (releaseEditsModel(v_) && refuseWhileComputing()) return;
    ui_.withModel([this, x, y] { showMouseOutcome(editorMouseUp(m_, v_, x, y)); });
}

void Shell::showMouseOutcome(const MouseOutcome& out) {
    if (!out.warning.empty()) warn(out.warning);
    if (out.redraw) ui_.redrawAll();
}

bool Shell::columnsWanted() const {
    const Grid& g = m_.grid;
    return g.NoBedCells == 0 && m_.bed.Broughness.allocated() && waterColumnArraysExist(g);
}

bool Shell::refuseWhileComputing() {
    const RunState& r = m_.run;
    if (r.ComputeBusy.load() == 0 && r.SedimentBusy.load() == 0 && r.WaterQualityBusy.load() == 0 && startupDone())
        return false;
    warn("A computation is running: the grid cannot be changed until it has finished");
    return true;
}

void Shell::exitDialog() {
    for (;;) {
        DialogForm f = endDialogForm();
        const int button = ui_.runDialog(f);
        if (button != 1 && button != 1053) return;
        // "If result files are not being written": ends only when no result file is being written;
        // else the dialog stays open.
        if (button == 1 || m_.run.WritingResults.load() == 0) return workers_.exitProcess(0);
    }
}

void Shell::addHandlers() {
    // Display-state commands (modes, variables, levels, zoom and shift, toggles).
    for (const MenuNode* n : menuItems())
        if (isDisplayCommand(n->id)) add(n->id, [this, id = n->id] {
            if (id == 33027 && refuseWhileComputing()) return;  // "Delete last block" changes the grid
            if (displayCommand(m_, v_, id) == CommandEffect::Redraw) ui_.redrawAll();
        });
    for (const Accelerator& a : acceleratorTable())
        if (!hasHandler(a.id) && isDisplayCommand(a.id)) add(a.id, [this, id = a.id] {
            if (displayCommand(m_, v_, id) == CommandEffect::Redraw) ui_.redrawAll();
        });

    // The roughness editor (display mode 9): entering it numbers the water columns when the grid
    // has none yet, so that its picture finds the roughness of every column; the numbering is a
    // model computation and runs here, under the model lock, never while the picture paints.
    add(cmd::RoughnessEditor, [this] {
        if (displayCommand(m_, v_, cmd::RoughnessEditor) != CommandEffect::Redraw) return;
        if (columnsWanted() && !refuseWhileComputing())
            ui_.withModel([this] {
                if (columnsWanted()) RebuildColumnsAndInterpolate(m_);
            });
        ui_.redrawAll();
    });

    // Grid editor commands without dialogs (generators, modes, list deletions).
    for (const int id : editorCommandIds())
        add(id, [this, id] {
            if (editorCommandEditsGrid(id) && refuseWhileComputing()) return;
            ui_.withModel([this, id] { showMouseOutcome(editorCommand(m_, v_, id)); });
        });

    // File and grid commands: warnings, redraw, then the end of the process when a routine asked for it.
    for (const int id : fileCommandIds())
        add(id, [this, id] {
            if (fileCommandChangesModel(id) && refuseWhileComputing()) return;
            ui_.withModel([this, id] {
                const FileOutcome out = fileCommand(m_, v_, id);
                for (const std::string& w : out.warnings) warn(w);
                if (out.redraw) ui_.redrawAll();
                if (out.exits) workers_.exitProcess(out.exitCode);
            });
        });

    // The attraction family: the kind, the attraction dialog, the record.
    for (int kind = 1; kind <= 4; ++kind)
        add(kAttractCommand[kind], [this, kind] {
            v_.editor.AttractMode = kind;
            auto f = std::make_shared<DialogForm>(attractForm(m_, v_));
            if (ui_.runDialog(*f) == 1)
                ui_.withModel([this, f] {
                    if (const std::string w = applyAttraction(m_, v_, *f); !w.empty()) warn(w);
                });
            ui_.redrawAll();
        });

    // Roughness "Set": the brush value, then clicks paint it.
    add(32949, [this] {
        DialogForm f = roughForm(v_);
        if (ui_.runDialog(f) == 1) applyRoughnessSet(v_, f);
        ui_.redrawAll();
    });

    // Block sizing: the grid size dialog, then the block from the corners.
    for (int k = 0; k < 5; ++k)
        add(kBlockSizingCommand[k], [this, kind = static_cast<BlockSizing>(k)] {
            if (refuseWhileComputing()) return;
            v_.editor.GridlineBlock = blockSizingTarget(m_, kind);
            auto f = std::make_shared<DialogForm>(gridlineForm(m_, v_));
            if (ui_.runDialog(*f) != 1) return;
            ui_.withModel([this, f, kind] { showMouseOutcome(sizeBlock(m_, v_, kind, f->integer(1000), f->integer(1001))); });
        });

    // Geodata modes and the coordinates of the selected point.
    add(32906, [this] {
        for (const std::string& w : setDeleteGeodataMode(v_)) warn(w);
        ui_.redrawAll();
    });
    add(32907, [this] {
        auto f = std::make_shared<DialogForm>(levelForm(m_, v_, currentSurfacePointLevel(v_)));
        if (ui_.runDialog(*f) == 1)
            if (const std::string w = applyAddGeodataLevel(m_, v_, *f); !w.empty()) warn(w);
        ui_.redrawAll();
    });
    add(32981, [this] {
        auto f = std::make_shared<DialogForm>(levelForm(m_, v_, currentSurfacePointLevel(v_)));
        if (ui_.runDialog(*f) == 1) openSurfacePoint(v_, f->number(1005));
        ui_.redrawAll();
    });
    add(32801, [this] {
        auto f = std::make_shared<DialogForm>(coordinateForm(m_, v_));
        if (ui_.runDialog(*f) == 1 && !refuseWhileComputing())
            ui_.withModel([this, f] { applyCoordinate(m_, v_, *f); });
        ui_.redrawAll();
    });

    // Side-discharge groups 1 to 9: made current; a group without a discharge asks for it; then
    // clicks pick its areas.
    for (int n = 1; n <= 9; ++n)
        add(kDischargeGroupCommand[n], [this, n] {
            v_.editor.CurrentDischargeGroup = n;
            if (m_.bc.DischargeGroups[static_cast<std::size_t>(n)].GroupQ >= 1e-20) return ui_.redrawAll();
            auto f = std::make_shared<DialogForm>(dischargeForm(m_, v_));
            if (ui_.runDialog(*f) == 1) ui_.withModel([this, f] { applyDischargeGroup(m_, v_, *f); });
            v_.editor.EditorMode = kEditorDischargeSide;
            ui_.redrawAll();
        });

    // Discharge editor: the area commands of both group menus, their "Values" dialogs.
    for (const int id : {kCmdDischargeAddAreas, kCmdAreaSeries10, kCmdAreaSeries100, kCmdRemoveLastArea,
                         kCmdRemoveAllAreas, kCmdSourceAddAreas, kCmdSourceRemoveLast})
        add(id, [this, id] {
            if (dischargeCommandEditsModel(id) && refuseWhileComputing()) return;
            ui_.withModel([this, id] { showMouseOutcome(dischargeCommand(m_, v_, id)); });
        });
    add(kCmdDischargeValues, [this] {
        auto f = std::make_shared<DialogForm>(dischargeForm(m_, v_));
        if (ui_.runDialog(*f) == 1) ui_.withModel([this, f] { applyDischargeGroup(m_, v_, *f); });
    });
    add(kCmdSourceValues, [this] {
        openSurfaceSourceValues(v_);
        auto f = std::make_shared<DialogForm>(surfaceSourceForm());
        if (ui_.runDialog(*f) == 1) ui_.withModel([this, f] { applySurfaceSource(m_, v_, *f); });
    });
    // The circle arc by radius ("Circle arc by radius" of the Generate menu).
    add(kCmdCircleArc, [this] {
        auto f = std::make_shared<DialogForm>(sectorForm());
        const bool ok = ui_.runDialog(*f) == 1;
        if (ok && refuseWhileComputing()) return;
        ui_.withModel([this, f, ok] { showMouseOutcome(circleArcCommand(m_, v_, ok ? f.get() : nullptr)); });
    });

    // Compute.
    add(cmd::Waterflow, [this] { StartWaterflowThread(m_, tasks_, workers_); });
    add(cmd::Sediments, [this] { StartSedimentThread(m_, tasks_, workers_); });
    add(cmd::Waterquality, [this] { StartWaterqualityThread(m_, tasks_, workers_); });

    // Pause and run control.
    constexpr std::pair<int, int> kPause[] = {{42966, 1}, {32969, 2}, {32970, 3}, {32971, 4}, {32974, 5}, {32975, 6}};
    for (const auto& entry : kPause) add(entry.first, [this, point = entry.second] { setPauseFlag(m_, point); });
    add(cmd::OneInnerLoop, [this] {
        setPauseFlag(m_, m_.par.TransientSediment != 0 ? 102 : 100);
        ui_.redrawAll();
    });
    add(cmd::OneOuterLoop, [this] {
        setPauseFlag(m_, m_.par.TransientSediment != 0 ? 103 : 101);
        ui_.redrawAll();
    });
    add(cmd::Go, [this] {
        setPauseFlag(m_, 0);
        setStatus(m_, " Go ");
    });

    // Exports: left to the computation while one runs, else written at once under the model lock.
    constexpr std::pair<int, int> kExports[] = {{cmd::Tecplot2D, 2}, {cmd::Tecplot3D, 3}, {cmd::ParaView3D, 4}, {cmd::ParaView2D, 5}};
    for (const auto& entry : kExports)
        add(entry.first, [this, request = entry.second] {
            if (m_.run.ComputeBusy.load() != 0) m_.run.ExportRequest = request;
            else ui_.withModel([this, request] { ExportCommand(m_, request); });
        });

    // Print menu.
    add(cmd::Print, [this] { ui_.print(); });
    add(cmd::PrintDirect, [this] { ui_.print(); });
    add(cmd::PrintPreview, [this] { ui_.printPreview(); });
    add(cmd::PrintSetup, [this] { ui_.printSetup(); });
    add(cmd::CopyToClipboard, [this] { ui_.copyToClipboard(); });

    // Dialogs.
    add(cmd::About, [this] {
        DialogForm f = aboutForm();
        ui_.runDialog(f);
    });
    add(cmd::WaterflowParameters, [this] {
        auto f = std::make_shared<DialogForm>(waterparForm(m_));
        if (ui_.runDialog(*f) == 1) ui_.withModel([this, f] { applyWaterpar(m_, *f); });
    });
    add(cmd::SedimentParameters, [this] {
        DialogForm f = sedidataForm(m_);
        ui_.runDialog(f);
    });
    add(cmd::ContourLineValues, [this] {
        DialogForm f = contourValuesForm(v_);
        if (ui_.runDialog(f) == 1) applyContourValues(v_, f);
        ui_.redrawAll();
    });

    // Ending the program: the exit dialog, or at once with code 0.
    add(cmd::Exit, [this] { exitDialog(); });
    add(33095, [this] { exitDialog(); });
    add(cmd::ImmediateExit, [this] { workers_.exitProcess(0); });
    add(1, [this] { workers_.exitProcess(0); });

    // Commands of the framework that do nothing here: New and Open of a document the program
    // never loads, and the empty handlers.
    for (int id : {57600, 57601, 32831, 57665, 2, 32989}) add(id, [] {});
}

}  // namespace vemto
