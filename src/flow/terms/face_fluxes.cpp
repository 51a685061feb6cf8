/*
 * Computes the flux through each surface from the cell velocities interpolated to the face and
 * projected on its area vector, plus a correction that compares the face pressure difference with
 * the mean of the two cells' pressure gradients. chooseVariant turns the parameters into a
 * FluxVariant, which selects and configures the face loop. standardFaceLoop is a pointer-based
 * path for the standard form without time mean, and faceLoop<Piezometric> covers every other form.
 * ComputeFaceFluxes runs FaceFluxLoop on partitions of the surface range, then FaceFluxFinalSteps.
 * The final steps read and overwrite fluxes anywhere in the grid, not just inside one partition.
 */
#include "flow/terms/face_fluxes.h"

#include <algorithm>
#include <cmath>

#include "solvers/partitions.h"
#include "grid/block_joins.h"
#include "model/model.h"

namespace vemto {

namespace {

// With None, FaceFluxLoop returns at once and leaves Fflux of the range as it was.
enum class FluxForm { Standard, Numbered, Piezometric, Degenerate, Baroclinic, None };

// How the correction treats a missing far cell.
enum class FarRule { BothNeeded, FaceDifference, OneSided };

// The defaults are the standard form. chooseVariant changes only the fields its matched case
// names.
struct FluxVariant {
    FluxForm form = FluxForm::Standard;
    int number = 0;  // F 113 for the numbered forms
    // Used only when exactly one far cell is missing. With both missing there is never a
    // correction.
    FarRule far = FarRule::BothNeeded;
    bool arithmetic = false;      // G as the plain mean of the two cell differences
    bool timeMean = true;         // mean of new and old face velocity with F 61
    bool verticalSwitch = true;   // no correction on vertical surfaces with F 69 (2nd) >= 10
    bool limit = false;           // |P| <= 0.2 |V|
    bool limitDegenerate = false;  // the same limit only at degenerate cells
};

// First match: F 36 = 11, F 235 = 13, the standard form, F 113 = 1..8, the baroclinic form.
FluxVariant chooseVariant(const Parameters& p) {
    // The order decides ties. With FreeSurfaceOption 11 and FluxInterpOption 5 the form is
    // Piezometric and number stays 0, so the thin closure and the number-5 depth test are both
    // off.
    FluxVariant v;
    if (p.FreeSurfaceOption == 11) {
        v.form = FluxForm::Piezometric;
    } else if (p.OptionF235 == 13) {
        v.form = FluxForm::Degenerate;
        v.timeMean = false;
        v.verticalSwitch = false;
    } else if (p.FaceFluxSwitch == 0 && p.FluxInterpOption == 0) {
        v.form = FluxForm::Standard;
    } else if (p.FluxInterpOption >= 1 && p.FluxInterpOption <= 8) {
        v.form = FluxForm::Numbered;
        v.number = p.FluxInterpOption;
        // Numbers 1 and 2 keep the defaults. Number 2 differs only by the closedAsThin test in
        // faceLoop.
        switch (v.number) {
            case 3: v.far = FarRule::FaceDifference; break;
            case 4:
                v.far = FarRule::FaceDifference;
                v.limit = true;
                break;
            case 5:
                v.far = FarRule::OneSided;
                v.timeMean = false;
                break;
            case 6:
                v.far = FarRule::OneSided;
                v.arithmetic = true;
                break;
            case 7:
                v.arithmetic = true;
                v.limit = true;
                break;
            case 8:
                v.arithmetic = true;
                v.timeMean = false;
                v.verticalSwitch = false;
                v.limitDegenerate = true;
                break;
            default: break;
        }
    } else if (p.FaceFluxSwitch >= 1) {
        v.form = FluxForm::Baroclinic;
        v.far = FarRule::OneSided;
    } else {
        v.form = FluxForm::None;
    }
    return v;
}

// F 113 = 2: a side surface between two water columns whose height is below F 86 carries
// nothing. The height is the surface's own, along its vertical edges, for a surface across i
// (east and west side codes) and one across j (north and south); a surface between a cell and
// the one above it has no such height and stays open.
bool closedAsThin(const Grid& g, int s, int t1, int t2, double minDepth) {
    // True when either side code equals either of the two given codes.
    auto is = [&](int a, int b) { return t1 == a || t1 == b || t2 == a || t2 == b; };
    if (is(SideBottom, SideTop)) return false;
    const bool acrossI = is(SideEast, SideWest);
    if (!acrossI && !is(SideNorth, SideSouth)) return false;
    // The test is strict: a height exactly equal to minDepth keeps the surface open.
    return minDepth > std::fabs(sideSurfaceHeight(g, s, acrossI));
}

// Clamps P to plus or minus 0.2 |V| and keeps its sign. For V = 10 and P = -5 the result is -2.
// For V = 0 any P becomes a signed zero.
double limited(double P, double V) {
    const double bound = 0.2 * std::fabs(V);
    return std::fabs(P) > bound ? std::copysign(bound, P) : P;
}

// The template parameter fixes at compile time whether the pressure lambda adds the height term.
template <bool Piezometric>
void faceLoop(Model& m, const FluxVariant& v, int first, int last) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const Parameters& p = m.par;
    const double* cinvap = m.eq.CinvAp.data();
    const double relax = std::fabs(p.RhieChowRelax) * f.InvRelaxVel;
    // The old velocities join the mean only when the variant allows it, the time weighting is
    // positive and CuOld is allocated.
    const bool timeMean = v.timeMean && p.TimeWeighting > 1e-8 && f.CuOld.allocated();
    const bool verticalSwitch = v.verticalSwitch && p.DensitySwitch >= 10;
    const bool baroclinic = v.form == FluxForm::Baroclinic;
    double* flux = m.flow.Fflux.data();
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        // A surface with no cell on one side gets zero flux and no correction.
        if (c1 == 0 || c2 == 0) {
            flux[s] = 0.0;
            continue;
        }
        const double wa = g.Fweight1[s], wb = g.Fweight2[s];
        // Each cell takes the other cell's weight share. For Fweight1 = 1 and Fweight2 = 3, w1 =
        // 0.75 and w2 = 0.25.
        const double w1 = wb / (wa + wb), w2 = 1.0 - w1;
        double uf = w1 * f.Cu[c1] + w2 * f.Cu[c2];
        double vf = w1 * f.Cv[c1] + w2 * f.Cv[c2];
        double wf = w1 * f.Cw[c1] + w2 * f.Cw[c2];
        if (timeMean) {
            uf = 0.5 * (uf + w1 * f.CuOld[c1] + w2 * f.CuOld[c2]);
            vf = 0.5 * (vf + w1 * f.CvOld[c1] + w2 * f.CvOld[c2]);
            wf = 0.5 * (wf + w1 * f.CwOld[c1] + w2 * f.CwOld[c2]);
        }
        const double V = uf * g.FareaX[s] + vf * g.FareaY[s] + wf * g.FareaZ[s];

