#include "views/verify_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace vemto {
namespace {

VerifyTable read(const std::filesystem::path& file) {
    std::string refusal;
    VerifyTable t = ReadVerifyFile(file, refusal);
    EXPECT_EQ(refusal, "") << file;
    return t;
}

TEST(VerifyFile, RecordsAsTheReaderFindsThem) {
    struct Case {
        const char* text;
        std::size_t count;
    };
    std::string many;
    for (int k = 0; k < 2100; ++k) many += "Q1 2 3 4\n";
    std::string longP = "P 1 2 31";
    for (int k = 0; k < 31; ++k) longP += " 1 2 3";
    const Case cases[] = {
        {"", 0},
        {"Q 100 200 0.5 -0.2\n", 1},
        {"P 10 20 2 1 2 3\n4 5 6\n", 1},
        {"Q1 2 3 4\nP 1 2 0 1 1 1\nQ1 2 3 4\n", 1},   // n = 0 ends the reading
        {"Q1 2 3 4\nP 1 2 32 1 1 1\n", 1},             // n = 32 too
        {"Q1 2 3\nQ1 2 3 4\n", 0},                      // a short Q: the next letter is no number
        {"q 1 2 3 4 p 1 2 1 1 1 1", 0},                 // lower case letters are skipped
        {"x Q1 2 3 4 P1 2 1 7 8 9", 2},
        {"P 1 2 2 1 2 3 4 5", 0},                       // a short triple
    };
    for (const Case& t : cases) {
        test::ScratchDir dir;
        dir.write("verify", t.text);
        EXPECT_EQ(read(dir.path() / "verify").records.size(), t.count) << t.text;
    }
    test::ScratchDir dir;
    dir.write("verify", many);
    EXPECT_EQ(read(dir.path() / "verify").records.size(), 2000u);  // the table's room
    dir.write("verify", longP);
    const VerifyTable p = read(dir.path() / "verify");
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].values.size(), 93u);  // all 31 triples kept
    EXPECT_TRUE(read(dir.path() / "missing").records.empty());
}

TEST(VerifyFile, ValuesOfQAndPRecords) {
    test::ScratchDir dir;
    dir.write("verify", "Q 100 200 0.5 -0.2\nP 10 20 2 1 2 3\n4 5 6\n");
    const VerifyTable t = read(dir.path() / "verify");
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0].x, 100);
    EXPECT_EQ(t.records[0].y, 200);
    EXPECT_EQ(t.records[0].values[0], 0.5);
    EXPECT_EQ(t.records[0].values[1], -0.2);
    EXPECT_EQ(t.records[1].kind, 'P');
    EXPECT_EQ(t.records[1].pointCount, 2);
    EXPECT_EQ(t.records[1].values[0], 1);
    EXPECT_EQ(t.records[1].values[1], 2);
    EXPECT_EQ(t.records[1].values[5], 6);
}

// "verify" is read through the checked door: a byte that is not text or a file beyond the room of
// its records is refused with the reason, before the file is read whole (a sparse file of 1 GiB
// holds no memory), and the table stays empty.
TEST(VerifyFile, RefusesBinaryBytesAndOversizeFiles) {
    test::ScratchDir dir;
    std::string refusal;
    dir.write("verify", std::string("Q 1 2 3 4\nQ 5 6\0 7 8\n", 21));
    EXPECT_TRUE(ReadVerifyFile(dir.path() / "verify", refusal).records.empty());
    EXPECT_EQ(refusal, "Error: the file 'verify' cannot be read: byte 0x00 at line 2, column 6 is not text");

    dir.write("verify", "Q 1 2 3 4\n");
    std::filesystem::resize_file(dir.path() / "verify", std::uint64_t{1} << 30);
    EXPECT_TRUE(ReadVerifyFile(dir.path() / "verify", refusal).records.empty());
    EXPECT_EQ(refusal, "Error: the file 'verify' cannot be read: the file has 1073741824 bytes, more than the " +
                           std::to_string(kVerifyFileBytes) + " that its format can hold for this grid and these capacities");

    // A file of the largest size accepted is read.
    std::string many;
    while (many.size() + 10 <= kVerifyFileBytes) many += "Q1 2 3 4\n";
    dir.write("verify", many);
    EXPECT_EQ(ReadVerifyFile(dir.path() / "verify", refusal).records.size(), 2000u);
    EXPECT_EQ(refusal, "");
}

}  // namespace
}  // namespace vemto
