#include "runcontrol/formatted_reader.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace vemto {
namespace {

using Stop = FormattedReader::Stop;

struct RealCase {
    const char* text;
    int count;       // value of scan("%lf")
    double value;    // when count == 1
    Stop stop;
};

TEST(FormattedReader, RealsArePlainDecimalNumbersOnly) {
    const RealCase cases[] = {
        {"3.5", 1, 3.5, Stop::None},
        {"  -2", 1, -2.0, Stop::None},
        {"\n\t+.5e1x", 1, 5.0, Stop::None},
        {"5.", 1, 5.0, Stop::None},
        {"1E-3", 1, 1e-3, Stop::None},
        {"nan", 0, 0, Stop::NoValue},
        {"inf", 0, 0, Stop::NoValue},
        {"NaN", 0, 0, Stop::NoValue},
        {"1e", 0, 0, Stop::Malformed},
        {"1e+", 0, 0, Stop::Malformed},
        {"--3", 0, 0, Stop::Malformed},
        {"-", 0, 0, Stop::Malformed},
        {".", 0, 0, Stop::Malformed},
        {"1e999", 0, 0, Stop::Malformed},
        {"", -1, 0, Stop::End},
        {"   \n", -1, 0, Stop::End},
    };
    for (const auto& c : cases) {
        FormattedReader r(c.text);
        double v = -7;
        EXPECT_EQ(r.scan("%lf", &v), c.count) << c.text;
        EXPECT_EQ(r.lastStop(), c.stop) << c.text;
        if (c.count == 1) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -7) << "a failed conversion must not store: " << c.text;
    }
}

TEST(FormattedReader, HexNumbersAreMalformedAndACommaEndsTheNumber) {
    for (const char* text : {"0x10", "-0X1p3"}) {
        FormattedReader hex(text);
        double v = 0;
        int i = 0;
        EXPECT_EQ(hex.scan("%lf", &v), 0) << text;
        EXPECT_EQ(hex.lastStop(), Stop::Malformed) << text;
        EXPECT_EQ(hex.scan("%d", &i), 0) << text;
        EXPECT_EQ(hex.lastStop(), Stop::Malformed) << text;
    }
    double v = 0;
    FormattedReader comma("1,5");
    EXPECT_EQ(comma.scan("%lf", &v), 1);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(comma.peek(), ',');
}

TEST(FormattedReader, IntegersStopAtTheFirstNonDigitAndRefuseOverflow) {
    FormattedReader r("12.5 99999999999 7");
    int a = 0, b = 0;
    EXPECT_EQ(r.scan("%d", &a), 1);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(r.peek(), '.');
    double rest = 0;
    EXPECT_EQ(r.scan("%lf", &rest), 1);
    EXPECT_EQ(r.scan("%d", &b), 0);
    EXPECT_EQ(r.lastStop(), Stop::Malformed);
    EXPECT_EQ(b, 0);
}

TEST(FormattedReader, CountsItemsAndLeavesTheFailingCharacterUnread) {
    // A value missing at the end of a line leaves the next line's letter for the caller.
    FormattedReader r("1.5 2\nF 3");
    double a = 0;
    int b = 0, c = 0;
    EXPECT_EQ(r.scan("%lf %d %d", &a, &b, &c), 2);
    EXPECT_EQ(r.lastStop(), Stop::NoValue);
    EXPECT_EQ(r.lastStopItem(), 3);
    EXPECT_EQ(r.get(), 'F');
}

TEST(FormattedReader, WhiteSpaceLiteralsCharactersAndWords) {
    FormattedReader r("E 1 2 3\nE 4 5 6\nX");
    double x, y, z;
    int n = 0;
    while (r.scan("E %lf %lf %lf\n", &x, &y, &z) == 3) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(r.lastStop(), Stop::Literal);

    FormattedReader c("  Q\tword rest");
    char ch = 0, raw = 0;
    std::string w;
    EXPECT_EQ(c.scan(" %c%c%s", &ch, &raw, &w), 3);
    EXPECT_EQ(ch, 'Q');
    EXPECT_EQ(raw, '\t');
    EXPECT_EQ(w, "word");

    FormattedReader skip("1 2 3");
    int last = 0;
    EXPECT_EQ(skip.scan("%*d %*d %d", &last), 1);
    EXPECT_EQ(last, 3);
}

TEST(FormattedReader, FormatAndTargetsMustAgree) {
    FormattedReader r("1");
    double d = 0;
    EXPECT_THROW(r.scan("%d", &d), std::logic_error);
}

