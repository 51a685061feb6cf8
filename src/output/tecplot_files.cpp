/*
 * Writes the Tecplot exports and dispatches the interface's export requests. WriteTecplot3D clips
 * a point and cell range by the nested-block display, averages the cell values around each point,
 * and can replace grid-point letters with values taken from the two nearest structured grid
 * points. It then writes brick connectivity renumbered within the zone. WriteTecplot2D picks one
 * block and writes an ordered zone over its columns plus a one-line margin on every side. It
 * leaves m.out.ExportBedLayer set to the last layer it used, and WriteTecplot3D reads that field
 * for its own cell values.
 */
#include "grid/blocks.h"
#include "output/tecplot_files.h"

#include <cmath>
#include <vector>

#include "output/export_grid.h"
#include "output/export_variables.h"
#include "output/numbered_files.h"
#include "output/paraview_files.h"

namespace vemto {

namespace {

// Written with %c so the titles and column names in the header lines appear inside double quotes.
constexpr char kQuote = '"';

// The title is written from its second character on; the first character of Title never appears in
// a header.
const char* titleText(const Model& m) { return m.par.Title.data() + 1; }

std::string tecplot3DName(const Model& m) {
    // Interim results take precedence: the numbered series is used even in an MPI partition.
    if (InterimResultsOn(m)) return FirstFreeSeriesName(m, "tec3_", 5, ".dat");
    if (m.par.MpiNumber != 0) return format("tecplfe.mpi%d.dat", m.par.MpiNumber);
    return "tecplfe.dat";
}

// Inclusive point and cell bounds of the three-dimensional zone.
struct Range {
    int firstPoint, lastPoint, firstCell, lastCell;
};

// The points and cells of the zone by the nested-block display: 1 the grid up to the last main
// block, 2 the last run of consecutive nested blocks, anything else (and a display whose blocks
// do not exist) the whole grid; never beyond the points and cells of the grid.
Range zoneRangeOfBlocks(const Model& m);

Range zoneRange(const Model& m) {
    const Grid& g = m.grid;
    Range r = zoneRangeOfBlocks(m);
    // Clamping keeps a block record with out-of-grid limits from indexing past the point and cell
    // arrays, e.g. a last point of 5000 on a grid of 4000 points becomes 4000.
    r.firstPoint = std::max(r.firstPoint, 1);
    r.lastPoint = std::min(r.lastPoint, g.NoPoints);
    r.firstCell = std::max(r.firstCell, 1);
    r.lastCell = std::min(r.lastCell, g.NoCells);
    return r;
}

Range zoneRangeOfBlocks(const Model& m) {
    const Grid& g = m.grid;
    const Range whole{1, g.NoPoints, 1, g.NoCells};
    const auto block = [&](int b) -> const BlockRecord& { return g.Blocks[static_cast<std::size_t>(b)]; };
    const int blocks = lastBlock(g);
    // The last main block in block order sets the end, and the zone always starts at 1, so nested
    // blocks lying before that main block stay inside the zone.
    if (m.par.NestedBlockDisplay == 1) {
        Range r = whole;
        bool found = false;
        for (int b = 1; b <= blocks; ++b)
            if (block(b).BlockNestLevel == 0) {
                r.lastPoint = block(b).BlockLastPoint;
                r.lastCell = block(b).BlockLastCell;
                found = true;
            }
        return found ? r : whole;
    }
    if (m.par.NestedBlockDisplay == 2) {
        Range r = whole;
        bool found = false;
        for (int b = 1; b <= blocks; ++b) {
            if (block(b).BlockNestLevel <= 0) continue;
            // A run restarts at each nested block that is block 1 or follows a main block, so only
            // the last run survives. With levels 0,1,1,0,1 the zone is block 5 alone.
            if (b == 1 || block(b - 1).BlockNestLevel == 0) {
                r.firstPoint = block(b).BlockFirstPoint;
                r.firstCell = block(b).BlockFirstCell;
            }
            r.lastPoint = block(b).BlockLastPoint;
            r.lastCell = block(b).BlockLastCell;
            found = true;
        }
        return found ? r : whole;
    }
    return whole;
}

// The last point of the last main block: points above it belong to nested blocks.
int mainBlockLimit(const Model& m) {
    const Grid& g = m.grid;
    int limit = g.NoPoints;
    // Also bounded by the vector size, so a NoBlocks larger than Blocks is never read past; with
    // no main block the limit stays NoPoints and every point is flagged 0.
    for (int b = 1; b <= g.NoBlocks && b < static_cast<int>(g.Blocks.size()); ++b)
        if (g.Blocks[static_cast<std::size_t>(b)].BlockNestLevel == 0)
            limit = g.Blocks[static_cast<std::size_t>(b)].BlockLastPoint;
    return limit;
}

// The nearest structured grid point to (x, y) by the plan distance |dx| + |dy|, skipping point
// (skipI, skipJ); searched from a distance of 1000. False when none is nearer.
bool nearestGridPoint(const Model& m, double x, double y, int skipI, int skipJ, int& bi, int& bj, double& best) {
    const Grid& g = m.grid;
    // Points farther than 1000 from every grid point are not found. The strict comparison keeps
    // the first of equal distances in i-then-j order.
    best = 1000.0;
    bool found = false;
    for (int i = 1; i <= m.par.NoGridLinesI; ++i)
        for (int j = 1; j <= m.par.NoGridLinesJ; ++j) {
            if (i == skipI && j == skipJ) continue;
            const double d = std::abs(g.GridX(i, j) - x) + std::abs(g.GridY(i, j) - y);
            if (d < best) {
                best = d;
                bi = i;
                bj = j;
                found = true;
            }
        }
    return found;
}

}  // namespace

void WriteTecplot3D(Model& m, int) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::string name = tecplot3DName(m);
    ExportFile file(m, name);
    FillPointIndices(m);

