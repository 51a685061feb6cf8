// The routines of sediment, water quality and output that the flow drivers reach through the
// model's table: a bare table ends the run as a routine this version does not contain (the table
// of a model that the program's top has not wired).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/driver_hooks.h"
#include "model/model.h"
#include "support/test_support.h"

namespace vemto {
namespace {

TEST(DriverHooks, AnEntryNobodyRegisteredEndsTheRunAsNotAvailable) {
    const DriverHooks bare;
    struct Case {
        std::string name;
        std::function<void(Model&)> call;
    };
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
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        EXPECT_EQ(test::endCodeOf(m, c.call), -99);
        EXPECT_EQ(dir.read("boogie"), c.name + " is not available in this version\n");
    }
}

}  // namespace
}  // namespace vemto
