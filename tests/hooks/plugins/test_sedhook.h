// The sediment extension library that the tests build into their plugin folder: every function
// answers by a simple rule of its arguments, and the library keeps a record of the calls.
#pragma once

extern "C" {

// The rules: computeShear 4; computeCriticalShear 1 + size; computeBedSlopeCorrection 1;
// computeBedConcentration tau + tauC + 0.5 (so 5.5 + size, above any F 256 limit);
// computeBedForms 0.25 × stageShear; computeBedRoughness bedForm + thickness.
struct TestSedCall {
    int shearCalls, criticalCalls, concentrationCalls;
    double d, dm, h;  // of the last concentration call
    int family, i, j, cell;
};

// Clears the record; the record so far.
using TestSedReset = void (*)();
using TestSedRecord = const TestSedCall* (*)();
}
