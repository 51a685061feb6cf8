#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "flow/terms/min_max.h"

namespace vemto {
namespace {

// maxOf and minOf give std::max and std::min bit for bit, for every pair of a table holding
// signed zeros, NaN, infinities and ordinary values, in both orders.
TEST(MinMax, SameBitsAsTheStandardOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 1.0, -1.0, 20.0, 1e-300, -2.5e7, nan, -nan, inf, -inf};
    for (double a : values)
        for (double b : values) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(maxOf(a, b)), std::bit_cast<std::uint64_t>(std::max(a, b)))
                << a << " " << b;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(minOf(a, b)), std::bit_cast<std::uint64_t>(std::min(a, b)))
                << a << " " << b;
        }
}

}  // namespace
}  // namespace vemto
