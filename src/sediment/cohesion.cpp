/*
 * Fills Bcohesion for layers 0 .. NoBedLayers-1 with the uniform CohesionParam on every column of
 * the blocks that are neither extra nor above level 0. With option 2 it then overwrites columns
 * from the records of "cohesion", read in order until one fails. A file that cannot be opened ends
 * the process with -20.
 */
#include "sediment/cohesion.h"

#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "runcontrol/run_log.h"

namespace vemto {

void ReadCohesion(Model& m) {
    const Parameters& p = m.par;
    if (p.CohesionOption == 0) return;
    Grid& g = m.grid;
    auto& C = m.bed.Bcohesion;
    const int layers = p.NoBedLayers;
    for (int n = 1; n <= lastBlock(g); ++n) {
        const BlockRecord& r = block(g, n);
        if (r.BlockExtra != 0 || r.BlockLevel != 0) continue;
        forEachColumn(r, [&](long i, long j) {
            // Points outside pointbed's range, or without a bed cell, are skipped.
            const int bc = g.pointbed.contains(i, j) ? g.pointbed(i, j) : 0;
            if (bc <= 0) return;
            for (int l = 0; l < layers; ++l) C(l, bc) = p.CohesionParam;
        });
    }
    if (p.CohesionOption != 2) return;
    const FileAtWork atWork(m, "cohesion");
    std::string unopened;
    std::optional<FormattedReader> file = openInputOrWhy(m, "cohesion", unopened);
    if (!file) {
        logText(m, withReason("Could not open file 'cohesion'\n", unopened));
        endProcess(m, -20);
    }
    FormattedReader& r = *file;
    // Records up to the first one whose four leading fields cannot be read.
    for (int record = 1;; ++record) {
        int i = 0, j = 0;
        double c1 = 0.0, c0 = 0.0;
        if (r.scan("%d %d %lf %lf", &i, &j, &c1, &c0) != 4) break;
        bool complete = true;
        // Holds layers 2 and up; layers from 64 on keep the uniform value.
        double more[64] = {};
        for (int l = 2; l < layers && l < 64; ++l)
            if (r.scan(" %lf", &more[l]) != 1) {
                complete = false;
                break;
            }
        const int bc = g.pointbed.contains(i, j) ? g.pointbed(i, j) : 0;
        // A record naming an unknown column is logged and skipped, and reading goes on. An
        // incomplete record is not stored, and it ends the reading below.
        if (bc <= 0 || bc > g.NoBedCells) {
            logf(m, "Cohesion file: record %d names column (%d,%d), which is outside the grid or has no bed cell; "
                    "the record is skipped\n", record, i, j);
        } else if (complete) {
            C(1, bc) = c1;
            C(0, bc) = c0;
            for (int l = 2; l < layers && l < 64; ++l) C(l, bc) = more[l];
        }
        if (!complete) break;
        r.skipWhite();
    }
}

}  // namespace vemto
