// Data sets of the G family of "control": grid dimensions, vertical distribution, free-surface
// reference, discharge-group records, zones, output lists and block lists. Limits that refer to
// G 1, F 37, F 65 or F 308 use the values in force where the data set stands in the file.
#include <algorithm>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// The sediment sizes that the per-size tables hold (G 1 and F 79 allow 0 to 50).
int storedSizes(const DataSetReader& r) { return std::clamp(r.p.NoSizes, 0, 50); }

void G1(DataSetReader& r) {
    auto& p = r.p;
    if (r.scan("%d %d %d %d", &p.NoGridLinesI, &p.NoGridLinesJ, &p.NoGridLinesK, &p.NoSizes) != 4) return;
    p.NoSizesSource = 1;
    if (p.NoGridLinesI < 4 || p.NoGridLinesJ < 4 || p.NoGridLinesK < 2 || p.NoSizes < 0 || p.NoSizes > 50)
        refuseInput(r);
}

void G2(DataSetReader& r) {
    auto& v = r.p.G2Values;
    if (r.scan("%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) != 4) return;
    if (v[0] < 2 || v[0] > v[1] || v[1] > linesI(r) || v[2] < 2 || v[2] > v[3] || v[3] > linesJ(r))
        refuseInput(r);
}

// G 3 and G 30: one level per vertical grid line 1 to NoGridLinesK, none below the one before
// (level 0 is 0, so no level is negative).
void readLevels(DataSetReader& r) {
    auto& p = r.p;
    auto& z = p.zdistrib;
    if (p.NoGridLinesK > ParamsG::kMaxZdistribLevels)
        r.fail(format("Error - increase zdistrib array, nz = %ld\n", linesK(r) + 2), -2);
    for (int k = 1; k <= p.NoGridLinesK; ++k) {
        if (r.scan("%lf", &z[static_cast<std::size_t>(k)]) != 1 ||
            z[static_cast<std::size_t>(k)] < z[static_cast<std::size_t>(k - 1)])
            refuseInput(r);
    }
}

// The concentrations of G 4 and G 5, one per sediment size.
void readG5Concentrations(DataSetReader& r) {
    for (int s = 1; s <= storedSizes(r); ++s)
        if (r.scan("%lf", &r.p.G5Concentrations[static_cast<std::size_t>(s)]) != 1) return;
}

void G4(DataSetReader& r) {
    auto& x = r.p.G5Indexes;
    if (r.scan("%d %d %d", &x[0], &x[2], &x[4]) != 3) return;
    if (!within(x[0], 0, linesI(r) + 4) || !within(x[2], 0, linesJ(r) + 4) || !within(x[4], 0, linesK(r) + 4))
        refuseInput(r);
    readG5Concentrations(r);
}

void G5(DataSetReader& r) {
    auto& x = r.p.G5Indexes;
    if (r.scan("%d %d %d %d %d %d", &x[0], &x[1], &x[2], &x[3], &x[4], &x[5]) != 6) return;
    const long top[3] = {linesI(r) + 4, linesJ(r) + 4, linesK(r) + 4};
    for (int d = 0; d < 3; ++d)
        if (!within(x[static_cast<std::size_t>(2 * d)], 0, top[d]))
            refuseInput(r, "\nWrong first indexes");
    for (int d = 0; d < 3; ++d)
        if (!within(x[static_cast<std::size_t>(2 * d + 1)], 0, top[d]))
            refuseInput(r, "\nWrong second indexes");
    if (x[0] > x[1] || x[2] > x[3] || x[4] > x[5]) refuseInput(r, "\nWrong match beween indexes");
    readG5Concentrations(r);
}

// G 6 and G 62: the free-surface reference as read; G 62 also gives the group of the second
// reference cell, which G 6 leaves as it is.
bool surfaceReferenceFits(const Parameters& p, bool secondGroupGiven) {
    return within(p.SurfUpdateSwitch, 0, p.MaxCeller) && p.RefCell2 >= 0 && p.RefGroup >= 0 &&
           (!secondGroupGiven || p.RefGroup2 >= 0) && within(p.SurfRelax, 1e-5, 10.0) &&
           within(p.SurfUpdateResidual, 1e-10, 10.0);
}

void G6(DataSetReader& r) {
    auto& p = r.p;
    if (r.scan("%d %d %d %lf %lf", &p.SurfUpdateSwitch, &p.RefCell2, &p.RefGroup, &p.SurfRelax,
               &p.SurfUpdateResidual) != 5)
        return;
    if (!surfaceReferenceFits(p, false)) refuseInput(r, "\n");
}

void G7(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoG7DataSets >= ParamsG::kMaxG7DataSets)
        refuseInput(r, "\nData sets must not exceed 19\n");
    auto& g = p.G7Records[static_cast<std::size_t>(++p.NoG7DataSets)];
    auto& n = g.Ints;
    auto& x = g.Reals;
    r.scan("%d %d %d %d %d %d %d %d %lf %lf %lf %lf", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7],
           &x[0], &x[1], &x[2], &x[3]);
}

