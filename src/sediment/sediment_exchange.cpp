#include "sediment/sediment_exchange.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/steps/column_corrections.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/terms/face_coefficients.h"
#include "flow/terms/face_fluxes.h"
#include "flow/terms/nested_source.h"
#include "hooks/aggr_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/bed_conc_formula.h"
#include "sediment/bed_concentration.h"
#include "sediment/bed_concentration_dll.h"
#include "sediment/bed_slope_transport.h"
#include "sediment/sediment_accounts.h"
#include "sediment/sediment_chunks.h"
#include "sediment/sediment_coeffs.h"
#include "sediment/sediment_solver.h"
#include "sediment/sediment_sources.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

// The quantities of one wet water column b (bottom cell c) in the iterations.
struct Column {
    int b, c;
};

// The top layer of the bed exchange: 1 in the two-layer bed, else the column's top index.
int topLayer(const Model& m, int b) {
    if (m.par.NoBedLayers == 2 || !m.bed.BnoLayers.allocated()) return 1;
    return m.bed.BnoLayers[b];
}

double layerMass(const Model& m, int s, int b) {
    return m.grid.Barea[b] * 1000.0 * m.bed.BSedDistrib(1, s, b) * m.bed.BSedDistrib(1, 0, b);
}

// The bed cell of the column of cell k, 0 when there is none.
int columnOf(const Model& m, int k) { return k > 0 && k <= m.grid.NoCells ? m.grid.Cbedcell[k] : 0; }

// Erodible mass M of size s at column b (methods 1 and 2, several sizes).
double erodibleMass(const Model& m, int s, int b, int c, double tau) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    double M = layerMass(m, s, b);
    if (p.OptionF160 != 0) {
        auto side = [&](int k) { return columnOf(m, k); };
        auto diag = [&](int a, int bb) { return a > 0 ? a : bb; };
        const int sides[] = {side(g.Ccelle[c]), side(g.Ccelln[c]), side(g.Ccells[c]), side(g.Ccellw[c])};
        const int e = g.Ccelle[c], w = g.Ccellw[c], n = g.Ccelln[c], so = g.Ccells[c];
        const int diags[] = {side(diag(e > 0 ? g.Ccells[e] : 0, so > 0 ? g.Ccelle[so] : 0)),
                             side(diag(w > 0 ? g.Ccelln[w] : 0, n > 0 ? g.Ccellw[n] : 0)),
                             side(diag(w > 0 ? g.Ccells[w] : 0, so > 0 ? g.Ccellw[so] : 0)),
                             side(diag(e > 0 ? g.Ccelln[e] : 0, n > 0 ? g.Ccelle[n] : 0))};
        double sum = 4.0 * M, weight = 4.0;
        for (int x : sides)
            if (x > 0) {
                sum += 2.0 * layerMass(m, s, x);
                weight += 2.0;
            }
        for (int x : diags)
            if (x > 0) {
                sum += layerMass(m, s, x);
                weight += 1.0;
            }
        M = sum / weight;
    }
    if (p.NoBedLayers > 2) {
        for (int L = 2; L <= p.NoBedLayers; ++L) {
            if (L > m.bed.BSedDistrib.hi1()) break;
            const bool coarse1 = tau < 485.595 * p.SedDiameter[1] && m.bed.BSedDistrib(L, 1, b) > 0.01;
            const bool coarse2 =
                p.NoSizes >= 2 && tau < 485.595 * p.SedDiameter[2] && m.bed.BSedDistrib(L, 2, b) > 0.01;
            if (coarse1 || coarse2) break;
            M += g.Barea[b] * 1000.0 * m.bed.BSedDistrib(L, s, b) * m.bed.BSedDistrib(L, 0, b);
        }
    }
    return M;
}

// Values of Cconc below 1e-30 set to 0 over the cell range.
void clip(Model& m, int s) {
    for (int c = m.grid.CellRangeFirst; c <= m.grid.CellRangeLast; ++c)
        if (m.sed.Cconc(s, c) < 1e-30) m.sed.Cconc(s, c) = 0.0;
}

double neighbourConc(const Model& m, int s, int k) { return k > 0 ? m.sed.Cconc(s, k) : 0.0; }

