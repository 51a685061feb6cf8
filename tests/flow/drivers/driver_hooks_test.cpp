// The routines of sediment, water quality and output that the flow drivers reach through the
// model's table: a bare table ends the run as a routine this version does not contain, and every
// model has the routines of those rooms registered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/drivers/driver_hooks.h"
#include "model/model.h"
#include "output/concentration_files.h"
#include "output/flow_result.h"
#include "output/paraview_files.h"
#include "output/result_files.h"
#include "output/tecplot_files.h"
#include "output/timeo.h"
#include "output/unstruc_writer.h"
#include "sediment/groundwater.h"
#include "sediment/sand_slide.h"
#include "sediment/slide_freeze.h"
#include "sediment/slide_models.h"
#include "support/test_support.h"
#include "waterquality/components.h"

namespace vemto {
namespace {

// A default DriverHooks table has no routines registered, so each of its entries should end the
// run with code -99 and leave a single line naming the entry in the run's "boogie" file.
TEST(DriverHooks, AnEntryNobodyRegisteredEndsTheRunAsNotAvailable) {
    const DriverHooks bare;
    struct Case {
        std::string name;
        std::function<void(Model&)> call;
    };
    // Each case wraps one entry of the shared bare table with small fixed arguments; the model
    // each call works on is built for it inside the loop.
    const std::vector<Case> cases = {
        {"SlideModel0", [&](Model& m) { bare.SlideModel0(m, 1); }},
        {"SlideModel1", [&](Model& m) { bare.SlideModel1(m, 1); }},
        {"SlideModel2", [&](Model& m) { bare.SlideModel2(m, 1); }},
        {"SlideModel3", [&](Model& m) { bare.SlideModel3(m, 1); }},
        {"Groundwater", [&](Model& m) { bare.Groundwater(m); }},
        {"SandSlide", [&](Model& m) { bare.SandSlide(m); }},
        {"FreezeSlide", [&](Model& m) { bare.FreezeSlide(m); }},
        {"ComputeComponentSources", [&](Model& m) { bare.ComputeComponentSources(m); }},
        {"WriteResultFiles", [&](Model& m) { bare.WriteResultFiles(m); }},
        {"WriteResult", [&](Model& m) { bare.WriteResult(m, 0); }},
        {"WriteCompres", [&](Model& m) { bare.WriteCompres(m); }},
        {"WriteUnstruc", [&](Model& m) { bare.WriteUnstruc(m); }},
        {"WriteTimeo", [&](Model& m) { bare.WriteTimeo(m); }},
        {"WriteTecplot2D", [&](Model& m) { bare.WriteTecplot2D(m, 0, 1); }},
        {"WriteTecplot3D", [&](Model& m) { bare.WriteTecplot3D(m, 0); }},
        {"WriteParaView3D", [&](Model& m) { bare.WriteParaView3D(m, 0); }},
        {"WriteParaView2D", [&](Model& m) { bare.WriteParaView2D(m, 0, 1); }},
    };
    for (const Case& c : cases) {
        // All cases share one loop body, so the trace names the entry whenever a check below
        // fails.
        SCOPED_TRACE(c.name);
        // A fresh scratch directory and model for each case keep the messages of earlier entries
        // out of this one's "boogie" file, which must hold exactly one line.
        test::ScratchDir dir;
        Model m;
        // Pointing the run at the scratch directory is what puts the message where dir.read looks
        // for it.
        m.run.dir = dir.path();
        EXPECT_EQ(test::endCodeOf(m, c.call), -99);
        EXPECT_EQ(dir.read("boogie"), c.name + " is not available in this version\n");
    }
}

// Unlike the bare table, a default-constructed Model comes with its hooks filled in: each of the
// 17 entries must hold the address of the sediment, water quality or output routine of the same
// name.
TEST(DriverHooks, AModelHasTheRoutinesOfTheHigherRoomsRegistered) {
    const Model m;
    const DriverHooks& h = m.it.hooks;
    EXPECT_EQ(h.SlideModel0, &SlideModel0);
    EXPECT_EQ(h.SlideModel1, &SlideModel1);
    EXPECT_EQ(h.SlideModel2, &SlideModel2);
    EXPECT_EQ(h.SlideModel3, &SlideModel3);
    EXPECT_EQ(h.Groundwater, &Groundwater);
    EXPECT_EQ(h.SandSlide, &SandSlide);
    EXPECT_EQ(h.FreezeSlide, &FreezeSlide);
    EXPECT_EQ(h.ComputeComponentSources, &ComputeComponentSources);
    EXPECT_EQ(h.WriteResultFiles, &WriteResultFiles);
    EXPECT_EQ(h.WriteResult, &WriteResult);
    EXPECT_EQ(h.WriteCompres, &WriteCompres);
    EXPECT_EQ(h.WriteUnstruc, &WriteUnstruc);
    EXPECT_EQ(h.WriteTimeo, &WriteTimeo);
    EXPECT_EQ(h.WriteTecplot2D, &WriteTecplot2D);
    EXPECT_EQ(h.WriteTecplot3D, &WriteTecplot3D);
    EXPECT_EQ(h.WriteParaView3D, &WriteParaView3D);
    EXPECT_EQ(h.WriteParaView2D, &WriteParaView2D);
}

}  // namespace
}  // namespace vemto