    const int entries = p.NoPlanVariables;
    const auto entry = [&](int e) -> const PlanVariable& { return p.PlanVariables[static_cast<std::size_t>(e)]; };
    file.printf("TITLE = %cFE_%s %lf sec. %c\n", kQuote, titleText(m), m.run.SimTime, kQuote);
    // Six fixed columns come first, then one column per plan variable; each point row below
    // follows this order.
    file.printf("VARIABLES=%cX1%c,%cX2%c,%cX3%c,%cUx%c,%cUy%c,%cNo%c", kQuote, kQuote, kQuote, kQuote, kQuote, kQuote,
                kQuote, kQuote, kQuote, kQuote, kQuote, kQuote);
    for (int e = 0; e < entries; ++e)
        file.printf("%s", ExportColumnName(m, ExportWriter::Tecplot3D, entry(e), m.out.ExportBedLayer).c_str());
    file.printf("\n");

    const Range r = zoneRange(m);
    // Node and element counts come from the clipped range, e.g. points 4001..5000 give N=1000.
    file.printf("ZONE T=%cDischarge: %lf l/s, time: %lf sec%c N=%d,E=%d,F=FEPOINT, ET=BRICK\n", kQuote,
                m.bc.DischargeNow[1], m.run.SimTime, kQuote, r.lastPoint - r.firstPoint + 1,
                r.lastCell - r.firstCell + 1);

    // The "No" column is 0 for points up to the last main block's last point and 1 for points
    // above it.
    const int limit = mainBlockLimit(m);
    bool gridPointLetters = false;
    for (int e = 0; e < entries; ++e) gridPointLetters = gridPointLetters || IsGridPointLetter(entry(e).Letter);

    MergeConnectedPoints(m, r.firstPoint, r.lastPoint);
    std::vector<double> values(static_cast<std::size_t>(entries));
    const int layer = m.out.ExportBedLayer;
    for (int pt = r.firstPoint; pt <= r.lastPoint; ++pt) {
        int n = 0;
        double u = 0.0, v = 0.0;
        std::fill(values.begin(), values.end(), 0.0);
        // Sums over the point's contributing cells, then divides by their count, e.g. Cu of 0.2
        // and 0.4 gives 0.3. A point with no contributing cell writes zeros.
        ForContributingCells(m, pt, true, [&](int c) {
            ++n;
            u += m.flow.Cu[c];
            v += m.flow.Cv[c];
            for (int e = 0; e < entries; ++e)
                values[static_cast<std::size_t>(e)] +=
                    ExportCellValue(m, ExportWriter::Tecplot3D, entry(e).Letter, c, layer, entry(e).Size);
        });
        if (n > 0) {
            u /= n;
            v /= n;
            for (double& x : values) x /= n;
        }
        int i1 = 0, j1 = 0, i2 = 0, j2 = 0;
        double d1 = 0.0, d2 = 0.0;
        if (gridPointLetters && nearestGridPoint(m, g.Px[pt], g.Py[pt], 0, 0, i1, j1, d1)) {
            const bool second = d1 >= 0.001 && nearestGridPoint(m, g.Px[pt], g.Py[pt], i1, j1, i2, j2, d2);
            const double w = second ? d1 / (d1 + d2) : 0.0;
            for (int e = 0; e < entries; ++e) {
                const char letter = entry(e).Letter;
                if (!IsGridPointLetter(letter)) continue;
                double x = ExportGridPointValue(m, letter, i1, j1);
                if (second) x = (1.0 - w) * x + w * ExportGridPointValue(m, letter, i2, j2);
                values[static_cast<std::size_t>(e)] = x;
            }
        }
        file.printf("%lf %lf %lf %lf %lf %d", g.Px[pt], g.Py[pt], g.Pz[pt], u, v, pt <= limit ? 0 : 1);
        for (double x : values) file.printf(" %le", x);
        file.printf("\n");
    }

