// Data sets H, I, L, M, N, S and T of "control".
#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// T: every printable character after the letter (the blank after T included) up to the first
// character that is not printable, at most 68; capitals in the title never start data sets.
void T(DataSetReader& r) {
    auto& title = r.p.Title;
    title.fill('\0');
    std::size_t n = 1;
    while (n <= 68) {
        const int c = r.get();
        if (c == FormattedReader::kEof) break;
        if (!isPrintable(c)) {
            r.unget();
            break;
        }
        title[n++] = static_cast<char>(c);
    }
    title[n] = ' ';
}

// S n: grain diameter and fall velocity of size n (1 to NoSizes + 1). The sizes go from the
// coarsest to the finest unless F 260 allows any order: a size whose diameter is larger than that
// of the nearest coarser size read (a lower n), or smaller than that of the nearest finer size read
// (a higher n), is refused in whatever order the lines come. A size left out is no order error. A
// sediment run (F 37) of several sizes needs one for every size: the checks after reading refuse a
// size without one and warn when the only size has none.
void S(DataSetReader& r) {
    const int n = r.number;
    if (n < 1 || n > r.p.NoSizes + 1 || n >= kMaxSizeEntries)
        r.fail("Input error for S in control: incorrect first integer\n");
    double diameter = 0.0;
    double fall = 0.0;
    r.scan("%lf %lf", &diameter, &fall);
    if (r.count != 2 || diameter < 0.0 || diameter > 1000000.0 || fall < 0.0 || fall > 1000000.0)
        r.fail(format("Input error for S in control in second or third float for i=%d\n", n));
    const auto& read = r.p.SizeDataSetRead;
    const auto& D = r.p.SedDiameter;
    // The size named is the finer-numbered of the two that are out of order.
    const auto outOfOrder = [&r](int size) {
        r.fail(format("Input error for S %d in control file: The coarsest sediment sizes have to be given first\n",
                      size));
    };
    if (r.p.OptionF260 == 0) {
        int coarser = n - 1;
        while (coarser >= 1 && !read[static_cast<std::size_t>(coarser)]) --coarser;
        if (coarser >= 1 && diameter > D[static_cast<std::size_t>(coarser)]) outOfOrder(n);
        int finer = n + 1;
        while (finer < kMaxSizeEntries && !read[static_cast<std::size_t>(finer)]) ++finer;
        if (finer < kMaxSizeEntries && D[static_cast<std::size_t>(finer)] > diameter) outOfOrder(finer);
    }
    r.p.SedDiameter[static_cast<std::size_t>(n)] = diameter;
    r.p.FallVelocity[static_cast<std::size_t>(n)] = fall;
    r.p.SizeDataSetRead[static_cast<std::size_t>(n)] = true;
}

// N d s: the bed fraction of size s in distribution d. Only distribution 0 is used; the others
// are stored (up to row 19) after a warning.
void N(DataSetReader& r) {
    const int d = r.number;
    if (d > 0)
        r.warn(
            "Input error for N data set in control file: in VEMTO 2 there is only\n"
            "one grain size distribution for the N data sets, and it has number 0.\n"
            "If you want a spatially varying grain size distribution, use the fracres file\n\n");
    if (d < 0 || d >= kNFractionRows)
        refuseInput(r, format(": the distribution number must lie between 0 and %d\n", kNFractionRows - 1));
    int s = 0;
    double fraction = 0.0;
    if (r.scan("%d %lf", &s, &fraction) != 2) return;  // reported by the reader
    if (s < 1 || s > 49 || fraction < 0.0 || fraction > 1.0)
        r.fail(format("Input error for N data set in control file, size %d, fraction %lf\n", s, fraction));
    r.p.NFraction[static_cast<std::size_t>(d)][static_cast<std::size_t>(s)] = fraction;
    ++r.p.NoNDataSets;
}

