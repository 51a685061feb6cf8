#!/usr/bin/env bash
# Test of scripts/check-vocabulary: the real src/ with its allow list passes; a small tree with a
# copy of each form planted outside its owner fails and names each copy, and only those; the
# owners themselves, calls of the helpers, comments and an allowed copy pass; an allow entry whose
# copy has gone is reported.
# Usage: check_vocabulary_test.sh <repository root>
source "$(dirname "$0")/check_frame.sh" "$1" check-vocabulary

# The real tree is checked with its allow list, which may name pending exceptions.
out=$(check) || fail "the real tree has copies:"$'\n'"$out"
grep -q '^vocabulary OK' <<<"$out" || fail "unexpected output on the real tree: $out"
mkdir -p "$tree"/src/{grid,runcontrol,views,sediment,solvers,output,flow}
# The owners may hold the forms.
cat > "$tree/src/grid/cell_index.h" <<'SRC'
inline bool isCell(const Grid& g, long c) { return c >= 1 && c <= g.NoCells; }
inline int cellOrZero(const Grid& g, long c) { return isCell(g, c) ? static_cast<int>(c) : 0; }
SRC
cat > "$tree/src/grid/blocks.h" <<'SRC'
inline int lastBlock(const Grid& g) { return std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1); }
inline int bottomCell(const Grid& g, long i, long j) {
    const double v = g.GridZ(i, j, 0);
    return (v >= 1.0 && v <= static_cast<double>(g.NoCells)) ? static_cast<int>(v) : 0;
}
SRC
cat > "$tree/src/runcontrol/timei.cpp" <<'SRC'
    w.weight = std::max(0.0, bc.TimeiTime[r] - t) / (bc.TimeiTime[r] + 1e-20 - bc.TimeiTime[r - 1]);
SRC
printf 'inline int threadParts(int threads, bool serial = false) { return threads > 0 && !serial ? threads : 1; }\n' \
  > "$tree/src/runcontrol/thread_count.h"
printf 'std::FILE* f = std::fopen(path.c_str(), "w");\n' > "$tree/src/runcontrol/text_file.cpp"
# Planted copies, one file per form, with calls, declarations and comments that are no copies.
cat > "$tree/src/views/profile_view.cpp" <<'SRC'
// isCell(s, c) was once: return c >= 1 && c <= s.g().NoCells;
bool isCell(const Section& s, int cell) { return cell >= 1 && cell <= s.g().NoCells; }
    if (isCell(s.g(), next)) return next;
    return (k >= 1 && k <= g_.NoCells) ? k : 0;
SRC
cat > "$tree/src/sediment/bed_smoothing.cpp" <<'SRC'
int bottomCell(const Grid& g, int i, int j);
int bottomCell(const Grid& g, int i, int j) {
    const int c = bottomCell(g, i, j);
    const int last = std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1);
SRC
cat > "$tree/src/sediment/sediment_sources.cpp" <<'SRC'
    const double w = std::min(1.0, std::max(0.0, T(i) - t) / (T(i) + 1e-20 - T(i - 1)));
    const TimeiWeight w = timeiWeight(m.bc, t);
SRC
cat > "$tree/src/solvers/gauss_n.cpp" <<'SRC'
int teamSize(const Model& m) { return std::max(m.par.NoThreads, 1); }
    return p.NoThreads > 0 && p.OmpRegionSwitch[8] != 1 ? p.NoThreads : 1;
    const int parts = threadParts(m.par.NoThreads);
SRC
cat > "$tree/src/output/dump.cpp" <<'SRC'
    std::ofstream out(file, std::ios::binary);
    std::FILE* in = std::fopen(file.c_str(), "r");
    std::FILE* f = std::fopen("boogie", "a");
    std::FILE* g = openCaseFile(file, "w");
SRC
cat > "$tree/src/flow/momentum.cpp" <<'SRC'
    const int eddyParts = std::max(1, p.NoThreads);
    auto lastBlock = [&g]() { return g.NoBlocks; };
SRC
cat > "$tree/allow.txt" <<'EOF2'
# comment line
flow/momentum.cpp thread-parts pending: being restructured elsewhere
EOF2

fails_with "$tree/src" "$tree/allow.txt"
expect=(
  'src/views/profile_view.cpp:2: helper-name: call isCell (grid/cell_index.h)'
  'src/views/profile_view.cpp:2: cell-range: call isCell (grid/cell_index.h)'
  'src/views/profile_view.cpp:4: cell-range: call cellOrZero / isMappedCell (grid/cell_index.h) or bottomCell (grid/blocks.h)'
  'src/sediment/bed_smoothing.cpp:2: helper-name: call bottomCell (grid/blocks.h)'
  'src/sediment/bed_smoothing.cpp:4: block-range: call lastBlock (grid/blocks.h)'
  'src/sediment/sediment_sources.cpp:1: timei-weight: call timeiWeight / timeiInterpolate / tableWeight (runcontrol/timei.h)'
  'src/solvers/gauss_n.cpp:1: thread-parts: call threadParts (runcontrol/thread_count.h)'
  'src/solvers/gauss_n.cpp:2: thread-parts: call threadParts (runcontrol/thread_count.h)'
  'src/output/dump.cpp:1: write-open: call openCaseFile / TextFile (runcontrol/text_file.h)'
  'src/output/dump.cpp:3: write-open: call openCaseFile / TextFile (runcontrol/text_file.h)'
  'src/flow/momentum.cpp:2: helper-name: call lastBlock (grid/blocks.h)'
)
expect_reported

# Once the planted copies are gone, the tree passes, counting the pending entry; once the allowed
# copy is gone too, its entry is reported as left behind.
rm "$tree"/src/views/* "$tree"/src/sediment/* "$tree"/src/solvers/* "$tree"/src/output/*
sed -i '2d' "$tree/src/flow/momentum.cpp"
out=$(check "$tree/src" "$tree/allow.txt") || fail "the mended tree fails:"$'\n'"$out"
[ "$out" = "vocabulary OK (1 pending exception(s) in the allow list)" ] || fail "unexpected output: $out"
: > "$tree/src/flow/momentum.cpp"
fails_with "$tree/src" "$tree/allow.txt"
grep -q "'flow/momentum.cpp thread-parts' matches no copy any more" <<<"$out" || fail "stale entry not named:"$'\n'"$out"
echo "check-vocabulary test OK"