// Opening for the readers: the file is read as it is; openText refuses a file above its limit
// before reading it and a file with a byte that is not text, and tells a missing file (no
// refusal) from a refused one.
TEST(FormattedReader, OpenTextRefusesOversizedAndNonTextFiles) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t limit;
        std::string refusal;  // "" = opened
    } cases[] = {
        {"text", "F 20 3\r\n\tvalue\x1a\xe9\xff", 100, ""},
        {"empty", "", 0, ""},
        {"exactly at the limit", "12345", 5, ""},
        {"one byte above", "123456", 5,
         "the file has 6 bytes, more than the 5 that its format can hold for this grid and these capacities"},
        {"NUL in a number", std::string("1.5\n2.\0" "5\n", 8), 100, "byte 0x00 at line 2, column 3 is not text"},
        {"escape", "a\x1b", 100, "byte 0x1B at line 1, column 2 is not text"},
        {"DEL", "\n\n\x7f", 100, "byte 0x7F at line 3, column 1 is not text"},
    };
    for (const Case& c : cases) {
        dir.write("f", c.bytes);
        std::string refusal = "stale";
        const auto r = FormattedReader::openText(dir.path() / "f", c.limit, refusal);
        EXPECT_EQ(refusal, c.refusal) << c.name;
        EXPECT_EQ(r.has_value(), c.refusal.empty()) << c.name;
        if (r) {
            EXPECT_EQ(r->text(), c.bytes) << c.name;
        }
        // open() neither limits nor checks: the bytes as they are.
        const auto plain = FormattedReader::open(dir.path() / "f");
        ASSERT_TRUE(plain.has_value()) << c.name;
        EXPECT_EQ(plain->text(), c.bytes) << c.name;
    }
    std::string refusal = "stale";
    EXPECT_FALSE(FormattedReader::openText(dir.path() / "missing", 100, refusal).has_value());
    EXPECT_EQ(refusal, "");
    EXPECT_FALSE(FormattedReader::openText(dir.path(), 100, refusal).has_value());  // a folder
    EXPECT_EQ(refusal, "");
}

// A copy of a reader reads on from where the copy was made; the original keeps its own place.
TEST(FormattedReader, CopiesShareTheBytesButNotThePosition) {
    test::ScratchDir dir;
    dir.write("f", "1 2 3");
    auto r = FormattedReader::open(dir.path() / "f");
    ASSERT_TRUE(r);
    int a = 0, b = 0;
    ASSERT_EQ(r->scan("%d", &a), 1);
    FormattedReader copy = *r;
    r.reset();
    EXPECT_EQ(copy.scan("%d %d", &a, &b), 2);
    EXPECT_EQ(b, 3);
}

// Only a regular file is opened: a pipe nobody writes to, a link to a device and a folder read as
// missing at once, and the opener never waits on them.
TEST(FormattedReader, PipesDevicesAndFoldersAreNotOpened) {
    test::ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
    for (const char* name : {"pipe", "zero", "."}) {
        std::string why, refusal = "stale";
        EXPECT_EQ(openRegularFile(dir.path() / name, why), -1) << name;
        EXPECT_EQ(why, "not a regular file") << name;
        EXPECT_FALSE(FormattedReader::openText(dir.path() / name, 100, refusal).has_value()) << name;
        EXPECT_EQ(refusal, "") << name;
        EXPECT_FALSE(isReadableFile(dir.path() / name)) << name;
    }
    std::string why;
    EXPECT_EQ(openRegularFile(dir.path() / "missing", why), -1);
    EXPECT_NE(why, "");
}

// A file that ends before the size it had when it was opened (it shrank while it was read) is
// refused with the reason, never read past its end. A file of the kernel's attributes shows this
// without a race: it reports a page as its size and holds a line.
TEST(FormattedReader, AFileThatEndsBeforeItsSizeIsRefusedAsChanged) {
    const char* const candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/kernel/profiling",
                                      "/sys/power/state"};
    for (const char* file : candidates) {
        struct stat st {};
        if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 4096) continue;
        std::string refusal;
        EXPECT_FALSE(FormattedReader::openText(file, 1u << 20, refusal).has_value());
        EXPECT_EQ(refusal.rfind("the file changed while it was read: it ended after ", 0), 0u) << refusal;
        EXPECT_NE(refusal.find(" of its 4096 bytes"), std::string::npos) << refusal;
        EXPECT_FALSE(FormattedReader::open(file).has_value());
        return;
    }
    GTEST_SKIP() << "no attribute file of the kernel to read";
}

}  // namespace
}  // namespace vemto