// Split neighbours of cell c: concentration times coefficient over the four sides.
double splitInflow(const Model& m, int s, int c) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    if (m.par.SplitFaceFlag <= 0 || !g.CsplitCountE.allocated()) return 0.0;
    const Array1<int>* counts[] = {&g.CsplitCountE, &g.CsplitCountW, &g.CsplitCountN, &g.CsplitCountS};
    const Array2<int>* firsts[] = {&g.CsplitFirstE, &g.CsplitFirstW, &g.CsplitFirstN, &g.CsplitFirstS};
    const Array2<double>* coeffs[] = {&e.CsplitCaE, &e.CsplitCaW, &e.CsplitCaN, &e.CsplitCaS};
    double sum = 0.0;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < (*counts[k])[c]; ++j) sum += m.sed.Cconc(s, (*firsts[k])(c, 0) + j) * (*coeffs[k])(c, j);
    return sum;
}

template <class F>
void forEachWetColumn(Model& m, F&& f) {
    for (int b = m.sed.FirstBedCell; b <= m.sed.LastBedCell; ++b) {
        const int c = m.grid.Bcellb[b];
        if (c > 0) f(b, c);
    }
}

bool concentrationsMissing(const Model& m) { return !m.sed.Cconc.allocated(); }

// The pick-up bound cp of methods 2 and 3.
double pickupBound(const Model& m, double cp, double Cb, double Bp) {
    if (m.par.OptionF304 >= 1) cp = std::max(cp, Cb);
    if (m.par.OptionF304 >= 2) cp = std::min(cp, Bp);
    return cp;
}

bool cohesive(const Model& m, int s, double tau) {
    const auto k = static_cast<std::size_t>(s);
    const double sc = k < m.par.SizeCohesion.size() ? m.par.SizeCohesion[k] : 0.0;
    return sc > 1e-10 && tau < sc;
}

// The source row the equation of size s is solved with: the single set's with one size below
// F 37 = 3, else the size's own row.
double* sizeSource(Model& m, int s) {
    EquationSystem& e = m.eq;
    const bool single = m.par.NoSizes == 1 && m.par.TransientSediment < 3;
    return single || !e.Csources.contains(s, 0) ? e.Csource.data() : e.Csources.row(s);
}

// The bed cell whose lowest cell is c when it is a wet column of the sediment range, else 0.
int rangeBedCell(const Model& m, int c) {
    const int b = m.grid.Cbedcell[c];
    return b >= m.sed.FirstBedCell && b <= m.sed.LastBedCell && m.grid.Bcellb[b] == c ? b : 0;
}

// The bed-slope exchange of F 78 in the sediment iterations of one step: per size the net source
// it gave each cell in the last iteration, and the exchange being made.
class SlopeExchange {
public:
    // Active when F 78 gives one of the modes the method takes (1 or 3); nothing given yet.
    SlopeExchange(const Model& m, bool mode1, bool mode3) {
        const int st = m.par.SlopeTransportMode;
        if (!((mode1 && st == 1) || (mode3 && st == 3))) return;
        cells_ = m.grid.NoCells;
        given_.assign(static_cast<std::size_t>(m.par.NoSizes + 1) * static_cast<std::size_t>(cells_ + 1), 0.0);
        now_.assign(static_cast<std::size_t>(cells_ + 1), 0.0);
    }

    // The exchange of size s in one sediment iteration, after the bed sources of the iteration
    // are set: computed from the current concentrations of the lowest cells and given to both
    // cells of each face, so that what leaves one cell enters the other in every solve. The
    // lowest cells of the range had their sources set anew: the pick-up methods add the exchange
    // to them; the bed-cell balance (balance) counts it in the bed source Bpickup, from which the
    // balance and the bed budget take what enters the cell. Every other cell keeps its sources
    // through the iterations: there the exchange of the iteration before is taken back and the
    // new one added.
    void apply(Model& m, int s, bool balance) {
        if (now_.empty()) return;
        SedimentState& sed = m.sed;
        std::fill(now_.begin(), now_.end(), 0.0);
        ComputeBedSlopeTransport(m, s, now_.data(), sed.FirstBedCell, sed.LastBedCell);
        double* source = sizeSource(m, s);
        double* given = given_.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(cells_ + 1);
        for (int c = 1; c <= cells_; ++c) {
            const double now = now_[static_cast<std::size_t>(c)];
            if (now == 0.0 && given[c] == 0.0) continue;
            const double change = now - given[c];
            const int b = rangeBedCell(m, c);
            if (b > 0 && balance) sed.Bpickup(s, b) += change;
            else if (b > 0) source[c] += now;
            else source[c] += change;
            given[c] = now;
        }
    }

