// The free-surface extension library that the tests build into their plugin folder: the rule by
// which it answers computeSurfaceCoefficients, and the record of the calls it received.
#pragma once

extern "C" {

// How the library answers: every call writes {coefficient, source}; or writes nothing; the
// rule starts as constant zeros.
enum TestSurfaceRule { kTestSurfaceConstant = 0, kTestSurfaceSilent = 1 };

// One call: the cell indexes and numbers received, and the values of the eight cell arrays at
// the neighbour's top cell read through the pointers received.
struct TestSurfaceCall {
    int neighbourTop, neighbourCell, top, bottom;
    double froude, inverseSpeed;
    double pres, xcenter, ycenter, u, v, kdist, zcenter, kinen;
};

// Sets the rule and clears the record.
using TestSurfaceRuleSetter = void (*)(int rule, double coefficient, double source);
// The number of calls recorded (at most 4096); the n-th of them.
using TestSurfaceCallCount = int (*)();
using TestSurfaceCallAt = const TestSurfaceCall* (*)(int n);
}
