#include "grid/blocks.h"
#include "output/result_files.h"

#include <algorithm>
#include <vector>

#include "model/model.h"

namespace vemto {

namespace {

// The slide material of the special blocks does not move: the results show the lowest cell of
// each of their water columns at rest. The velocities are zeroed for the time of the writes only
// and put back afterwards, also when a writer ends the process, so writing results never changes
// the model.
class SlideBlockRest {
public:
    explicit SlideBlockRest(Model& m) : f_(m.flow) {
        const Grid& g = m.grid;
        if (m.par.SlideSwitch <= 0) return;
        const int last = lastBlock(g);
        for (int b = 1; b <= last; ++b) {
            const BlockRecord& r = block(g, b);
            if (r.BlockSpecial <= 0) continue;
            for (int bc = r.BlockFirstBedCell; bc <= r.BlockLastBedCell; ++bc) {
                if (!g.Bcellb.contains(bc)) continue;
                const int c = g.Bcellb[bc];
                if (c < 1 || c > g.NoCells) continue;
                kept_.push_back({c, f_.Cu[c], f_.Cv[c], f_.Cw[c]});
                f_.Cu[c] = f_.Cv[c] = f_.Cw[c] = 0.0;
            }
        }
    }
    ~SlideBlockRest() {
        // In reverse, so that a cell listed twice gets its own value back.
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            f_.Cu[it->c] = it->u;
            f_.Cv[it->c] = it->v;
            f_.Cw[it->c] = it->w;
        }
    }
    SlideBlockRest(const SlideBlockRest&) = delete;
    SlideBlockRest& operator=(const SlideBlockRest&) = delete;

private:
    struct Kept {
        int c;
        double u, v, w;
    };
    FlowState& f_;
    std::vector<Kept> kept_;
};

bool anyOf(int code, std::initializer_list<int> codes) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

bool bedArraysExist(const Model& m) {
    return m.grid.NoBedCells > 0 && m.grid.Bcellb.allocated() && m.bed.Broughness.allocated() &&
           m.bed.BbedFormHeight.allocated() && m.bed.BSedDistrib.allocated();
}

}  // namespace

void WriteResultFiles(Model& m) {
    FlagDuring writing(m.run.WritingResults, 1);
    const Parameters& p = m.par;
    const auto& on = p.OutputSwitches;
    const int code = p.ResultFileCode;
    const int blocks = m.grid.NoBlocks;
    SlideBlockRest rest(m);

    if (on[0] == 1) WriteResult(m, 1);
    if (on[2] == 1 || anyOf(code, {7, 8, 87, 88})) WriteTecplot2D(m, 1, 0);
    if (on[3] == 1 || code == 18)
        for (int b = 1; b <= blocks; ++b) WriteTecplot2D(m, 1, b);
    if (on[4] == 1 || anyOf(code, {8, 9, 88, 89})) WriteTecplot3D(m, 1);
    if (on[5] == 1 || code == 10 || code == 90) WriteParaView3D(m, 1);
    if (on[6] == 1 || code == 11 || code == 91) WriteParaView2D(m, 1, 0);
    if (on[7] == 1 || code == 19)
        for (int b = 1; b <= blocks; ++b) WriteParaView2D(m, 1, b);
    if (on[15] == 1) WriteFracres(m, 1);
    if (on[8] == 1 || code == 13) WriteFemboPoints(m);
    // "beddata.sim" and "dosket" that cannot be opened are skipped with a warning; one that opened
    // but could not be written in full ends the run with -3, as every table of the call does.
    if (on[9] == 1 || code == 22) WriteBeddataSim(m);
    WriteInterres(m, 1);
    if (on[11] == 1 || code == 17) WriteDosket(m);
    if (on[1] > 0 && bedArraysExist(m)) WriteBedResult(m);
    // "habitat" and "boogie.spe" that cannot be opened end the call: nothing after them is
    // written and the status text does not announce the results. The writer's warning names the
    // file; after "habitat" a second one says that the "boogie.spe" tables asked for are not
    // written either (after "boogie.spe" they are the file already named).
    const bool sloping = p.CellOrderOption == 8 || on[13] != 0;
    const bool section = p.CellOrderOption == 9 || on[14] == 1;
    if ((code == 5 || on[12] != 0) && WriteHabitat(m) != 0) {
        if (sloping || section || on[14] == 2 || on[14] == 3)
            logWarning(m, "Warning: 'boogie.spe' is not written either: the result tables end at 'habitat'\n");
        return;
    }
    if (sloping && WriteSlopingAreaFraction(m) != 0) return;
    if (section && WriteSectionDischarge(m) != 0) return;
    if (on[14] == 2 && WriteMiddleLineProfile(m, false) != 0) return;
    if (on[14] == 3 && WriteMiddleLineProfile(m, true) != 0) return;

    setStatus(m, "have written result file  ");
}

}  // namespace vemto