    // After the step's last solve: what the exchange gave the cells outside the computed range
    // (the blocks that F 188 leaves out, which are not solved) left the computed cells; it is
    // booked as outflow to those blocks.
    void bookOutside(Model& m) const {
        if (now_.empty()) return;
        const Grid& g = m.grid;
        if (g.CellRangeFirst <= 1 && g.CellRangeLast >= cells_) return;
        for (int s = 1; s <= m.par.NoSizes; ++s)
            BedSlopeOutflowToBlocks(m, s, given_.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(cells_ + 1));
    }

private:
    int cells_ = 0;
    std::vector<double> given_, now_;
};

// One solve of size s on the per-size set, or on the single set with the general solver. Where
// the general solver would sweep one slice per thread (each reading the others' cells from before
// the sweep, so the result depends on the thread count), the same sweeps run on chunks that follow
// from the range alone: every thread count gives the same values.
bool solveSize(Model& m, int s, bool single) {
    m.eq.Cf = CellField(m.sed.Cconc, s);
    if (single) {
        m.eq.iEquation = 7;
        const SolverChoice c = chooseSolver(m);
        if (c.routine == SolverRoutine::SolverParSlices && !usesSplitFaces(m))
            ChunkedSweeps(stencilOf(m), m.eq.Cf.cells(), c.first, c.last, c.sweeps, usesFarTerms(m),
                          m.par.NoThreads);
        else
            solver(m);
    } else {
        solver2(m, s);
    }
    if (concentrationsMissing(m)) return false;
    clip(m, s);
    return true;
}

bool methodOne(Model& m, bool single) {
    const Parameters& p = m.par;
    SedimentState& sed = m.sed;
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    const double f1 = 1.0 / p.BedSolidFraction;
    SlopeExchange slope(m, !single, !single);
    for (int it = 0; it < p.MorphologyIterations; ++it) {
        m.run.StatusText.set(format("Iter, %d   ", it));
        for (int s = 1; s <= (single ? 1 : p.NoSizes); ++s) {
            if (!single) {
                slope.apply(m, s, true);
                if (e.Csource.allocated())
                    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) e.Csource[c] = 0.0;
            }
            if (!solveSize(m, s, single)) return false;
            const double w = p.FallVelocity[s] * 1000.0;
            forEachWetColumn(m, [&](int b, int c) {
                const double A = g.FareaZ[g.Csurfb[c]];
                const double tau = 300.0 * m.flow.Ckinen[c];
                const double top = single ? e.Cat[c] : e.CatSize(s, c);
                const double I = e.Can[c] * neighbourConc(m, s, g.Ccelln[c]) +
                                 e.Cas[c] * neighbourConc(m, s, g.Ccells[c]) +
                                 e.Caw[c] * neighbourConc(m, s, g.Ccellw[c]) +
                                 e.Cae[c] * neighbourConc(m, s, g.Ccelle[c]) +
                                 top * neighbourConc(m, s, g.Ccellt[c]) + sed.Bpickup(s, b) + splitInflow(m, s, c);
                const double D = sed.Bdeposit(s, b);
                const double M =
                    single ? g.Barea[b] * 1000.0 * m.bed.BSedDistrib(1, 0, b) : erodibleMass(m, s, b, c, tau);
                const double c1 = I / (w * A + D);
                double c2 = (M / (p.TimeStep * f1) + I) / D;
                if (cohesive(m, s, tau)) c2 = I / (D + 1e-20);
                const int t = single ? 1 : topLayer(m, b);
                c2 = std::min(c2, sed.BpotentialConc(s, b) * m.bed.BSedDistrib(t, s, b));
                double v = std::max(c1, c2);
                if (v < 1e-30) v = 0.0;
                sed.Cconc(s, c) = v;
                if (single) {
                    e.Cap[c] = 1e30;
                    e.Csource[c] = v * 1e30;
                } else {
                    e.CapSize(s, c) = 1e30;
                    e.Csources(s, c) = v * 1e30;
                }
            });
        }
    }
    slope.bookOutside(m);
    return true;
}

