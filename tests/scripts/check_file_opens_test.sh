#!/usr/bin/env bash
# Test of scripts/check-file-opens: the real src/ passes with one short line; a small tree with a
# file opened for reading or writing outside the two doors fails and names each such line, and
# only those (the doors themselves, comments, includes, in-memory devices and the allowed opens
# pass).
# Usage: check_file_opens_test.sh <repository root>
source "$(dirname "$0")/check_frame.sh" "$1" check-file-opens

passes_on_real_tree "file opens OK"

mkdir -p "$tree"/{runcontrol,sediment,waterquality,app,platform,hooks,batch}
# The doors may open files.
cat > "$tree/runcontrol/formatted_reader.cpp" <<'SRC'
const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
SRC
cat > "$tree/runcontrol/text_file.cpp" <<'SRC'
if (link == LinkKind::ToDevice) return std::fopen(path.c_str(), mode);
SRC
# Opens elsewhere, one a line; what is not an open around them.
cat > "$tree/sediment/cohesion.cpp" <<'SRC'
#include <fstream>
// FormattedReader::open(m.run.file("cohesion")) was std::fopen("cohesion", "r") once
std::optional<FormattedReader> file = openInput(m, "cohesion");
std::FILE* f = fopen(m.run.file("cohesion").c_str(), "r");
    std::ifstream in("bagger", std::ios::binary);
SRC
cat > "$tree/waterquality/components.cpp" <<'SRC'
    std::FILE* f = std::fopen(m.run.file("timeo").c_str(), "w");
    std::FILE* g = openCaseFile(m.run.file("timeo"), "w");
  std::ofstream out(file);
SRC
cat > "$tree/app/shell.cpp" <<'SRC'
    if (!library->open()) return;
    buffer.open(QIODevice::WriteOnly);
    QFile f(svgFile);
    QFileDialog::getSaveFileName(this);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
    void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
SRC
cat > "$tree/batch/main.cpp" <<'SRC'
        std::FILE* f = std::fopen("/proc/loadavg", "r");
        std::FILE* g = std::fopen("control", "r");
SRC
cat > "$tree/hooks/extension_library.cpp" <<'SRC'
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
SRC
cat > "$tree/platform/main.cpp" <<'SRC'
    FILE* p = popen("ls", "r");
    std::fstream both("state");
    int d = openat(AT_FDCWD, "x", O_RDONLY);
SRC

fails_with "$tree"
rule='opens a file outside the doors: read with openInput or FormattedReader, write with TextFile or openCaseFile'
expect=(
  "src/sediment/cohesion.cpp:4: fopen: $rule"
  "src/sediment/cohesion.cpp:5: a file stream: $rule"
  "src/waterquality/components.cpp:1: fopen: $rule"
  "src/waterquality/components.cpp:3: a file stream: $rule"
  "src/app/shell.cpp:3: QFile: $rule"
  "src/app/shell.cpp:5: open: $rule"
  "src/app/shell.cpp:6: mmap: $rule"
  "src/batch/main.cpp:2: fopen: $rule"
  "src/platform/main.cpp:1: popen: $rule"
  "src/platform/main.cpp:2: a file stream: $rule"
  "src/platform/main.cpp:3: openat: $rule"
)
expect_reported
echo "check-file-opens test OK"
