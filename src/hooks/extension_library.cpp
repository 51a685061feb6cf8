#include "hooks/extension_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

#include "runcontrol/formatted_reader.h"

namespace vemto {

std::filesystem::path pluginFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return {};
    return program.parent_path() / "plugins";
}

namespace {

// The ELF identity of the running program: class, byte order and machine of the libraries it can load.
#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__powerpc64__)
constexpr int kMachine = EM_PPC64;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#elif defined(__s390x__)
constexpr int kMachine = EM_S390;
#else
#error "the machine of extension libraries on this platform is not known"
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// An open file descriptor, closed at the end of its scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads `size` bytes at `offset` in full; false on a short read or an error.
bool readAt(int fd, void* to, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// True when the range of `count` items of `each` bytes at `offset` lies within `fileSize`, with
// no overflow on the way.
bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t each, std::uint64_t fileSize) {
    if (offset > fileSize) return false;
    if (each != 0 && count > (fileSize - offset) / each) return false;
    return true;
}

}  // namespace

std::string sharedObjectProblem(const std::filesystem::path& file) {
    using Header = ElfW(Ehdr);
    using ProgramHeader = ElfW(Phdr);
    using SectionHeader = ElfW(Shdr);
    // A pipe or a device by the library's name is refused before it is opened (opening a pipe
    // would wait for a writer).
    std::string why;
    const Descriptor d{openRegularFile(file, why)};
    if (d.fd < 0) return why;
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return std::strerror(errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size == 0) return "the file is empty";

    Header h{};
    if (size < sizeof h || !readAt(d.fd, &h, sizeof h, 0)) return "not a shared library: shorter than an ELF header";
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "not a shared library: no ELF header";
    if (h.e_ident[EI_CLASS] != kClass || h.e_ident[EI_DATA] != kByteOrder || h.e_ident[EI_VERSION] != EV_CURRENT ||
        h.e_machine != kMachine)
        return "a shared library of another platform (ELF class, byte order or machine)";
    if (h.e_type != ET_DYN) return "not a shared library (ELF type is not a shared object)";
    if (h.e_ehsize != sizeof h) return "damaged ELF header (header size)";

    // Program headers and the file part of every segment.
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(ProgramHeader) || !within(h.e_phoff, h.e_phnum, sizeof(ProgramHeader), size))
        return "truncated or damaged: the program headers lie beyond the end of the file";
    std::vector<ProgramHeader> ph(h.e_phnum);
    if (!readAt(d.fd, ph.data(), ph.size() * sizeof(ProgramHeader), h.e_phoff))
        return "truncated: the program headers cannot be read";
    for (const ProgramHeader& p : ph)
        if (p.p_type != PT_NULL && !within(p.p_offset, 1, p.p_filesz, size))
            return "truncated: a segment reaches beyond the end of the file";

    // The section table (optional for the loader; when present it must lie within the file).
    if (h.e_shoff != 0) {
        if (h.e_shentsize != sizeof(SectionHeader)) return "damaged ELF header (section header size)";
        std::uint64_t sections = h.e_shnum;
        if (!within(h.e_shoff, sections == 0 ? 1 : sections, sizeof(SectionHeader), size))
            return "truncated: the section table lies beyond the end of the file";
        SectionHeader first{};
        if (!readAt(d.fd, &first, sizeof first, h.e_shoff)) return "truncated: the section table cannot be read";
        if (sections == 0) sections = first.sh_size;  // more sections than the header's field holds
        if (!within(h.e_shoff, sections, sizeof(SectionHeader), size))
            return "truncated: the section table lies beyond the end of the file";
        for (std::uint64_t k = 0; k < sections; ++k) {
            SectionHeader s{};
            if (!readAt(d.fd, &s, sizeof s, h.e_shoff + k * sizeof s)) return "truncated: the section table cannot be read";
            if (s.sh_type != SHT_NOBITS && s.sh_type != SHT_NULL && !within(s.sh_offset, 1, s.sh_size, size))
                return "truncated: a section reaches beyond the end of the file";
        }
    }
    return {};
}

std::string extensionFileName(std::string_view stem) { return std::string(stem) + ".so"; }

ExtensionLibrary::ExtensionLibrary(const std::filesystem::path& file) {
    // A bare name would make the loader search the system's library path: only full paths.
    if (!file.is_absolute()) {
        error_ = "no plugin folder";
        return;
    }
    // The system's loader trusts the file's headers: a truncated library would be mapped and
    // stop the process at its first use.
    error_ = sharedObjectProblem(file);
    if (!error_.empty()) return;
    // RTLD_LOCAL: the library's names do not serve other libraries; RTLD_NOW: a library with
    // unresolved names fails here, not in the middle of a run.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why != nullptr ? why : "cannot be opened";
    }
}

void* ExtensionLibrary::symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return dlsym(handle_, name);
}

bool LibraryOnce::load(std::string& why, const std::filesystem::path& folder,
                       const std::function<bool(const ExtensionLibrary&, std::string&)>& install) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_) return true;
    if (!failure_.empty()) {
        why = failure_;
        return false;
    }
    const std::filesystem::path file = (folder.empty() ? pluginFolder() : folder) / extensionFileName(stem_);
    auto library = std::make_unique<ExtensionLibrary>(file);
    if (!library->open()) {
        failure_ = why = file.string() + ": " + library->error();
        return false;
    }
    std::string refused;
    if (!install(*library, refused)) {
        failure_ = why = file.string() + ": " + refused;
        return false;
    }
    loaded_ = std::move(library);
    return true;
}

}  // namespace vemto