bool methodTwoSingle(Model& m) {
    const Parameters& p = m.par;
    SedimentState& sed = m.sed;
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    const double f1 = 1.0 / p.BedSolidFraction;
    SlopeExchange slope(m, false, true);
    for (int it = 0; it < p.MorphologyIterations; ++it) {
        const bool last = it == p.MorphologyIterations - 1;
        forEachWetColumn(m, [&](int b, int c) {
            const double A = g.FareaZ[g.Csurfb[c]];
            const double Cb = sed.Cconc(1, c), Bp = sed.BpotentialConc(1, b);
            double ev = m.bed.BSedDistrib(1, 0, b) * 1000.0 * g.Barea[b] / (p.TimeStep * f1) +
                        Cb * 1000.0 * A * p.FallVelocity[1];
            if (cohesive(m, 1, 300.0 * m.flow.Ckinen[c])) ev = 0.0;
            const double cp = pickupBound(m, Bp, Cb, Bp);
            ev = std::min(ev, A * 1000.0 * p.FallVelocity[1] * cp);
            e.Csource[c] = sed.Bpickup(1, b) + ev;
            if (last) sed.Bpickup(1, b) = ev;
        });
        m.run.StatusText.set(format("Iter, %d   ", it));
        slope.apply(m, 1, false);
        if (p.BlockCoupling == 12) BlockCouplingSource(m);
        if (!solveSize(m, 1, true)) return false;
    }
    if (p.BlockCoupling == 2) BlockCouplingSource(m);
    slope.bookOutside(m);
    return true;
}

// Methods 2 (several sizes) and 3.
bool pickupMethod(Model& m, bool layered) {
    const Parameters& p = m.par;
    SedimentState& sed = m.sed;
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    const double f1 = 1.0 / p.BedSolidFraction;
    SlopeExchange slope(m, true, !layered);
    for (int it = 0; it < p.MorphologyIterations; ++it) {
        const bool last = it == p.MorphologyIterations - 1;
        m.run.StatusText.set(layered ? format("Iter, %d   ", it) : format(" Sediment iter %d         ", it));
        for (int s = 1; s <= p.NoSizes; ++s) {
            const double w = p.FallVelocity[s] * 1000.0;
            forEachWetColumn(m, [&](int b, int c) {
                const double A = g.FareaZ[g.Csurfb[c]];
                const double tau = 300.0 * m.flow.Ckinen[c];
                const double Cb = sed.Cconc(s, c), Bp = sed.BpotentialConc(s, b);
                int t;
                double ev;
                if (layered) {
                    t = m.bed.BnoLayers.allocated() ? m.bed.BnoLayers[b] : 1;
                    const double sf =
                        m.bed.BsolidFraction.allocated() ? m.bed.BsolidFraction(t, b) : p.BedSolidFraction;
                    const double M3 =
                        g.Barea[b] * 1000.0 * m.bed.BSedDistrib(t, s, b) * m.bed.BSedDistrib(t, 0, b) * sf;
                    ev = Cb * w * A + M3 / p.TimeStep;
                } else {
                    t = topLayer(m, b);
                    ev = Cb * w * A + erodibleMass(m, s, b, c, tau) / (p.TimeStep * f1);
                }
                if (cohesive(m, s, tau)) ev = 0.0;
                const double cp = pickupBound(m, m.bed.BSedDistrib(t, s, b) * Bp, Cb, Bp);
                ev = std::min(ev, w * A * cp);
                if (ev < 1e-30) ev = 0.0;
                e.Csources(s, c) = sed.Bpickup(s, b) + ev;
                if (last) sed.Bpickup(s, b) = ev;
            });
        }
        for (int s = 1; s <= p.NoSizes; ++s) {
            slope.apply(m, s, false);
            if (!solveSize(m, s, false)) return false;
        }
    }
    if (!layered && p.BlockCoupling == 2)
        for (int s = 1; s <= p.NoSizes; ++s) {
            m.eq.Cf = CellField(sed.Cconc, s);
            BlockCouplingSource(m);
        }
    slope.bookOutside(m);
    return true;
}

