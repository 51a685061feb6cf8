/*
 * Writes the legacy VTK text exports for ParaView. WriteParaView3D lists every grid point and
 * every cell as a hexahedron, then gives each point the mean velocity and mean export values of
 * its contributing cells. WriteParaView2D writes one block's plan view as a structured grid with
 * one extra grid line on each side, sampling each export entry by grid point, bed cell or cell at
 * the plot level. Both name scalars through scalarName and set m.out.ExportBedLayer per entry,
 * leaving it at the last entry's layer.
 */
#include "grid/blocks.h"
#include "output/paraview_files.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "output/export_grid.h"
#include "output/export_variables.h"
#include "output/numbered_files.h"

namespace vemto {

namespace {

// Skips the first character of the title before it goes into the header line.
const char* titleText(const Model& m) { return m.par.Title.data() + 1; }

// The name of the scalar of list entry `entry` (from 1): its column name, unless an earlier
// scalar of the file has that name (the letters without a ParaView name are all "Error", V and u
// are both "Horiz_velocity_<level>", an entry may be given twice); then the entry's place is
// appended, "_entry_<n>". ParaView shows only one of two arrays of one name.
std::string scalarName(std::vector<std::string>& taken, std::string name, int entry) {
    // The suffixed name is recorded too, so entries 1 and 3 both named "Error" give "Error" and
    // "Error_entry_3".
    if (std::find(taken.begin(), taken.end(), name) != taken.end()) name += format("_entry_%d", entry);
    taken.push_back(name);
    return name;
}

std::string paraView3DName(const Model& m) {
    const int mpi = m.par.MpiNumber;
    // With interim results on, each call takes the first free five-digit name of the series;
    // otherwise one fixed name is overwritten each time.
    if (InterimResultsOn(m))
        return mpi != 0 ? FirstFreeSeriesName(m, format("paru.mpi%d.", mpi), 5, ".vtk")
                        : FirstFreeSeriesName(m, "paru3_", 5, ".vtk");
    return mpi != 0 ? format("ParaView3U.mpi%d.dat", mpi) : "ParaView3U.vtk";
}

}  // namespace

void WriteParaView3D(Model& m, int) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::string name = paraView3DName(m);
    ExportFile file(m, name);
    FillPointIndices(m);

    file.printf("# vtk DataFile Version 2.0\n");
    file.printf("VEMTO 2 %s %lf seconds\n", titleText(m), m.run.SimTime);
    file.printf("ASCII\n");
    file.printf("DATASET UNSTRUCTURED_GRID\n");
    file.printf("POINTS %d float\n", g.NoPoints);
    for (int pt = 1; pt <= g.NoPoints; ++pt) file.printf("%lf %lf %lf\n", g.Px[pt], g.Py[pt], g.Pz[pt]);
    file.printf("\n");
    // The size counts every integer of the cell list: the count 8 and eight point numbers, so 9
    // per cell.
    file.printf("CELLS %d %d\n", g.NoCells, 9 * g.NoCells);
    // Grid points are numbered from 1, VTK points from 0, hence the -1.
    for (int c = 1; c <= g.NoCells; ++c)
        file.printf("8 %d %d %d %d %d %d %d %d\n", g.Cpoint1[c] - 1, g.Cpoint2[c] - 1, g.Cpoint3[c] - 1,
                    g.Cpoint4[c] - 1, g.Cpoint5[c] - 1, g.Cpoint6[c] - 1, g.Cpoint7[c] - 1, g.Cpoint8[c] - 1);
    file.printf("CELL_TYPES %d\n", g.NoCells);
    // VTK cell type 12 is the hexahedron, used for every cell.
    for (int c = 1; c <= g.NoCells; ++c) file.printf("12\n");

    MergeConnectedPoints(m, 1, g.NoPoints);
    file.printf("POINT_DATA %d\n", g.NoPoints);
    file.printf("VECTORS Velocity float\n");
    for (int pt = 1; pt <= g.NoPoints; ++pt) {
        int n = 0;
        double u = 0.0, v = 0.0, w = 0.0;
        ForContributingCells(m, pt, false, [&](int c) {
            ++n;
            u += m.flow.Cu[c];
            v += m.flow.Cv[c];
            w += m.flow.Cw[c];
        });
        // The 1e-20 keeps a point with no contributing cell at 0 instead of dividing by zero; u of
        // 1 and 3 gives 2.
        file.printf("%lf %lf %lf\n", u / (n + 1e-20), v / (n + 1e-20), w / (n + 1e-20));
    }