        const int t1 = g.Ftype1[s], t2 = g.Ftype2[s];
        // Only the F 113 = 2 variant closes thin side surfaces.
        if (v.number == 2 && closedAsThin(g, s, t1, t2, p.MinDepth)) {
            flux[s] = 0.0;
            continue;
        }

        double P = 0.0;
        const bool vertical = t1 == SideBottom || t2 == SideBottom;
        bool correct = !(verticalSwitch && vertical);
        // Number 5 drops the correction when both cells have no cell above and none below, and
        // either cell's Ckdist is under MinDepths[0].
        if (correct && v.number == 5 && g.Ccellt[c1] == 0 && g.Ccellb[c1] == 0 && g.Ccellt[c2] == 0 &&
            g.Ccellb[c2] == 0 && (p.MinDepths[0] > g.Ckdist[c1] || p.MinDepths[0] > g.Ckdist[c2]))
            correct = false;
        if (correct) {
            // A far index of zero or below counts as missing.
            const int f1 = g.Fcell1far[s] > 0 ? g.Fcell1far[s] : 0;
            const int f2 = g.Fcell2far[s] > 0 ? g.Fcell2far[s] : 0;
            // The height term applies only when Ftype1 is below 5, before the bottom and top
            // codes.
            const bool piezo = Piezometric && t1 < 5;
            auto pr = [&](int c) { return f.Cpres[c] + (piezo ? 9810.0 * g.Czcenter[c] : 0.0); };
            const double p1 = pr(c1), p2 = pr(c2);
            double g1 = 0.0, g2 = 0.0;
            bool have = true;
            // g1 is the central pressure difference across c1, from f1 to c2, halved. g2 is the
            // same across c2, from c1 to f2.
            if (f1 > 0 && f2 > 0) {
                g1 = (p2 - pr(f1)) / 2.0;
                g2 = (pr(f2) - p1) / 2.0;
            } else if (f1 == 0 && f2 == 0) {
                have = false;
            } else if (v.far == FarRule::BothNeeded) {
                have = false;
            } else if (v.far == FarRule::FaceDifference) {
                // A missing far cell is replaced by the face difference p2 - p1.
                g1 = f1 > 0 ? (p2 - pr(f1)) / 2.0 : p2 - p1;
                g2 = f2 > 0 ? (pr(f2) - p1) / 2.0 : p2 - p1;
            } else {
                // One-sided second-order differences from the three remaining points. For
                // pressures 0, 1, 2, 3 at f1, c1, c2, f2 with f1 missing, g1 = (8 - 3 - 3) / 2 =
                // 1, the true step.
                g1 = f1 > 0 ? (p2 - pr(f1)) / 2.0 : (4.0 * p2 - 3.0 * p1 - pr(f2)) / 2.0;
                g2 = f2 > 0 ? (pr(f2) - p1) / 2.0 : (3.0 * p2 - 4.0 * p1 + pr(f1)) / 2.0;
            }
            if (have) {
                double extra = 0.0;
                // Only surfaces with a south or east code on a side get the density-pressure
                // terms, Y before X. On other surfaces extra stays 0.
                if (baroclinic) {
                    const Array1<double>* dens = nullptr;
                    if (t1 == SideSouth || t2 == SideSouth)
                        dens = &f.CdensPresY;
                    else if (t1 == SideEast || t2 == SideEast)
                        dens = &f.CdensPresX;
                    if (dens) {
                        g1 += (*dens)[c1] / 2.0;
                        g2 += (*dens)[c2] / 2.0;
                        extra = f.FdensPres[s];
                    }
                }
                // For a linear pressure, g1 = g2 = p2 - p1, so G - (p2 - p1) is 0 and P vanishes
                // apart from extra.
                const double G = v.arithmetic ? (g1 + g2) / 2.0 : w1 * g1 + w2 * g2;
                // K scales with the squared face area and the interpolated CinvAp, times the
                // absolute relaxation factor.
                double K = relax * g.Farea[s] * g.Farea[s] * (w1 * cinvap[c1] + w2 * cinvap[c2]);
                // In the degenerate form K is doubled when either cell has a positive Ctrekant.
                if (v.form == FluxForm::Degenerate && (g.Ctrekant[c1] > 0 || g.Ctrekant[c2] > 0)) K *= 2.0;
                P = K * (G - (p2 - p1) - extra);
                if (v.limit || (v.limitDegenerate && (g.Ctrekant[c1] >= 1 || g.Ctrekant[c2] >= 1)))
                    P = limited(P, V);
            }
        }
        // The volume flux plus its correction, scaled by 1000, positive from Fcell1 to Fcell2.
        flux[s] = 1000.0 * (V + P);
    }
}