// Velocity deflection by the bed slope, acting through the face coefficients of the sediment
// equation only. The near-bed velocities are turned across the slope; what that changes in the
// face fluxes (the fluxes of the deflected velocities less those of the undeflected ones, both
// computed the same way) is added to the flow's fluxes, and the horizontal coefficients are made
// from the sum. The flow keeps its own face fluxes: a frozen flow keeps them for the next steps and
// writes them to "result", and the outflow of the step is booked from them. The deflected fluxes
// do not satisfy continuity, so the net outflow they add to each cell is returned in
// `netOutflow` (per cell, kg/s of water): the central coefficient takes it, which keeps the
// transport conservative.
void deflectVelocities(Model& m, std::vector<double>& netOutflow) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    FlowState& fl = m.flow;
    const int first = g.SurfRangeFirst, last = g.SurfRangeLast;
    const long lo = fl.Fflux.lo(), hi = std::min<long>(fl.Fflux.hi(), g.NoSurfaces);
    const auto fluxes = [&fl, lo, hi] {
        std::vector<double> v;
        v.reserve(static_cast<std::size_t>(std::max(hi - lo + 1, 0L)));
        for (long f = lo; f <= hi; ++f) v.push_back(fl.Fflux[f]);
        return v;
    };
    const auto at = [lo](const std::vector<double>& v, long f) { return v[static_cast<std::size_t>(f - lo)]; };
    const std::vector<double> flow = fluxes();
    forEachWetColumn(m, [&](int, int c) {
        fl.CuOld[c] = fl.Cu[c];
        fl.CvOld[c] = fl.Cv[c];
    });
    ComputeFaceFluxes(m, first, last);
    const std::vector<double> undeflected = fluxes();
    forEachWetColumn(m, [&](int b, int c) {
        const double u = fl.Cu[c], v = fl.Cv[c];
        double r = 300.0 * std::max(fl.Ckinen[c], 0.0) /
                   (std::fabs(p.ShieldsCrit) * 9810.0 * (p.SedDensity - 1.0) * p.SedDiameter[1]);
        if (p.SlopeTransportMode == 10) {
            double dm = 0.0;
            for (int s = 1; s <= p.NoSizes; ++s) dm += p.SedDiameter[s] * m.bed.BSedDistrib(1, s, b);
            r *= p.SedDiameter[1] / std::max(dm, p.SedDiameter[p.NoSizes]);
        }
        const int f = g.Csurfb[c];
        const double nx = g.FbedVecX[f], ny = g.FbedVecY[f], nz = g.FdistZ[f];
        // The cross-slope component (v nx - u ny), as the bed-slope transport takes it.
        const double k = p.SlopeTransportFactor * std::sqrt(std::max(1.0 - nz * nz, 0.0)) / std::sqrt(r + 1e-30) *
                         (v * nx - u * ny) / (std::sqrt((u * u + v * v) * (nx * nx + ny * ny)) + 1e-30);
        fl.Cu[c] = u + v * k;
        fl.Cv[c] = v - u * k;
    });
    ComputeFaceFluxes(m, first, last);
    for (long f = lo; f <= hi; ++f) fl.Fflux[f] = at(flow, f) + (fl.Fflux[f] - at(undeflected, f));
    ComputeScalarFaceCoeffs(m, first, last);
    // The net outflow the deflection adds, over the faces whose coefficients were made from it.
    // Blocks joined side by side have a surface of each block between the same two cells, and
    // the coefficient of a side is made once: a cell counts only the surface of its own side.
    netOutflow.assign(static_cast<std::size_t>(g.NoCells) + 1, 0.0);
    const auto ownSide = [&g](int t, int c, int f) {
        return t < SideSouth || t > SideWest || surfaceMap(g, t)[c] == f;
    };
    for (int f = std::max<int>(first, static_cast<int>(lo)); f <= std::min<long>(last, hi); ++f) {
        const int t1 = g.Ftype1[f], t2 = g.Ftype2[f];
        if (t1 == SideTop || t2 == SideTop) continue;
        const int c1 = g.Fcell1[f], c2 = g.Fcell2[f];
        if (c1 <= 0 || c2 <= 0) continue;
        const double dF = fl.Fflux[f] - at(flow, f);  // from c1 to c2
        if (ownSide(t1, c1, f)) netOutflow[static_cast<std::size_t>(c1)] += dF;
        if (ownSide(t2, c2, f)) netOutflow[static_cast<std::size_t>(c2)] -= dF;
    }
    forEachWetColumn(m, [&](int, int c) {
        fl.Cu[c] = fl.CuOld[c];
        fl.Cv[c] = fl.CvOld[c];
    });
    for (long f = lo; f <= hi; ++f) fl.Fflux[f] = at(flow, f);
}

