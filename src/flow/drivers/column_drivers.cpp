#include "flow/drivers/column_drivers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/terms/face_fluxes.h"
#include "flow/drivers/flow_drivers.h"
#include "flow/terms/inflow.h"
#include "flow/steps/convergence.h"
#include "flow/steps/depth_integrated.h"
#include "flow/drivers/outer_iteration.h"
#include "flow/drivers/time_loop.h"
#include "flow/steps/pressure_coefficients.h"
#include "flow/steps/pressure_step.h"
#include "flow/drivers/run_setup.h"
#include "flow/steps/turbulence_step.h"
#include "grid/blocks.h"
#include "grid/geometry.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"

namespace vemto {

namespace {

// The turbulence models whose k and epsilon the drivers solve.
bool solvesTurbulence(const Model& m) { return m.par.TurbulenceModel <= 3 || m.par.TurbulenceModel >= 8; }

enum class Kind { TwoD, Hydrostatic };

const BlockRecord& columnLevel(const Grid& g) { return g.Blocks[static_cast<std::size_t>(g.NoBlocks)]; }

void columnLevelRanges(Grid& g) {
    const BlockRecord& r = columnLevel(g);
    g.CellRangeFirst = r.BlockFirstCell;
    g.CellRangeLast = r.BlockLastCell;
    g.SurfRangeFirst = r.BlockFirstSurface;
    g.SurfRangeLast = r.BlockLastSurface;
}

// Every cell and surface but those of the column level.
void gridRanges(Grid& g) {
    const BlockRecord& r = block(g, g.NoBlocks - 1);
    g.CellRangeFirst = 1;
    g.CellRangeLast = r.BlockLastCell;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = r.BlockLastSurface;
}

// How an outer step or the run goes on.
enum class Next { Continue, Stop };

// Ends the run with its last line in the log.
void stopRun(Model& m, const char* line, const char* status, bool diverged) {
    logText(m, line);
    setStatus(m, status);
    if (diverged) m.it.FlowDiverged = 1;
    m.run.FlowRunning = 0;
}

void startRun(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    StartOnFlowField(m);
    EmptyTimeo(m);
    for (int c = 0; c <= g.NoCells; ++c) g.Ckind[c] = 0;
    const BlockRecord& r = columnLevel(g);
    for (int c = r.BlockFirstCell; c <= r.BlockLastCell; ++c) g.Ckind[c] = 1;
    if (p.TransientSediment == 0) m.run.Iter = 1;
    if (transientRun(m.par)) m.run.SimTime = 0.0;
}

// The depth-integrated inner iterations of one outer step on the column level. *R gets the
// largest residual of the last one.
Next depthIntegratedIterations(Model& m, const EntryFields& entry, int& largestEq, double* R) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    IterationState& it = m.it;
    for (int k = 1; k <= 20 * p.InnerIterMax; ++k) {
        if (it.SurfaceChanged == 1) {
            it.SurfaceChanged = 0;
            metric(m);
            InitWaterFlow(m);
            InflowBoundaryConditions(m);
            ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
        }
        if (k > 1 || m.run.Iter != 1) InflowBoundaryConditions(m);

        m.eq.iEquation = 1;
        columnLevelRanges(g);
        ComputeEddyViscosity(m, g.CellRangeFirst, g.CellRangeLast);
        ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
        // A failed assembly has written its report and marked the run as diverged: the run ends.
        if (!SolveDepthIntegrated(m, 2)) {
            entry.restore(m);
            m.run.FlowRunning = 0;
            return Next::Stop;
        }
        entry.restore(m);
        SimplePressure(m, k, kColumnDriverSteps);
        if (solvesTurbulence(m)) {
            SimpleTurbulence(m, 5, k, kColumnDriverSteps);
            SimpleTurbulence(m, 6, k, kColumnDriverSteps);
        }
        entry.restore(m);

        int eq = 0;
        *R = LargestResidual(m, &eq);
        if (eq != 0) largestEq = eq;
        it.ResMax = *R;
        it.ResMaxEq = largestEq;
        if (k == p.InnerIterMax && it.QuietIter == 0)
            ResidualLine(m, m.run.Iter);
        setStatus(m, format("%d ResMax: %8.2e for eq: %d", m.run.Iter, *R, largestEq));
        // A residual that is not a number is taken as divergence too.
        if (!(*R <= p.DivergenceLimit)) {
            stopRun(m, "Solution diverged\n", "Solution diverged  ", true);
            return Next::Stop;
        }
        if (std::fabs(it.ContinuityDefect) / m.eq.ResidualNorm[4] > 1e-6 && p.FreeSurfaceOption == 0) {
            stopRun(m, "Error in continuity\n", "Error in continuity  ", true);
            return Next::Stop;
        }
        if (transientRun(m.par) && *R < p.ConvergenceLimit) break;
    }
    return Next::Continue;
}

// The water columns of the grid blocks of the hydrostatic run and the faces between two of them:
// the three-dimensional cells carry the pressure of their column's cell on the column level plus
// a correction of their own column that makes the depth-integrated flow of the three-dimensional
// cells continuous.
struct Columns {
    std::vector<int> top, level;  // per column: its top cell and its cell on the column level
    std::vector<int> of;          // per cell: its column + 1, 0 for cells of no column
    std::vector<int> links;       // the surfaces between cells of two different columns
    std::vector<double> offset;   // per column: grid pressure less the column level's pressure