void G9(DataSetReader& r) {
    if (r.scan("%d", &r.p.G9Value) != 1) return;
    if (!within(r.p.G9Value, 1, linesI(r))) refuse(r);
}

// G 10 (one real; the second becomes 2.0) and G 11 (two reals) fill one table.
void readG11Record(DataSetReader& r, int reals) {
    auto& p = r.p;
    if (p.NoG11DataSets >= ParamsG::kMaxG11DataSets) refuseInput(r, "\nData sets must not exceed 19\n");
    auto& g = p.G11Records[static_cast<std::size_t>(++p.NoG11DataSets)];
    auto& x = g.Indexes;
    if (r.scan("%d %d %d %d %d %d", &x[0], &x[1], &x[2], &x[3], &x[4], &x[5]) != 6) return;
    if (reals == 1) {
        if (r.scan("%lf", &g.Reals[0]) != 1) return;
        g.Reals[1] = 2.0;
    } else if (r.scan("%lf %lf", &g.Reals[0], &g.Reals[1]) != 2) {
        return;
    }
    if (x[0] < 2 || x[2] < 2 || x[4] < 2 || x[1] > linesI(r) + 1 || x[3] > linesJ(r) + 1 || x[5] > linesK(r) + 1)
        refuseInput(r);
}

void G10(DataSetReader& r) { readG11Record(r, 1); }
void G11(DataSetReader& r) { readG11Record(r, 2); }

void G12(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoG12DataSets >= ParamsG::kMaxG12DataSets)
        refuseInput(r, "\nData sets must not exceed 19\n");
    auto& g = p.G12Records[static_cast<std::size_t>(++p.NoG12DataSets)];
    if (r.scan("%d", &g.Number) != 1) return;
    if (!within(g.Number, 1, 9)) r.fail("Input error for G 12, first parameter, in control");
    for (int s = 1; s <= std::min(p.NoSizes, 50); ++s) {
        double& v = g.Values[static_cast<std::size_t>(s)];
        if (r.scan("%lf", &v) != 1) return;
        if (!within(v, 0.0, 1.0)) r.fail("Input error for G 12, concentration, in control");
    }
    if (p.NoSizes > 50)
        r.warn("Warning, only the first 50 sediment sizes\nare read on G 12 data sets\n"
               "To avvoid this, recompiliation is necessary\n\n");
}

void G13(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoOutBlocks >= ParamsG::kMaxOutBlocks)
        refuseInput(r, "\nData sets must not exceed 499\n");
    auto& b = p.OutBlocks[static_cast<std::size_t>(++p.NoOutBlocks)];
    if (r.scan("%d %d %d %d %d %d %d", &b.Number, &b.IFirst, &b.ILast, &b.JFirst, &b.JLast, &b.KFirst, &b.KLast) != 7)
        return;
    if (!within(b.Number, 0, 4) || b.IFirst < 2 || b.JFirst < 2 || b.KFirst < 2 || b.ILast > linesI(r) + 1 ||
        b.JLast > linesJ(r) + 1 || b.KLast > linesK(r) + 1)
        refuseInput(r);
}