void flocculation(Model& m) {
    const Parameters& p = m.par;
    const FlocculationHook hook = flocculationHook();
    if (p.OptionF260 <= 0 || !hook || p.NoThreads < 0) return;
    Grid& g = m.grid;
    SedimentState& sed = m.sed;
    EquationSystem& e = m.eq;
    const int n = p.NoSizes;
    std::vector<double*> conc(static_cast<std::size_t>(n) + 1), old(conc.size()), src(conc.size());
    for (int s = 0; s <= n; ++s) {
        conc[static_cast<std::size_t>(s)] = sed.Cconc.row(s);
        old[static_cast<std::size_t>(s)] = sed.Cconc_old.row(s);
        const bool own = e.Csources.allocated() && s >= e.Csources.lo1();
        src[static_cast<std::size_t>(s)] = own ? e.Csources.row(s) : nullptr;
    }
    auto one = [&](int c) {
        hook(p.OptionF260, c, g.Ccellt[c], g.Ccellb[c], n, p.TimeStep, m.flow.Ckinen[c], m.flow.Cepsilon[c],
             g.FareaZ[g.Csurfb[c]], 2.0 * g.Ckdist[c], p.SedDiameter.data(), p.FallVelocity.data(), conc.data(),
             old.data(), src.data());
    };
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    if (p.NoThreads == 0) {
        for (int c = first; c <= last; ++c) one(c);
        return;
    }
#pragma omp parallel for schedule(static)
    for (int c = first; c <= last; ++c) one(c);
}

}  // namespace

void keepOldConcentrations(Model& m) {
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    for (int s = 1; s <= m.par.NoSizes; ++s)
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) sed.Cconc_old(s, c) = sed.Cconc(s, c);
}