// Returns the data pointer shifted by lo(), so that base[i] addresses element i of an array whose
// first index is lo().
template <class T>
const T* indexBase(const Array1<T>& a) {
    return a.data() - a.lo();
}

// The standard form of a steady run (no time mean) through raw pointers taken once: what
// faceLoop<false> computes for it, the same operations in the same order.
void standardFaceLoop(Model& m, bool verticalSwitch, int first, int last) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const double relax = std::fabs(m.par.RhieChowRelax) * f.InvRelaxVel;
    const double* cinvap = indexBase(m.eq.CinvAp);
    const int *c1s = indexBase(g.Fcell1), *c2s = indexBase(g.Fcell2), *t1s = indexBase(g.Ftype1),
              *t2s = indexBase(g.Ftype2), *f1s = indexBase(g.Fcell1far), *f2s = indexBase(g.Fcell2far);
    const double *w1s = indexBase(g.Fweight1), *w2s = indexBase(g.Fweight2), *ax = indexBase(g.FareaX),
                 *ay = indexBase(g.FareaY), *az = indexBase(g.FareaZ), *area = indexBase(g.Farea);
    const double *u = indexBase(f.Cu), *v = indexBase(f.Cv), *w = indexBase(f.Cw), *pres = indexBase(f.Cpres);
    double* flux = m.flow.Fflux.data();
    for (int s = first; s <= last; ++s) {
        const int c1 = c1s[s], c2 = c2s[s];
        if (c1 == 0 || c2 == 0) {
            flux[s] = 0.0;
            continue;
        }
        const double wa = w1s[s], wb = w2s[s];
        const double w1 = wb / (wa + wb), w2 = 1.0 - w1;
        const double uf = w1 * u[c1] + w2 * u[c2];
        const double vf = w1 * v[c1] + w2 * v[c2];
        const double wf = w1 * w[c1] + w2 * w[c2];
        const double V = uf * ax[s] + vf * ay[s] + wf * az[s];
        const int t1 = t1s[s], t2 = t2s[s];
        double P = 0.0;
        const bool vertical = t1 == SideBottom || t2 == SideBottom;
        const int f1 = f1s[s] > 0 ? f1s[s] : 0;
        const int f2 = f2s[s] > 0 ? f2s[s] : 0;
        if (!(verticalSwitch && vertical) && f1 > 0 && f2 > 0) {
            auto pr = [&](int c) { return pres[c] + 0.0; };
            const double p1 = pr(c1), p2 = pr(c2);
            const double g1 = (p2 - pr(f1)) / 2.0;
            const double g2 = (pr(f2) - p1) / 2.0;
            const double extra = 0.0;
            const double G = w1 * g1 + w2 * g2;
            const double K = relax * area[s] * area[s] * (w1 * cinvap[c1] + w2 * cinvap[c2]);
            P = K * (G - (p2 - p1) - extra);
        }
        flux[s] = 1000.0 * (V + P);
    }
}

