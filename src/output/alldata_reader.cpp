/*
 * Rebuilds the model from an "alldata" state file. It first makes sure the flow and structured
 * arrays exist, then reads the file's sections in the order they were written, all through one
 * UnstrucReader that ends the run with -5 on a bad value. The sections are the header counts,
 * sizes and time, points, cells, surfaces, blocks, connections, discharge groups, surface sources,
 * grid points and nest items. The reader also checks that nothing follows the last section. After
 * closing the file it applies the control overrides, marks the file as read, and derives the
 * metrics, cell areas, group cell indexes and bed data.
 */
#include "output/alldata_reader.h"

#include <optional>

#include "grid/bed_files.h"
#include "grid/discharge_groups.h"
#include "grid/geometry.h"
#include "grid/structured_grid.h"
#include "runcontrol/structured_arrays.h"
#include "grid/unstruc_sections.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"
#include "runcontrol/model_arrays.h"

namespace vemto {

namespace {

// Exit code of every failed read of "alldata".
constexpr int kAlldataFailure = -5;

// The counts of the header.
void readHeader(UnstrucReader& u, Model& m) {
    Grid& g = m.grid;
    // The version is read and discarded, not checked.
    u.integer(described("the version in the header"));
    // Pointers let one loop fill the seven counts in file order; value 1 is the version, so the
    // messages number these 2 to 8.
    int* counts[7] = {&g.NoCells, &g.NoSurfaces, &g.NoBlocks, &g.NoConnections, &g.NoConnectSurfaces, &g.NoNestItems,
                      &g.NoPoints};
    for (int k = 0; k < 7; ++k) *counts[k] = u.integer(described("value %d of the header", k + 2));
    checkHeaderCounts(u, m, " Error reading alldata file - arrays ",
                      "Error reading the alldata file: the allocated arrays are smaller than the \n");
}

// The sediment sizes and bed layers of the file must be those of "control".
void readSizes(UnstrucReader& u, Model& m) {
    const Parameters& p = m.par;
    const int sizes = u.integer(described("the number of sediment sizes"));
    const int layers = u.integer(described("the number of bed layers"));
    // The time is taken before the size check, so it is set even when the run then ends.
    m.run.SimTime = u.real(described("the time"));
    if (sizes != p.NoSizes || layers != p.NoBedLayers) {
        logText(m, "Error in reading alldata file\n");
        logf(m, "The number of sediment sizes in allfile is %d. The number in the control file is %d.\n", sizes, p.NoSizes);
        logf(m, "The number of bed layers in allfile is %d. The number in the control file is %d.\n", layers,
             p.NoBedLayers);
        endProcess(m, kAlldataFailure);
    }
    // Counts that agree with "control" can still exceed the allocated arrays: Cconc needs row
    // NoSizes and column NoCells, and BSedDistrib needs layer NoBedLayers-1 and size NoSizes.
    if (!m.sed.Cconc.contains(p.NoSizes, m.grid.NoCells) || !m.bed.BSedDistrib.contains(p.NoBedLayers - 1, p.NoSizes, 0))
        u.fail(format("the concentration and bed-layer arrays do not hold %d sizes and %d layers", p.NoSizes,
                      p.NoBedLayers));
}

// Cells: the twenty integers of "unstruc", the flow variables and the concentrations of sizes 0..NoSizes.
void readCells(UnstrucReader& u, Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    // Pointers and names match index by index, in the file's order u, v, w, pressure, k, epsilon.
    Array1<double>* values[6] = {&f.Cu, &f.Cv, &f.Cw, &f.Cpres, &f.Ckinen, &f.Cepsilon};
    const char* names[6] = {"u", "v", "w", "pressure", "k", "epsilon"};
    for (int c = 1; c <= g.NoCells; ++c) {
        readCellMaps(u, g, c);
        for (int k = 0; k < 6; ++k)
            (*values[k])[c] = u.real([&] { return format("the %s of cell %d", names[k], c); });
        // Rows 0 to NoSizes inclusive, so NoSizes 2 reads three concentrations per cell.
        for (int s = 0; s <= m.par.NoSizes; ++s)
            m.sed.Cconc(s, c) = u.real(described("the concentration of size %d of cell %d", s, c));
    }
}

// One line pair per grid point of every block: levels, position, plan fields, bed cell and bed
// layers (top layer first).
void readGridPoints(UnstrucReader& u, Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    Array3<double>& dist = m.bed.BSedDistrib;
    // Bed cell numbers are limited by the third dimension of the bed-layer array.
    const int bedCells = static_cast<int>(dist.hi3());
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        // Grid points start one before the block's first cell index, e.g. BlockIFirst 1 and
        // BlockILast 3 read points 0 to 3.
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                const int n = u.index(0, g.NoCells, described("the lowest cell of grid point (%d,%d)", i, j));
                g.GridZ(i, j, 1) = u.real(described("the bed level of grid point (%d,%d)", i, j));
                g.GridZ(i, j, p.NoGridLinesK) = u.real(described("the water level of grid point (%d,%d)", i, j));
                g.GridX(i, j) = u.real(described("the x of grid point (%d,%d)", i, j));
                g.GridY(i, j) = u.real(described("the y of grid point (%d,%d)", i, j));
                // Level 0 of GridZ carries the lowest cell number as a double; it is read first
                // but stored here, after the levels.
                g.GridZ(i, j, 0) = n;
                double field[4];
                for (int k = 0; k < 4; ++k) field[k] = u.real(described("a plan field of grid point (%d,%d)", i, j));
                // Control options override what the file holds: F392 zeroes field 1 and F393
                // copies field 0 into field 3.
                if (p.OptionF392 == 1) field[1] = 0.0;
                if (p.OptionF393 == 1) field[3] = field[0];
                for (int k = 0; k < 4; ++k)
                    if (g.GridPointFields.contains(k, i, j)) g.GridPointFields(k, i, j) = field[k];
                const int bed = u.index(0, bedCells, described("the bed cell of grid point (%d,%d)", i, j));
                g.Cbedcell[n] = bed;
                g.pointbed(i, j) = bed;
                // Layers come top first, the order the writer uses.
                for (int layer = p.NoBedLayers - 1; layer >= 0; --layer)
                    for (int s = 0; s <= p.NoSizes; ++s)
                        dist(layer, s, bed) =
                            u.real([&] { return format("value %d of bed layer %d of grid point (%d,%d)", s, layer, i, j); });
            }
    }
}

