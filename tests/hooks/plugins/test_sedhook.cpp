// The test build of the sediment extension library (see test_sedhook.h).
#include "test_sedhook.h"

namespace {

// One record is shared by every function below; it starts zeroed, and testSedReset zeroes it
// again.
TestSedCall record{};

}  // namespace

// The functions get C names with default visibility, so the loader can find each of them by its
// plain name.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT double computeShear(double, double, double, double, int, int, int, int, int, double, double, double, double,
                           double, double) {
    ++record.shearCalls;
    return 4.0;
}

EXPORT double computeCriticalShear(double, double, double, double, int size, int, const double*, const double*, int,
                                   int, int, int, int, double, double, double) {
    ++record.criticalCalls;
    // For example, size 2 gives a critical shear of 3.
    return 1.0 + size;
}

EXPORT double computeBedSlopeCorrection(double, double, double, double, double, double, double, int, int, int, int) {
    return 1.0;
}

EXPORT double computeBedConcentration(double tau, double tauC, double d, int, int family, double, double, double,
                                      double, double h, double, double, double, double, double, double, double, double,
                                      double, double, double, int, double, double, double, int i, int j, int cell, int,
                                      double dm) {
    // Only the count adds up; d, dm, h, family and the cell indexes are overwritten, so they hold
    // the last call's arguments.
    ++record.concentrationCalls;
    record.d = d;
    record.dm = dm;
    record.h = h;
    record.family = family;
    record.i = i;
    record.j = j;
    record.cell = cell;
    return tau + tauC + 0.5;
}

EXPORT double computeBedForms(double, double, double, int, double, double, double, double, double, double, double, int,
                              int, int, int, double, double, double stageShear) {
    // For example, a stage shear of 8 gives bed forms of 2.
    return 0.25 * stageShear;
}

EXPORT double computeBedRoughness(double thickness, int, double, double, int, double bedForm, double, double, int, int,
                                  int, int, double) {
    // For example, a bed form of 2 and a thickness of 0.1 give a roughness of 2.1.
    return bedForm + thickness;
}

EXPORT void testSedReset() { record = TestSedCall{}; }

// The pointer stays on the one record, so reading it after testSedReset shows zeros.
EXPORT const TestSedCall* testSedRecord() { return &record; }