void G14(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoG14DataSets >= ParamsG::kMaxG14DataSets)
        refuseInput(r, "\nData sets must not exceed 29\n");
    auto& g = p.G14Records[static_cast<std::size_t>(++p.NoG14DataSets)];
    if (r.scan("%d %d %d %d", &g.Number, &g.I, &g.J, &g.K) != 4) return;
    if (!within(g.Number, 1, 6) || !within(g.I, 2, linesI(r) + 1) || !within(g.J, 2, linesJ(r) + 1) ||
        !within(g.K, 2, linesK(r) + 1))
        refuseInput(r);
}

void G18(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoG18Zones >= ParamsG::kMaxG18Zones) r.fail("Increase array for G 18 and recompile\n", -2);
    auto& v = p.G18Zones[static_cast<std::size_t>(++p.NoG18Zones)].Values;
    r.scan("%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
}

void G22(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoResistanceZones >= ParamsG::kMaxResistanceZones)
        refuseInput(r, "\nNumber of data sets must not exceed 19\n");
    auto& z = p.ResistanceZones[static_cast<std::size_t>(++p.NoResistanceZones)];
    if (r.scan("%d %d %d %d %lf %lf %lf", &z.iFirst, &z.iLast, &z.jFirst, &z.jLast, &z.zLow, &z.zHigh,
               &z.coefficient) != 7)
        return;
    if (z.iFirst < 2 || z.jFirst < 2 || z.iLast > linesI(r) || z.jLast > linesJ(r) || z.iFirst > z.iLast ||
        z.jFirst > z.jLast || z.zLow > z.zHigh || z.coefficient < 1e-5)
        refuseInput(r, "\n");
}

// G 24: the scalars of the ParaView and Tecplot files, 3-D and plan view: "G 24 n L level size
// ...", n entries (0 to 299) of a variable letter L (the map view's letters: D depth-averaged
// velocity, y depth, v water level, z bed level, u horizontal speed, p pressure, k, e, c the
// sediment concentration of the size, ...), a level (0 to G 1's third value) and a size (0 to the
// sizes). "G 24 2 D 0 0 y 0 0" writes the depth-averaged velocity and the depth. The plan-view
// ParaView file takes the cell letters at the level of P 3 (third value), whatever the entry's
// level. The ParaView files name the scalar of a letter taken from a cell with the entry's level
// ("Pressure_0", "Horiz_velocity_2"), and a name that an earlier scalar of the same file has with
// the entry's place in the list ("Horiz_velocity_2_entry_3"). Without G 24 the 3-D ParaView file
// holds only the velocity vectors, and the plan-view file one scalar for P 4's letter: for its
// default, g, "Error", 0 everywhere.
void G24(DataSetReader& r) {
    auto& p = r.p;
    int n = 0;
    if (r.scan("%d", &n) != 1 || n < 0) r.fail("The G 24 data set has to include a positive integer first\n");
    if (n > ParamsG::kMaxPlanVariables) r.fail("Too many points in G 24 data set\n");
    p.NoPlanVariables = n;
    for (int e = 0; e < n; ++e) {
        auto& v = p.PlanVariables[static_cast<std::size_t>(e)];
        // The letter: at most nine blanks before it are passed over; the tenth character is taken.
        int c = 0;
        for (int read = 1;; ++read) {
            c = r.get();
            if (c != ' ' || read == 10) break;
        }
        v.Letter = c == FormattedReader::kEof ? '\0' : static_cast<char>(c);
        if (r.scan("%d %d", &v.Level, &v.Size) != 2 || !within(v.Level, 0, linesK(r)) ||
            !within(v.Size, 0, p.NoSizes))
            r.fail(format("Error in G 24 data set, variable no. %d\n", e));
        if (v.Letter == 'N' && p.TransientSediment != 3)
            r.warn("Error in G 24 data set. The N variable can not be used when the F 37 data set is not 3\n");
    }
}