    // Node numbers count from 1 within the zone; a zone of nested blocks starts at the first point
    // of its first cell.
    const int offset = p.NestedBlockDisplay == 2 && r.firstCell >= 1 && r.firstCell <= g.NoCells
                           ? g.Cpoint1[r.firstCell] - 1
                           : 0;
    // Example: if the first zone cell's first point is 4001, the offset is 4000 and that point
    // becomes node 1. With any other display the offset is 0 and the numbers are written as
    // stored.
    for (int c = r.firstCell; c <= r.lastCell; ++c)
        file.printf("%d %d %d %d %d %d %d %d\n", g.Cpoint1[c] - offset, g.Cpoint2[c] - offset, g.Cpoint3[c] - offset,
                    g.Cpoint4[c] - offset, g.Cpoint5[c] - offset, g.Cpoint6[c] - offset, g.Cpoint7[c] - offset,
                    g.Cpoint8[c] - offset);
    file.close();
}

// Forwards unchanged; the flag is ignored here as well.
void WriteTecplot3DEntry(Model& m, int flag) { WriteTecplot3D(m, flag); }

namespace {

std::string tecplot2DName(const Model& m, int block) {
    const int mpi = m.par.MpiNumber;
    if (!InterimResultsOn(m)) return mpi != 0 ? format("tecplot2.mpi%d.dat", mpi) : "tecplot2.dat";
    // A per-block series name takes precedence over the MPI number.
    if (block > 0) return FirstFreeSeriesName(m, format("tec2_n%d_", block), 5, ".dat");
    if (mpi != 0) return FirstFreeSeriesName(m, format("tec2.mpi%d.", mpi), 5, ".dat");
    return FirstFreeSeriesName(m, "tec2_", 5, ".dat");
}

// The block of the plan view: the block a numbered per-block file is named for; otherwise the
// block of the nested-block display when it names one with cells, else block 1.
int tecplot2DBlock(const Model& m, int block) {
    const Grid& g = m.grid;
    const auto usable = [&](int b) {
        return b >= 1 && b <= g.NoBlocks && b < static_cast<int>(g.Blocks.size());
    };
    // The block is only taken when it lies within both NoBlocks and the Blocks vector; otherwise
    // the display setting decides.
    if (InterimResultsOn(m) && block > 0 && usable(block)) return block;
    const int b = m.par.NestedBlockDisplay;
    // Display values 0 and 1 never name a block here and fall back to block 1, as does a block
    // whose last cell is 0 or 1.
    if (b >= 2 && usable(b) && g.Blocks[static_cast<std::size_t>(b)].BlockLastCell > 1) return b;
    return 1;
}

}  // namespace