    explicit Columns(const Grid& g) : of(static_cast<std::size_t>(g.NoCells) + 1, 0) {
        ForEachColumnPair(g, [&](int t, int d) {
            top.push_back(t);
            level.push_back(d);
            for (int c = t; c > 0; c = g.Ccellb[c]) of[static_cast<std::size_t>(c)] = static_cast<int>(top.size());
        });
        offset.assign(top.size(), 0.0);
    }
    int column(int c) const { return c > 0 && c < static_cast<int>(of.size()) ? of[static_cast<std::size_t>(c)] - 1 : -1; }
    // The surfaces of the current surface range between two columns.
    void findLinks(const Grid& g) {
        links.clear();
        for (int s = g.SurfRangeFirst; s <= g.SurfRangeLast; ++s) {
            const int k1 = column(g.Fcell1[s]), k2 = column(g.Fcell2[s]);
            if (k1 >= 0 && k2 >= 0 && k1 != k2) links.push_back(s);
        }
    }
    // The correction each column carries now, read from the pressure of its top cell.
    void readOffsets(const FlowState& f) {
        for (std::size_t k = 0; k < top.size(); ++k)
            offset[k] = f.Cpres[top[k]] - f.Cpres[level[k]];
    }
};

// Every cell of each water column takes the values of its cell on the column level: the
// pressure (with the column's own correction) only in the hydrostatic run; the pressure, U, V,
// k, epsilon and the eddy viscosity with W = 0 in the depth-averaged run.
void copyDown(Model& m, Kind kind, const Columns* columns) {
    FlowState& f = m.flow;
    std::size_t k = 0;
    ForEachColumnPair(m.grid, [&](int top, int d) {
        const double offset = columns != nullptr ? columns->offset[k++] : 0.0;
        for (int c = top; c > 0; c = m.grid.Ccellb[c]) {
            f.Cpres[c] = f.Cpres[d] + offset;
            if (kind == Kind::Hydrostatic) continue;
            f.Cu[c] = f.Cu[d];
            f.Cv[c] = f.Cv[d];
            f.Cw[c] = 0.0;
            f.Ckinen[c] = f.Ckinen[d];
            f.Cepsilon[c] = f.Cepsilon[d];
            f.Cgamma[c] = f.Cgamma[d];
        }
    });
}

// Net horizontal inflow of every cell of the range into Csource: the face fluxes of its side
// surfaces and the inflow and outflow of the discharge groups at its faces.
void horizontalInflow(Model& m) {
    const Grid& g = m.grid;
    const double* F = m.flow.Fflux.data();
    double* S = m.eq.Csource.data();
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        S[c] = -(F[g.Csurfe[c]] - F[g.Csurfw[c]] + F[g.Csurfn[c]] - F[g.Csurfs[c]]);
    DischargeGroupFlows(m);
}

// The equations  sum over the links of column k of a (x(k) - x(other)) = b(k), one per column,
// solved by conjugate gradients with the diagonal as preconditioner. They fix x only up to a
// constant in each group of columns joined by links: b is first made to sum to 0 over each group
// (a net inflow that the outflow rules do not give back exactly is spread evenly over the
// group), and x is returned with a mean of 0 in each group. A column without links gets 0.
class ColumnLaplacian {
public:
    explicit ColumnLaplacian(std::size_t n) : diag_(n, 0.0), nb_(n) {}
    void link(std::size_t k1, std::size_t k2, double a) {
        diag_[k1] += a;
        diag_[k2] += a;
        nb_[k1].emplace_back(k2, a);
        nb_[k2].emplace_back(k1, a);
    }
    // Ends when no equation is off by more than `tolerance`, or after n + 100 steps.
    std::vector<double> solve(std::vector<double> b, double tolerance) const {
        const std::size_t n = diag_.size();
        const std::vector<std::size_t> group = groups();
        meanOut(b, group);
        std::vector<double> x(n, 0.0), r = b, z(n), p(n), q(n);
        auto precondition = [&] {
            for (std::size_t k = 0; k < n; ++k) z[k] = diag_[k] > 0.0 ? r[k] / diag_[k] : 0.0;
        };
        auto dot = [n](const std::vector<double>& u, const std::vector<double>& v) {
            double sum = 0.0;
            for (std::size_t k = 0; k < n; ++k) sum += u[k] * v[k];
            return sum;
        };
        precondition();
        p = z;
        double rz = dot(r, z);
        for (std::size_t step = 0; step < n + 100; ++step) {
            double largest = 0.0;
            for (std::size_t k = 0; k < n; ++k)
                if (diag_[k] > 0.0) largest = std::max(largest, std::fabs(r[k]));
            if (largest < tolerance || !(rz > 0.0)) break;
            for (std::size_t k = 0; k < n; ++k) {
                q[k] = diag_[k] * p[k];
                for (const auto& [o, a] : nb_[k]) q[k] -= a * p[o];
            }
            const double pq = dot(p, q);
            if (!(pq > 0.0)) break;
            const double alpha = rz / pq;
            for (std::size_t k = 0; k < n; ++k) {
                x[k] += alpha * p[k];
                r[k] -= alpha * q[k];
            }
            precondition();
            const double next = dot(r, z);
            for (std::size_t k = 0; k < n; ++k) p[k] = z[k] + next / rz * p[k];
            rz = next;
        }
        meanOut(x, group);
        for (std::size_t k = 0; k < n; ++k)
            if (!(diag_[k] > 0.0)) x[k] = 0.0;
        return x;
    }

private:
    // The group number of every column (columns joined by links share one).
    std::vector<std::size_t> groups() const {
        const std::size_t n = diag_.size(), none = n;
        std::vector<std::size_t> group(n, none), stack;
        for (std::size_t start = 0; start < n; ++start) {
            if (group[start] != none) continue;
            group[start] = start;
            stack.push_back(start);
            while (!stack.empty()) {
                const std::size_t k = stack.back();
                stack.pop_back();
                for (const auto& [o, a] : nb_[k])
                    if (group[o] == none) {
                        group[o] = start;
                        stack.push_back(o);
                    }
            }
        }
        return group;
    }
    static void meanOut(std::vector<double>& v, const std::vector<std::size_t>& group) {
        std::vector<double> sum(v.size(), 0.0), count(v.size(), 0.0);
        for (std::size_t k = 0; k < v.size(); ++k) {
            sum[group[k]] += v[k];
            count[group[k]] += 1.0;
        }
        for (std::size_t k = 0; k < v.size(); ++k) v[k] -= sum[group[k]] / count[group[k]];
    }

