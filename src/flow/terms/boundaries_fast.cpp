/*
 * Adds wall-law and inflow terms to the five coupled equation rows of each cell. WallLawsFast runs
 * one WallPass over the grid's cell range. Each cell with a wall surface has its rows zeroed and
 * rebuilt from its wall faces. MarkBoundaryCells clears Cgroup for every cell, tags the cells of
 * outflow-group faces with -n, and adds mass-flux terms for inflow groups. It only adds to the
 * rows, so on wall cells its terms survive only if it runs after WallLawsFast.
 */
#include "flow/terms/boundaries_fast.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/inflow.h"
#include "flow/terms/wall_functions.h"
#include "grid/cell_index.h"
#include "model/model.h"

namespace vemto {

namespace {

// Rows 0 to 2 take the momentum terms, row 3 the GroupKinen source and row 4 the GroupEpsilon
// source.
constexpr int kVars = 5;

// Suspended-sediment concentration of the cell (row 0, the sum over the sizes); 0 without one.
double concentration(const Model& m, int c) { return m.sed.Cconc.contains(0, c) ? m.sed.Cconc(0, c) : 0.0; }

// The rough law for the coupled rows of one cell.
class WallPass {
public:
    explicit WallPass(Model& m) : m_(m), g_(m.grid), f_(m.flow), p_(m.par), e_(m.eq) {
        Cmu_ = p_.TurbulenceModel == 1 ? 0.0845 : 0.09;
        A_ = 1000.0 * std::sqrt(Cmu_);
        B_ = 1000.0 * std::pow(Cmu_, 0.75);
        Cmu75_ = std::pow(Cmu_, 0.75);
        ks_ = std::max(p_.Roughness, 1e-4);
    }

    // The terms of wall surface s of cell c at wall distance d; bottom marks the bed.
    void wall(int c, int s, double d, bool vertical, bool bottom) {
        const double y = std::min(d, 1000.0);
        const double k = f_.Ckinen[c];
        const double kc = std::max(k, p_.MinKinen);
        // With WallLawSides 3 and yp below 11.63, the linear law up = yp is used; for example, yp
        // = 5 gives up = 5.
        const double yp = 1e6 * y * std::sqrt(std::sqrt(Cmu_) * k);
        double up;
        // The bed uses the cell's own roughness, scaled up by the concentration. For example, y =
        // 0.3 and Croughness = 0.09 give ln(100) ≈ 4.6, so up ≈ 11.5 before that factor.
        if (p_.WallLawSides == 3 && yp < 11.63)
            up = yp;
        else if (bottom)
            up = std::max(p_.MinUplus, 2.5 * std::log(30.0 * y / g_.Croughness[c]) * (1.0 + 2.5 * concentration(m_, c)));
        else
            up = std::max(p_.MinUplus, 2.5 * std::log(30.0 * y / ks_));
        const double F = 31.62 * std::sqrt(A_ * kc);
        // The same a goes on all three momentum diagonals. The sources then add back a·un along
        // the normal, so the net term acts on the velocity less its normal part.
        const double a = g_.Farea[s] * F / up;
        const double U = f_.Cu[c], V = f_.Cv[c], W = f_.Cw[c];
        // Only top and bottom faces take a vertical normal component, from FdistZ.
        const double nx = g_.FbedVecX[s], ny = g_.FbedVecY[s], nz = vertical ? g_.FdistZ[s] : 0.0;
        const double un = U * nx + V * ny + W * nz;
        for (int v = 0; v < 3; ++v) e_.CinvApCoupled(v, c) += a;
        e_.Csources(0, c) += a * un * nx;
        e_.Csources(1, c) += a * un * ny;
        e_.Csources(2, c) += a * un * nz;
        const double vol = g_.Cvolume[c];
        e_.CinvApCoupled(3, c) += B_ * std::sqrt(kc) * up / y * vol;
        e_.Csources(3, c) += (U * U + V * V + W * W) * F / up / y * vol;
        // The 1e30 coefficient and source swamp every other term, which pins row 4 to
        // Cmu75·kc^1.5/(0.4·y).
        e_.CinvApCoupled(4, c) += 1e30;
        e_.Csources(4, c) += 1e30 * Cmu75_ * std::pow(kc, 1.5) / (0.4 * y);
    }