bool SedimentExchange(Model& m) {
    Parameters& p = m.par;
    Grid& g = m.grid;
    SedimentState& sed = m.sed;
    EquationSystem& e = m.eq;
    BedState& bed = m.bed;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    const bool single = p.NoSizes == 1 && p.TransientSediment < 3;
    // 1-2.
    if (bed.BchangeDefect.allocated())
        for (int b = sed.FirstBedCell; b <= sed.LastBedCell; ++b)
            bed.BchangeDefect[b] += bed.BSedDistrib(0, 0, b) + bed.BSedDistrib(1, 0, b);
    keepOldConcentrations(m);
    // 3-5.
    e.iEquation = 7;
    p.EqScheme[7] = 0;
    ComputeEddyViscosity(m, first, last);
    if (single) SedimentFaceCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    else ComputeSedimentCoeffs(m, g.SurfRangeFirst, g.SurfRangeLast);
    if (m.it.FlowDiverged == 1) return false;
    // 6.
    std::vector<double> deflectionOutflow;
    if ((p.SlopeTransportMode == 1 && p.NoSizes == 1) || p.SedFormulaNo == 10) deflectVelocities(m, deflectionOutflow);
    // 7: transient term (with the velocity deflection also the net outflow it adds to the cell).
    for (int c = first; c <= last; ++c) {
        const double a = g.Cvolume[c] * 1000.0 / p.TimeStep;
        const double out = deflectionOutflow.empty() ? 0.0 : deflectionOutflow[static_cast<std::size_t>(c)];
        if (single) {
            e.Cap[c] = a + e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.Cat[c] + e.Cab[c] + out;
            e.Csource[c] = a * sed.Cconc_old(1, c);
        } else {
            for (int s = 1; s <= p.NoSizes; ++s) {
                e.CapSize(s, c) =
                    a + e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.CabSize(s, c) + e.CatSize(s, c) + out;
                e.Csources(s, c) = a * sed.Cconc_old(s, c);
            }
        }
    }
    // 8-9.
    flocculation(m);
    for (int b = sed.FirstBedCell; b <= sed.LastBedCell; ++b) bed.BInflowDischarge[b] = 0.0;
    // 10: sources and bed coefficients.
    auto deposit = [&](int s, int b, int c) {
        const double top = single ? e.Cab[g.Ccellt[c]] : e.CabSize(s, g.Ccellt[c]);
        sed.Bdeposit(s, b) = e.Can[g.Ccells[c]] + e.Cas[g.Ccelln[c]] + e.Cae[g.Ccellw[c]] + e.Caw[g.Ccelle[c]] + top +
                             g.Cvolume[c] * 1000.0 / p.TimeStep;
    };
    if (single) {
        AddConcSourcesOneSize(m);
        if (g.NoNestItems > 0) {
            e.iEquation = 7;
            ComputeNestedSource(m);
        }
        forEachWetColumn(m, [&](int b, int c) {
            sed.Bpickup(1, b) = e.Csource[c];
            if (p.TransientSediment == 1) deposit(1, b, c);
        });
        if (p.TransientSediment == 1) UpdateGroupDischarges(m, 1);
    } else {
        for (int s = 1; s <= p.NoSizes; ++s) {
            AddConcSources(m, s);
            if (g.NoNestItems > 0) {
                e.iEquation = 6 + s;
                ComputeNestedSource(m);
                e.iEquation = 7;  // the sediment equation again, not a water-quality one
            }
            forEachWetColumn(m, [&](int b, int c) {
                sed.Bpickup(s, b) = e.Csources(s, c);
                if (p.TransientSediment == 1) deposit(s, b, c);
            });
            if (p.TransientSediment == 1) UpdateGroupDischarges(m, s);
        }
    }
    // 11: split faces.
    if (p.SplitFaceFlag > 0 && g.CsplitCountE.allocated()) {
        const Array1<int>* counts[] = {&g.CsplitCountE, &g.CsplitCountW, &g.CsplitCountN, &g.CsplitCountS};
        const Array2<int>* firsts[] = {&g.CsplitFirstE, &g.CsplitFirstW, &g.CsplitFirstN, &g.CsplitFirstS};
        const Array2<double>* coeffs[] = {&e.CsplitCaE, &e.CsplitCaW, &e.CsplitCaN, &e.CsplitCaS};
        forEachWetColumn(m, [&](int, int c) {
            for (int k = 0; k < 4; ++k) {
                if ((*counts[k])[c] <= 0) continue;
                const int nb = columnOf(m, (*firsts[k])(c, 0));
                if (nb < 1) continue;
                for (int s = 1; s <= p.NoSizes; ++s) sed.Bdeposit(s, nb) += (*coeffs[k])(c, 0);
            }
        });
    }
    const bool timing = p.OptionLetterF1 == 'P';
    if (timing) stampTimer(m, 36);
    // 12: bed concentration.
    if (p.SedFormulaDll != 0) concRijnDLL(m);
    else if (p.SedimentFormula == 'R') concRijn(m);
    else if (std::string_view("AEIMSY").find(p.SedimentFormula) != std::string_view::npos) ComputeBedConcFormula(m);
    if (timing) stampTimer(m, 37);
    // 13: limit.
    for (int s = 1; s <= p.NoSizes; ++s)
        for (int c = first; c <= last; ++c)
            if (sed.Cconc(s, c) > 0.5) {
                logf(m, "Warning for unstability in TSC method: \n High sediment concentrationsconc(%d,%d)=%e\n", s, c,
                     sed.Cconc(s, c));
                sed.Cconc(s, c) = 0.5;
            }
    // 14: the iterations.
    if (p.TransientSediment == 3) return pickupMethod(m, true);
    if (p.TransientSediment == 1) return methodOne(m, single);
    if (single) return methodTwoSingle(m);
    return pickupMethod(m, false);
}

}  // namespace vemto
