// The test build of the free-surface extension library (see test_freesurfhook.h).
#include "test_freesurfhook.h"

namespace {

// The rule, coefficient and source start as the constant rule with zeros, so a library that is
// called before any testSurfaceRule writes {0, 0} into out.
int rule = kTestSurfaceConstant;
double coefficient = 0.0, source = 0.0;
// Calls after the 4096th are still answered by the rule but are no longer recorded, so the count
// stops there.
constexpr int kMaxCalls = 4096;
TestSurfaceCall calls[kMaxCalls];
int noCalls = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void computeSurfaceCoefficients(
    const double* Cpres, const double* Cxcenter, const double* Cycenter, const double* Cu, const double* Cv,
    const double* Ckdist, const double* Czcenter, double froude, double inverseSpeed, const double* Ckinen,
    double* out, int neighbourTop, int neighbourCell, int top, int bottom) {
    if (noCalls < kMaxCalls) {
        const int t = neighbourTop;
        // The eight arrays are read only at index neighbourTop, so the caller's arrays must reach
        // that index.
        calls[noCalls++] = {neighbourTop, neighbourCell, top, bottom, froude, inverseSpeed, Cpres[t], Cxcenter[t],
                            Cycenter[t], Cu[t], Cv[t], Ckdist[t], Czcenter[t], Ckinen[t]};
    }
    // With the silent rule out keeps whatever the caller put there.
    if (rule == kTestSurfaceSilent) return;
    out[0] = coefficient;
    out[1] = source;
}

__attribute__((visibility("default"))) void testSurfaceRule(int r, double a, double s) {
    rule = r;
    coefficient = a;
    source = s;
    // Setting a rule also empties the record, so counts from earlier runs do not carry over.
    noCalls = 0;
}

__attribute__((visibility("default"))) int testSurfaceCallCount() { return noCalls; }

__attribute__((visibility("default"))) const TestSurfaceCall* testSurfaceCallAt(int n) {
    // An index outside the recorded calls, such as n equal to the count, gives null instead of an
    // unrecorded slot.
    return n >= 0 && n < noCalls ? &calls[n] : nullptr;
}
}