// M g c: inflow concentration of sediment size or water-quality component c for discharge group
// g. Each M data set gets the next running number, which is also its column in "timei". For a
// component, the M value replaces the concentration that "unstruc" stores with group g for its own
// component (that field is the default): the inflow enters once, at the M value.
void M(DataSetReader& r) {
    const int g = r.number;
    if (g < 1 || g > 9) r.fail(format("Error for M %d data set\nFirst integer must be between 1 and 9\n", g));
    int c = 0;
    if (r.scan("%d", &c) != 1) return;  // reported by the reader
    if (c < 0 || (c >= r.p.NoComponents && c > r.p.NoSizes))
        r.fail(
            format("Error for M %d %d data set\n"
                   "Second integer less than zero, or larger than what is given on F 50 data set\n",
                   g, c));
    if (c >= kMInflowEntries)
        r.fail(
            format("Error for M %d %d data set\n"
                   "Second integer must not exceed %d: inflow concentrations are kept for sizes and "
                   "components 0 to %d\n",
                   g, c, kMInflowEntries - 1, kMInflowEntries - 1));
    double value = 0.0;
    if (r.scan("%lf", &value) != 1) r.fail(format("Error for M %d %d data set\n", g, c));
    auto& record = r.p.MInflowRecords[static_cast<std::size_t>(g)];
    record.value[static_cast<std::size_t>(c)] = value;
    record.order[static_cast<std::size_t>(c)] = r.p.NoMDataSets;
    ++r.p.NoMDataSets;
}

// L n: n contour values for the views; the data set read last replaces the list.
void L(DataSetReader& r) {
    const int n = r.number;
    if (n > kMaxContourValues)
        r.fail(format("Input error for L in control: at most %d contour values can be given\n",
                      kMaxContourValues));
    r.p.NoContourValues = n;
    r.p.ContourValues.fill(0.0);
    for (int i = 0; i < n; ++i)
        if (r.scan("%lf", &r.p.ContourValues[static_cast<std::size_t>(i)]) != 1)
            return;  // reported by the reader
}

// H n: an older table of points (a real and two integers each), checked and kept; H numbers
// other than 0 to 14 are passed over with their values.
void H(DataSetReader& r) {
    const int n = r.number;
    if (n < 0 || n >= kNoHTables) return;
    int count = 0;
    if (r.scan("%d", &count) != 1) return;  // reported by the reader
    if (count > kMaxHPoints)
        refuseInput(r, format("\nData points must not exceed %d\n", kMaxHPoints));
    auto& table = r.p.HTables[static_cast<std::size_t>(n)];
    table = HTable{};
    table.count = count;
    for (int i = 0; i < count; ++i) {
        auto& pt = table.points[static_cast<std::size_t>(i)];
        if (r.scan("%lf %d %d", &pt.value, &pt.index1, &pt.index2) != 3) return;  // reported by the reader
    }
    // Only the last point's integers are checked, as the table has always been read.
    if (count > 0) {
        const auto& last = table.points[static_cast<std::size_t>(count - 1)];
        if (last.index1 < 0 || last.index1 > 16 || last.index2 < 0 || last.index2 > 16)
            refuseInput(r, "\n");
    }
}

// I n: an older inflow value per size, no longer used: always a warning before the value.
void I(DataSetReader& r) {
    const int n = r.number;
    if (n < 0 || n > r.p.NoSizes || n >= kMaxSizeEntries) r.fail("Input error for I in control");
    r.warn(
        "Warning, the values on the I data set in the control file are not used in VEMTO 2\n"
        "Use the timei file or the M data set instead\n\n");
    r.scan("%lf", &r.p.IValues[static_cast<std::size_t>(n)]);
}

}  // namespace

void registerDataSetsHILMNST(DataSetTable& t) {
    t.addWithoutNumber('T', T);
    t.addLetter('S', S);
    t.addLetter('N', N);
    t.addLetter('M', M);
    t.addLetter('L', L);
    t.addLetter('H', H);
    t.addLetter('I', I);
}

}  // namespace vemto
