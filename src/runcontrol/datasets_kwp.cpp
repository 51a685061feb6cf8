// Data sets of the K, W and P families of "control": iteration and solver settings per equation,
// roughness and water level, moving walls, fixed grid points and attraction functions, and the
// plotting and result-writing options. Limits that refer to G 1 use the values in force where the
// data set stands in the file.
#include <array>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// ---------------------------------------------------------------------------------------------
// K: iteration counts and the solver controls of equations 1 to 6

void K1(DataSetReader& r) { r.scan("%d %d", &r.p.iterGlobalMax, &r.p.IterMaxSecond); }

void K2(DataSetReader& r) {
    auto& p = r.p;
    if (r.scan("%d %d", &p.K2First, &p.FreeSurfaceK2) != 2) return;
    if (!within(p.K2First, 0, 1) || !within(p.FreeSurfaceK2, 0, 1)) refuseInput(r);
}

void K3(DataSetReader& r) {
    auto& e = r.p.EqRelax;
    const int got = r.scan("%lf %lf %lf %lf %lf %lf", &e[1], &e[2], &e[3], &e[4], &e[5], &e[6]);
    bool ok = got == 6;
    for (int q = 1; q <= 6 && ok; ++q) ok = within(e[static_cast<std::size_t>(q)], 0.0, 5.0);
    if (!ok) refuseInput(r);
}

// K 4, K 5 and K 6: six integers, elements 1 to 6, each 0 to the data set's limit.
void readEquationInts(DataSetReader& r, std::array<int, ParamsKWP::kEquations>& e, int top) {
    if (r.scan("%d %d %d %d %d %d", &e[1], &e[2], &e[3], &e[4], &e[5], &e[6]) != 6) return;
    for (int q = 1; q <= 6; ++q)
        if (!within(e[static_cast<std::size_t>(q)], 0, top)) refuseInput(r);
}

void K4(DataSetReader& r) { readEquationInts(r, r.p.EqIterations, 200); }
void K5(DataSetReader& r) { readEquationInts(r, r.p.EqBlockCorr, 20); }
void K6(DataSetReader& r) { readEquationInts(r, r.p.EqScheme, 100); }

// ---------------------------------------------------------------------------------------------
// W: roughness and water level, lines, moving walls, fixed points, attraction functions

void W1(DataSetReader& r) {
    auto& w = r.p.W1Values;
    if (r.scan("%lf %lf %lf", &w[2], &w[1], &w[0]) != 3) return;
    if (!within(w[2], 1.0, 180.0) || !within(w[1], 1e-10, 1e15) || w[0] > 10000.0)
        refuseInput(r);
    r.p.W1Given = 1;
}

void W2(DataSetReader& r) {
    auto& p = r.p;
    int n = 0;
    if (r.scan("%d", &n) != 1) return;
    // The list holds 327 lines; a count outside 0 to 327 is refused rather than stored.
    if (!within(n, 0, ParamsKWP::kMaxW2Lines))
        refuseInput(r, "\nThe number of lines must lie between 0 and 327\n");
    p.NoW2Lines = n;
    for (int k = 1; k <= n; ++k) {
        int& v = p.W2Lines[static_cast<std::size_t>(k)];
        if (r.scan("%d", &v) != 1) return;
        if (!within(v, 1, linesI(r)) || (k > 1 && v < p.W2Lines[static_cast<std::size_t>(k - 1)]))
            refuseInput(r);
    }
}

void W4(DataSetReader& r) {
    auto& p = r.p;
    if (p.MWallNo >= ParamsKWP::kMaxMWalls)
        r.fail(format("Input error for W 4 in control\nMWallNo = %d, too large\n", p.MWallNo + 1));
    const int n = ++p.MWallNo;
    auto& w = p.MWall[static_cast<std::size_t>(n)];
    if (r.scan("%d %d %d %d %d %d %d", &w.dir, &w.posneg, &w.node, &w.FirstFrom, &w.FirstTo, &w.SecondFrom,
               &w.SecondTo) != 7)
        return;
    if (!within(w.dir, 1, 3)) refuseInput(r, "\n" + format("MWall(%d).dir = %d\n", n, w.dir));
    if (!within(w.posneg, -1, 1)) refuseInput(r, "\n" + format("MWall(%d).posneg = %d\n", n, w.posneg));
    if (w.FirstFrom < 1 || w.FirstTo < w.FirstFrom || w.SecondFrom < 1 || w.SecondTo < w.SecondFrom)
        refuseInput(r, "\n" + format("A-MWall(%d)\n", n));
    // Line counts by direction 1 I, 2 J, 3 K; the spans run in the two other directions.
    const long lines[4] = {0, linesI(r), linesJ(r), linesK(r)};
    if (w.node < 1 || w.node > lines[w.dir]) refuseInput(r, "\n" + format("A-MWall(%d).node = %d\n", n, w.node));
    const long firstLines = w.dir == 1 ? lines[2] : lines[1];
    const long secondLines = w.dir == 3 ? lines[2] : lines[3];
    if (w.FirstTo > firstLines || w.SecondTo > secondLines) refuseInput(r, "\n" + format("B-MWall(%d)\n", n));
}

void W6(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoNoMovePoints >= ParamsKWP::kMaxNoMovePoints) r.fail("Error, too many W 6 data sets\n");
    int i = 0, j = 0;
    if (r.scan("%d %d", &i, &j) != 2) return;
    if (!within(i, 0, linesI(r)) || !within(j, 0, linesJ(r))) r.fail(format("Error, for data set W 5, %d\n", i));
    ++p.NoNoMovePoints;
    p.NoMoveI[static_cast<std::size_t>(p.NoNoMovePoints)] = i;
    p.NoMoveJ[static_cast<std::size_t>(p.NoNoMovePoints)] = j;
}

