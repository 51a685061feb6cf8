// Numbers written for the result files: byte for byte what printf writes, and the text result the
// same whether its records are formatted on one thread or several.
#include "output/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "flow/flow_fixture.h"
#include "output/flow_result.h"
#include "support/test_support.h"

namespace vemto {
namespace {

enum class Form { Scientific, Fixed };

// What printf writes for "%<width>.<precision>e" or "f".
std::string viaPrintf(Form form, double v, int width, int precision) {
    char buf[512];
    if (form == Form::Scientific)
        std::snprintf(buf, sizeof buf, "%*.*e", width, precision, v);
    else
        std::snprintf(buf, sizeof buf, "%*.*f", width, precision, v);
    return buf;
}

std::string ours(Form form, double v, int width, int precision) {
    std::string s;
    (form == Form::Scientific ? appendScientific : appendFixed)(s, v, width, precision);
    return s;
}

std::string printfE(double v, int width, int precision) { return viaPrintf(Form::Scientific, v, width, precision); }
std::string ours(double v, int width, int precision) { return ours(Form::Scientific, v, width, precision); }
std::string printfF(double v, int width, int precision) { return viaPrintf(Form::Fixed, v, width, precision); }
std::string oursF(double v, int width, int precision) { return ours(Form::Fixed, v, width, precision); }

TEST(NumberText, ScientificAsPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Exact ties at the last digit (k / 2^n with one digit more than the precision keeps), the
    // limits of the double, signed zeros and the values that are not numbers.
    const double table[] = {0.0,       -0.0,      1.0,         -1.0,        0.0078125,   0.5,      2.5,
                            1.25,      -1.25,     9.999999995, 9.9999999949, 1e100,      -1e-100, 1e-310,
                            DBL_MAX,   -DBL_MAX,  DBL_MIN,     DBL_TRUE_MIN, 123456789.0, 1.5e-5,  inf,
                            -inf,      nan,       -nan,        0.1,          1.0 / 3.0,   -981.0 / 7.0};
    for (int precision : {0, 1, 6, 8}) {
        for (double v : table) EXPECT_EQ(ours(v, 14, precision), printfE(v, 14, precision)) << v;
        // Ties of every kind at this precision: m / 2^n written exactly needs at most n digits.
        for (int n = 1; n <= 30; ++n)
            for (int mm = 1; mm < 64; mm += 2) {
                const double v = std::ldexp(mm, -n) * std::pow(10.0, n % 7);
                EXPECT_EQ(ours(v, 14, precision), printfE(v, 14, precision)) << v;
            }
    }
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 308);
    for (int k = 0; k < 200000; ++k) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(ours(v, 14, 8), printfE(v, 14, 8)) << v;
    }
}

// The fixed form of the bed result ("%6.1lf", "%20.14lf", "%lf"): the same table, ties and
// random values of every size.
TEST(NumberText, FixedAsPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double table[] = {0.0,  -0.0,    1.0,      -1.0,     0.05,         0.25,        2.5,     -0.5,
                            0.15, 1.0e15,  -1.0e-7,  1e100,    DBL_MAX,      -DBL_MAX,    DBL_MIN, DBL_TRUE_MIN,
                            inf,  -inf,    nan,      -nan,     0.1,          1.0 / 3.0,   -981.0 / 7.0};
    for (auto [width, precision] : {std::pair{6, 1}, std::pair{20, 14}, std::pair{0, 6}}) {
        for (double v : table) EXPECT_EQ(oursF(v, width, precision), printfF(v, width, precision)) << v;
        for (int n = 1; n <= 20; ++n)
            for (int mm = 1; mm < 64; mm += 2) {
                const double v = std::ldexp(mm, -n) * (n % 3 == 0 ? -1.0 : 1.0);
                EXPECT_EQ(oursF(v, width, precision), printfF(v, width, precision)) << v;
            }
    }
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    for (int k = 0; k < 100000; ++k) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(oursF(v, 20, 14), printfF(v, 20, 14)) << v;
        ASSERT_EQ(oursF(v, 0, 6), printfF(v, 0, 6)) << v;
    }
}

TEST(NumberText, IntAsPrintf) {
    for (int v : {0, 1, -1, 42, 16384, -2147483647 - 1, 2147483647}) {
        std::string s;
        appendInt(s, v);
        EXPECT_EQ(s, format("%d", v));
        s.clear();
        appendLong(s, 1000000000L * v);
        EXPECT_EQ(s, format("%ld", 1000000000L * v));
    }
}

// A grid of more cells and surfaces than one piece of the writer's records: the file is the one
// that printf line by line gives, with one thread and with four.
TEST(NumberText, TextResultTheSameOnThreads) {
    test::FlowCase f{30, 30, 20};
    Model& m = f.m;
    Grid& g = m.grid;
    g.FileNoCells = g.NoCells;
    g.FileNoSurfaces = g.NoSurfaces;
    g.FileNoBlocks = g.NoBlocks;
    ASSERT_GT(g.NoCells, 16384);
    FlowState& fl = m.flow;
    f.fill(fl.Cu, [](int c) { return std::sin(0.37 * c); });
    f.fill(fl.Cv, [](int c) { return -1e-7 * c; });
    f.fill(fl.Cw, [](int c) { return std::ldexp(c % 64, -7); });
    f.fill(fl.Ckinen, [](int c) { return 1e-3 + 1e-6 * c; });
    f.fill(fl.Cepsilon, [](int c) { return std::exp(-0.001 * c); });
    f.fill(fl.Cpres, [](int c) { return -981.0 * c / 7.0; });
    for (int s = 1; s <= g.NoSurfaces; ++s) fl.Fflux[s] = 37.0 * std::cos(s);
    std::string expected;
    for (int c = 1; c <= g.NoCells; ++c)
        expected += format("C %d %14.8e %14.8e %14.8e %14.8e %14.8e %14.8e\n", c, fl.Cu[c], fl.Cv[c], fl.Cw[c],
                           fl.Ckinen[c], fl.Cepsilon[c], fl.Cpres[c]);
    for (int s = 1; s <= g.NoSurfaces; ++s) expected += format("F %d %14.8e\n", s, fl.Fflux[s]);
    for (int threads : {0, 4}) {
        m.par.NoThreads = threads;
        ASSERT_FALSE(test::endCodeOf(m, [](Model& x) { WriteResult(x, 1); }));
        const std::string text = f.dir.read("result");
        ASSERT_TRUE(text.ends_with(expected)) << threads << " threads";
        EXPECT_EQ(text.size() - expected.size(), text.find("C 1 ")) << threads << " threads";
    }
}

}  // namespace
}  // namespace vemto
