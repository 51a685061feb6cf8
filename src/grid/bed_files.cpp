#include "grid/bed_files.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "grid/water_columns.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "grid/line_files.h"
#include "model/model.h"

namespace vemto {

namespace {

// Degrees to radians as the bed-angle file has always been read (3.1415 / 180).
constexpr double kDegree = 0.01745277777777778;

// The water column (bed cell) of the structured column (i, j): the bed cell of its lowest cell;
// 0 when the column has no cells or the numbers lie outside the arrays.
int columnBedCell(const Grid& g, long i, long j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const long c = static_cast<long>(g.GridZ(i, j, 0));
    return c >= 1 && g.Cbedcell.contains(c) ? g.Cbedcell[c] : 0;
}

bool inColumnRange(const Parameters& p, int i, int j) {
    return i > 0 && i < p.NoGridLinesI && j > 0 && j < p.NoGridLinesJ;
}

}  // namespace

void ReadBedrough(Model& m) {
    Parameters& p = m.par;
    Grid& g = m.grid;

    // A negative roughness is derived from the Strickler coefficient: ks = (26 / M)^6.
    if (p.Roughness < 0.0) p.Roughness = std::pow(26.0 / p.W1Values[2], 6.0);
    p.Roughness = std::max(p.Roughness, 1e-5);

    const long ni = std::min<long>(p.NoGridLinesI, g.GridRoughness.hi1());
    const long nj = std::min<long>(p.NoGridLinesJ, g.GridRoughness.hi2());
    for (long i = 2; i <= ni; ++i)
        for (long j = 2; j <= nj; ++j)
            if (g.GridRoughness.contains(i, j)) g.GridRoughness(i, j) = p.Roughness;

    const std::string name = partitionFileName(m, "bedrough");
    const FileAtWork atWork(m, name);
    std::string unopened;
    // Under F 90 1 the run needs the file and ends with its own code; otherwise a file that is
    // there but cannot be opened is refused as any input is.
    std::optional<FormattedReader> file =
        p.BedRoughnessMode == 1 ? openInputOrWhy(m, name, unopened) : openInput(m, name);
    if (!file) {
        setStatus(m, format("have not used %s file ", name.c_str()));
        if (p.BedRoughnessMode == 1)
            failWith(m, withReason("Error: bedrough file not found when using F 90 1\n\n", unopened), -5);
        return;
    }
    const long limit = gridLineLimit(p);
    long lines = 0;
    int used = 0;
    for (; lines < limit; ++lines) {
        int i = 0, j = 0;
        double ks = 0.0;
        if (file->scan("B %d %d %lf\n", &i, &j, &ks) != 3) break;
        if (!inColumnRange(p, i, j) || !g.GridRoughness.contains(i, j)) continue;
        g.GridRoughness(i, j) = ks;
        ++used;
    }
    warnUnreadRest(m, name, *file, lines, limit);
    logf(m, "Have read %d roughness points from bedrough file\n", used);
}

void ReadBedangle(Model& m) {
    Parameters& p = m.par;
    Grid& g = m.grid;
    BedState& bed = m.bed;

    std::optional<FormattedReader> file = openInput(m, "bedangle");
    if (!file) {
        setStatus(m, "have not used 'bedangle' file ");
        return;
    }

    if (g.NoBedCells == 0) RebuildColumnsAndInterpolate(m);

    // The slope arrays exist when F 274 was given before the arrays were made.
    auto settable = [&](int b) {
        return bed.BshieldsUp.contains(b) && bed.BshieldsDown.contains(b) && bed.BslopeLimiter.contains(b) &&
               bed.BsandslideSlope.contains(b);
    };

    // The columns of G 1 that the arrays hold.
    const long ni = std::min<long>(p.NoGridLinesI, g.GridZ.hi1()), nj = std::min<long>(p.NoGridLinesJ, g.GridZ.hi2());
    for (long i = 2; i <= ni; ++i)
        for (long j = 2; j <= nj; ++j) {
            const int b = columnBedCell(g, i, j);
            if (!settable(b)) continue;
            bed.BshieldsUp[b] = p.SlopeCorrParam[1];
            bed.BshieldsDown[b] = p.SlopeCorrParam[2];
            bed.BslopeLimiter[b] = p.SlopeCorrParam[3];
            bed.BsandslideSlope[b] = p.CriticalSlope;
        }

    const long limit = gridLineLimit(p);
    long lines = 0;
    int used = 0;
    for (; lines < limit; ++lines) {
        int i = 0, j = 0;
        double up = 0.0, down = 0.0, limiter = 0.0, slide = 0.0;
        if (file->scan("%d %d %lf %lf %lf %lf\n", &i, &j, &up, &down, &limiter, &slide) != 6) break;
        if (!inColumnRange(p, i, j)) continue;
        const double tanUp = std::tan(up * kDegree), tanDown = std::tan(down * kDegree);
        // The factors are the cotangents of the angles: an angle of 0 has none, and the column
        // keeps its defaults rather than an infinite factor.
        if (tanUp == 0.0 || tanDown == 0.0) {
            logf(m, "Warning: the bedangle line of column (%d,%d) gives a slope angle of 0 degrees; the column "
                    "keeps its default slope values\n", i, j);
            continue;
        }
        const int b = columnBedCell(g, i, j);
        if (!settable(b)) continue;
        bed.BshieldsUp[b] = 1.0 / tanUp;
        bed.BshieldsDown[b] = 1.0 / tanDown;
        bed.BslopeLimiter[b] = limiter;
        bed.BsandslideSlope[b] = std::tan(slide * kDegree);
        ++used;
    }
    warnUnreadRest(m, "bedangle", *file, lines, limit);
    logf(m, "Have read %d bed angle data sets bedangle file\n", used);
    p.BedParamPerCell = 2;
}

void ReadAlpha1(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;

    const FileAtWork atWork(m, "alpha1");
    std::string unopened;
    std::optional<FormattedReader> file = openInputOrWhy(m, "alpha1", unopened);
    if (!file) failWith(m, withReason("Error: can not open alpha1 file\n", unopened), -88);

    // The list of values follows the ">" that ends the list type ("List<scalar>").
    for (int n = 0; n < 100000; ++n) {
        const int c = file->get();
        if (c == FormattedReader::kEof || c == '>') break;
    }
    int count = 0;
    if (file->scan("\n%d\n", &count) != 1) failWith(m, "Error in reading number of cells from alpha 1 file\n", -89);
    if (count != g.NoCells)
        failWith(m, format("Error in reading alpha 1 file: number of cells is %d, not %d\n", count, g.NoCells), -89);

    Array2<double>& a = m.sed.Cconc;
    if (count > 0 && !(a.contains(0, 1) && a.contains(0, count)))
        failWith(m, "Error in reading alpha 1 file: the concentration arrays are not made\n", -89);
    file->scan("(\n");
    for (int c = 1; c <= count; ++c) {
        double v = 0.0;
        if (file->scan("%lf\n", &v) != 1) failWith(m, format("Error in reading alpha 1 file at cell no. %d\n", c), -90);
        a(0, c) = v;
    }
    file.reset();

    // The levels of block 1: its grid points must lie in the structured arrays.
    if (g.NoBlocks < 1 || !g.GridZ.allocated() || !g.Ccellt.allocated() || !g.Czcenter.allocated()) return;
    const BlockRecord& b1 = g.Blocks[1];
    const int nk = p.NoGridLinesK;
    const int iF = b1.BlockIFirst, iL = b1.BlockILast, jF = b1.BlockJFirst, jL = b1.BlockJLast;
    if (iF < 1 || jF < 1 || iL > g.GridZ.hi1() || jL > g.GridZ.hi2() || nk < 1 || nk >= g.GridZ.hi3() ||
        count > g.Ccellt.hi() || count > g.Czcenter.hi())
        return;
    auto frac = [&](int c) { return c >= 1 && c <= count ? a(0, c) : 0.0; };

    // Water level of each column of block 1 where the fraction crosses 0.5 between two cell centres.
    for (int i = iF; i <= iL; ++i)
        for (int j = jF; j <= jL; ++j) {
            double& level = g.GridZ(i, j, nk + 1);
            level = g.GridZ(i, j, nk);
            const int c0 = static_cast<int>(g.GridZ(i, j, 0));
            if (frac(c0) < 0.5) {
                level = g.GridZ(i, j, 1);
                continue;
            }
            int c = c0;
            for (int steps = 0; c >= 1 && c <= count && steps < count; ++steps) {
                const int above = g.Ccellt[c];
                if (above < 1 || above > count) break;
                if (frac(c) > 0.5 && frac(above) < 0.5) {
                    const double f = (frac(c) - 0.5) / (frac(c) - frac(above));
                    level = (1.0 - f) * g.Czcenter[c] + f * g.Czcenter[above];
                    break;
                }
                c = above;
            }
        }

    if (p.OpenFoamLevels > 0) {
        const int i = p.OpenFoamLevels, j = p.OpenFoamLevelsParam;
        if (g.GridZ.contains(i, j, nk + 1L))
            logf(m, "water level alpha1(%d,%d): %lf\n", i, j, g.GridZ(i, j, nk + 1));
        else
            logf(m, "water level alpha1(%d,%d): the point lies outside the grid\n", i, j);
        return;
    }

    // Grid-point levels from the column levels around each point.
    auto col = [&](int i, int j) { return g.GridZ(i, j, nk + 1); };
    for (int i = iF; i <= iL - 1; ++i)
        for (int j = jF; j <= jL - 1; ++j)
            g.GridZ(i, j, nk) = 0.25 * (col(i, j) + col(i + 1, j) + col(i, j + 1) + col(i + 1, j + 1));
    for (int i = iF; i <= iL - 1; ++i) {
        g.GridZ(i, jF - 1, nk) = 0.5 * (col(i, jF) + col(i + 1, jF));
        g.GridZ(i, jL, nk) = 0.5 * (col(i, jL) + col(i + 1, jL));
    }
    for (int j = jF; j <= jL - 1; ++j) {
        g.GridZ(iF - 1, j, nk) = 0.5 * (col(iF, j) + col(iF, j + 1));
        g.GridZ(iL, j, nk) = 0.5 * (col(iL, j) + col(iL, j + 1));
    }
    g.GridZ(iF - 1, jF - 1, nk) = col(iF, jF);
    g.GridZ(iL, jF - 1, nk) = col(iL, jF);
    g.GridZ(iF - 1, jL, nk) = col(iF, jL);
    g.GridZ(iL, jL, nk) = col(iL, jL);
    for (int i = iF - 1; i <= iL - 1; ++i)
        for (int j = jF - 1; j <= jL - 1; ++j) g.GridZ(i, j, nk + 1) = g.GridZ(i, j, nk);
}

}  // namespace vemto
