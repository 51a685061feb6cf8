#include "runcontrol/after_reading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runcontrol/structured_arrays.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/geodata.h"
#include "runcontrol/input_file.h"
#include "model/model.h"
#include "runcontrol/model_arrays.h"
#include "runcontrol/thread_count.h"

namespace vemto {
namespace {

constexpr long kMaxGeodataRecords = 10000000;
constexpr int kSecondPassCharacters = 10000;

// A run with sediment sizes needs their bed fractions: from N data sets or from "fracres".
void checkBedFractionsGiven(Model& m) {
    Parameters& p = m.par;
    if (p.NoNDataSets != 0) return;
    const std::string name = p.MpiNumber != 0 ? format("fracres.mpi%d", p.MpiNumber) : "fracres";
    const bool needed = p.TransientSediment > 0 && p.NoSizes > 1;
    // Where the run needs the fractions, a "fracres" that is there but cannot be opened is refused
    // with its reason, not taken for one that is missing.
    if (needed ? inputIsThere(m, name) : isReadableFile(m.run.file(name))) p.NoNDataSets = -1;
    // These combinations stop the run before it starts; the exit code says it did not run.
    if (p.NoNDataSets == 0 && needed)
        failWith(m,
                 "For sediment computations (F 37) it is necessary to specify N data sets\n"
                 "in the control file, or use a 'fracres' file with an 'O' in the F 2 data set\n",
                 1);
}

// A sediment computation of several sizes takes the grain diameter and fall velocity of every
// size from its S data set; a size without one would be computed with a diameter of 0, which
// the mixture's rules (mean diameters, packing of the layers) cannot take. A single size without
// one is computed so, as inputs made for it rely on: the run goes on with a warning.
void checkSizesGiven(Model& m) {
    const Parameters& p = m.par;
    if (p.TransientSediment <= 0 || p.NoSizes < 1) return;
    if (p.NoSizes == 1) {
        if (!p.SizeDataSetRead[1])
            logWarning(m, "Warning: sediment size 1 has no S data set: it is computed with grain diameter 0 and fall "
                          "velocity 0\n");
        return;
    }
    for (int s = 1; s <= std::min(p.NoSizes, kMaxSizeEntries - 1); ++s)
        if (!p.SizeDataSetRead[static_cast<std::size_t>(s)])
            failWith(m,
                     format("Error in control file: %s declares %d sediment sizes but size %d has no S data set\n",
                            p.NoSizesSource == 79 ? "F 79" : "G 1", p.NoSizes, s),
                     1);
}

void checkCombinations(Model& m) {
    const Parameters& p = m.par;
    if (p.AllOutflowCellCorr != 0 && p.NoThreads > 0)
        failWith(m,
                 "The combination F 206 > 0 and F 7 E will give inconsistent results in the\n"
                 "pressure-correction function\n\n",
                 1);
    if (p.MultigridOn > 0 && p.FreeSurfaceOption >= 13 && p.FreeSurfaceOption <= 19 && p.TopBoundaryOption != -1)
        failWith(m,
                 "The combination of values on the F 168 and F 36 data sets in the control file \n"
                 "will not work. It is recommended to set the F 168 data set to zero when using \n"
                 "your choise of F 36 data set.\n\n",
                 1);
}

// The structured arrays are made with the log closed; the log is open again afterwards.
void makeStructuredArrays(Model& m) {
    m.run.log.close();
    // Every reading of "control" makes the structured arrays anew: a second reading with another
    // G 1 must not keep the arrays sized for the first.
    releaseArrayGroups(m, ArrayGroup::StructuredGrid, ArrayGroup::Inspace);
    if (AllocateStructuredArrays(m) != 0) failWith(m, "Could not allocate enough memory", -3);
    openLogOrEnd(m);
}

void checkSedimentOptions(Model& m) {
    const Parameters& p = m.par;
    if (p.TransientSediment > 0 && p.GridAlgorithm == 0)
        failWith(m,
                 "Error in control file: When the F 37 data set is used, the F 64 data set must also be given\n"
                 "Often F 64 11 is used in combination with F 37\n",
                 -1);
    if (p.BedChangeVariant > 0 && (p.CornerMoveFactor > 0 || p.BankFailureMode > 0 || p.BedSmoothMode > 0))
        failWith(m,
                 "Error in control file: Remove the F 255 data set when using one of the F 144, F 205 or F 266 "
                 "data sets\n",
                 -1);
    if (std::fabs(p.AddedEddyViscosity) > 1e-20)
        logf(m, "Warning: using artificial viscosity of %e\n", p.AddedEddyViscosity);
    if (p.DepositionParam1 > 1e-10) logText(m, "Using accellertated deposition routine\n");
}

// The bed fractions of distribution 0 over the sediment sizes sum to 1.
void checkFractionSum(Model& m) {
    const Parameters& p = m.par;
    double sum = 0.0;
    for (int s = 1; s <= p.NoSizes; ++s) sum += p.NFraction[0][static_cast<std::size_t>(s)];
    if (std::fabs(sum - 1.0) > 0.0001)
        failWith(m,
                 format("Error, N - data sets : Sum of fractions = %e\n", sum) +
                     format("Number of N data sets read: %d\n\n", p.NoNDataSets),
                 -4);
}

void passOver(FormattedReader& in, int n) {
    for (int k = 0; k < n; ++k)
        if (in.get() == FormattedReader::kEof) return;
}

// One B data set of the second pass.
void readBDataSet(Model& m, FormattedReader& in) {
    Parameters& p = m.par;
    int b = 0, iFirst = 0, iLast = 0, jFirst = 0, jLast = 0;
    const int n = in.scan(" %d %d %d %d %d", &b, &iFirst, &iLast, &jFirst, &jLast);
    // A capital B without a number (a word in a comment) starts no data set; a B data set must
    // give all five numbers.
    if (n <= 0) return;
    if (n != 5) failWith(m, "Input error for B in control", 1);
    if (b == 0) {  // the whole plan
        iFirst = 2;
        iLast = p.NoGridLinesI;
        jFirst = 2;
        jLast = p.NoGridLinesJ;
    }
    if (b < 0 || b > 19 || iFirst > p.NoGridLinesI || iLast < 2 || jFirst > p.NoGridLinesJ || jLast < 2 ||
        iFirst > iLast || jFirst > jLast)
        failWith(m, "Input error for B in control", 1);
    if (p.LastBDataSet + 1 >= ParamsB::kMaxBDataSets)
        failWith(m, format("Input error for B in control\nData sets must not exceed %d\n", ParamsB::kMaxBDataSets),
                 1);
    ++p.LastBDataSet;
    p.BDataSets[static_cast<std::size_t>(p.LastBDataSet)] = {b, iFirst, iLast, jFirst, jLast};
}

}  // namespace

void verticalRangeFromGeodata(Model& m) {
    Parameters& p = m.par;
    if (p.W1Given != 0) return;
    auto in = openGeodataInput(m, "geodata");
    if (!in) return;
    double zMin = 1e20, zMax = -1e20;
    long records = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    while (records < kMaxGeodataRecords && in->scan("E %lf %lf %lf\n", &x, &y, &z) == 3) {
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
        ++records;
    }
    // Without a single point there is no range: the water level and levels stay as they are.
    if (records == 0) return;
    p.W1Values[0] = zMax + 1.0;
    for (int k = 1; k <= 11; ++k) p.zdistrib[static_cast<std::size_t>(k)] = zMin + (k - 1) * (zMax - zMin) / 10.0;
}

void readBDataSets(Model& m) {
    std::string unopened;
    auto in = openInputOrWhy(m, "control", unopened, kControlFileBytes);
    if (!in) {
        setStatus(m, "cannot open file 'control' ");
        logText(m, withReason("Error, cannot open file 'control'\n", unopened.empty() ? std::string("it is gone") : unopened));
        endProcess(m, -3);
    }
    for (int looked = 0; looked < kSecondPassCharacters; ++looked) {
        const int c = in->get();
        if (c == FormattedReader::kEof || c == 255) break;
        if (c == 'F') {
            // The run choice of F 2 and the option letters of F 7 are no data sets.
            int number = 0;
            if (in->scan(" %d", &number) == 1 && (number == 2 || number == 7)) passOver(*in, 10);
        } else if (c == 'T') {
            passOver(*in, 30);  // the title
        } else if (c == 'B') {
            readBDataSet(m, *in);
        }
    }
}

void makeDefaultGrid(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    const int nk = p.NoGridLinesK;
    const double level = p.W1Values[0];
    const bool fields = g.GridPointFields.allocated();
    for (long i = 1; i <= p.NoGridLinesI + 1L; ++i)
        for (long j = 1; j <= p.NoGridLinesJ + 1L; ++j) {
            g.GridX(i, j) = static_cast<double>(i);
            g.GridY(i, j) = static_cast<double>(j);
            for (int k = 1; k <= nk; ++k) g.GridZ(i, j, k) = (k - 1) * level / (nk - 1);
            g.GridZ(i, j, nk + 1) = g.GridZ(i, j, nk);
            // Ten below the bed; a run without the plan fields (F 236 negative) has no field 3.
            if (fields) g.GridPointFields(3, i, j) = g.GridZ(i, j, 1) - 10.0;
        }
}

void completeAfterReading(Model& m) {
    Parameters& p = m.par;
    verticalRangeFromGeodata(m);
    logf(m, "TurbulenceModel = %d (F 24)\n", p.TurbulenceModel);
    applyThreadCount(p.NoThreads);  // without F 206 the parallel regions run on one thread
    logf(m, "Number of threads: %d (F 206)\n", p.NoThreads);
    checkBedFractionsGiven(m);
    checkSizesGiven(m);
    checkCombinations(m);
    makeStructuredArrays(m);
    checkSedimentOptions(m);
    checkFractionSum(m);
    readBDataSets(m);
    makeDefaultGrid(m);
    if (p.SlideSwitch > 0 && m.grid.GridPointFields.allocated())
        for (long i = 1; i <= p.NoGridLinesI + 1L; ++i)
            for (long j = 1; j <= p.NoGridLinesJ + 1L; ++j) m.grid.GridPointFields(6, i, j) = 0.0;
}

}  // namespace vemto