    std::vector<double> diag_;
    std::vector<std::vector<std::pair<std::size_t, double>>> nb_;
};

// Depth-integrated continuity of the three-dimensional cells. The horizontal velocities solved
// under the column level's pressure carry their own bed and wall friction, so their discharge
// differs from the column level's; the columns' net inflows (Csource summed per column) give a
// pressure correction p' per column, the same in every cell of it, from
//   sum over the column's faces of a (p'(column) - p'(other column)) = net inflow of the column,
// a = 1000 A^2 d the face coefficient of the pressure correction. The face fluxes between
// columns and U and V of their cells take the correction in full, so every column balances;
// the pressure of the column's cells and its correction take it relaxed by the pressure
// relaxation, so that the momentum equations of the next outer step carry the discharge
// themselves.
void columnContinuity(Model& m, Columns& cols) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    double* S = m.eq.Csource.data();
    const std::size_t n = cols.top.size();
    if (n == 0) return;
    cols.findLinks(g);
    std::vector<double> inflow(n, 0.0), a(cols.links.size());
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        if (const int k = cols.column(c); k >= 0) inflow[static_cast<std::size_t>(k)] += S[c];
    ColumnLaplacian lap(n);
    for (std::size_t l = 0; l < cols.links.size(); ++l) {
        const int s = cols.links[l];
        a[l] = PressureFaceCoefficient(m, s);
        if (!(a[l] > 0.0)) a[l] = 0.0;
        lap.link(static_cast<std::size_t>(cols.column(g.Fcell1[s])), static_cast<std::size_t>(cols.column(g.Fcell2[s])), a[l]);
    }
    double total = 0.0;
    for (double q : inflow) total += std::fabs(q);
    // A defect far below that of the continuity test.
    const std::vector<double> pc = lap.solve(inflow, 1e-9 * (m.eq.ResidualNorm[4] + total) + 1e-12);