// Magnitude of the horizontal velocity of cell c, used by the thin-cell bound.
double horizontalSpeed(const FlowState& f, int c) { return std::sqrt(f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c]); }

// The large face of a split side carries the sum of the small faces that touch it.
void splitFaceSums(Model& m) {
    Grid& g = m.grid;
    double* flux = m.flow.Fflux.data();
    // The split count and list of one side, the cell's own surface on that side and the
    // neighbours' surface on the opposite side.
    struct Side {
        const Array1<int>& count;
        const Array2<int>& list;
        const Array1<int>& own;
        const Array1<int>& other;
    };
    const Side sides[] = {{g.CsplitCountE, g.CsplitFirstE, g.Csurfe, g.Csurfw},
                          {g.CsplitCountW, g.CsplitFirstW, g.Csurfw, g.Csurfe},
                          {g.CsplitCountS, g.CsplitFirstS, g.Csurfs, g.Csurfn},
                          {g.CsplitCountN, g.CsplitFirstN, g.Csurfn, g.Csurfs}};
    for (int d = 1; d <= g.NoCells; ++d)
        for (const Side& side : sides) {
            const int n = side.count[d];
            if (n <= 0) continue;
            const int firstNb = side.list(d, 0);
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += flux[side.other[firstNb + k]];
            flux[side.own[d]] = sum;
        }
}

}  // namespace

