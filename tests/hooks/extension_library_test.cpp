// The check of an extension library before it is loaded: the tests' own library passes; copies of
// it cut short, emptied, changed to another platform or type, and files that are no library at
// all are refused with a reason, never handed to the system's loader (which would map a cut
// library and stop the process with SIGBUS).
#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "hooks/extension_library.h"
#include "hooks/freesurf_hook.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

std::string testLibraryBytes() {
    std::ifstream in(pluginFolder() / extensionFileName(kFreeSurfaceLibrary), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class T>
void put(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(ExtensionLibrary, TheTestsLibraryPassesTheCheckAndOpens) {
    const auto file = pluginFolder() / extensionFileName(kFreeSurfaceLibrary);
    EXPECT_EQ(sharedObjectProblem(file), "");
    const ExtensionLibrary library(file);
    EXPECT_TRUE(library.open()) << library.error();
    EXPECT_NE(library.symbol("computeSurfaceCoefficients"), nullptr);
}

TEST(ExtensionLibrary, DamagedOrForeignFilesAreRefusedWithAReason) {
    const std::string whole = testLibraryBytes();
    ASSERT_GT(whole.size(), 4096u);
    ElfW(Ehdr) h{};
    std::memcpy(&h, whole.data(), sizeof h);
    struct Damage {
        const char* name;
        std::function<std::string()> bytes;
        const char* reason;  // a text of the reason
    };
    const Damage cases[] = {
        {"empty", [] { return std::string(); }, "empty"},
        {"text", [] { return std::string("not a library\n"); }, "shorter than an ELF header"},
        {"no ELF magic", [&] { return std::string(4096, 'x'); }, "no ELF header"},
        {"cut to half", [&] { return whole.substr(0, whole.size() / 2); }, "truncated"},
        {"cut to the header", [&] { return whole.substr(0, sizeof(ElfW(Ehdr))); }, "truncated"},
        {"cut by one byte", [&] { return whole.substr(0, whole.size() - 1); }, "truncated"},
        {"other machine", [&] { auto b = whole; put<ElfW(Half)>(b, offsetof(ElfW(Ehdr), e_machine), EM_SPARC); return b; },
         "another platform"},
        {"other class", [&] { auto b = whole; b[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64; return b; },
         "another platform"},
        {"relocatable object", [&] { auto b = whole; put<ElfW(Half)>(b, offsetof(ElfW(Ehdr), e_type), ET_REL); return b; },
         "not a shared object"},
        {"program headers beyond the end",
         [&] { auto b = whole; put<ElfW(Off)>(b, offsetof(ElfW(Ehdr), e_phoff), ElfW(Off)(-16)); return b; }, "program headers"},
        {"section table beyond the end",
         [&] { auto b = whole; put<ElfW(Off)>(b, offsetof(ElfW(Ehdr), e_shoff), ElfW(Off)(whole.size() - 8)); return b; },
         "section table"},
    };
    for (const Damage& c : cases) {
        ScratchDir dir;
        dir.write("freesurfhook.so", c.bytes());
        const auto file = dir.path() / "freesurfhook.so";
        const ExtensionLibrary library(file);
        EXPECT_FALSE(library.open()) << c.name;
        EXPECT_NE(library.error().find(c.reason), std::string::npos) << c.name << ": " << library.error();
        EXPECT_EQ(library.symbol("computeSurfaceCoefficients"), nullptr) << c.name;
    }
    // A folder by the library's name is no library either.
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "freesurfhook.so");
    EXPECT_EQ(sharedObjectProblem(dir.path() / "freesurfhook.so"), "not a regular file");
}

}  // namespace
}  // namespace vemto