void W7(DataSetReader& r) {
    auto& p = r.p;
    if (p.NoAttractions >= ParamsKWP::kMaxAttractions) r.fail("Error, too many W 7 data sets\n");
    const int n = ++p.NoAttractions;
    auto& a = p.AttractionTable[static_cast<std::size_t>(n)];
    if (r.scan("%d %d %d %lf %lf", &a.type, &a.I, &a.J, &a.coefficient1, &a.coefficient2) != 5) return;
    if (!within(a.type, 0, 3) || !within(a.I, 0, linesI(r)) || !within(a.J, 0, linesJ(r)))
        r.fail(format("Integer error, for data set W 7, %d\n", n));
}

// ---------------------------------------------------------------------------------------------
// P: plotting and result-writing options

void P2(DataSetReader& r) {
    auto& v = r.p.P2Values;
    r.scan("%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]);
}

void P3(DataSetReader& r) {
    auto& p = r.p;
    if (r.scan("%d %d %d %d", &p.PlotProfile1, &p.PlotProfile2, &p.PlotLevel, &p.PlotSize) != 4) return;
    if (p.PlotProfile1 <= 0 || !within(p.PlotProfile2, 0, linesJ(r) + 1) || !within(p.PlotLevel, 1, linesK(r) + 1) ||
        !within(p.PlotSize, 0, p.NoSizes))
        refuseInput(r);
}

void P4(DataSetReader& r) { r.scan(" %c", &r.p.PlotVariable); }
void P5(DataSetReader& r) { r.scan("%d", &r.p.P5Value); }

void P6(DataSetReader& r) {
    auto& p = r.p;
    double a = 0.0, b = 0.0;
    if (r.scan("%lf %lf", &a, &b) != 2 || a > b) refuseInput(r);
    p.P6Values = {a, b};
    p.P6Flag = 1;
}

void P7(DataSetReader& r) { r.scan(" %c", &r.p.P7Letter); }
void P8(DataSetReader& r) { r.scan("%d", &r.p.KeepPlotLevel); }
void P9(DataSetReader& r) { r.scan("%d", &r.p.CompresPeriod); }
void P10(DataSetReader& r) { r.scan("%d", &r.p.ResultInterval); }
void P11(DataSetReader& r) { r.scan("%d", &r.p.StatLineOption); }

// P 12 and P 13: a number above 0, a count of at most 50, then that many values 1 to 10000.
void readPList(DataSetReader& r, PList& list) {
    int number = 0, n = 0;
    if (r.scan("%d %d", &number, &n) != 2 || number <= 0 || n > ParamsKWP::kMaxPListValues)
        r.fail(format("Error 1 reading P %d data set\n", r.number));
    list.Number = number;
    list.Count = n;
    for (int k = 1; k <= n; ++k) {
        int& v = list.Values[static_cast<std::size_t>(k)];
        if (r.scan("%d", &v) != 1 || !within(v, 1, 10000)) r.fail(format("Error 2 reading P %d data set\n", r.number));
    }
}

void P12(DataSetReader& r) { readPList(r, r.p.P12Data); }
void P13(DataSetReader& r) { readPList(r, r.p.P13Data); }

void P14(DataSetReader& r) {
    double v = 0.0;
    if (r.scan("%lf", &v) != 1 || v < 0.0) r.fail("Error reading P 14 data set\n");
    r.p.P14Value = v;
}

void P15(DataSetReader& r) {
    int v = 0;
    if (r.scan("%d", &v) != 1 || v < 0) r.fail("Error reading P 15 data set\n");
    r.p.ResultFromIter = v;
}

void P16(DataSetReader& r) {
    auto& v = r.p.PlotRange;
    if (r.scan("%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) != 4 || v[0] < -1 || v[1] > linesI(r) + 1 || v[2] <= 0 ||
        v[3] > linesJ(r) + 1)
        r.fail("Error reading P 16 data set\n");
}

// Every other P number: 0 and below do not exist; 1 and above 16 are passed over with their values.
void POther(DataSetReader& r) {
    if (r.number <= 0) r.fail(format("Error in boogie file: data set P %d does not exist\n\n", r.number), -1);
}

}  // namespace

void registerDataSetsKWP(DataSetTable& t) {
    t.add('K', 1, K1);
    t.add('K', 2, K2);
    t.add('K', 3, K3);
    t.add('K', 4, K4);
    t.add('K', 5, K5);
    t.add('K', 6, K6);

    t.add('W', 1, W1);
    t.add('W', 2, W2);
    t.add('W', 4, W4);
    t.add('W', 6, W6);
    t.add('W', 7, W7);

    t.addLetter('P', POther);
    t.add('P', 2, P2);
    t.add('P', 3, P3);
    t.add('P', 4, P4);
    t.add('P', 5, P5);
    t.add('P', 6, P6);
    t.add('P', 7, P7);
    t.add('P', 8, P8);
    t.add('P', 9, P9);
    t.add('P', 10, P10);
    t.add('P', 11, P11);
    t.add('P', 12, P12);
    t.add('P', 13, P13);
    t.add('P', 14, P14);
    t.add('P', 15, P15);
    t.add('P', 16, P16);
}

}  // namespace vemto