// Flattened: the face loop of the chosen form is inlined with its helpers.
[[gnu::flatten]] void FaceFluxLoop(Model& m, int first, int last) {
    const FluxVariant v = chooseVariant(m.par);
    if (v.form == FluxForm::None) return;
    const bool timeMean = v.timeMean && m.par.TimeWeighting > 1e-8 && m.flow.CuOld.allocated();
    if (v.form == FluxForm::Standard && !timeMean) {
        standardFaceLoop(m, v.verticalSwitch && m.par.DensitySwitch >= 10, first, last);
        return;
    }
    if (v.form == FluxForm::Piezometric)
        faceLoop<true>(m, v, first, last);
    else
        faceLoop<false>(m, v, first, last);
}

// The steps run in a fixed order, and later steps overwrite earlier ones. Nested surfaces are
// zeroed first, so split sums include their zeros. The top-surface rule replaces any thin-cell
// clamp, and the joined block sides come last.
void FaceFluxFinalSteps(Model& m, int first, int last) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    const Parameters& p = m.par;
    double* flux = m.flow.Fflux.data();

    if (g.NestItemSurface.allocated()) {
        // The count is bounded by NoNestItems and by the array's upper index. Surface numbers
        // outside 1..NoSurfaces are skipped.
        const long items = std::min<long>(g.NoNestItems, g.NestItemSurface.hi());
        for (long n = 1; n <= items; ++n) {
            const int s = g.NestItemSurface[n];
            if (s >= 1 && s <= g.NoSurfaces) flux[s] = 0.0;
        }
    }

    if (p.SplitFaceFlag != 0) splitFaceSums(m);

    // Thin cells stacked in a water column: the surface between them is the top surface of
    // its Fcell1.
    if (p.SurfaceFluxLimit == 4)
        for (int s = first; s <= last; ++s) {
            const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
            // Only surfaces with cells on both sides and the top code on the Fcell1 side are
            // bounded.
            if (c1 <= 0 || c2 <= 0 || g.Ftype1[s] != SideTop) continue;
            // r compares the two cells' vertical extent with their horizontal extents. With Ckdist
            // 0.01 each and every Cidist and Cjdist 1, r = 0.02 / 4 = 0.005. That passes the 0.01
            // test and gives a bound of 2.5 Farea times the summed speeds.
            const double r = (g.Ckdist[c1] + g.Ckdist[c2]) / (g.Cidist[c1] + g.Cjdist[c1] + g.Cidist[c2] + g.Cjdist[c2]);
            // Written as a negation so that a NaN ratio also skips the surface.
            if (!(r < 0.01)) continue;
            const double bound = 500.0 * g.Farea[s] * r * (horizontalSpeed(f, c1) + horizontalSpeed(f, c2));
            flux[s] = std::clamp(flux[s], -bound, bound);
        }

    // A surface that is the top surface of its Fcell1 takes that cell's velocity alone, with no
    // interpolation or correction, over the flux computed before.
    if (p.FreeSurfaceOption == 50 || p.OptionF226 == 1) {
        const bool timeMean = p.TimeWeighting > 1e-8 && f.CuOld.allocated();
        for (int s = first; s <= last; ++s) {
            const int c = g.Fcell1[s];
            if (c <= 0 || g.Csurft[c] != s) continue;
            double u = f.Cu[c], v = f.Cv[c], w = f.Cw[c];
            if (timeMean) {
                u = 0.5 * (u + f.CuOld[c]);
                v = 0.5 * (v + f.CvOld[c]);
                w = 0.5 * (w + f.CwOld[c]);
            }
            flux[s] = 1000.0 * (u * g.FareaX[s] + v * g.FareaY[s] + w * g.FareaZ[s]);
        }
    }

    // Joined block sides are summed last, after every other change to the fluxes.
    if (p.BlockJoinMode == 1 || p.BlockJoinMode == 2) SumBlockSideFlux(m);
}

// The final steps cover the whole range once, after the partitioned face loops.
void ComputeFaceFluxes(Model& m, int first, int last) {
    forEachPartition(first, last, m.par.NoThreads, [&m](int a, int b) { FaceFluxLoop(m, a, b); });
    FaceFluxFinalSteps(m, first, last);
}

}  // namespace vemto