    std::vector<std::string> names;
    for (int e = 0; e < p.NoPlanVariables; ++e) {
        const PlanVariable& entry = p.PlanVariables[static_cast<std::size_t>(e)];
        // Level 0 and 1 both give layer 0; level 3 gives layer 2.
        const int layer = std::max(entry.Level - 1, 0);
        m.out.ExportBedLayer = layer;
        const std::string scalar = scalarName(names, ExportColumnName(m, ExportWriter::ParaView3D, entry, layer), e + 1);
        file.printf("\nSCALARS %s float\n", scalar.c_str());
        file.printf("LOOKUP_TABLE default\n");
        for (int pt = 1; pt <= g.NoPoints; ++pt) {
            // Grid-point letters take the value at the point's own (i, j) directly; every other
            // letter is averaged over the contributing cells like the velocity.
            if (IsGridPointLetter(entry.Letter)) {
                file.printf("%lf\n", ExportGridPointValue(m, entry.Letter, g.PointI[pt], g.PointJ[pt]));
                continue;
            }
            int n = 0;
            double sum = 0.0;
            ForContributingCells(m, pt, false, [&](int c) {
                ++n;
                sum += ExportCellValue(m, ExportWriter::ParaView3D, entry.Letter, c, layer, entry.Size);
            });
            file.printf("%lg\n", sum / (n + 1e-20));
        }
    }
    file.close();
}

void WriteParaView3DEntry(Model& m, int flag) { WriteParaView3D(m, flag); }

namespace {

std::string paraView2DName(const Model& m, int numbered, int block) {
    const int mpi = m.par.MpiNumber;
    const bool interval = m.par.ResultInterval != 0;
    if (block > 0) {
        // A block's series carries no MPI number, and `numbered` has no effect on block names.
        if (interval) return FirstFreeSeriesName(m, format("pav2_n%d_", block), 5, ".vtk");
        return mpi != 0 ? format("ParaView2_n%d.mpi%d.vtk", block, mpi) : format("ParaView2_n%d.vtk", block);
    }
    if (interval || numbered != 0)
        return mpi != 0 ? FirstFreeSeriesName(m, format("pav2.mpi%d.", mpi), 5, ".vtk")
                        : FirstFreeSeriesName(m, "pav2_", 5, ".vtk");
    return mpi != 0 ? format("ParaView2.mpi%d.vtk", mpi) : "ParaView2.vtk";
}

// The block of the plan view: the block the file is named for; for block 0 the last nested block
// when the nested-block display is 1 (block 1 when there is none), else block 1.
int paraView2DBlock(const Model& m, int block) {
    const Grid& g = m.grid;
    const int blocks = lastBlock(g);
    // A block number above the last block is treated like block 0.
    if (block > 0 && block <= blocks) return block;
    int chosen = 1;
    if (m.par.NestedBlockDisplay == 1)
        for (int b = 1; b <= blocks; ++b)
            if (g.Blocks[static_cast<std::size_t>(b)].BlockNestLevel > 0) chosen = b;
    return chosen;
}

enum class PlanMode { GridPoint, Bed, Cell };

PlanMode planMode(const Model& m, const BlockRecord& b, char letter) {
    // 'M' and grid-point letters are sampled from the grid points around each plan point.
    if (letter == 'M' || IsGridPointLetter(letter)) return PlanMode::GridPoint;
    static constexpr std::string_view kBedLetters = "DGLNOSUablfmr";
    const Grid& g = m.grid;
    // Bed letters use bed cells only when the block's first column has one; otherwise they fall
    // back to the cell at the plot level.
    const bool bedCells = g.NoBedCells != 0 && g.pointbed.contains(b.BlockIFirst, b.BlockJFirst) &&
                          g.pointbed(b.BlockIFirst, b.BlockJFirst) != 0;
    if (bedCells && kBedLetters.find(letter) != std::string_view::npos) return PlanMode::Bed;
    return PlanMode::Cell;
}

}  // namespace

