/*
 * Computes the residual of the current equation over a cell range. variantOf picks one of eight
 * forms from the equation, the per-cell array switch, the scheme and the split faces, and
 * residualSum sums the absolute cell residuals in that form. Depending on the form, it fills the
 * equation's per-cell residual array or reports cells over a threshold, with a cell dump when F 1
 * is E. ComputeResidual adds the normalised sum to MaxResidual; ComputeResidualPart returns it for
 * one partition. A failed report stops the sum and both entry points then add or return nothing.
 */
#include "solvers/residuals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "solvers/failure_code.h"
#include "solvers/stencil.h"

namespace vemto {

namespace {

// The forms of the residual sum, in the order in which they are tested.
enum class Variant {
    PressureCells = 1,  // pressure correction, per-cell array kept
    Pressure = 2,       // pressure correction, reports
    Cells13 = 3,        // per-cell array, 13-point
    Cells7 = 4,         // per-cell array, 7-point
    Split2 = 5,         // second-order split faces
    Far13 = 6,          // 13-point, reports
    Split1 = 7,         // first-order split faces
    Plain7 = 8,         // 7-point, reports
};

// The pressure correction is tested first, so its two forms ignore the scheme and the split faces,
// and the per-cell forms ignore split faces too; for example scheme 1 with split faces and no
// per-cell array gives Split2.
Variant variantOf(const Model& m) {
    const bool cells = m.par.CellResidualFlag == 1;
    const bool far = usesFarTerms(m), split = usesSplitFaces(m);
    if (m.eq.iEquation == 4) return cells ? Variant::PressureCells : Variant::Pressure;
    if (cells) return far ? Variant::Cells13 : Variant::Cells7;
    if (far && split) return Variant::Split2;
    if (far) return Variant::Far13;
    if (split) return Variant::Split1;
    return Variant::Plain7;
}

// The per-cell residual array of equations 1 to 6.
Array1<double>& cellResidualArray(Model& m) {
    FlowState& f = m.flow;
    switch (m.eq.iEquation) {
        case 1: return f.Cu_res;
        case 2: return f.Cv_res;
        case 3: return f.Cw_res;
        case 4: return f.Cpres_res;
        case 5: return f.Ckinen_res;
        // Equation 6 and any number outside 1 to 5 take the epsilon array.
        default: return f.Cepsilon_res;
    }
}

enum class DumpForm { Seven, Thirteen, Pressure };

// Appends "<label> v(c0) v(c1) ...\n" with "%lg" per value.
template <class A>
void valuesLine(std::string& out, const char* label, const A& a, std::initializer_list<int> cells) {
    out += label;
    for (int c : cells) out += format(" %lg", a[c]);
    out += '\n';
}

// The ten values of an "Eps-data" line for cell c.
std::string epsData(const Model& m, const char* label, int c, const char* end) {
    const Grid& g = m.grid;
    // The first fraction's concentration, or 0 when Cconc holds no element for this cell.
    const double conc = m.sed.Cconc.contains(0, c) ? m.sed.Cconc(0, c) : 0.0;
    return format("Eps-data %s: %d %d %d %d %d %d %lg %lg %lg %lg\n%s", label, g.Fflagflow[g.Csurfw[c]],
                  g.Fflagflow[g.Csurfe[c]], g.Fflagflow[g.Csurfn[c]], g.Fflagflow[g.Csurfs[c]],
                  g.Fflagflow[g.Csurft[c]], g.Fflagflow[g.Csurfb[c]], g.Cidist[c], g.Cjdist[c], g.Ckdist[c], conc,
                  end);
}

// The data of cell c written after a report when F 1 is E.
std::string dumpCell(const Model& m, int c, DumpForm form) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    const FlowState& f = m.flow;
    const Parameters& p = m.par;
    const int w = g.Ccellw[c], ea = g.Ccelle[c], n = g.Ccelln[c], s = g.Ccells[c], b = g.Ccellb[c], t = g.Ccellt[c];
    const std::initializer_list<int> seven{c, w, ea, n, s, b, t};
    const std::initializer_list<int> five{c, w, ea, n, s};
    // The pressure dump lists the cell and its four horizontal neighbours only; the other forms
    // add bottom and top.
    const std::initializer_list<int> cells = form == DumpForm::Pressure ? five : seven;
    std::string out;
    out += format("Source, ap, anb = %lg %lg %lg %lg %lg %lg %lg %lg\n", e.Csource[c], e.Cap[c], e.Caw[c], e.Cae[c],
                  e.Can[c], e.Cas[c], e.Cat[c], e.Cab[c]);
    if (form == DumpForm::Thirteen)
        out += format("anbb = %lg %lg %lg %lg %lg %lg\n", e.Caww[c], e.Caee[c], e.Cann[c], e.Cass[c], e.Catt[c],
                      e.Cabb[c]);
    out += format("Vol, Ckdist, areas: %lg %lg %lg %lg %lg %lg\n", g.Cvolume[c], g.Ckdist[c], g.Farea[g.Csurfw[c]],
                  g.Farea[g.Csurfe[c]], g.Farea[g.Csurfn[c]], g.Farea[g.Csurfs[c]]);
    valuesLine(out, "InvAp:", e.CinvAp, cells);
    out += format("Fluxes: %lg %lg %lg %lg %lg %lg\n", f.Fflux[g.Csurfw[c]], f.Fflux[g.Csurfe[c]],
                  f.Fflux[g.Csurfn[c]], f.Fflux[g.Csurfs[c]], f.Fflux[g.Csurfb[c]], f.Fflux[g.Csurft[c]]);
    valuesLine(out, "X-velocities:", f.Cu, cells);
    valuesLine(out, "Y-velocities:", f.Cv, cells);
    valuesLine(out, "Z-velocities:", f.Cw, cells);
    valuesLine(out, "kinen:", f.Ckinen, cells);
    valuesLine(out, "epsilon:", f.Cepsilon, cells);
    // The 13-point dump adds epsilon of each neighbour's neighbour on the same side, matching the
    // far coefficients printed above.
    if (form == DumpForm::Thirteen)
        valuesLine(out, "epsilon,nbb:", f.Cepsilon,
                   {g.Ccellw[w], g.Ccelle[ea], g.Ccelln[n], g.Ccells[s], g.Ccellb[b], g.Ccellt[t]});
    valuesLine(out, "gamma:", f.Cgamma, cells);
    if (form != DumpForm::Pressure) valuesLine(out, "Pressure:", f.Cpres, cells);
    out += format("TurbDensFlag: %d, TurbulenceModel %d, MinGamma %lg, ArtEddyVisc %lg\n", p.TurbDensFlag,
                  p.TurbulenceModel, p.MinGamma, p.ArtEddyVisc);
    out += epsData(m, "central", c, "");
    out += epsData(m, "west", w, "");
    out += epsData(m, "east", ea, "");
    out += epsData(m, "north", n, "");
    // The last block ends with a blank line that separates successive dumps.
    out += epsData(m, "south", s, "\n");
    return out;
}

// Reports cell i of the current equation with the tested value a, and its dump when F 1 is E.
bool reportCell(Model& m, int i, double a, DumpForm form) {
    std::string text = format("Large residual for f(%d,%d) : %lg, value: %lf\n", i, m.eq.iEquation, a, m.eq.Cf[i]);
    if (m.par.OptionLetterF1 == 'E') text += dumpCell(m, i, form);
    // A false result stops the residual sum in residualSum.
    return logTextOrDefer(m, text);
}

// A cell of Cap 1e15 or more holds a fixed value.
inline bool fixedCell(const double* ap, int i) { return !(ap[i] < 1e15); }

struct Sum {
    double S = 0.0;
    bool stopped = false;  // the log failed inside a parallel region
};

// The sum S of the cells first..last in the form of the current equation.
Sum residualSum(Model& m, int first, int last, Variant variant) {
    const int eq = m.eq.iEquation;
    // The report threshold is ResidualReportFactor times the norm per cell, at least 0.01; for
    // example factor 10, norm 50 and 1000 cells give 0.5.
    const double T = std::max(m.par.ResidualReportFactor * m.eq.ResidualNorm[static_cast<std::size_t>(eq)] /
                                  m.grid.NoCells,
                              0.01);
    const Stencil s = stencilOf(m);
    // The values are read in place from Cf, without copies, since no value is written here.
    const OwnValues v{m.eq.Cf.cells()};
    const double* ap = s.ap;
    const double* src = s.src;
    double S = 0.0;
    switch (variant) {
        // The pressure correction's residual is its source, summed as an absolute value and stored
        // unchanged; this form reports nothing.
        case Variant::PressureCells: {
            double* res = cellResidualArray(m).data();
            for (int i = first; i <= last; ++i) {
                S += std::fabs(src[i]);
                res[i] = src[i];
            }
            break;
        }
        case Variant::Pressure:
            for (int i = first; i <= last; ++i) {
                const double a = std::fabs(src[i]);
                S += a;
                // On a failed report the partial sum is returned marked stopped.
                if (a > T && !reportCell(m, i, a, DumpForm::Pressure)) return {S, true};
            }
            break;
        case Variant::Cells13:
        case Variant::Cells7: {
            double* res = cellResidualArray(m).data();
            const bool far = variant == Variant::Cells13;
            for (int i = first; i <= last; ++i) {
                // Fixed cells are skipped and keep whatever their residual array entry held
                // before.
                if (fixedCell(ap, i)) continue;
                const double R = (far ? numerator13(s, v, i) : numerator7(s, v, i)) - ap[i] * v.get(i);
                S += std::fabs(R);
                // R / Cap equals the point-solve value minus the current value, the change one
                // update would make.
                res[i] = R / ap[i];
            }
            break;
        }
        case Variant::Split2:
        case Variant::Split1: {
            const bool second = variant == Variant::Split2;
            for (int i = first; i <= last; ++i) {
                if (fixedCell(ap, i)) continue;
                const double num = second ? numeratorSplit<true>(s, v, i) : numeratorSplit<false>(s, v, i);
                // The split-face forms keep no per-cell array and report no cells.
                S += std::fabs(num - ap[i] * v.get(i));
            }
            break;
        }
        case Variant::Far13:
        case Variant::Plain7: {
            const bool far = variant == Variant::Far13;
            for (int i = first; i <= last; ++i) {
                if (fixedCell(ap, i)) continue;
                const double a =
                    std::fabs((far ? numerator13(s, v, i) : numerator7(s, v, i)) - ap[i] * v.get(i));
                S += a;
                // A residual above 10000 is reported even when the threshold is larger.
                if ((a > T || a > 10000.0) &&
                    !reportCell(m, i, a, far ? DumpForm::Thirteen : DumpForm::Seven))
                    return {S, true};
            }
            break;
        }
    }
    return {S, false};
}

// The normalising value of the current equation, or 0 after its failure was reported.
double normOrFail(Model& m, const char* message) {
    const double norm = m.eq.ResidualNorm[static_cast<std::size_t>(m.eq.iEquation)];
    // A NaN norm also fails this test.
    if (norm >= 1e-10) return norm;
    logOnceAndEnd(m, message, kSolverFailureExit);
    // Returning 0 lets the callers skip the division and add or return nothing.
    return 0.0;
}

}  // namespace