    std::vector<double> dF(static_cast<std::size_t>(g.NoSurfaces) + 1, 0.0);
    for (std::size_t l = 0; l < cols.links.size(); ++l) {
        const int s = cols.links[l], c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const double d = a[l] * (pc[static_cast<std::size_t>(cols.column(c1))] - pc[static_cast<std::size_t>(cols.column(c2))]);
        dF[static_cast<std::size_t>(s)] = d;
        f.Fflux[s] += d;
        S[c1] -= d;
        S[c2] += d;
    }
    // U and V of a cell: the mean change of the normal velocity of its east and west faces plus
    // that of its north and south faces, over the faces that took a correction.
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (cols.column(c) < 0) continue;
        for (const auto& pair : {std::pair{g.Csurfe[c], g.Csurfw[c]}, std::pair{g.Csurfn[c], g.Csurfs[c]}}) {
            double x = 0.0, y = 0.0;
            int count = 0;
            for (const int s : {pair.first, pair.second}) {
                const double d = dF[static_cast<std::size_t>(s)];
                if (d == 0.0) continue;
                const double A2 = g.FareaX[s] * g.FareaX[s] + g.FareaY[s] * g.FareaY[s] + g.FareaZ[s] * g.FareaZ[s];
                x += d * g.FareaX[s] / (1000.0 * A2);
                y += d * g.FareaY[s] / (1000.0 * A2);
                ++count;
            }
            if (count == 0) continue;
            f.Cu[c] += x / count;
            f.Cv[c] += y / count;
        }
    }
    const double relax = f.RelaxPres;
    for (std::size_t k = 0; k < n; ++k) {
        const double dp = relax * pc[k];
        cols.offset[k] += dp;
        for (int c = cols.top[k]; c > 0; c = g.Ccellb[c]) f.Cpres[c] += dp;
    }
}

// The hydrostatic three-dimensional phase: U and V of the grid cells with the pressure of the
// column level, k and epsilon, then the depth-integrated continuity of the columns, the vertical
// fluxes from continuity and the components. *R gets the largest residual of U and V of the
// last pass. False when the assembly failed.
bool hydrostaticPhase(Model& m, const EntryFields& entry, Columns& cols, double* R) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    m.run.RoutineText.set(" ZA-Dudo 3D-Hystat    ");
    *R = 0.0;
    for (int k = 1; k <= p.InnerIterMax; ++k) {
        e.iEquation = 1;
        ComputeEddyViscosity(m, g.CellRangeFirst, g.CellRangeLast);
        ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
        if (!SolveDepthIntegrated(m, 3)) {
            entry.restore(m);
            return false;
        }
        *R = std::fmax(e.MaxResidual[1], e.MaxResidual[2]);
        if (std::isnan(e.MaxResidual[1]) || std::isnan(e.MaxResidual[2])) *R = NAN;
        if (solvesTurbulence(m)) {
            SimpleTurbulence(m, 5, k, kColumnDriverSteps);
            SimpleTurbulence(m, 6, k, kColumnDriverSteps);
        }
        entry.restore(m);
    }
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    horizontalInflow(m);
    columnContinuity(m, cols);
    HydrostaticVerticalFluxes(m);
    if (p.NoComponents > 0) {
        m.it.hooks.SolveComponentsStep(m);
        if (p.CompresPeriod != 0 && multipleOf(m.run.Iter, p.CompresPeriod) && m.it.hooks.WriteCompres(m) == 1)
            endOnWriteFailure(m, -3);
        gridRanges(m.grid);
        entry.restore(m);
    }
    return true;
}