void WriteTecplot2D(Model& m, int, int block) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::string name = tecplot2DName(m, block);
    ExportFile file(m, name);
    const int entries = p.NoPlanVariables;
    const auto entry = [&](int e) -> const PlanVariable& { return p.PlanVariables[static_cast<std::size_t>(e)]; };

    file.printf("TITLE = %cPLAN-%d_%s %s%c\n", kQuote, p.PlotProfile2, titleText(m), m.run.ResultCaption.get().c_str(),
                kQuote);
    file.printf("VARIABLES=%cX1%c,%cX2%c,%cX3%c,%cUx%c,%cUy%c", kQuote, kQuote, kQuote, kQuote, kQuote, kQuote, kQuote,
                kQuote, kQuote, kQuote);
    for (int e = 0; e < entries; ++e) {
        const PlanVariable& v = entry(e);
        // Column names use the variable's level for 'N' and one less, not below 0, otherwise, e.g.
        // level 3 gives layer 2.
        const int layer = v.Letter == 'N' ? v.Level : std::max(v.Level - 1, 0);
        file.printf("%s", ExportColumnName(m, ExportWriter::Tecplot2D, v, layer).c_str());
    }
    file.printf("\n");

    const BlockRecord& b = g.Blocks[static_cast<std::size_t>(tecplot2DBlock(m, block))];
    // Two more than the column count, for the margin lines; IFirst 2 and ILast 11 give 10 columns
    // and NI = 12, matching the loops below.
    const int NI = b.BlockILast - b.BlockIFirst + 3, NJ = b.BlockJLast - b.BlockJFirst + 3;
    file.printf("ZONE I=%d,J=%d,F=POINT\n", NI, NJ);
    file.printf("SOLUTIONTIME=%lf\n", m.run.SimTime);

    const int K = p.NoGridLinesK;
    // Margin indices outside the coordinate arrays read 0 instead of failing.
    const auto gridX = [&](int i, int j) { return g.GridX.contains(i, j) ? g.GridX(i, j) : 0.0; };
    const auto gridY = [&](int i, int j) { return g.GridY.contains(i, j) ? g.GridY(i, j) : 0.0; };
    // Returns a reader bound to level k, so FourPointMean can take the bed or top level alike.
    const auto gridZ = [&](int k) {
        return [&g, k](int i, int j) { return g.GridZ.contains(i, j, k) ? g.GridZ(i, j, k) : 0.0; };
    };
    for (int j = b.BlockJFirst - 1; j <= b.BlockJLast + 1; ++j) {
        const PlanIndex pj = PlanIndexOf(j, b.BlockJFirst, b.BlockJLast);
        for (int i = b.BlockIFirst - 1; i <= b.BlockILast + 1; ++i) {
            const PlanIndex pi = PlanIndexOf(i, b.BlockIFirst, b.BlockILast);
            const int first = FirstCellOfColumn(m, pi.column, pj.column);
            const int c = CellAtLevel(m, pi.column, pj.column, p.PlotLevel);
            double x3 = 0.0;
            // Level K+1 stands for the water surface, taken from the top grid level. Level 1 or a
            // column without a cell at that level uses the bed; otherwise the cell centre height
            // is used.
            if (p.PlotLevel == K + 1)
                x3 = FourPointMean(pi, pj, gridZ(K));
            else if (p.PlotLevel == 1 || c == 0)
                x3 = FourPointMean(pi, pj, gridZ(1));
            else
                x3 = g.Czcenter[c];
            // Ux and Uy are 0 where the column has no cell at the plot level.
            file.printf("%lf %lf %lf %lf %lf", FourPointMean(pi, pj, gridX), FourPointMean(pi, pj, gridY), x3,
                        c > 0 ? m.flow.Cu[c] : 0.0, c > 0 ? m.flow.Cv[c] : 0.0);
            for (int e = 0; e < entries; ++e) {
                const PlanVariable& v = entry(e);
                double x = 0.0;
                if (IsGridPointLetter(v.Letter)) {
                    // Grid-point letters are averaged over the four surrounding grid points. 'o'
                    // and 'm' come from the column's first cell, and 'm' is 300 times its
                    // turbulent kinetic energy.
                    x = FourPointMean(pi, pj, [&](int gi, int gj) { return ExportGridPointValue(m, v.Letter, gi, gj); });
                } else if (v.Letter == 'o') {
                    x = ExportCellValue(m, ExportWriter::Tecplot2D, 'o', first, 0, v.Size);
                } else if (v.Letter == 'm') {
                    x = first > 0 ? 300.0 * m.flow.Ckinen[first] : 0.0;
                } else {
                    const int layer = v.Letter == 'N' ? v.Level : std::max(v.Level - 1, 0);
                    // This assignment persists after the export, so a later WriteTecplot3D uses
                    // the layer of the last variable written here.
                    m.out.ExportBedLayer = layer;
                    const int cell = CellAtLevel(m, pi.column, pj.column, v.Level);
                    x = ExportCellValue(m, ExportWriter::Tecplot2D, v.Letter, cell, layer, v.Size);
                }
                file.printf(" %le", x);
            }
            file.printf("\n");
        }
    }
    file.close();
}

void WriteTecplot2DEntry(Model& m, int flag, int block) { WriteTecplot2D(m, flag, block); }

void ExportCommand(Model& m, int request) {
    // While a computation is busy nothing is written. A later request overwrites an earlier one
    // still waiting, so only the latest is kept.
    if (m.run.ComputeBusy.load() != 0) {
        m.run.ExportRequest.store(request);
        return;
    }
    switch (request) {
    // Both plan exports are written for block 1. Unknown request numbers do nothing.
    case 2: WriteTecplot2D(m, 0, 1); break;
    case 3: WriteTecplot3D(m, 0); break;
    case 4: WriteParaView3D(m, 0); break;
    case 5: WriteParaView2D(m, 0, 1); break;
    default: break;
    }
}

}  // namespace vemto