    void cell(int c) {
        if (!hasWallSurface(g_, c)) return;
        // Zeroing first means each call rebuilds the rows of wall cells and drops anything added
        // to them earlier.
        for (int v = 0; v < kVars; ++v) e_.CinvApCoupled(v, c) = e_.Csources(v, c) = 0.0;
        const struct {
            const Array1<int>& surf;
            const Array1<double>& dist;
            bool vertical, bottom;
        } sides[] = {{g_.Csurfe, g_.Cidist, false, false}, {g_.Csurfw, g_.Cidist, false, false},
                     {g_.Csurfs, g_.Cjdist, false, false}, {g_.Csurfn, g_.Cjdist, false, false},
                     {g_.Csurft, g_.Ckdist, true, false},  {g_.Csurfb, g_.Ckdist, true, true}};
        for (const auto& side : sides) {
            const int s = side.surf[c];
            if (isWall(g_, s)) wall(c, s, side.dist[c], side.vertical, side.bottom);
        }
    }

private:
    Model& m_;
    const Grid& g_;
    const FlowState& f_;
    const Parameters& p_;
    EquationSystem& e_;
    double Cmu_ = 0.09, A_ = 0.0, B_ = 0.0, Cmu75_ = 0.0, ks_ = 1e-4;
};

// The inflow mass flux per area of an inflow group (kg/(s m2)); 0 when the group has no positive
// discharge.
double inflowFlux(const Model& m, int g) {
    const BoundaryState& bc = m.bc;
    const DischargeGroup& d = bc.DischargeGroups[static_cast<std::size_t>(g)];
    double Q = d.GroupQ;  // l/s
    if (bc.TimeiActive > 0 && bc.NoTimei >= 1) {
        const double q = TimeiGroupFlow(m, g);  // m3/s
        // The time-series flow is in m3/s and is converted to l/s. It replaces GroupQ unless it is
        // negative.
        if (!(q < 0.0)) Q = 1000.0 * q;
    }
    // For example, Q = 500 l/s over GroupArea 2 gives 250.
    return Q > 0.0 ? Q / (d.GroupArea + 1e-30) : 0.0;
}

}  // namespace

void WallLawsFast(Model& m) {
    WallPass pass(m);
    for (int c = m.grid.CellRangeFirst; c <= m.grid.CellRangeLast; ++c) pass.cell(c);
}

void MarkBoundaryCells(Model& m) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    BoundaryState& bc = m.bc;
    for (int c = 1; c <= g.NoCells; ++c) bc.Cgroup[c] = 0;
    for (int n = 1; n <= 9; ++n) {
        const DischargeGroup& d = bc.DischargeGroups[static_cast<std::size_t>(n)];
        // The clamp keeps the loops inside DgFaces even when DgNoFaces overstates it.
        const int faces = std::clamp(d.DgNoFaces, 0, static_cast<int>(d.DgFaces.size()));
        if (faces == 0) continue;
        // Groups with DgInflow 0 only mark their cells with -n and add no terms.
        if (d.DgInflow == 0) {
            for (int k = 0; k < faces; ++k) bc.Cgroup[faceCellUnchecked(g, d.DgFaces[static_cast<std::size_t>(k)])] = -n;
            continue;
        }
        if (d.DgInflow != 1) continue;
        const double mf = inflowFlux(m, n);
        if (!(mf > 0.0)) continue;
        // u is the flux divided by 1000; for example, mf = 250 gives u = 0.25.
        const double u = 0.001 * mf;
        for (int k = 0; k < faces; ++k) {
            const int s = d.DgFaces[static_cast<std::size_t>(k)];
            const int c = faceCellUnchecked(g, s);
            const double A = g.Farea[s];
            for (int v = 0; v < kVars; ++v) e.CinvApCoupled(v, c) += mf * A;
            bc.Cgroup[c] = n;
            // Fsign orients the face's bed vector, so the momentum source points along the inflow.
            e.Csources(0, c) += mf * u * g.FbedVecX[s] * g.Fsign[s] * A;
            e.Csources(1, c) += mf * u * g.FbedVecY[s] * g.Fsign[s] * A;
            e.Csources(3, c) += mf * d.GroupKinen * A;
            e.Csources(4, c) += mf * d.GroupEpsilon * A;
        }
    }
}

}  // namespace vemto