void G25(DataSetReader& r) {
    auto& p = r.p;
    int n = 0;
    if (r.scan("%d", &n) != 1) return;
    if (!within(n, 1, ParamsG::kMaxComputeBlocks)) r.fail("Error first integer on G 25 data set\n");
    p.NoComputeBlocks = n;
    for (int k = 1; k <= n; ++k) {
        int& b = p.ComputeBlocks[static_cast<std::size_t>(k)];
        if (r.scan("%d", &b) != 1) return;
        if (!within(b, 0, 20)) r.fail(format("Error for integer no. %d on G 25 data set\n", k + 1));
    }
}

void G26(DataSetReader& r) {
    auto& p = r.p;
    int n = 0;
    if (r.scan("%d", &n) != 1) return;
    if (!within(n, 1, ParamsG::kMaxBlockSurfaceFlags)) r.fail("Error first integer on G 26 data set\n");
    p.NoBlockSurfaceFlags = n;
    for (int k = 1; k <= n; ++k) {
        int& f = p.BlockSurfaceFlag[static_cast<std::size_t>(k)];
        if (r.scan("%d", &f) != 1 || !within(f, 0, 10))
            r.fail(format("Error after reading %d integer in the G 26 data set\n", k + 1));
    }
}

void G27(DataSetReader& r) {
    auto& p = r.p;
    const int n = p.MpiNumber;
    if (n < 2)
        r.fail("Error for G 27 data set in control file. The F 308 data set\n"
               "must be present in the control file and have an integer above 1\n\n",
               -1);
    if (n > ParamsG::kMaxMpiNumber) r.fail("Error for MPI parameters: recompile with increased divisionMPI array\n\n", -1);
    auto& d = p.divisionMPI;
    for (int k = 1; k <= n; ++k) {
        if (r.scan("%d", &d[static_cast<std::size_t>(k)]) != 1)
            r.fail(format("Error for G 27 data set: only %d integers are present."
                          "Required number of integers are %d\n\n",
                          k - 1, n),
                   -1);
    }
    for (int k = 2; k <= n; ++k)
        if (d[static_cast<std::size_t>(k)] < d[static_cast<std::size_t>(k - 1)])
            r.fail("Error in G 27 data set: integers have to be givein in rising order\n\n", -1);
}

void G28(DataSetReader& r) {
    auto& p = r.p;
    const std::string head = format("Error for G 28 in the control file, %d occurrence\n", p.NoStageSections);
    // The table holds 20 sections; a further one is refused rather than written past its end.
    if (p.NoStageSections >= ParamsG::kMaxStageSections) r.fail(head + "Data sets must not exceed 20\n");
    StageSection s;
    const int got = r.scan("%d %d %d %d %lf %lf %lf", &s.First, &s.Last, &s.JFirst, &s.JLast, &s.c, &s.a, &s.b);
    if (got != 7 || s.Last < s.First || s.Last > linesI(r) - 2 || s.JLast < s.JFirst || s.JLast > linesJ(r) - 2 ||
        !within(s.a, 1.0, 3.0) || !within(s.b, 1.0, 3.0))
        r.fail(head, -1);
    p.StageSections[static_cast<std::size_t>(++p.NoStageSections)] = s;
}

