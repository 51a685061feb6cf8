// The wiring of a model for a run of the system: a plain model keeps the stand-ins of its hook
// table; the system's wiring, which the start-up runs first, registers the routines of sediment,
// water quality and output, and the recording tasks of a unit test leave the stand-ins.
#include <gtest/gtest.h>

#include "flow/driver_hooks.h"
#include "model/model.h"
#include "output/alldata_writer.h"
#include "output/concentration_files.h"
#include "output/flow_result.h"
#include "output/paraview_files.h"
#include "output/result_files.h"
#include "output/tecplot_files.h"
#include "output/timeo.h"
#include "output/unstruc_writer.h"
#include "program/initial_run.h"
#include "program/system_hooks.h"
#include "sediment/groundwater.h"
#include "sediment/sand_slide.h"
#include "sediment/slide_freeze.h"
#include "sediment/slide_models.h"
#include "support/test_support.h"
#include "waterquality/components.h"

namespace vemto {
namespace {

// Whether every entry of the table is the system's routine.
bool wiredForTheSystem(const DriverHooks& h) {
    return h.SlideModel0 == &SlideModel0 && h.SlideModel1 == &SlideModel1 && h.SlideModel2 == &SlideModel2 &&
           h.SlideModel3 == &SlideModel3 && h.Groundwater == &Groundwater && h.SandSlide == &SandSlide &&
           h.FreezeSlide == &FreezeSlide && h.ComputeComponentSources == &ComputeComponentSources &&
           h.SolveComponentsStep == &SolveComponentsStep && h.WriteResultFiles == &WriteResultFiles &&
           h.WriteResult == &WriteResult && h.WriteCompres == &WriteCompres && h.WriteUnstruc == &WriteUnstruc &&
           h.WriteTimeo == &WriteTimeo && h.WriteTecplot2D == &WriteTecplot2D && h.WriteTecplot3D == &WriteTecplot3D &&
           h.WriteParaView3D == &WriteParaView3D && h.WriteParaView2D == &WriteParaView2D &&
           h.WriteCon2res == &WriteCon2res && h.WriteAlldata == &WriteAlldata;
}

// A plain model has the stand-ins; the system's wiring registers every routine, and the start-up
// with the system's tasks wires the model before it reads "control".
TEST(SystemHooks, TheProgramsTopWiresTheModel) {
    Model plain;
    const DriverHooks bare;
    EXPECT_EQ(plain.it.hooks.WriteResultFiles, bare.WriteResultFiles);
    EXPECT_FALSE(wiredForTheSystem(plain.it.hooks));

    Model wired;
    wireSystemHooks(wired);
    EXPECT_TRUE(wiredForTheSystem(wired.it.hooks));

    // The start-up: the system's tasks wire; tasks without the entry leave the stand-ins.
    for (const bool system : {true, false}) {
        SCOPED_TRACE(system ? "system tasks" : "tasks without wiring");
        test::ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        TaskEntryPoints t = systemTasks();
        if (!system) t.WireHooks = nullptr;
        t.kread = [](Model&) {};
        t.InitializeArrays = [](Model&) { return 0.0; };
        EXPECT_EQ(test::endCodeOf(m, [&](Model& mm) { InitialRun(mm, t); }), std::nullopt);
        EXPECT_EQ(wiredForTheSystem(m.it.hooks), system);
    }
}

}  // namespace
}  // namespace vemto