// The bed cells of the faces of each discharge group that lie in the lowest cell layer; entry 0
// holds their number.
void findGroupBedCells(UnstrucReader& u, Model& m) {
    const Grid& g = m.grid;
    // Only groups 1 to 9; a group without faces keeps whatever list it had.
    for (int n = 1; n <= 9; ++n) {
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        if (d.DgNoFaces < 1) continue;
        std::vector<int> list{0};
        for (int f = 0; f < d.DgNoFaces; ++f) {
            const int s = d.DgFaces[static_cast<std::size_t>(f)];
            // The face's cell is Fcell1, or Fcell2 when Fcell1 is 0; a cell with a nonzero Ccellb
            // is not in the lowest layer and is skipped.
            const int c = g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s];
            if (g.Ccellb[c] != 0) continue;
            // The list includes the count entry, so at most kMaxGroupBedCells-1 bed cells fit;
            // repeated bed cells are kept.
            if (static_cast<int>(list.size()) >= kMaxGroupBedCells)
                u.fail(format("discharge group %d has more than %d bed cells", n, kMaxGroupBedCells - 1));
            list.push_back(g.Cbedcell[c]);
        }
        list[0] = static_cast<int>(list.size()) - 1;
        d.GroupBedCells = std::move(list);
    }
}

}  // namespace

void ReadAlldata(Model& m) {
    Grid& g = m.grid;
    // Arrays are allocated only when missing; either allocation failing ends the run with -5.
    if ((!m.flow.Cu.allocated() && InitializeArrays(m) < -0.01) ||
        (!g.GridX.allocated() && AllocateStructuredArrays(m) != 0)) {
        reportFailedAllocation(m);
        endProcess(m, kAlldataFailure);
    }
    std::optional<FormattedReader> file = openInput(m, "alldata");
    // A missing file is only logged and the model is left as it was.
    if (!file) {
        logText(m, "Error, have not been able to open alldata file\n");
        return;
    }
    UnstrucReader u(m, *file, "alldata", kAlldataFailure);
    readHeader(u, m);
    readSizes(u, m);
    readPoints(u, g);
    readCells(u, m);
    readSurfaces(u, g);
    // Block records are reset to defaults so that readBlocks fills a clean table.
    g.Blocks.assign(kBlockRecords, BlockRecord{});
    if (readBlocks(u, m) < 0) u.fail("a block reaches beyond the grid lines of the G 1 data set");
    readConnections(u, g);
    readDischargeGroups(u, m, 3, false);
    readSurfaceSources(u, m);
    // Grid points are read by block ranges, so this must follow readBlocks.
    readGridPoints(u, m);
    readNestItems(u, m, 3);
    if (!u.atEnd()) u.fail("there is more data after the last section: the counts of the header do not match the file");
    // Runs after the reads because it needs both the group faces and the Cbedcell set from the
    // grid points.
    findGroupBedCells(u, m);
    file.reset();

    // Overrides are applied after the file is closed, so control values replace those of the file.
    applyControlOverrides(m, false);

    m.input.AlldataRead = 1;
    metric(m);
    ComputeGridCellAreas(m);
    FindGroupCellIndexes(m);
    ReadBedrough(m);
    // Bed angles are read only when bed parameters vary per cell.
    if (m.par.BedParamPerCell > 0) ReadBedangle(m);
}

}  // namespace vemto