void WriteParaView2D(Model& m, int numbered, int block) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::string name = paraView2DName(m, numbered, block);
    ExportFile file(m, name);

    file.printf("# vtk DataFile Version 2.0\n");
    file.printf("VEMTO 2 %s %lf seconds.\n", titleText(m), m.run.SimTime);
    file.printf("ASCII\n");

    const BlockRecord& b = g.Blocks[static_cast<std::size_t>(paraView2DBlock(m, block))];
    const int NI = b.BlockILast - b.BlockIFirst + 3, NJ = b.BlockJLast - b.BlockJFirst + 3;
    file.printf("DATASET STRUCTURED_GRID\n");
    file.printf("DIMENSIONS %d %d %d\n", NI, NJ, 1);
    file.printf("POINTS %d float\n", NI * NJ);
    // Values outside the array's bounds read as 0.
    const auto grid = [&](const auto& a) {
        return [&a](int i, int j) { return a.contains(i, j) ? a(i, j) : 0.0; };
    };
    const auto bed = [&](int i, int j) { return g.GridZ.contains(i, j, 1) ? g.GridZ(i, j, 1) : 0.0; };
    // Calls point(i, j, pi, pj) for every point, j outer and i inner, and rowEnd() after each j.
    const auto rows = [&](auto&& point, auto&& rowEnd) {
        for (int j = b.BlockJFirst - 1; j <= b.BlockJLast + 1; ++j) {
            const PlanIndex pj = PlanIndexOf(j, b.BlockJFirst, b.BlockJLast);
            for (int i = b.BlockIFirst - 1; i <= b.BlockILast + 1; ++i)
                point(i, j, PlanIndexOf(i, b.BlockIFirst, b.BlockILast), pj);
            rowEnd();
        }
    };
    const auto nothing = [] {};
    rows(
        [&](int, int, const PlanIndex& pi, const PlanIndex& pj) {
            file.printf("%lf %lf %lf\n", FourPointMean(pi, pj, grid(g.GridX)), FourPointMean(pi, pj, grid(g.GridY)),
                        FourPointMean(pi, pj, bed));
        },
        nothing);
    file.printf("\n");
    file.printf("POINT_DATA %d\n", NI * NJ);

    std::vector<PlanVariable> list(p.PlanVariables.begin(), p.PlanVariables.begin() + p.NoPlanVariables);
    // With an empty export list, the map view's variable and size with the first entry's level
    // form the single entry.
    if (list.empty()) list.push_back(PlanVariable{p.PlanVariables[0].Level, p.PlotSize, p.PlotVariable});
    std::vector<std::string> names;
    for (std::size_t e = 0; e < list.size(); ++e) {
        const PlanVariable& v = list[e];
        const PlanMode mode = planMode(m, b, v.Letter);
        const int layer = std::max(v.Level - 1, 0);
        m.out.ExportBedLayer = layer;
        const std::string scalar =
            scalarName(names, ExportColumnName(m, ExportWriter::ParaView2D, v, layer), static_cast<int>(e) + 1);
        file.printf("\nSCALARS %s float\n", scalar.c_str());
        file.printf("LOOKUP_TABLE default\n");
        rows(
            [&](int, int, const PlanIndex& pi, const PlanIndex& pj) {
            double x = 0.0;
            if (mode == PlanMode::GridPoint) {
                x = FourPointMean(pi, pj, [&](int i, int j) { return ExportGridPointValue(m, v.Letter, i, j); });
            } else if (mode == PlanMode::Cell) {
                const int c = CellAtLevel(m, pi.column, pj.column, p.PlotLevel);
                x = ExportCellValue(m, ExportWriter::ParaView2D, v.Letter, c, layer, v.Size);
            } else {
                // B is 0 for a column without bed cell; the bottom cell is looked up only for B
                // from 1 to NoBedCells.
                const int B = g.pointbed.contains(pi.column, pj.column) ? g.pointbed(pi.column, pj.column) : 0;
                const int bottom = B >= 1 && B <= g.NoBedCells && g.Bcellb.contains(B) ? g.Bcellb[B] : 0;
                // D and m read the cell at the bottom of the column; the other bed letters read
                // the bed cell itself.
                if (v.Letter == 'D' || v.Letter == 'm')
                    x = ExportCellValue(m, ExportWriter::ParaView2D, v.Letter, bottom, layer, v.Size);
                else
                    x = ExportBedValue(m, v.Letter, B, layer, v.Size);
            }
            // Magnitudes below 1e-14 are written as 0.0; each j row of values goes on one line.
            if (std::abs(x) < 1e-14)
                file.printf(" 0.0");
            else
                file.printf(" %lg", x);
            },
            [&] { file.printf("\n"); });
    }

    file.printf("\nVECTORS Velocities float\n");
    rows(
        [&](int i, int j, const PlanIndex&, const PlanIndex&) {
        // The velocity takes the cell at the raw (i, j), not at the plan-index columns the scalars
        // use; where CellAtLevel gives no cell the vector is zero.
        const int c = CellAtLevel(m, i, j, p.PlotLevel);
        if (c > 0)
            file.printf("%lf %lf %lf\n", m.flow.Cu[c], m.flow.Cv[c], m.flow.Cw[c]);
        else
            file.printf("%lf %lf %lf\n", 0.0, 0.0, 0.0);
        },
        nothing);
    file.close();
    setStatus(m, "have written ParaView 2D file  ");
}

void WriteParaView2DEntry(Model& m, int numbered, int block) { WriteParaView2D(m, numbered, block); }

}  // namespace vemto
