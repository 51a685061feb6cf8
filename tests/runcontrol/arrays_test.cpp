// The array containers: zeroed blocks, sizes that do not fit an address, copies and moves, and
// the index checks of the builds that have them.
#include "runcontrol/arrays.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "model/model.h"
#include "support/test_support.h"

namespace vemto {
namespace {

TEST(Arrays, BlocksStartAtZeroAndSizesBeyondAnAddressAreRefused) {
    Array3<double> a;
    ASSERT_TRUE(a.allocate(-1, 2, 0, 3, 5, 6));
    EXPECT_EQ(a.bytes(), 4u * 4u * 2u * sizeof(double));
    for (long i = -1; i <= 2; ++i)
        for (long j = 0; j <= 3; ++j)
            for (long k = 5; k <= 6; ++k) EXPECT_EQ(a(i, j, k), 0.0);

    Array1<double> wide;
    EXPECT_FALSE(wide.allocate(LONG_MIN, LONG_MAX));  // the count overflows
    EXPECT_FALSE(wide.allocate(0, LONG_MAX / 4));     // the bytes overflow
    EXPECT_FALSE(wide.allocate(3, 2));                // empty range
    EXPECT_FALSE(wide.allocated());
    Array4<int> table;
    EXPECT_FALSE(table.allocate(0, INT_MAX, 0, INT_MAX, 0, INT_MAX, 0, 1));
    EXPECT_FALSE(table.allocated());
}

TEST(Arrays, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
    Array2<int> a;
    ASSERT_TRUE(a.allocate(1, 3, 0, 2));
    a(2, 1) = 7;
    Array2<int> copy = a;
    copy(2, 1) = 8;
    EXPECT_EQ(a(2, 1), 7);
    EXPECT_EQ(copy.lo1(), 1);
    EXPECT_EQ(copy.hi2(), 2);

    Array2<int> moved = std::move(a);
    EXPECT_FALSE(a.allocated());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(moved(2, 1), 7);
    a = moved;
    EXPECT_EQ(a(2, 1), 7);
    EXPECT_NE(a.data(), moved.data());
}

#if defined(VEMTO_BOUNDS_CHECK)
// An index outside its range ends the process with a line that names the index, its value and
// the range, on stderr and in the run log.
TEST(ArraysDeathTest, AnIndexOutsideItsRangeIsReportedAndEndsTheProcess) {
    // Forked, so that the child writes into this test's log.
    GTEST_FLAG_SET(death_test_style, "fast");
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    logText(m, "start\n");
    Array2<double> a;
    ASSERT_TRUE(a.allocate(0, 4, 1, 3));
    EXPECT_DEATH(a(2, 4) = 1.0, "Program fault: index 2 of a 2-index array is 4, outside its range 1\\.\\.3");
    EXPECT_EQ(dir.read("boogie"), "start\nProgram fault: index 2 of a 2-index array is 4, outside its range 1..3\n");

    Array1<int> empty;
    EXPECT_DEATH(empty[0] = 1, "index 1 of a 1-index array is 0, outside its range 0\\.\\.-1");
}
#else
TEST(ArraysDeathTest, AnIndexOutsideItsRangeIsReportedAndEndsTheProcess) {
    GTEST_SKIP() << "index checks are not compiled in (VEMTO_BOUNDS_CHECK)";
}
#endif

}  // namespace
}  // namespace vemto