void ComputeResidual(Model& m, int first, int last) {
    const Variant variant = variantOf(m);
    Sum sum = residualSum(m, first, last, variant);
    // A stopped sum leaves MaxResidual unchanged.
    if (sum.stopped) return;
    // With the per-cell pressure array the continuity source sum is subtracted once from the whole
    // range.
    if (variant == Variant::PressureCells) sum.S -= m.flow.ContinuitySourceSum;
    const int eq = m.eq.iEquation;
    const double norm = normOrFail(m, format("Error, residual not set for Equation no. %d\n"
                                             "This error often occur when inflow discharges are not set.\n\n",
                                             eq)
                                          .c_str());
    if (norm == 0.0) return;
    // For example a sum of 2.5 with norm 50 adds 0.05.
    m.eq.MaxResidual[static_cast<std::size_t>(eq)] += sum.S / norm;
}

double ComputeResidualPart(Model& m, int first, int last) {
    const Variant variant = variantOf(m);
    Sum sum = residualSum(m, first, last, variant);
    if (sum.stopped) return 0.0;
    // Only the non-empty partition ending at CellRangeLast subtracts the continuity sum, so the
    // partitions add up to the whole; with partitions 1..100, 101..200 and 201..300 of 1..300,
    // only the last subtracts it.
    if (variant == Variant::PressureCells && first <= last && last == m.grid.CellRangeLast)
        sum.S -= m.flow.ContinuitySourceSum;
    const double norm =
        normOrFail(m, "Error residual not set\nThis error often occurs when the inflow discharge is not set\n\n");
    if (norm == 0.0) return 0.0;
    return sum.S / norm;
}

}  // namespace vemto
