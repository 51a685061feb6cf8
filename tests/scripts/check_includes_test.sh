#!/usr/bin/env bash
# Test of scripts/check-includes: the real src/ passes with one short line; a small tree with
# includes that go upward or sideways fails and names each such line, and only those.
# Usage: check_includes_test.sh <repository root>
set -uo pipefail
root=$1
check() { python3 "$root/scripts/check-includes" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

out=$(check "$root/src") || fail "the real tree breaks the order:"$'\n'"$out"
[ "$out" = "include order OK" ] || fail "unexpected output on the real tree: $out"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{runcontrol,grid,flow/surface,sediment,waterquality,model,program}
printf '#pragma once\n' > "$tree/flow/surface/levels.h"
printf '#pragma once\n' > "$tree/runcontrol/arrays.h"
printf '#pragma once\n' > "$tree/waterquality/components.h"
printf '#pragma once\n' > "$tree/model/model.h"
printf '#pragma once\n' > "$tree/program/initial_run.h"
cat > "$tree/grid/geometry.cpp" <<'SRC'
#include "runcontrol/arrays.h"
#include <vector>
#include "model/model.h"
#include "flow/surface/levels.h"
SRC
cat > "$tree/sediment/morphology.cpp" <<'SRC'
#include "flow/surface/levels.h"
  #  include "waterquality/components.h"
SRC
printf '#include "program/initial_run.h"\n' > "$tree/runcontrol/control_reader.cpp"
printf '#include "levels.h"\n' > "$tree/flow/surface/wet_area.cpp"
# model/ holds the composition of the state only: a state header passes, anything else does not,
# and a second file in model/ is reported whatever it includes.
printf '#include "runcontrol/run_state.h"\n#include "runcontrol/arrays.h"\n' > "$tree/model/model.h"
printf '#include "model/model.h"\n' > "$tree/model/model.cpp"
mkdir -p "$tree/mystery" && printf '\n' > "$tree/mystery/thing.h"

out=$(check "$tree"); code=$?
[ "$code" -eq 1 ] || fail "exit code $code on the wrong tree (want 1):"$'\n'"$out"
expect=(
  'src/grid/geometry.cpp:4: #include "flow/surface/levels.h": grid includes the higher room flow'
  'src/sediment/morphology.cpp:2: #include "waterquality/components.h": sediment includes waterquality, a room on its own level'
  'src/runcontrol/control_reader.cpp:1: #include "program/initial_run.h": runcontrol includes the higher room program'
  'src/flow/surface/wet_area.cpp:1: #include "levels.h": not a header of a room of src/ (write the path from src/)'
  'src/model/model.h:2: #include "runcontrol/arrays.h": model/ includes only the state headers it composes'
  'src/model/model.cpp: model/ holds only the composition of the state (model/model.h); what wires or drives belongs to program/'
)
for line in "${expect[@]}"; do
  grep -qxF "$line" <<<"$out" || fail "missing: $line"$'\n'"in:"$'\n'"$out"
done
grep -q "^src/mystery/thing.h: file in room 'mystery'" <<<"$out" || fail "unknown room not reported:"$'\n'"$out"
[ "$(grep -c '^src/' <<<"$out")" -eq 7 ] || fail "more lines reported than broken:"$'\n'"$out"
echo "check-includes test OK"
