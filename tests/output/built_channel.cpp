/*
 * Builds the two test models: BuiltChannel writes "koosurf" and a "control" ending in "F 2 Y",
 * points the run at its scratch directory, runs InitialRun and then sets two discharge groups and
 * surface-source group 3; ReadingModel reads the shared control text and makes the arrays.
 */
#include "output/built_channel.h"

#include <gtest/gtest.h>

#include "grid/grid_files.h"
#include "program/initial_run.h"
#include "runcontrol/model_arrays.h"
#include "support/grid_files_text.h"

namespace vemto::test {

BuiltChannel::BuiltChannel() {
    dir.write("koosurf", channelKoordina());
    dir.write("control", std::string(kChannelControl) + "F 2 Y\n");
    // InitialRun reads its files from run.dir, so this must be set before the call.
    m.run.dir = dir.path();
    EXPECT_EQ(endCodeOf(m, [](Model& mm) { InitialRun(mm); }), std::nullopt) << dir.read("boogie");
    for (int n : {1, 2}) {
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        d.DgInflow = n == 1 ? 1 : 0;
        d.DgLevelTo = 9;
        d.DgNoPoints = 3;
        d.DgPointX.assign(3, n == 1 ? 0.0 : 10.0);
        d.DgPointY = {0.5, 1.5, 2.5};
        d.GroupQ = 50.0;
    }
    SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[3];
    s.SsComponent = 1;
    s.SsNoCells = 2;
    s.SsInflow = 0.5;
    s.SsCells = {5, 10};
}

ReadingModel::ReadingModel(const std::string& control) {
    EXPECT_EQ(readControl(m, dir, kChannelControl + control), std::nullopt) << dir.read("boogie");
    EXPECT_GE(InitializeArrays(m), 0.0);
}

int ReadingModel::readUnstruc(const std::string& text) {
    dir.write("unstruc", text);
    int returned = 0;
    const auto code = endCodeOf(m, [&](Model& mm) { returned = ReadUnstructure(mm); });
    return code ? *code : returned;
}

}  // namespace vemto::test