void G29(DataSetReader& r) {
    auto& v = r.p.G29Range;
    const int got = r.scan("%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    if (got != 4 || v[0] < 2 || v[0] > v[1] || v[1] > linesI(r) || v[2] < 2 || v[2] > v[3] || v[3] > linesJ(r))
        r.fail("Error for G 29 in control file\n\n", -1);
}

// G 31 n f: the inflow concentration that "inspace" gives sediment size n (1 to 20) is taken
// times f (not negative) in the sources of the suspended sediment; a size no G 31 names keeps 1.0.
void G31(DataSetReader& r) {
    int n = 0;
    if (r.scan("%d", &n) != 1 || !within(n, 1, 20)) refuseInput(r, " - first parameter");
    double v = 0.0;
    if (r.scan("%lf", &v) != 1 || v < 0.0) refuseInput(r, " - second parameter");
    r.p.G31Factors[static_cast<std::size_t>(n)] = v;
}

void G40(DataSetReader& r) {
    auto& p = r.p;
    int n = 0;
    if (r.scan("%d", &n) != 1) return;
    if (!within(n, 1, 49)) refuseInput(r);
    p.VerticalDensityOption = n;
    for (int e = 0; e < n; ++e) {
        auto& pair = p.VerticalDensityPairs[static_cast<std::size_t>(e)];
        if (r.scan("%lf %lf", &pair[0], &pair[1]) != 2) return;
    }
}

void G41(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoG41DataSets >= ParamsG::kMaxG41DataSets) refuseInput(r, " - too many data sets");
    auto& g = p.G41Profiles[static_cast<std::size_t>(++p.NoG41DataSets)];
    if (r.scan("%d %d", &g.NoPoints, &g.Component) != 2) return;
    if (!within(g.NoPoints, 1, 49) || g.Component < 0) refuseInput(r);
    for (int e = 0; e < g.NoPoints; ++e) {
        auto& pair = g.Pairs[static_cast<std::size_t>(e)];
        if (r.scan("%lf %lf", &pair[0], &pair[1]) != 2) return;
    }
}

void G42(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoG42DataSets >= ParamsG::kMaxG42DataSets) r.fail("Too many G 42 data sets\n");
    auto& pair = p.G42Pairs[static_cast<std::size_t>(p.NoG42DataSets++)];
    r.scan("%d %d", &pair[0], &pair[1]);
}

// G 50: a missing or out-of-range integer is reported and reading goes on with the next one; the
// value read is kept.
void G50(DataSetReader& r) {
    auto& s = r.p.OmpRegionSwitch;
    for (int i = 0; i < 10; ++i) {
        int& v = s[static_cast<std::size_t>(i)];
        if (r.scanOptional("%d", &v) != 1 || !within(v, 0, 2))
            r.warn("Error for G 50 data set in control file\n" + format("Integer no. %d = %d\n", i, v));
    }
}

void G62(DataSetReader& r) {
    auto& p = r.p;
    if (r.scan("%d %d %d %d %lf %lf", &p.SurfUpdateSwitch, &p.RefCell2, &p.RefGroup, &p.RefGroup2, &p.SurfRelax,
               &p.SurfUpdateResidual) != 6)
        refuseInput(r, ". Have you provided 6 parameters?\n");
    if (!surfaceReferenceFits(p, true))
        r.fail("Input error for one of the values on the G 62 data set in the in control file\n");
}

}  // namespace

void registerDataSetsG(DataSetTable& t) {
    t.add('G', 1, G1);
    t.add('G', 2, G2);
    t.add('G', 3, readLevels);
    t.add('G', 4, G4);
    t.add('G', 5, G5);
    t.add('G', 6, G6);
    t.add('G', 7, G7);
    t.add('G', 9, G9);
    t.add('G', 10, G10);
    t.add('G', 11, G11);
    t.add('G', 12, G12);
    t.add('G', 13, G13);
    t.add('G', 14, G14);
    t.add('G', 18, G18);
    t.add('G', 22, G22);
    t.add('G', 24, G24);
    t.add('G', 25, G25);
    t.add('G', 26, G26);
    t.add('G', 27, G27);
    t.add('G', 28, G28);
    t.add('G', 29, G29);
    t.add('G', 30, readLevels);
    t.add('G', 31, G31);
    t.add('G', 40, G40);
    t.add('G', 41, G41);
    t.add('G', 42, G42);
    t.add('G', 50, G50);
    t.add('G', 62, G62);
}

}  // namespace vemto
