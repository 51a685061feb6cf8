#include "app/editor_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "app/editor_state.h"
#include "model/model.h"

namespace vemto {
namespace {

// One record of every kind, written from the format: blocks, the structured grid points (i outer,
// from 0), the NoMove list, connections, attraction table, discharge groups 0..9 with their faces
// and area points, surface-source groups 0..9 with their cells, geodata with the removal mark and
// the roughness of each column with cells (doubles as %.17g).
TEST(EditorModelDump, EveryRecordInOrder) {
    Model m;
    auto& g = m.grid;
    m.par.NoGridLinesI = 2;
    m.par.NoGridLinesJ = 2;
    m.par.NoGridLinesK = 2;
    g.NoBlocks = 1;
    g.Blocks[1].BlockIFirst = 2, g.Blocks[1].BlockILast = 2, g.Blocks[1].BlockJFirst = 2, g.Blocks[1].BlockJLast = 2;
    g.Blocks[1].BlockNestLevel = 1, g.Blocks[1].BlockShow = 1;
    g.GridX.allocate(0, 2, 0, 2);
    g.GridY.allocate(0, 2, 0, 2);
    g.GridZ.allocate(0, 2, 0, 2, 0, 3);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) g.GridX(i, j) = 0.5 * i, g.GridY(i, j) = 2.0 * j, g.GridZ(i, j, 1) = -1.25;
    g.GridZ(2, 2, 2) = 0.75;
    g.GridZ(2, 2, 0) = 1;  // the bottom cell of column (2, 2)
    g.NoCells = 1;
    g.Croughness.allocate(0, 1);
    g.Croughness(1) = 0.0625;
    appendNoMovePoint(m, 2, 1);
    appendConnection(m, 1, 2, 1, 1);
    appendAttraction(m, Attraction{2, 1, 3, 0.5, 4.0});
    DischargeGroup& d = m.bc.DischargeGroups[0];
    d.DgInflow = 0, d.DgZeroGradient = 1, d.DgLevelFrom = 2, d.DgLevelTo = 3, d.GroupQ = 1500;
    d.DgNoFaces = 2, d.DgFaces = {7, 9};
    d.DgNoPoints = 1, d.DgPointX = {0.25}, d.DgPointY = {2.5};
    SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[0];
    s.SsComponent = 2, s.SsInflow = 0.5, s.SsNoCells = 1, s.SsCells = {1};
    appendGeodataPoint(m, 1.5, 2.5, 3.5);
    appendGeodataPoint(m, 4.0, 5.0, 6.0);
    m.input.GeodataRemoved[1] = 1;

    std::string want = "block 1 2 2 2 2 1 1\n";
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            const std::string x[3] = {"0", "0.5", "1"}, y[3] = {"0", "2", "4"};
            want += "point " + std::to_string(i) + " " + std::to_string(j) + " " + x[i] + " " + y[j] + " -1.25 " +
                    (i == 2 && j == 2 ? "0.75 1" : "0 0") + "\n";
        }
    want += "nomove 1 2 1\nconnection 0 1 2 1 1\nattraction 1 2 1 3 0.5 4\n";
    want += "group 0 0 1 2 3 1500 2 1\nface 0 1 7\nface 0 2 9\narea 0 1 0.25 2.5\n";
    for (int n = 1; n <= 9; ++n) want += "group " + std::to_string(n) + " 1 0 1 151 0 0 0\n";
    want += "source 0 2 0.5 1\nsourcecell 0 0 1\n";
    for (int n = 1; n <= 9; ++n) want += "source " + std::to_string(n) + " 0 0 0\n";
    want += "geodata 0 1.5 2.5 3.5 0\ngeodata 1 4 5 6 1\nroughness 2 2 0.0625\n";
    EXPECT_EQ(editorModelDump(m), want);
}

}  // namespace
}  // namespace vemto