void runColumnDriver(Model& m, Kind kind) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    const EntryFields entry{m.eq.Cf, m.eq.Cold};
    startRun(m);
    int largestEq = 0;
    for (; m.run.Iter <= p.iterGlobalMax; ++m.run.Iter) {
        const int iter = m.run.Iter;
        SetQuietIter(m);
        g.CellRangeFirst = 1;
        g.CellRangeLast = g.NoCells;
        g.SurfRangeFirst = 1;
        g.SurfRangeLast = g.NoSurfaces;
        if (transientRun(m.par)) KeepOldTimeLevel(m);
        m.run.RoutineText.set(" ZA-Dudo 2D ");

        double R = 0.0;
        const bool hydrostatic = kind == Kind::Hydrostatic;
        // Each column's correction is read before the column level moves its pressures; the
        // columns are then listed anew, since a surface update in the depth-integrated iterations
        // may have regenerated the grid and numbered its cells anew.
        std::vector<double> offsets;
        if (hydrostatic) {
            Columns before(g);
            before.readOffsets(m.flow);
            offsets = std::move(before.offset);
        }
        if (depthIntegratedIterations(m, entry, largestEq, &R) == Next::Stop) return;
        Columns columns(g);
        if (offsets.size() == columns.offset.size()) columns.offset = std::move(offsets);
        copyDown(m, kind, hydrostatic ? &columns : nullptr);
        gridRanges(g);
        double R3 = 0.0;
        if (hydrostatic && !hydrostaticPhase(m, entry, columns, &R3)) {
            m.run.FlowRunning = 0;
            return;
        }
        if (ResultIntervalDue(p, iter)) m.it.hooks.WriteResultFiles(m);
        if (p.TransientSediment == 0 && TimeoRecordDue(m, iter)) m.it.hooks.WriteTimeo(m);
        EndOfLoopStep(m, kWaterFlowLoop, iter);
        // A steady run ends when the depth-integrated equations (and, in the hydrostatic run, the
        // three-dimensional velocities) meet the convergence limit of F 54.
        if (!transientRun(m.par) && R < p.ConvergenceLimit && R3 < p.ConvergenceLimit) {
            stopRun(m, "Solution converged\n", "Solution converged  ", false);
            m.run.ResultCaption.set("Written from watersolver due to convergence");
            m.it.hooks.WriteResultFiles(m);
            return;
        }
    }
    m.run.FlowRunning = 0;
    WriteUnconvergedEnd(m);
}

}  // namespace

void HydrostaticVerticalFluxes(Model& m) {
    const Grid& g = m.grid;
    const int option = m.par.VerticalFromContinuity;
    if (option < 0 || option > 4) return;
    double* F = m.flow.Fflux.data();
    double* W = m.flow.Cw.data();
    double* S = m.eq.Csource.data();
    auto area = [&](int c) { return g.Farea[g.Csurft[c]]; };
    auto meanW = [&](int c) { W[c] = 0.0005 * (F[g.Csurft[c]] + F[g.Csurfb[c]]) / area(c); };
    auto fromTop = [&](int top) {
        double sum = 0.0;
        for (int c = top; g.Ccellb[c] > 0; c = g.Ccellb[c]) {
            sum += S[c];
            F[g.Csurfb[c]] = -sum;
        }
        for (int c = top; c > 0; c = g.Ccellb[c]) meanW(c);
    };
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (g.Ccellt[c] != 0 || g.Ccellb[c] <= 0) continue;  // top cells of columns of several cells
        const int top = c;
        switch (option) {
            case 0: fromTop(top); break;
            case 1: {
                int bed = top;
                while (g.Ccellb[bed] > 0) bed = g.Ccellb[bed];
                double sum = 0.0;
                for (int x = bed; g.Ccellt[x] > 0; x = g.Ccellt[x]) {
                    sum += S[x];
                    F[g.Csurft[x]] = sum;
                }
                for (int x = top; x > 0; x = g.Ccellb[x]) meanW(x);
                break;
            }
            case 2:
            case 3: {
                const bool relaxed = option == 3;
                for (int x = top; x > 0; x = g.Ccellb[x])
                    W[x] = relaxed ? 0.8 * W[x] - 0.0002 * S[x] / area(x) : -0.001 * S[x] / area(x);
                for (int x = g.Ccellb[top]; x > 0; x = g.Ccellb[x]) {
                    const int t = g.Csurft[x];
                    const double w = (W[x] + W[g.Ccellt[x]]) * area(x);
                    F[t] = relaxed ? 0.8 * F[t] + 100.0 * w : 500.0 * w;
                }
                break;
            }
            default: {
                double sum = 0.0, height = 0.0;
                for (int x = top; x > 0; x = g.Ccellb[x]) {
                    sum += S[x];
                    height += g.Ckdist[x];
                }
                const double D = sum / (height + 1e-20);
                for (int x = top; x > 0; x = g.Ccellb[x]) S[x] -= g.Ckdist[x] * D;
                fromTop(top);
                break;
            }
        }
    }
}

void WaterSolve2D(Model& m) { runColumnDriver(m, Kind::TwoD); }

void WaterSolveHystat(Model& m) { runColumnDriver(m, Kind::Hydrostatic); }

}  // namespace vemto
