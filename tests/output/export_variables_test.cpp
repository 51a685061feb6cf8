// The value rules and column names of the export letters of "G 24".
#include <gtest/gtest.h>

#include <cmath>

#include "output/export_fixture.h"
#include "output/export_variables.h"

namespace vemto::test {
namespace {

// Two columns of three cells, water depth 1.5 (each cell 0.5 high), two size fractions.
struct Column : ExportCase {
    Column()
        : ExportCase(
              2, 1, 6, [](int, int) { return 3; }, [](int, int) { return 1.5; }, 1.0, 1.0,
              [](Parameters& p) { p.NoSizes = 2; }) {
        fill(m.flow.Cu, [](int c) { return c <= 3 ? 0.6 : 1.0; });
        fill(m.flow.Cv, [](int c) { return c <= 3 ? 0.8 : 0.0; });
        fill(m.flow.Ckinen, [](int c) { return 0.1 * c; });
        fill(m.grid.Croughness, [](int) { return 0.02; });
    }
    double value(char letter, int c, int layer = 1, int size = 1, ExportWriter w = ExportWriter::Tecplot3D) {
        return ExportCellValue(m, w, letter, c, layer, size);
    }
};

TEST(ExportVariables, ColumnRules) {
    Column col;  // cells 1..3 form the first column from the bed up, speed 1 in it
    EXPECT_NEAR(col.value('V', 2), 1.0, 1e-15);
    EXPECT_NEAR(col.value('D', 3), 1.0, 1e-12);
    EXPECT_NEAR(col.value('A', 2), 1.5 * 3.0 * 1e6 / 3.0, 1e-3);
    EXPECT_NEAR(col.value('F', 1), 3.0 / (3.0 * std::sqrt(9.81 * 1.5)), 1e-12);
    EXPECT_EQ(col.value('i', 1), 3.0);
    EXPECT_EQ(col.value('i', 3), 1.0);
    EXPECT_NEAR(col.value('J', 1), 0.3, 1e-15);  // the largest k above
    EXPECT_NEAR(col.value('J', 3), 0.3, 1e-15);  // a top cell: its own k
    EXPECT_NEAR(col.value('m', 1), 300.0 * 0.1, 1e-12);
    EXPECT_EQ(col.value('m', 2), 0.0);
    EXPECT_NEAR(col.value('C', 1), 0.0, 1e-12);  // no turning over the column
    EXPECT_EQ(col.value('x', 1), 0.0);            // no stencil for NoGridLinesK = 6
    EXPECT_EQ(col.value('S', 1), 0.0);            // ShieldsDisplayMode 0
    EXPECT_EQ(col.value('g', 1), 0.0);            // no rule
    EXPECT_EQ(col.value('z', 1), 0.0);            // a grid-point letter has no cell rule
    EXPECT_EQ(col.value('q', 1, 1, 1, ExportWriter::ParaView3D), 0.0);  // no components
    EXPECT_EQ(col.value('T', 1), 0.0);                                  // no stress arrays
    EXPECT_EQ(col.value('h', 2), 0.0);                                  // no bed roughness yet
    EXPECT_EQ(col.value('r', 2), 0.02);  // Broughness 0: the cell's roughness
    col.m.bed.Broughness[1] = 0.1;
    EXPECT_EQ(col.value('r', 2), 0.1);
    EXPECT_NEAR(col.value('h', 2), 0.1 / 1.0, 1e-12);  // two cells of 0.5 from cell 2 up
    // The bed slope from the bottom face: a level bed is 0, a vertical one about 90.0027 degrees.
    Grid& g = col.m.grid;
    g.FdistZ[g.Csurfb[1]] = 1.0;
    EXPECT_EQ(col.value('B', 3), 0.0);
    g.FdistZ[g.Csurfb[1]] = 0.0;
    EXPECT_NEAR(col.value('B', 3), 90.0027, 1e-4);
}

TEST(ExportVariables, BedLayerRules) {
    Column col;
    Model& m = col.m;
    m.par.SedDiameter[1] = 0.001;
    m.par.SedDiameter[2] = 0.003;
    const int B = m.grid.Cbedcell[2];
    m.bed.BSedDistrib(1, 0, B) = 0.4;
    m.bed.BSedDistrib(0, 0, B) = 0.6;
    // Two equal fractions: the percentile 0.5 lies half way between the diameters.
    m.bed.BSedDistrib(1, 1, B) = m.bed.BSedDistrib(1, 2, B) = 0.5;
    EXPECT_NEAR(col.value('a', 2, 1), 0.002, 1e-15);
    EXPECT_EQ(col.value('o', 2), 1.0);  // first size on ties
    m.bed.BSedDistrib(1, 2, B) = 0.7;
    EXPECT_EQ(col.value('o', 2), 2.0);
    // All fractions zero: the first diameter.
    EXPECT_EQ(col.value('a', 2, 0), 0.001);
    EXPECT_EQ(col.value('f', 2, 1, 2), 0.7);
    EXPECT_EQ(col.value('f', 2, 1, 0), 0.4);  // size 0 is the layer thickness
    EXPECT_EQ(col.value('L', 2, 0), 0.6);
    EXPECT_EQ(col.value('L', 2, 3), 0.0);  // a layer beyond NoBedLayers gives 0
    EXPECT_NEAR(col.value('l', 2), 1.0, 1e-15);
    m.par.NoSizes = 1;
    EXPECT_EQ(col.value('a', 2, 1), 0.001);  // one size: its diameter
}

struct NameCase {
    ExportWriter writer;
    char letter;
    int level, size;
    const char* name;
};

TEST(ExportVariables, ColumnNames) {
    Column col;
    col.m.out.ExportBedLayer = 4;
    const NameCase cases[] = {
        {ExportWriter::Tecplot3D, 'E', 3, 0, ",\"Residual epsilon 3 \""},
        {ExportWriter::Tecplot3D, 'a', 3, 0, ",\"D50 layer 5\""},  // the current export layer plus 1
        {ExportWriter::Tecplot3D, 'G', 1, 0, ",\"Error\""},
        {ExportWriter::Tecplot3D, 'g', 1, 0, ",\"Water_level\""},
        {ExportWriter::Tecplot2D, 'I', 2, 0, ",\"Eddy-viscosity-vert2 \""},
        {ExportWriter::Tecplot2D, 'f', 2, 1, ",\"Bed sediment fraction, size 1, level 2\""},
        {ExportWriter::Tecplot2D, 'o', 1, 0, ",\"Maximum size fraction \""},
        {ExportWriter::ParaView3D, 'H', 1, 0, "Residual_horizontal_velocity_1"},
        {ExportWriter::ParaView3D, 'O', 1, 0, "Potential_bed_concentration"},
        {ExportWriter::ParaView3D, 'q', 1, 2, "Water_Quality_2_level_1"},
        {ExportWriter::ParaView3D, 'a', 3, 0, "D50_level3"},  // the layer 2 plus 1
        {ExportWriter::ParaView3D, 'u', 4, 0, "Horiz_velocity_4"},
        {ExportWriter::ParaView3D, 'p', 0, 0, "Pressure_0"},
        {ExportWriter::ParaView3D, 'c', 2, 1, "Sediment_conc_lev_2_size_1"},
        {ExportWriter::ParaView3D, 'f', 3, 2, "Bed_sediment_fraction_size_2_level_3"},
        {ExportWriter::ParaView2D, 'V', 2, 0, "Horiz_velocity_2"},
        {ExportWriter::ParaView2D, 'e', 5, 0, "Epsilon_5"},
        {ExportWriter::ParaView2D, 'q', 3, 1, "Water_Quality_1_level_3"},
        {ExportWriter::ParaView2D, 'f', 0, 1, "Bed_sediment_fraction_size_1_level_1"},  // layer 0 plus 1
        {ExportWriter::ParaView2D, 'c', 2, 1, "Sediment_conc_lev_2_size_1"},
        {ExportWriter::ParaView2D, 'L', 3, 0, "Sediment_layer_thickness_level_3"},
        {ExportWriter::ParaView2D, 'B', 1, 0, "Error"},
        {ExportWriter::ParaView2D, 'Z', 1, 0, "Error"},
    };
    for (const NameCase& c : cases) {
        const PlanVariable e{c.level, c.size, c.letter};
        EXPECT_EQ(ExportColumnName(col.m, c.writer, e, std::max(c.level - 1, 0)), c.name) << c.letter;
    }
    col.m.par.GrainSizePercentile = 0.09;
    EXPECT_EQ(ExportColumnName(col.m, ExportWriter::ParaView2D, PlanVariable{1, 0, 'a'}, 0), "D_9_level_1");
}

}  // namespace
}  // namespace vemto::test
