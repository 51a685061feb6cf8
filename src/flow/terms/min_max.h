// std::max and std::min of two doubles without a branch: the same value for every input, NaN
// and signed zeros included, for inner loops whose comparisons go either way from face to face.
#pragma once

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemto {

// std::max(a, b), that is a < b ? b : a.
inline double maxOf(double a, double b) {
#if defined(__SSE2__)
    // maxsd x, y gives x > y ? x : y, and y when either is NaN.
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
    return std::max(a, b);
#endif
}

// std::min(a, b), that is b < a ? b : a.
inline double minOf(double a, double b) {
#if defined(__SSE2__)
    // minsd x, y gives x < y ? x : y, and y when either is NaN.
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
    return std::min(a, b);
#endif
}

}  // namespace vemto
